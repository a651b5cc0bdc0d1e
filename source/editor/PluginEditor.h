#pragma once

#include "../processor/PluginProcessor.h"

// Stand-in window until the full editor lands: it opens at the stored size.
class MORVANEAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit MORVANEAudioProcessorEditor (MORVANEAudioProcessor& processor);
    ~MORVANEAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    MORVANEAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MORVANEAudioProcessorEditor)
};
