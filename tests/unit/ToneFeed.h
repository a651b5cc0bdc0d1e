#pragma once

#include "processor/PluginProcessor.h"

#include <cmath>

// Sums sine tones, each with its own left and right amplitude, into one block and runs it
// through the processor. `sampleIndex` carries the phase from block to block.
template <typename ToneList>
void feedTones (MORVANEAudioProcessor& processor, const ToneList& tones, int numSamples, double sampleRate,
                long long& sampleIndex)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i, ++sampleIndex)
    {
        double l = 0.0, r = 0.0;

        for (const auto& t : tones)
        {
            const double s = std::sin (6.283185307179586 * t.frequency * (double) sampleIndex / sampleRate);
            l += t.left * s;
            r += t.right * s;
        }

        buffer.setSample (0, i, (float) l);
        buffer.setSample (1, i, (float) r);
    }

    processor.processBlock (buffer, midi);
}
