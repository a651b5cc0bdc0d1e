#pragma once

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"

#include <memory>

// A processor with an editor on it, no window: tests drive resized, the layout functions and
// the timer directly.
class EditorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    void setParameter (const juce::String& id, const juce::var& value)
    {
        processor->apvts.getParameterAsValue (id).setValue (value);
    }

    juce::var parameter (const juce::String& id) const { return processor->apvts.getParameterAsValue (id).getValue(); }

    MORVANEAudioProcessorEditor& openEditor()
    {
        editor = std::make_unique<MORVANEAudioProcessorEditor> (*processor);
        return *editor;
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback (1);
    }

    std::unique_ptr<MORVANEAudioProcessor> processor = std::make_unique<MORVANEAudioProcessor>();
    std::unique_ptr<MORVANEAudioProcessorEditor> editor;
};
