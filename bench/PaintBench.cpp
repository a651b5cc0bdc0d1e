#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "editor/PluginEditor.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>

// Whole paints of the window on a steady music-like signal, against one full-window fillAll
// of the same image in the same run. Compare ratios, not absolute times: the machine these
// run on is shared.
namespace
{
using benchsignal::blockSize;
using benchsignal::sampleRate;

// A few harmonic voices spread over the stereo field, and a little noise.
std::pair<double, double> musicAt (long long sample)
{
    const double twoPi = 6.283185307179586;
    const double fundamentals[] = { 55.0, 110.0, 220.0, 329.63, 440.0, 659.25, 880.0 };
    constexpr int numVoices = (int) std::size (fundamentals);
    double l = 0.0, r = 0.0;

    for (int v = 0; v < numVoices; ++v)
    {
        const double pan = (double) v / (double) (numVoices - 1);

        for (int h = 1; h <= 6; ++h)
        {
            const double s = std::sin (twoPi * fundamentals[v] * h * (double) sample / sampleRate + v + h) * 0.08 / h;
            l += s * (1.0 - pan);
            r += s * pan;
        }
    }

    return std::pair (l, r);
}

enum class View
{
    miniSpectrum,
    matrixWithSidePanel,
};

// A processor and its editor after a second of the signal, one block and one tick at a time
// as in a host.
struct Window
{
    Window (int width, int height, View view)
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        editor = std::make_unique<MORVANEAudioProcessorEditor> (processor);
        editor->setSize (width, height);

        if (view == View::matrixWithSidePanel)
        {
            editor->miniSpectrumActive = false;
            editor->sidePanelVisible = true;
            editor->resized();
        }

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int tick = 0; tick < 125; ++tick)
        {
            signal.render (buffer);
            processor.processBlock (buffer, midi);
            editor->timerCallback (1);
        }

        image = juce::Image (juce::Image::RGB, width, height, true);
    }

    // One more block and timer tick, as a host does between paints: the spectrum, meters and
    // oscilloscope all have something new to draw.
    void advance()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        signal.render (buffer);
        processor.processBlock (buffer, midi);
        editor->timerCallback (1);
    }

    void paint()
    {
        juce::Graphics g (image);
        editor->paint (g);
    }

    MORVANEAudioProcessor processor;
    std::unique_ptr<MORVANEAudioProcessorEditor> editor;
    benchsignal::Stream signal { musicAt, 3 };
    juce::Image image;
};

void BM_FillAll (benchmark::State& state)
{
    juce::Image image (juce::Image::RGB, (int) state.range (0), (int) state.range (1), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void paintLoop (benchmark::State& state, Window& window)
{
    for (int i = 0; i < 50; ++i)   // the cells settle into their steady fade
        window.paint();

    for (auto _ : state)
    {
        window.paint();
        benchmark::DoNotOptimize (window.image.getPixelData());
    }
}

// With "new frame" 1 every paint follows an untimed block and tick, as in a host with music
// playing; with 0 the same frame is painted again (only the window's animations move).
void paintLoopOverFrames (benchmark::State& state, Window& window)
{
    if (state.range (2) == 0)
        return paintLoop (state, window);

    for (int i = 0; i < 50; ++i)
    {
        window.advance();
        window.paint();
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        window.advance();
        state.ResumeTiming();

        window.paint();
        benchmark::DoNotOptimize (window.image.getPixelData());
    }
}

void BM_PaintMiniSpectrum (benchmark::State& state)
{
    Window window ((int) state.range (0), (int) state.range (1), View::miniSpectrum);
    paintLoopOverFrames (state, window);
}

void BM_PaintMatrixWithSidePanel (benchmark::State& state)
{
    Window window ((int) state.range (0), (int) state.range (1), View::matrixWithSidePanel);
    paintLoopOverFrames (state, window);
}

// The largest matrix (49 x 90 cells) with its rows on the worker pool (1) or all on the
// message thread (0), in the scaled (0) or filled (1) variant.
void BM_PaintLargestMatrix (benchmark::State& state)
{
    Window window (1920, 1080, View::matrixWithSidePanel);
    window.editor->numColumnsValue = 49;
    window.editor->numRowsValue = 90;
    window.editor->matrixRowsOnWorkerPool = state.range (0) != 0;
    window.editor->widthModeEnabled = state.range (1) != 0;
    paintLoop (state, window);
}

// The matrix pass alone (strip and band labels included) at the default window size, with
// the default cells (0) or the largest matrix of 49 x 90 (1), on the pool or not: the measure
// behind `matrixRowsOnWorkerPool`. With "gap" 1 the passes come 8 ms apart as paints do, so
// the pool's helper has gone to sleep by the next one; with 0 they come back to back.
void BM_MatrixPassOnly (benchmark::State& state)
{
    Window window (714, 595, View::matrixWithSidePanel);
    window.editor->matrixRowsOnWorkerPool = state.range (0) != 0;

    if (state.range (1) != 0)
    {
        window.editor->numColumnsValue = 49;
        window.editor->numRowsValue = 90;
    }

    juce::Graphics g (window.image);
    const auto paced = state.range (2) != 0;

    for (int i = 0; i < 50; ++i)
        window.editor->drawMatrix (g);

    for (auto _ : state)
    {
        if (paced)
        {
            state.PauseTiming();
            std::this_thread::sleep_for (std::chrono::milliseconds (8));
            state.ResumeTiming();
        }

        window.editor->drawMatrix (g);
        benchmark::DoNotOptimize (window.image.getPixelData());
    }
}

// The side panel's own decoration (icons, legend, strips, top-bar buttons, value text).
void BM_SidePanelOnly (benchmark::State& state)
{
    Window window (714, 595, View::matrixWithSidePanel);
    juce::Graphics g (window.image);

    for (auto _ : state)
    {
        window.editor->drawSidePanelIconsAndLegend (g);
        window.editor->drawColourStrips (g);
        window.editor->drawSidePanelTopBarButtons (g);
        window.editor->drawSliderValueText (g);
        benchmark::DoNotOptimize (window.image.getPixelData());
    }
}
} // namespace

BENCHMARK (BM_FillAll)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
// Both window sizes, each with the same frame painted again and with a new frame per paint.
void bothSizesAndFrames (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "width", "height", "new frame" })->Unit (benchmark::kMicrosecond);

    for (const auto& size : { std::pair (714, 595), std::pair (1920, 1080) })
        for (int newFrame : { 0, 1 })
            b->Args ({ size.first, size.second, newFrame });
}

BENCHMARK (BM_PaintMiniSpectrum)->Apply (bothSizesAndFrames);
BENCHMARK (BM_PaintMatrixWithSidePanel)->Apply (bothSizesAndFrames);
BENCHMARK (BM_PaintLargestMatrix)
    ->ArgNames ({ "pool", "filled" })
    ->Args ({ 1, 0 })
    ->Args ({ 0, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 0, 1 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SidePanelOnly)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MatrixPassOnly)
    ->ArgNames ({ "pool", "largest", "gap" })
    ->ArgsProduct ({ { 1, 0 }, { 0, 1 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
