#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A saved state or preset file can carry "nan" or "inf" as a parameter value, which the XML
// reader turns into a non-finite number that no parameter clamps away. Before such a tree
// replaces the state, each of those values is set to the parameter's current value, so the
// parameter keeps it.
void keepFiniteParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& apvts);
