#pragma once

#include "processor/PluginProcessor.h"

#include <functional>
#include <map>
#include <vector>

// Drives a processor the way a host does: prepare, then blocks of chosen sizes.
namespace harness
{
inline void setParameter (MORVANEAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float parameterValue (const MORVANEAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Every parameter's real value, as a preset file holds it.
inline std::map<juce::String, float> parameterValues (const MORVANEAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());

    return values;
}

struct StereoSignal
{
    std::vector<float> left, right;
};

// A signal that never repeats within a few hundred thousand samples, so any wrong delay
// shows up as a mismatch.
inline StereoSignal rampSignal (int numSamples)
{
    StereoSignal s;
    s.left.resize ((size_t) numSamples);
    s.right.resize ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        s.left[(size_t) i] = (float) (i + 1) / 1048576.0f;
        s.right[(size_t) i] = -(float) (i + 1) / 2097152.0f;
    }

    return s;
}

// Runs `input` through the processor in blocks whose sizes cycle through `blockSizes`, and
// returns what came out. `beforeBlock` runs before each block with the block's start index.
inline StereoSignal process (MORVANEAudioProcessor& processor, const StereoSignal& input,
                             const std::vector<int>& blockSizes,
                             const std::function<void (int)>& beforeBlock = {})
{
    StereoSignal output;
    const int total = (int) input.left.size();
    output.left.resize ((size_t) total);
    output.right.resize ((size_t) total);

    juce::MidiBuffer midi;
    int position = 0;

    for (size_t b = 0; position < total; ++b)
    {
        const int n = std::min (blockSizes[b % blockSizes.size()], total - position);

        if (beforeBlock)
            beforeBlock (position);

        juce::AudioBuffer<float> buffer (2, n);
        buffer.copyFrom (0, 0, input.left.data() + position, n);
        buffer.copyFrom (1, 0, input.right.data() + position, n);
        processor.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, output.left.begin() + position);
        std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, output.right.begin() + position);
        position += n;
    }

    return output;
}
} // namespace harness
