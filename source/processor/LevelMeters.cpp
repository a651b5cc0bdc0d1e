#include "PluginProcessor.h"

#include <cmath>

namespace
{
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

    float sumOfSquares = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        levels.peak = std::max (levels.peak, std::abs (x));
        sumOfSquares += x * x;
    }

    levels.rms = std::sqrt (sumOfSquares / (float) numSamples);
    return levels;
}

float sidePeak (const float* left, const float* right, int numSamples)
{
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, std::abs ((left[i] - right[i]) * 0.5f));

    return peak;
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
