/*
 * Sets the plug-in window's starting size and paints its whole surface one opaque dark grey.
 */
#include "PluginEditor.h"

MORVANEAudioProcessorEditor::MORVANEAudioProcessorEditor (MORVANEAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setSize (714, 595);
}

MORVANEAudioProcessorEditor::~MORVANEAudioProcessorEditor() = default;

void MORVANEAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Alpha 0xff makes the fill opaque, so nothing beneath the editor shows through.
    g.fillAll (juce::Colour (0xff141414));
}
