#include "editor/PluginEditor.h"

// The level meters, the control glow and the clip glow in the top bar. Not drawn yet.

void MORVANEAudioProcessorEditor::drawLevelMeters (juce::Graphics&) {}
