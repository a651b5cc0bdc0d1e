#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What both CPU meters share: their options, a steady music-like stereo signal, and the
// processor time of this process's threads read from /proc. Nothing here uses the framework:
// the hosted meter and the in-process meter compile it against different copies of it.
namespace cpumeter
{
struct Options
{
    std::string plugin;            // hosted meter: the VST3 bundle to load
    double seconds = 4.0;          // length of each measured phase
    double warmUpSeconds = 1.0;    // before each phase, not measured
    int width = 714, height = 595;
    bool matrix = false;           // the matrix view instead of the mini-spectrum
    bool sidePanel = false;        // in-process meter only
    bool editorOnly = false;       // skip the closed-window phase
    bool bare = false;             // in-process meter only: a window that repaints at the editor's
                                   // rate and draws one opaque fill, instead of the editor
    double sampleRate = 48000.0;
    int blockSize = 512;
};

// Parses argv into `options`; prints the usage and returns false on a bad option.
bool parseOptions (int argc, char** argv, Options& options, const char* program, bool inProcess);

// A few harmonic voices with slow swells, panned across the field, over soft pink noise:
// steady, with energy in most of the spectrum like a mix, and deterministic.
class MusicSignal
{
public:
    explicit MusicSignal (double sampleRate);
    void render (float* left, float* right, int numSamples);

private:
    double rate;
    double time = 0.0;
    std::uint32_t noiseState = 12345u;
    double pink[2][3] {};
};

// Processor time of every thread of this process, by thread id.
struct ThreadTimes
{
    struct Thread
    {
        std::string name;
        double cpuSeconds = 0.0;
    };

    std::map<int, Thread> threads;
    double processCpuSeconds = 0.0;          // all threads, ended ones included
    std::chrono::steady_clock::time_point taken;

    static ThreadTimes now();
};

// The framework installs its forgiving X error handlers only in applications of its own
// kind; without them Xlib ends the program on the first error, and on a bare X server with no
// window manager the framework asks for window-manager properties that do not exist yet.
// The meters install a handler that reports X errors and carries on.
void tolerateXErrors();

// Names the calling thread as the meter's audio thread in the report.
void markAudioThread();

// One measured phase: the per-thread load (percent of one core) between two snapshots.
struct PhaseLoad
{
    std::string label;
    double wallSeconds = 0.0;
    double processPercent = 0.0;
    std::vector<std::pair<std::string, double>> threads;   // name, percent; busiest first
};

PhaseLoad loadBetween (const ThreadTimes& before, const ThreadTimes& after, const std::string& label);

// Both phases (the closed one unless skipped), then `details`, then the window's cost: the open
// phase's process load minus the closed phase's.
void printReport (const PhaseLoad& closed, const PhaseLoad& open, const Options& options, const std::string& details = {});
} // namespace cpumeter
