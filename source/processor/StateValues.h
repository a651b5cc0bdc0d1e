#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Every saved state and every preset file reaches the parameters through `restorableState`,
// and only through it. The framework clamps what it hands to a parameter but leaves the text
// it was given in the tree, and the editor reads the tree: a stored width of 2000000000 would
// size the window by it. So before a tree replaces the state, each parameter's value in it is
// written back as the value the parameter will hold: clamped to its range and snapped to its
// step, or the parameter's current value where the text is not a finite number (empty, "nan",
// "abc") or the value or the whole entry is missing. Tree and parameter then always agree.

// The number a stored value stands for, or nothing when it is not a finite number written
// out in full ("12abc" is not 12).
std::optional<double> parseStoredValue (const juce::var& stored);

// Rewrites the parameter values in `state` as described above; other children are left alone.
void makeParameterValuesLegal (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& apvts);

// The tree that may replace the state, or an invalid tree when the document's root is not the
// state's type. The root is matched without regard to letter case, but the returned tree
// always has the state's own type, so later saves keep writing it. It holds one PARAM entry
// (id and value only) per parameter and nothing else, whatever else the document holds.
juce::ValueTree restorableState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& apvts);
