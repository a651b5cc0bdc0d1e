#include "editor/PluginEditor.h"

// The side panel's decoration: slider icons, level legend or colour-picker bars, colour strips,
// band-labels toggle, tracking-band button and slider value text. Not drawn yet.

void MORVANEAudioProcessorEditor::drawSidePanelIconsAndLegend (juce::Graphics&) {}
void MORVANEAudioProcessorEditor::drawColourStrips (juce::Graphics&) {}
void MORVANEAudioProcessorEditor::drawSidePanelTopBarButtons (juce::Graphics&) {}
void MORVANEAudioProcessorEditor::drawSliderValueText (juce::Graphics&) {}
