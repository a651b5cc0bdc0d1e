#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "editor/PluginEditor.h"

#include <cmath>
#include <memory>
#include <utility>

// The matrix pass alone and the side panel's strip alone, each after an untimed block and
// tick as with music playing. Compare the ratio to one full-window fillAll of the same size in
// the same run (BM_FillAll, with a filter such as 'FillAll|MatrixAfter|StripAfter').
namespace
{
using benchsignal::blockSize;
using benchsignal::sampleRate;

// Five voices a fifth apart, each wandering across the stereo field at its own slow rate, so
// the rows' peaks move between columns and the strip's colours change from paint to paint.
std::pair<double, double> wanderingAt (long long sample)
{
    const double twoPi = 6.283185307179586;
    const double t = (double) sample / sampleRate;
    double l = 0.0, r = 0.0;

    for (int v = 0; v < 5; ++v)
    {
        const double frequency = 82.5 * std::pow (1.5, v);
        const double pan = 0.5 + 0.5 * std::sin (twoPi * (0.2 + 0.07 * v) * t);
        const double s = 0.15 * std::sin (twoPi * frequency * t);
        l += s * (1.0 - pan);
        r += s * pan;
    }

    return std::pair (l, r);
}

struct MatrixWindow
{
    MatrixWindow (int width, int height)
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        editor = std::make_unique<MORVANEAudioProcessorEditor> (processor);
        editor->setSize (width, height);
        editor->miniSpectrumActive = false;
        editor->sidePanelVisible = true;
        editor->resized();
        image = juce::Image (juce::Image::RGB, width, height, true);

        juce::Graphics g (image);

        for (int i = 0; i < 125; ++i)
        {
            advance();
            editor->paint (g);
        }
    }

    // One block and one timer tick, as a host does between paints.
    void advance()
    {
        signal.render (block);
        processor.processBlock (block, noMidi);
        editor->timerCallback (1);
    }

    MORVANEAudioProcessor processor;
    std::unique_ptr<MORVANEAudioProcessorEditor> editor;
    benchsignal::Stream signal { wanderingAt, 3 };
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer noMidi;
    juce::Image image;
};

// drawMatrix (cells, strip, band labels) after a new block and tick.
void BM_MatrixAfterNewFrame (benchmark::State& state)
{
    MatrixWindow window ((int) state.range (0), (int) state.range (1));
    juce::Graphics g (window.image);

    for (auto _ : state)
    {
        state.PauseTiming();
        window.advance();
        state.ResumeTiming();

        window.editor->drawMatrix (g);
        benchmark::DoNotOptimize (window.image.getPixelData());
    }
}

// The strip beside the side panel alone, over the batches a new frame left.
void BM_StripAfterNewFrame (benchmark::State& state)
{
    MatrixWindow window ((int) state.range (0), (int) state.range (1));
    juce::Graphics g (window.image);
    window.advance();
    window.editor->drawMatrix (g);

    for (auto _ : state)
    {
        window.editor->drawSidePanelStrip (g);
        benchmark::DoNotOptimize (window.image.getPixelData());
    }
}
} // namespace

BENCHMARK (BM_MatrixAfterNewFrame)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_StripAfterNewFrame)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
