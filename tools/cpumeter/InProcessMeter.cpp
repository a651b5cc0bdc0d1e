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

class TimedEditor : public MORVANEAudioProcessorEditor
{
public:
    using MORVANEAudioProcessorEditor::MORVANEAudioProcessorEditor;

    void paint (juce::Graphics& g) override
    {
        const auto start = Clock::now();
        MORVANEAudioProcessorEditor::paint (g);
        paintSeconds += std::chrono::duration<double> (Clock::now() - start).count();
        ++paints;
    }

    void timerCallback (int timerID) override
    {
        const auto start = Clock::now();
        MORVANEAudioProcessorEditor::timerCallback (timerID);
        tickSeconds += std::chrono::duration<double> (Clock::now() - start).count();
        ++ticks;
    }

    void resetCounts()
    {
        paintSeconds = tickSeconds = 0.0;
        paints = ticks = 0;
    }

    double paintSeconds = 0.0, tickSeconds = 0.0;
    long long paints = 0, ticks = 0;
};

int run (const Options& o)
{
    MORVANEAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, o.sampleRate, o.blockSize);
    processor.prepareToPlay (o.sampleRate, o.blockSize);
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

        auto editor = std::make_unique<TimedEditor> (processor);

        {
            MeterWindow window;
            window.setContentNonOwned (editor.get(), true);
            editor->setSize (o.width, o.height);

            if (o.sidePanel)
            {
                editor->sidePanelVisible = true;
                editor->resized();
            }

            window.setTopLeftPosition (0, 0);
            window.setVisible (true);
            runMessagesFor (o.warmUpSeconds);
            editor->resetCounts();

            const auto before = ThreadTimes::now();
            runMessagesFor (o.seconds);
            const auto after = ThreadTimes::now();
            open = loadBetween (before, after, "window open");

            const double wall = open.wallSeconds;
            const int pid = (int) getpid();
            const double messageSeconds = after.threads.at (pid).cpuSeconds - before.threads.at (pid).cpuSeconds;
            paintMs = editor->paints > 0 ? 1000.0 * editor->paintSeconds / (double) editor->paints : 0.0;
            tickMs = editor->ticks > 0 ? 1000.0 * editor->tickSeconds / (double) editor->ticks : 0.0;
            paintsPerSecond = (double) editor->paints / wall;
            ticksPerSecond = (double) editor->ticks / wall;
            messageMsPerPaint = editor->paints > 0 ? 1000.0 * messageSeconds / (double) editor->paints : 0.0;

            window.setVisible (false);
            window.clearContentComponent();
        }

        editor.reset();
        std::printf ("audio blocks played: %lld\n", player.blocksPlayed());
    }

    processor.releaseResources();

    char details[512];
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
