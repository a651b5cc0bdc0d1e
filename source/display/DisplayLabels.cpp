#include "editor/PluginEditor.h"

// Frequency and left/centre/right labels and the two grid overlays. Not drawn yet.

void MORVANEAudioProcessorEditor::drawFrequencyLabels (juce::Graphics&, juce::Rectangle<int>) {}
void MORVANEAudioProcessorEditor::drawLcrLabels (juce::Graphics&, juce::Rectangle<int>) {}
void MORVANEAudioProcessorEditor::drawHorizontalGridLines (juce::Graphics&, juce::Rectangle<int>) {}
void MORVANEAudioProcessorEditor::drawVerticalGridLines (juce::Graphics&, juce::Rectangle<int>) {}
