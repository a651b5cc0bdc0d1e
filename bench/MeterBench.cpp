#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "editor/PluginEditor.h"

#include <cmath>
#include <memory>
#include <utility>

// The top bar's meters and glows alone, with a block of a moving, music-like signal between
// two paints so the markers, dots and texts change as they do while music plays. Compare the
// ratio to one full-window fillAll of the same size in the same run (BM_FillAll, run it with
// a filter such as 'FillAll|Meter|DrawLevel'), not absolute times.
namespace
{
using benchsignal::blockSize;
using benchsignal::sampleRate;

// A few voices whose loudness swells and falls over a few seconds, so the peak and RMS
// values change from paint to paint.
std::pair<double, double> swellingAt (long long sample)
{
    const double twoPi = 6.283185307179586;
    const double fundamentals[] = { 55.0, 220.0, 440.0, 880.0 };
    const double t = (double) sample / sampleRate;
    const double swell = 0.05 + 0.45 * (0.5 + 0.5 * std::sin (twoPi * 0.3 * t));
    double l = 0.0, r = 0.0;

    for (size_t v = 0; v < std::size (fundamentals); ++v)
    {
        const double s = std::sin (twoPi * fundamentals[v] * t + (double) v) * 0.25 * swell;
        const double pan = (double) v / (double) (std::size (fundamentals) - 1);
        l += s * (1.0 - pan);
        r += s * pan;
    }

    return std::pair (l, r);
}

// drawLevelMeters after one block, the block itself untimed. The window is painted whole
// first so the meters find the layout and the toggle icons' bounds that paint leaves.
void BM_DrawLevelMeters (benchmark::State& state)
{
    const int width = (int) state.range (0), height = (int) state.range (1);
    MORVANEAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.audioFlowing.store (true);
    auto editor = std::make_unique<MORVANEAudioProcessorEditor> (processor);
    editor->setSize (width, height);

    juce::Image image (juce::Image::RGB, width, height, true);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    benchsignal::Stream signal { swellingAt, 5 };

    auto nextBlock = [&]
    {
        signal.render (buffer);
        processor.processBlock (buffer, midi);
    };

    {
        juce::Graphics g (image);

        for (int i = 0; i < 250; ++i)
        {
            nextBlock();
            editor->paint (g);
        }
    }

    juce::Graphics g (image);

    // How many of the meters' texts the shared text cache must render afresh: with the cache
    // emptied and only the meters drawing into it, every new entry is a miss (while it is
    // below its capacity). Four texts a paint are drawn while both markers show.
    editor->textImages.clear();
    constexpr int countedPaints = 35;

    for (int i = 0; i < countedPaints; ++i)
    {
        nextBlock();
        editor->drawLevelMeters (g);
    }

    state.counters["textMissesPerPaint"] = (double) editor->textImages.size() / countedPaints;

    for (auto _ : state)
    {
        state.PauseTiming();
        nextBlock();
        state.ResumeTiming();

        editor->drawLevelMeters (g);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

// The timing pause alone, to subtract from the figure above.
void BM_MeterPauseOverhead (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (BM_DrawLevelMeters)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MeterPauseOverhead)->Unit (benchmark::kMicrosecond);

namespace
{
// One peak text drawn in place against the same text copied from the shared text cache (a hit).
void BM_MeterTextInPlaceOrCached (benchmark::State& state)
{
    juce::Image image (juce::Image::RGB, 714, 595, true);
    juce::Graphics g (image);
    display::TextImageCache cache;
    const juce::Font font (9.0f, juce::Font::bold);
    const juce::String text ("  12.34dB");
    const juce::Rectangle<int> box (300, 30, 36, 20);

    for (auto _ : state)
    {
        if (state.range (0) == 0)
        {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (text, box, juce::Justification::centredLeft, true);
        }
        else
        {
            cache.drawText (g, text, font, juce::Colours::white, box, juce::Justification::centredLeft, true);
        }

        benchmark::DoNotOptimize (image.getPixelData());
    }
}
} // namespace

BENCHMARK (BM_MeterTextInPlaceOrCached)->ArgName ("cached")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
