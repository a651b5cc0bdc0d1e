#include "PluginProcessor.h"

#include <algorithm>

// Sets the ring's logical length without reallocating (its storage was sized for the
// longest latency in the constructor) and silences it.
void MORVANEAudioProcessor::resizeLatencyRing (int length)
{
    length = juce::jlimit (0, maxLatencySamples, length);

    if (latencyBuffer.getNumChannels() != 2 || latencyBuffer.getNumSamples() != length)
        latencyBuffer.setSize (2, length, false, false, true);

    latencyBuffer.clear();
}

void MORVANEAudioProcessor::applyLatency (juce::AudioBuffer<float>& buffer)
{
    int requested = juce::jlimit (0, maxLatencySamples, requestedLatency.load());

    if (firstBlockPending)
    {
        // Takes up a state that the host restored between prepareToPlay and the first block.
        requested = latencyParameterValue();
        requestedLatency.store (requested);
        firstBlockPending = false;

        if (requested != appliedLatency.load() || latencyBuffer.getNumSamples() != requested)
        {
            resizeLatencyRing (requested);
            appliedLatency.store (requested);
            setLatencySamples (requested);
        }
    }
    else if (requested != appliedLatency.load())
    {
        resizeLatencyRing (requested);
        appliedLatency.store (requested);
        setLatencySamples (requested);
    }

    // The delay follows the ring itself, so the delay applied and the latency reported
    // (both set from the same value above or in prepareToPlay) cannot disagree.
    const int ringLength = latencyBuffer.getNumSamples();
    const int numSamples = buffer.getNumSamples();

    if (ringLength <= 0 || numSamples <= 0)
        return;

    const int numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels(), latencyBuffer.getNumChannels());

    for (int ch = 0; ch < numInputs; ++ch)
    {
        float* audio = buffer.getWritePointer (ch);
        float* ring = latencyBuffer.getWritePointer (ch);
        int j = latencyWritePosition % ringLength;

        // Swapping each sample with the ring's oldest one delays by exactly the ring length,
        // also for blocks longer than the ring; done in runs up to the ring's end.
        for (int i = 0; i < numSamples;)
        {
            const int run = juce::jmin (numSamples - i, ringLength - j);
            std::swap_ranges (audio + i, audio + i + run, ring + j);
            i += run;
            j = (j + run == ringLength) ? 0 : j + run;
        }
    }

    latencyWritePosition = (int) (((juce::int64) latencyWritePosition + numSamples) % ringLength);

    for (int ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
}
