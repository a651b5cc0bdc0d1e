#include "PluginEditor.h"

// Handlers of buttons, mouse, value boxes and sliders. Minimal bodies for now: no actions.

void MORVANEAudioProcessorEditor::buttonClicked (juce::Button*) {}

void MORVANEAudioProcessorEditor::mouseMove (const juce::MouseEvent&) {}
void MORVANEAudioProcessorEditor::mouseEnter (const juce::MouseEvent&) {}
void MORVANEAudioProcessorEditor::mouseExit (const juce::MouseEvent&) {}
void MORVANEAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}
void MORVANEAudioProcessorEditor::mouseUp (const juce::MouseEvent&) {}
void MORVANEAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent&) {}
void MORVANEAudioProcessorEditor::mouseDrag (const juce::MouseEvent&) {}
void MORVANEAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void MORVANEAudioProcessorEditor::textEditorReturnKeyPressed (juce::TextEditor& box) { applyTextBoxValue (box); }
void MORVANEAudioProcessorEditor::textEditorFocusLost (juce::TextEditor& box) { applyTextBoxValue (box); }
void MORVANEAudioProcessorEditor::applyTextBoxValue (juce::TextEditor&) {}

void MORVANEAudioProcessorEditor::sliderValueChanged (juce::Slider*) {}
void MORVANEAudioProcessorEditor::sliderCallback (juce::Slider&) {}
