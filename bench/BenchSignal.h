#pragma once

#include "display/AnalysisMath.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

// A snapshot of something like music, as the capture hands it to the editor: a few harmonic
// voices spread over the stereo field and a little noise, windowed. The benchmarks that run
// analysis passes copy it into the processor's buffers before every pass.
namespace benchsignal
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 384;   // 8 ms, one timer tick of the editor

// A signal played block by block in real time: `stereoAt (n)` gives the left and right sample
// at sample n, and each channel gets a little noise of its own.
class Stream
{
public:
    using StereoAt = std::pair<double, double> (*) (long long sample);

    Stream (StereoAt stereoAtToUse, juce::int64 noiseSeed) : stereoAt (stereoAtToUse), random (noiseSeed) {}

    void render (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++n)
        {
            const auto [l, r] = stereoAt (n);
            buffer.setSample (0, i, (float) (l + (random.nextDouble() - 0.5) * 0.01));
            buffer.setSample (1, i, (float) (r + (random.nextDouble() - 0.5) * 0.01));
        }
    }

private:
    StereoAt stereoAt;
    long long n = 0;
    juce::Random random;
};

inline void fillMusic (std::vector<float>& left, std::vector<float>& right)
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

    // Fresh copies in the work buffers (a transform overwrites its input).
    void refresh()
    {
        std::copy (left.begin(), left.end(), workLeft.begin());
        std::copy (right.begin(), right.end(), workRight.begin());
    }

    // The snapshot in the processor's buffers, as the audio thread leaves it.
    void handTo (float* processorLeft, float* processorRight) const
    {
        std::copy (left.begin(), left.end(), processorLeft);
        std::copy (right.begin(), right.end(), processorRight);
    }
};
} // namespace benchsignal
