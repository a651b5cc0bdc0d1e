/*
 * Builds the processor and editor directly and plays audio through the processor on an AudioPlayer
 * thread. Thread load is measured with no window, then with a MeterWindow holding either a timed
 * editor or a BareWindow baseline. Both content types accumulate into a FrameCounts that run reads
 * through one pointer, so the per-frame figures are derived the same way for either. Those figures
 * are appended to the shared report as its details text.
 */
#include "AudioPlayer.h"
#include "MeterCommon.h"
#include "MeterWindow.h"

#include "editor/PluginEditor.h"

#include <cstdio>

// morvane_cpumeter_inprocess: the processor and editor compiled into the meter itself, the
// editor in a real window. Besides the processor time per thread it times, per frame, the
// editor's own paint and its timer ticks (the analysis pass runs in the tick), and reaches
// editor state no parameter selects (the side panel). See tools/README.md.
namespace
{
using namespace cpumeter;
using Clock = std::chrono::steady_clock;

// Time spent and calls made in the window's paints and timer ticks.
struct FrameCounts
{
    // Adds the steady-clock duration of one call to seconds and increments count; both are plain
    // fields, not atomics.
    template <typename Call>
    static void timed (double& seconds, long long& count, Call&& call)
    {
        const auto start = Clock::now();
        call();
        seconds += std::chrono::duration<double> (Clock::now() - start).count();
        ++count;
    }

    // Zeroes all four counters; called once the warm-up ends so only the measured span is counted.
    void reset() { *this = {}; }

    double paintSeconds = 0.0, tickSeconds = 0.0;
    long long paints = 0, ticks = 0;
};

class TimedEditor : public MORVANEAudioProcessorEditor
{
public:
    using MORVANEAudioProcessorEditor::MORVANEAudioProcessorEditor;

    void paint (juce::Graphics& g) override
    {
        // Times only the editor's own paint routine; children are painted by JUCE outside this
        // call.
        FrameCounts::timed (counts.paintSeconds, counts.paints, [&] { MORVANEAudioProcessorEditor::paint (g); });
    }

    void timerCallback (int timerID) override
    {
        // Covers whatever the editor's timer does for any timerID, so the average spans every
        // timer it runs.
        FrameCounts::timed (counts.tickSeconds, counts.ticks, [&] { MORVANEAudioProcessorEditor::timerCallback (timerID); });
    }

    FrameCounts counts;
};

// The framework's share of the window: the editor's timer rate and whole-window repaints, one
// opaque fill per paint and nothing else. What the editor costs beyond this is its own.
class BareWindow : public juce::Component, private juce::Timer
{
public:
    BareWindow()
    {
        setOpaque (true);
        // Ticks every 8 ms, about 125 times a second, and each tick only requests a full repaint.
        startTimer (8);
    }

    void paint (juce::Graphics& g) override
    {
        FrameCounts::timed (counts.paintSeconds, counts.paints, [&] { g.fillAll (juce::Colours::black); });
    }

    FrameCounts counts;

private:
    void timerCallback() override
    {
        FrameCounts::timed (counts.tickSeconds, counts.ticks, [&] { repaint(); });
    }
};

int run (const Options& o)
{
    MORVANEAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, o.sampleRate, o.blockSize);
    processor.prepareToPlay (o.sampleRate, o.blockSize);
    // A false value selects the matrix view; it is set before any editor exists to read it.
    processor.apvts.getParameterAsValue ("isMiniSpecActive").setValue (! o.matrix);

    juce::AudioBuffer<float> buffer (2, o.blockSize);
    juce::MidiBuffer midi;

    auto process = [&] (float* left, float* right, int numSamples)
    {
        buffer.copyFrom (0, 0, left, numSamples);
        buffer.copyFrom (1, 0, right, numSamples);
        processor.processBlock (buffer, midi);
    };

