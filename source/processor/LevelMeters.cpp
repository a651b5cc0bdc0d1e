#include "PluginProcessor.h"

#include <cmath>

namespace
{
// A block peak never exceeds this. An infinite sample from upstream would otherwise hold a
// peak at infinity, which no later block can raise and which the meters read as no level at
// all, so the marker that should reset it would take seconds to settle. +300 dB: beyond any
// real signal, and the editor's sums of two peaks stay finite.
constexpr float peakCeiling = 1.0e15f;

struct ChannelLevels
{
    float peak = 0.0f;
    float rms = 0.0f;
};

ChannelLevels measureChannel (const float* samples, int numSamples)
{
    ChannelLevels levels;

    if (numSamples <= 0)
        return levels;

    // Eight partial sums and peaks break the serial dependency, so the loop vectorises;
    // the sum stays in single precision.
    constexpr int lanes = 8;
    float partialSums[lanes] {}, partialPeaks[lanes] {};
    int i = 0;

    for (; i + lanes <= numSamples; i += lanes)
    {
        for (int k = 0; k < lanes; ++k)
        {
            const float x = samples[i + k];
            partialPeaks[k] = std::max (partialPeaks[k], std::abs (x));
            partialSums[k] += x * x;
        }
    }

    for (int k = 0; i < numSamples; ++i, ++k)
    {
        const float x = samples[i];
        partialPeaks[k] = std::max (partialPeaks[k], std::abs (x));
        partialSums[k] += x * x;
    }

    float sumOfSquares = 0.0f;

    for (int k = 0; k < lanes; ++k)
    {
        levels.peak = std::max (levels.peak, partialPeaks[k]);
        sumOfSquares += partialSums[k];
    }

    levels.peak = std::min (levels.peak, peakCeiling);   // NaN samples never raise it: max keeps the old value
    levels.rms = std::sqrt (sumOfSquares / (float) numSamples);
    return levels;
}

float sidePeak (const float* left, const float* right, int numSamples)
{
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, std::abs ((left[i] - right[i]) * 0.5f));

    return std::min (peak, peakCeiling);
}

void raiseHold (std::atomic<float>& hold, float value)
{
    if (value > hold.load (std::memory_order_relaxed))
        hold.store (value, std::memory_order_relaxed);
}
} // namespace

// Measures the raw input for the meters, before anything else touches the block.
void MORVANEAudioProcessor::measureBlock (const juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    constexpr auto relaxed = std::memory_order_relaxed;

    if (numChannels >= 1)
    {
        const auto left = measureChannel (buffer.getReadPointer (0), numSamples);
        blockPeakLeft.store (left.peak, relaxed);
        rmsLeft.store (left.rms, relaxed);
    }
    else
    {
        rmsLeft.store (0.0f, relaxed);
    }

    if (numChannels >= 2)
    {
        const auto right = measureChannel (buffer.getReadPointer (1), numSamples);
        blockPeakRight.store (right.peak, relaxed);
        rmsRight.store (right.rms, relaxed);
    }
    else
    {
        rmsRight.store (0.0f, relaxed);
    }

    raiseHold (peakHoldLeft, blockPeakLeft.load (relaxed));
    raiseHold (peakHoldRight, blockPeakRight.load (relaxed));

    if (numChannels >= 2)
        blockPeakSide.store (sidePeak (buffer.getReadPointer (0), buffer.getReadPointer (1), numSamples), relaxed);

    raiseHold (peakHoldSide, blockPeakSide.load (relaxed));
}
