#pragma once

#include "support/HostedPlugin.h"

// The component's own state chunk of a hosted instance, saved and restored through the host's
// state, so the plug-in receives exactly the bytes a test made.
namespace morvane::host
{
inline juce::MemoryBlock savedComponentChunk (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    return componentChunk (hostState);
}

inline void restoreComponentChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    const auto hostState = hostStateWithComponentChunk (chunk);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}
} // namespace morvane::host
