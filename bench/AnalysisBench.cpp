#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "editor/PluginEditor.h"

#include <fftw3.h>

#include <cmath>
#include <vector>

// Whole analysis passes of the editor against their unavoidable core: two bare transforms of
// the same buffers with the processor's FFT. Compare the ratio of the two, not the absolute
// times.
namespace
{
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
} // namespace

BENCHMARK (BM_EnginePass)->Arg (830)->Arg (1800)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TwoFftwTransforms)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TwoBareTransforms)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalysisPass)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
