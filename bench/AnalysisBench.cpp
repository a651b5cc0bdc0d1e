#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "editor/PluginEditor.h"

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

// The engine's spectrum work alone on a pool of the given number of helpers (0: the caller
// does everything), at the default window's rows: what the pool's size buys.
void BM_EnginePassByHelpers (benchmark::State& state)
{
    analysis::AnalysisEngine engine ((int) state.range (0));
    Signal signal;
    const int rows = (595 - 90 - 90) * 2;
    const analysis::AnalysisEngine::TransformInput input { signal.left.data(), signal.right.data(), true, sampleRate, 1.0f, 4.5f };
    const analysis::AnalysisEngine::RowInput rowInput { rows, std::log10 (20.0f), std::log10 (20480.0f), 713 };

    for (auto _ : state)
    {
        engine.transform (input, rowInput);
        engine.resolveRows();
        benchmark::DoNotOptimize (engine.getRows().leftMagnitudes.data());
    }

    state.SetLabel (std::to_string (engine.workers().getNumThreads()) + " helper threads");
}
} // namespace

BENCHMARK (BM_EnginePassByHelpers)->Arg (0)->Arg (1)->Arg (3)->Arg (7)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_TwoBareTransforms)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalysisPass)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
