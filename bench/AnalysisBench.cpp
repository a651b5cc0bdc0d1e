#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "editor/PluginEditor.h"

#include <fftw3.h>

#include <cmath>
#include <vector>
#include <iterator>

// Whole analysis passes of the editor against their unavoidable core: two bare transforms of
// the same buffers with the processor's FFT. Compare the ratio of the two, not the absolute
// times.
namespace
{
using benchsignal::blockSize;
using benchsignal::sampleRate;
using benchsignal::Signal;

void BM_TwoBareTransforms (benchmark::State& state)
{
    MORVANEAudioProcessor processor;
    Signal signal;

    for (auto _ : state)
    {
        signal.refresh();
        processor.forwardFFT.performRealOnlyForwardTransform (signal.workLeft.data(), false);
        processor.forwardFFT.performRealOnlyForwardTransform (signal.workRight.data(), false);
        benchmark::DoNotOptimize (signal.workLeft.data());
        benchmark::DoNotOptimize (signal.workRight.data());
    }
}

// The same two transforms through FFTW as the editor's pass calls it: out of place, from
// aligned buffers, one plan for both channels.
void BM_TwoFftwTransforms (benchmark::State& state)
{
    Signal signal;
    float* input = fftwf_alloc_real ((size_t) analysis::fftSize);
    fftwf_complex* output = fftwf_alloc_complex ((size_t) analysis::usedBins);
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d (analysis::fftSize, input, output, FFTW_ESTIMATE);

    for (auto _ : state)
    {
        for (const auto* channel : { &signal.left, &signal.right })
        {
            std::copy (channel->begin(), channel->begin() + analysis::fftSize, input);
            fftwf_execute_dft_r2c (plan, input, output);
            benchmark::DoNotOptimize (output);
        }
    }

    fftwf_destroy_plan (plan);
    fftwf_free (output);
    fftwf_free (input);
}

// One pass as the timer runs it on a fresh snapshot, with the readouts on the middle of the
// display (so the fine window runs too).
void BM_AnalysisPass (benchmark::State& state)
{
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    MORVANEAudioProcessorEditor editor (processor);
    editor.setSize ((int) state.range (0), (int) state.range (1));
    editor.readoutPinned = true;
    Signal signal;

    auto pass = [&]
    {
        signal.handTo (processor.fftDataLeft, processor.fftDataRight);
        processor.audioFlowing.store (true);
        editor.updateAnalysis();
    };

    pass();
    editor.cursorY.store ((editor.getHeight() - editor.topBarHeight - editor.bottomBarHeight) / 2);
    pass();

    for (auto _ : state)
    {
        pass();
        benchmark::DoNotOptimize (editor.spectrumPoints.data());
    }
}

// The engine's spectrum work alone (transforms, rows, spans), at the analysis rows of a
// 714 x 595 and of a 1920 x 1080 window.
void BM_EnginePass (benchmark::State& state)
{
    analysis::AnalysisEngine engine;
    Signal signal;
    const int rows = (int) state.range (0);
    const analysis::AnalysisEngine::TransformInput input { signal.left.data(), signal.right.data(), true, sampleRate, 1.0f, 4.5f };
    const analysis::AnalysisEngine::RowInput rowInput { rows, std::log10 (20.0f), std::log10 (20480.0f), 713 };

    for (auto _ : state)
    {
        engine.transform (input, rowInput);
        engine.resolveRows();
        benchmark::DoNotOptimize (engine.getRows().leftMagnitudes.data());
    }
}

// Something like music, sample by sample: the benchmark's voices with slow swells, so that
// levels, readouts and colours move from block to block as they do in a session.
std::pair<double, double> swellingMusicAt (long long sample)
{
    const double twoPi = 6.283185307179586;
    const double fundamentals[] = { 55.0, 110.0, 220.0, 329.63, 440.0, 659.25, 880.0 };
    const double t = (double) sample / sampleRate;
    double l = 0.0, r = 0.0;

    for (size_t v = 0; v < std::size (fundamentals); ++v)
    {
        const double pan = (double) v / (double) (std::size (fundamentals) - 1);
        const double swell = 0.6 + 0.4 * std::sin (twoPi * (0.3 + 0.1 * (double) v) * t);

        for (int h = 1; h <= 4; ++h)
        {
            const double s = swell * std::sin (twoPi * fundamentals[v] * h * t + (double) v + h) * 0.06 / h;
            l += s * (1.0 - pan);
            r += s * pan;
        }
    }

    return std::pair (l, r);
}

// Whole timer ticks as the window runs them while audio plays: before each tick the processor
// takes one 8 ms block (untimed), so every tick finds a fresh snapshot and runs the analysis
// pass, the oscilloscope's preparation, the readouts and the fades. Argument 2 pins the
// readouts on the middle of the display (1, so the fine window runs on its peaks) or leaves
// them following the pointer (0).
void BM_TimerTick (benchmark::State& state)
{
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    MORVANEAudioProcessorEditor editor (processor);
    editor.setSize ((int) state.range (0), (int) state.range (1));
    editor.readoutPinned = state.range (2) != 0;

    benchsignal::Stream stream { swellingMusicAt, 5 };
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    auto feed = [&]
    {
        stream.render (block);
        processor.processBlock (block, midi);
    };

    // A second of audio first: the capture fills and the readout histories reach their length.
    for (int i = 0; i < 125; ++i)
    {
        feed();
        editor.timerCallback (1);

        if (i == 0)
            editor.cursorY.store ((editor.getHeight() - editor.topBarHeight - editor.bottomBarHeight) / 2);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        feed();
        state.ResumeTiming();

        editor.timerCallback (1);
        benchmark::DoNotOptimize (editor.spectrumPoints.data());
    }
}
} // namespace

BENCHMARK (BM_TimerTick)->Args ({ 714, 595, 1 })->Args ({ 714, 595, 0 })->Args ({ 1920, 1080, 1 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EnginePass)->Arg (830)->Arg (1800)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TwoFftwTransforms)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TwoBareTransforms)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalysisPass)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
