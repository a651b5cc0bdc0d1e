#include <benchmark/benchmark.h>

#include "display/AnalysisEngine.h"

#include <cmath>
#include <vector>

// The spectrum part of an analysis pass against its unavoidable core: two bare transforms of
// the same buffers. Compare the ratio of the two, not the absolute times.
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
    juce::dsp::FFT fft (14);
    Signal signal;

    for (auto _ : state)
    {
        signal.refresh();
        fft.performRealOnlyForwardTransform (signal.workLeft.data(), false);
        fft.performRealOnlyForwardTransform (signal.workRight.data(), false);
        benchmark::DoNotOptimize (signal.workLeft.data());
        benchmark::DoNotOptimize (signal.workRight.data());
    }
}

void BM_SpectrumPass (benchmark::State& state)
{
    const int width = (int) state.range (0), height = (int) state.range (1);
    const int rowCount = (height - 90 - 90) * 2;
    juce::dsp::FFT fft (14);
    analysis::AnalysisEngine engine;
    Signal signal;

    for (auto _ : state)
    {
        signal.refresh();
        engine.transform ({ signal.workLeft.data(), signal.workRight.data(), &fft, true, sampleRate, 1.0f, 4.5f },
                          { rowCount, std::log10 (20.0f), std::log10 (20480.0f), width - 1 });
        engine.resolveRows();
        const auto band = analysis::trackingBandFor ((height - 180) / 2, (height - 180) / 8, rowCount, 2);
        const auto choice = engine.chooseReadoutRow (band, (height - 180) / 2, (height - 180) / 8, 2);

        if (choice.isPeak)
            engine.refineReadoutFrequency (choice.row);

        benchmark::DoNotOptimize (engine.getRows().leftMagnitudes.data());
    }
}
} // namespace

BENCHMARK (BM_TwoBareTransforms)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SpectrumPass)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
