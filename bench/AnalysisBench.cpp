#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"

#include <cmath>
#include <vector>

// Whole analysis passes of the editor against their unavoidable core: two bare transforms of
// the same buffers with the processor's FFT. Compare the ratio of the two, not the absolute
// times.
namespace
{
constexpr double sampleRate = 48000.0;

// Something like music: a few harmonic voices spread over the stereo field, and a little
// noise, windowed as the capture hands it over.
void fillMusic (std::vector<float>& left, std::vector<float>& right)
{
    left.assign ((size_t) analysis::binArraySize, 0.0f);
    right.assign ((size_t) analysis::binArraySize, 0.0f);
    juce::Random random (3);
    const double twoPi = 6.283185307179586;
    const double fundamentals[] = { 55.0, 110.0, 220.0, 329.63, 440.0, 659.25, 880.0 };

    for (int n = 0; n < analysis::fftSize; ++n)
    {
        const double t = twoPi * n / (analysis::fftSize - 1);
        const double window = 0.355768 - 0.487396 * std::cos (t) + 0.144232 * std::cos (2 * t) - 0.012604 * std::cos (3 * t);
        double l = 0.0, r = 0.0;

        for (size_t v = 0; v < std::size (fundamentals); ++v)
        {
            const double pan = (double) v / (double) (std::size (fundamentals) - 1);

            for (int h = 1; h <= 6; ++h)
            {
                const double s = std::sin (twoPi * fundamentals[v] * h * n / sampleRate + v + h) * 0.08 / h;
                l += s * (1.0 - pan);
                r += s * pan;
            }
        }

        l += (random.nextDouble() - 0.5) * 0.01;
        r += (random.nextDouble() - 0.5) * 0.01;
        left[(size_t) n] = (float) (window * l);
        right[(size_t) n] = (float) (window * r);
    }
}

struct Signal
{
    std::vector<float> left, right, workLeft, workRight;
    Signal()
    {
        fillMusic (left, right);
        workLeft = left;
        workRight = right;
    }

    void refresh()
    {
        std::copy (left.begin(), left.end(), workLeft.begin());
        std::copy (right.begin(), right.end(), workRight.begin());
    }
};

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
        std::copy (signal.left.begin(), signal.left.end(), processor.fftDataLeft);
        std::copy (signal.right.begin(), signal.right.end(), processor.fftDataRight);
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
} // namespace

BENCHMARK (BM_TwoBareTransforms)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalysisPass)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
