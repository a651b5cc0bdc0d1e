#include "editor/PluginEditor.h"

// The matrix view: cells on the editor's worker pool, colour batches, the side-panel strip and
// the band labels. Not drawn yet.

void MORVANEAudioProcessorEditor::drawMatrix (juce::Graphics&) {}
void MORVANEAudioProcessorEditor::stepBandLabelFade() {}