    PhaseLoad closed, open;
    double paintMs = 0.0, tickMs = 0.0, paintsPerSecond = 0.0, ticksPerSecond = 0.0, messageMsPerPaint = 0.0;

    {
        AudioPlayer<decltype (process)> player (o, process);

        if (! o.editorOnly)
        {
            runMessagesFor (o.warmUpSeconds);
            const auto before = ThreadTimes::now();
            runMessagesFor (o.seconds);
            closed = loadBetween (before, ThreadTimes::now(), "window closed");
        }

        std::unique_ptr<TimedEditor> editor;
        std::unique_ptr<BareWindow> bare;
        juce::Component* content = nullptr;
        FrameCounts* counts = nullptr;

        // Exactly one of editor and bare is created; content and counts point at that one, which
        // stays owned here.
        if (o.bare)
        {
            bare = std::make_unique<BareWindow>();
            content = bare.get();
            counts = &bare->counts;
        }
        else
        {
            editor = std::make_unique<TimedEditor> (processor);
            content = editor.get();
            counts = &editor->counts;
        }

        {
            MeterWindow window;
            window.setContentNonOwned (content, true);
            content->setSize (o.width, o.height);

            // The side panel has no parameter, so the flag is set directly and resized() is called
            // to lay the editor out again.
            if (editor != nullptr && o.sidePanel)
            {
                editor->sidePanelVisible = true;
                editor->resized();
            }

            window.setTopLeftPosition (0, 0);
            window.setVisible (true);
            runMessagesFor (o.warmUpSeconds);
            // The counters restart after the warm-up so they cover the same span as the thread
            // snapshots.
            counts->reset();

            const auto before = ThreadTimes::now();
            runMessagesFor (o.seconds);
            const auto after = ThreadTimes::now();
            open = loadBetween (before, after, "window open");

            const double wall = open.wallSeconds;
            const int pid = (int) getpid();
            // The main thread's id equals the process id, so this is the message thread's
            // processor time over the measured span; at() throws if either snapshot lacks that
            // thread.
            const double messageSeconds = after.threads.at (pid).cpuSeconds - before.threads.at (pid).cpuSeconds;
            const auto& c = *counts;
            paintMs = c.paints > 0 ? 1000.0 * c.paintSeconds / (double) c.paints : 0.0;
            tickMs = c.ticks > 0 ? 1000.0 * c.tickSeconds / (double) c.ticks : 0.0;
            paintsPerSecond = (double) c.paints / wall;
            ticksPerSecond = (double) c.ticks / wall;
            // Spreads the message thread's whole processor time over the paints: 2.5 s over 1250
            // paints gives 2 ms per paint. Zero paints yields 0.
            messageMsPerPaint = c.paints > 0 ? 1000.0 * messageSeconds / (double) c.paints : 0.0;

            window.setVisible (false);
            window.clearContentComponent();
        }

        // Both are destroyed while audio still plays. The player joins its thread when this block
        // closes, before releaseResources.
        editor.reset();
        bare.reset();
        std::printf ("audio blocks played: %lld\n", player.blocksPlayed());
    }

    processor.releaseResources();

    char details[512];
    // snprintf cuts the text at 512 bytes rather than writing past details.
    std::snprintf (details, sizeof (details),
                   "\nper frame, window open:\n"
                   "  timer ticks       %6.1f per second, %.3f ms each (analysis pass included)\n"
                   "  editor paints     %6.1f per second, %.3f ms each (the editor's own paint)\n"
                   "  message thread    %.3f ms of processor time per paint (ticks, children, the window's blit)\n",
                   ticksPerSecond, tickMs, paintsPerSecond, paintMs, messageMsPerPaint);
    printReport (closed, open, o, details);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parseOptions (argc, argv, options, "morvane_cpumeter_inprocess", true))
        return 2;

    juce::ScopedJuceInitialiser_GUI framework;
    tolerateXErrors();
    return run (options);
}
