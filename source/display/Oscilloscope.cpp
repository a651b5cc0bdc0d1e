#include "editor/PluginEditor.h"

// The oscilloscope in the bottom bar. Not drawn yet.

void MORVANEAudioProcessorEditor::prepareOscilloscope() {}
void MORVANEAudioProcessorEditor::drawOscilloscope (juce::Graphics&) {}
