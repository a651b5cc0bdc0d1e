/*
 * Provides shared Linux meter code: command-line parsing into Options, a repeatable test signal,
 * per-thread processor-time snapshots read from /proc, and the printed report. ThreadTimes::now is
 * taken before and after a measured span. loadBetween turns the pair into percentages of one core
 * per thread, labelling the main thread and the thread that last called markAudioThread.
 * tolerateXErrors replaces Xlib's error handler so X errors are printed instead of ending the
 * process.
 */
#include "MeterCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace cpumeter
{
namespace
{
// Set by markAudioThread and compared in loadBetween; -1 matches no thread until then.
int audioThreadId = -1;

// Returns the kernel thread id, the same number that names the /proc/self/task entries.
int currentThreadId() { return (int) syscall (SYS_gettid); }

void printUsage (const char* program, bool inProcess)
{
    std::fprintf (stderr,
                  "usage: %s %s[--seconds S] [--warm-up S] [--size WxH] [--matrix]%s [--editor-only]\n"
                  "       [--sample-rate SR] [--block N]\n",
                  program, inProcess ? "" : "[--plugin PATH.vst3] ", inProcess ? " [--side-panel] [--bare]" : "");
}

bool parseSize (const std::string& text, int& width, int& height)
{
    const auto x = text.find ('x');

    if (x == std::string::npos)
        return false;

    // atoi gives 0 for non-numeric text, which the range check then rejects; "1920x1080" gives
    // 1920 and 1080.
    width = std::atoi (text.substr (0, x).c_str());
    height = std::atoi (text.substr (x + 1).c_str());
    return width >= 300 && height >= 300 && width <= 10000 && height <= 10000;
}

// Seconds the thread has run: the scheduler's nanosecond count where the kernel keeps it,
// otherwise user + system time in clock ticks.
bool readThreadTimes (const std::string& taskDir, ThreadTimes::Thread& thread)
{
    {
        // A missing comm file leaves the name empty but does not fail the read.
        std::ifstream comm (taskDir + "/comm");
        std::getline (comm, thread.name);
    }

    std::ifstream schedstat (taskDir + "/schedstat");
    unsigned long long runNanoseconds = 0;

    // The first schedstat field is the time spent running, in nanoseconds.
    if (schedstat >> runNanoseconds)
    {
        thread.cpuSeconds = (double) runNanoseconds * 1.0e-9;
        return true;
    }

    std::ifstream statFile (taskDir + "/stat");
    std::string stat;
    std::getline (statFile, stat);
    // The thread name inside the parentheses may itself hold spaces or parentheses, so fields are
    // found after the last closing one. Adding 2 skips it and the space after.
    const auto close = stat.rfind (')');

    if (close == std::string::npos)
        return false;

    // After the name: state (field 3) ... utime (14), stime (15).
    std::istringstream fields (stat.substr (close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;

    for (int index = 3; index <= 15 && (fields >> field); ++index)
    {
        if (index == 14)
            utime = std::strtoull (field.c_str(), nullptr, 10);
        else if (index == 15)
            stime = std::strtoull (field.c_str(), nullptr, 10);
    }

    // Both counts are in clock ticks: at 100 ticks per second, 250 + 50 ticks is 3 s.
    thread.cpuSeconds = (double) (utime + stime) / (double) sysconf (_SC_CLK_TCK);
    return true;
}
} // namespace

bool parseOptions (int argc, char** argv, Options& o, const char* program, bool inProcess)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Consumes the next argument by advancing i, so it is only called after hasValue was
        // checked.
        auto value = [&] { return std::string (argv[++i]); };

        // Options meant for the other program fall through to the usage message, as does any
        // unknown argument.
        if (arg == "--plugin" && hasValue && ! inProcess)    o.plugin = value();
        else if (arg == "--seconds" && hasValue)            o.seconds = std::atof (value().c_str());
        else if (arg == "--warm-up" && hasValue)            o.warmUpSeconds = std::atof (value().c_str());
        else if (arg == "--size" && hasValue)
        {
            if (! parseSize (value(), o.width, o.height))
            {
                printUsage (program, inProcess);
                return false;
            }
        }
        else if (arg == "--matrix")                         o.matrix = true;
        else if (arg == "--side-panel" && inProcess)        o.sidePanel = true;
        else if (arg == "--editor-only")                    o.editorOnly = true;
        else if (arg == "--bare" && inProcess)              o.bare = true;
        else if (arg == "--sample-rate" && hasValue)        o.sampleRate = std::atof (value().c_str());
        else if (arg == "--block" && hasValue)              o.blockSize = std::atoi (value().c_str());
        else
        {
            printUsage (program, inProcess);
            return false;
        }
    }

    // Written as negations so a NaN seconds or sample rate also fails; atof's 0 for non-numbers
    // fails as well.
    if (! (o.seconds > 0.0) || o.warmUpSeconds < 0.0 || ! (o.sampleRate >= 8000.0) || o.blockSize < 16 || o.blockSize > 8192)
    {
        printUsage (program, inProcess);
        return false;
    }

    return true;
}

//==============================================================================
MusicSignal::MusicSignal (double sampleRate) : rate (sampleRate) {}

void MusicSignal::render (float* left, float* right, int numSamples)
{
    constexpr double twoPi = 6.283185307179586;
    static const double fundamentals[] = { 55.0, 110.0, 164.81, 220.0, 329.63, 440.0, 659.25, 880.0 };
    constexpr int voices = (int) (sizeof (fundamentals) / sizeof (fundamentals[0]));

    for (int n = 0; n < numSamples; ++n)
    {
        double l = 0.0, r = 0.0;

        for (int v = 0; v < voices; ++v)
        {
            // Spreads the eight voices from full left (v = 0) to full right (v = 7).
            const double pan = (double) v / (voices - 1);
            // Gives each voice a slow level swing between 0.2 and 1.0, at its own rate and phase
            // offset.
            const double swell = 0.6 + 0.4 * std::sin (twoPi * (0.13 + 0.05 * v) * time + v);

            for (int h = 1; h <= 5; ++h)
            {
                // Each voice gets five harmonics; the h-th has amplitude 0.05 / h of the swell and
                // its own phase offset.
                const double s = swell * std::sin (twoPi * fundamentals[v] * h * time + v * h) * 0.05 / h;
                l += s * (1.0 - pan);
                r += s * pan;
            }
        }

        // Pink-ish noise: white noise through three leaky integrators of different speeds.
        for (int ch = 0; ch < 2; ++ch)
        {
            // Advances a linear congruential generator, so the noise repeats identically on every
            // run.
            noiseState = noiseState * 1664525u + 1013904223u;
            const double white = ((double) (noiseState >> 8) / 8388608.0 - 1.0) * 0.02;
            // Poles of 0.997, 0.985 and 0.950 give a slow, a middle and a fast integrator; each
            // channel keeps its own three.
            pink[ch][0] = 0.997 * pink[ch][0] + 0.029591 * white;
            pink[ch][1] = 0.985 * pink[ch][1] + 0.032534 * white;
            pink[ch][2] = 0.950 * pink[ch][2] + 0.048056 * white;
            (ch == 0 ? l : r) += pink[ch][0] + pink[ch][1] + pink[ch][2] + 0.05 * white;
        }

        left[n] = (float) l;
        right[n] = (float) r;
        // Time carries across calls, so consecutive blocks join without a phase jump; at 48000 Hz
        // each step is about 20.8 microseconds.
        time += 1.0 / rate;
    }
}

//==============================================================================
ThreadTimes ThreadTimes::now()
{
    ThreadTimes times;
    times.taken = std::chrono::steady_clock::now();

    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
        {
            // The "." and ".." entries parse as 0 and are skipped.
            const int tid = std::atoi (entry->d_name);

            if (tid <= 0)
                continue;

            Thread thread;

            if (readThreadTimes (std::string ("/proc/self/task/") + entry->d_name, thread))
                times.threads[tid] = thread;
        }

        closedir (dir);
    }

    rusage usage {};
    // Sums the whole process's user and system time, which also includes threads that ended before
    // the snapshot.
    getrusage (RUSAGE_SELF, &usage);
    times.processCpuSeconds = (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
                              + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    return times;
}

void tolerateXErrors()
{
    // A capture-free lambda converts to the plain function pointer Xlib expects; returning 0 lets
    // the program carry on.
    XSetErrorHandler ([] (Display*, XErrorEvent* event)
                      {
                          static int reported = 0;

                          // Only the first three errors are printed, counted across the whole run.
                          if (reported++ < 3)
                              std::fprintf (stderr, "(X error %d on request %d, ignored)\n", (int) event->error_code,
                                            (int) event->request_code);
                          return 0;
                      });
}

void markAudioThread() { audioThreadId = currentThreadId(); }

PhaseLoad loadBetween (const ThreadTimes& before, const ThreadTimes& after, const std::string& label)
{
    PhaseLoad phase;
    phase.label = label;
    phase.wallSeconds = std::chrono::duration<double> (after.taken - before.taken).count();
    // Guards the divisions below against a zero span.
    const double wall = std::max (phase.wallSeconds, 1.0e-9);
    // Expresses load as a percentage of one core: 0.5 s of processor time over 10 s of wall time
    // is 5 %. A process with several busy threads can exceed 100 %.
    phase.processPercent = 100.0 * (after.processCpuSeconds - before.processCpuSeconds) / wall;

    const int processId = (int) getpid();

    for (const auto& [tid, thread] : after.threads)
    {
        const auto earlier = before.threads.find (tid);
        // A thread absent at the start counts all its time from zero; threads gone by the end are
        // not listed.
        const double start = earlier != before.threads.end() ? earlier->second.cpuSeconds : 0.0;
        const double percent = 100.0 * (thread.cpuSeconds - start) / wall;

        std::string name = thread.name;

        if (tid == processId)
            name += " (message thread)";
        else if (tid == audioThreadId)
            name += " (audio, played by the meter)";

        phase.threads.emplace_back (name + " [" + std::to_string (tid) + "]", percent);
    }

    // Sorts busiest first; the stable sort keeps equal loads in the order they were added.
    std::stable_sort (phase.threads.begin(), phase.threads.end(),
                      [] (const auto& a, const auto& b) { return a.second > b.second; });
    return phase;
}

namespace
{
void printPhase (const PhaseLoad& phase)
{
    std::printf ("\n%s: %.1f s of wall time\n", phase.label.c_str(), phase.wallSeconds);
    std::printf ("  process           %6.1f %% of one core\n", phase.processPercent);

    // Threads under 0.05 % are left out of the listing.
    for (const auto& [name, percent] : phase.threads)
        if (percent >= 0.05)
            std::printf ("  %6.1f %%  %s\n", percent, name.c_str());
}

} // namespace

void printReport (const PhaseLoad& closed, const PhaseLoad& open, const Options& o, const std::string& details)
{
    // With --editor-only no closed phase was measured, so it is skipped, along with the closing
    // comparison.
    if (! o.editorOnly)
        printPhase (closed);

    printPhase (open);
    std::printf ("%s", details.c_str());

    if (o.editorOnly)
        return;

    // The window's cost is open minus closed: 11.7 % open and 3.2 % closed gives 8.5 %.
    std::printf ("\nwindow %d x %d, %s%s: closed %.1f %%, open %.1f %%, the window costs %.1f %% of one core\n", o.width,
                 o.height, o.bare ? "bare window" : (o.matrix ? "matrix view" : "mini-spectrum view"),
                 o.sidePanel && ! o.bare ? " with side panel" : "",
                 closed.processPercent, open.processPercent, open.processPercent - closed.processPercent);
}
} // namespace cpumeter
