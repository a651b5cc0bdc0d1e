/*
 * Turns the text typed into the six value boxes into settings. Return and focus loss both go
 * through applyTextBoxValue, which sends the two frequency boxes to applyFrequencyBox and the rest
 * to applyIntegerBox, then unfreezes the display. An accepted value is written back into its box,
 * its parameter and, for the integer boxes, its working copy or the processor. A text that fails
 * to convert goes to resetValueBox instead.
 */
#include "PluginEditor.h"

#include <iostream>

// Typed values apply on Return or when the box loses the focus. A text that does not convert
// is reported on standard error and puts the box and its parameter back to their defaults.

namespace
{
// The accepted range, a default and the parameter written, for one integer box.
struct IntegerBoxRule
{
    int minimum, maximum, defaultValue;
    const char* parameterID;
};
} // namespace

void MORVANEAudioProcessorEditor::textEditorReturnKeyPressed (juce::TextEditor& box)
{
    applyTextBoxValue (box);

    // Dropping the focus takes the caret out of the box after Return; the focus-lost callback may
    // then apply the box again with the text just written.
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        unfocusAllComponents();
}

void MORVANEAudioProcessorEditor::textEditorFocusLost (juce::TextEditor& box)
{
    applyTextBoxValue (box);
}

void MORVANEAudioProcessorEditor::applyTextBoxValue (juce::TextEditor& box)
{
    if (&box == &minFreqTextBox || &box == &maxFreqTextBox)
        applyFrequencyBox (box);
    else
        applyIntegerBox (box);

    unfreeze();
}

void MORVANEAudioProcessorEditor::applyIntegerBox (juce::TextEditor& box)
{
    auto& proc = audioProcessor;
    IntegerBoxRule rule {};

    if (&box == &bufferSpeedTextBox)
        rule = { 1, 100, 50, "bufferSpeed" };
    else if (&box == &masterTuningTextBox)
        rule = { 400, 500, 440, "masterTuning" };
    else if (&box == &maxWidthTextBox)
        rule = { 1, 5999, 8, "maxWidthPixel" };
    else if (&box == &latencySamplesTextBox)
        rule = { 0, 16384, 16384, "latencySamples" };
    else
        return;

    // Out-of-range numbers are clamped, not rejected: 7000 in the width box becomes 5999. Only
    // non-digits, an empty text or a number above INT_MAX fail.
    const auto parsed = interaction::parseIntegerBox (box.getText().toStdString(), rule.minimum, rule.maximum);

    if (! parsed.ok())
    {
        std::cerr << parsed.error << std::endl;
        resetValueBox (box);
        return;
    }

    const auto v = (int) parsed.value;

    if (&box == &maxWidthTextBox)
        maxWidthPixelValue = v;
    else if (&box == &latencySamplesTextBox)
        proc.requestedLatency.exchange (v); // the next audio block reports it to the host
    else if (&box == &bufferSpeedTextBox)
        bufferSpeedValue = v;
    else
        proc.masterTuningHz = v;

    writeParameter (rule.parameterID, v);

    // Sets the request flag for the readout history to be reset.
    if (&box == &bufferSpeedTextBox)
        readoutHistoryResetRequested = true;

    // Shows the clamped value, so the box does not keep text that differs from what was stored.
    box.setText (juce::String (v), true);
}

void MORVANEAudioProcessorEditor::applyFrequencyBox (juce::TextEditor& box)
{
    const bool minimum = &box == &minFreqTextBox;
    const auto minimumText = minFreqTextBox.getText().toStdString();
    const auto maximumText = maxFreqTextBox.getText().toStdString();
    // Both texts are read because each end is bounded by the other: the minimum stays the minimum
    // span below the maximum, and the maximum stays that far above the minimum.
    const auto applied = minimum ? interaction::applyMinimumBox (minimumText, maximumText)
                                 : interaction::applyMaximumBox (minimumText, maximumText);

    if (! applied.ok())
    {
        std::cerr << applied.error << std::endl;
        resetValueBox (box);
        return;
    }

    box.setText (interaction::frequencyText (applied.value), true);
    (minimum ? logMinFreq : logMaxFreq) = std::log10 (applied.value);
    writeParameter (minimum ? "minFreq" : "maxFreq", (int) applied.value);
}

// The working copy keeps its last accepted value, except the latency, which the audio side
// must be told about.
void MORVANEAudioProcessorEditor::resetValueBox (juce::TextEditor& box)
{
    struct Default
    {
        juce::TextEditor* box;
        int value;
        const char* parameterID;
    };

    const Default defaults[] = { { &minFreqTextBox, 20, "minFreq" },
                                 { &maxFreqTextBox, 20480, "maxFreq" },
                                 { &bufferSpeedTextBox, 50, "bufferSpeed" },
                                 { &masterTuningTextBox, 440, "masterTuning" },
                                 { &maxWidthTextBox, 8, "maxWidthPixel" },
                                 { &latencySamplesTextBox, 16384, "latencySamples" } };

    // Only the entry whose box matches is applied; a box not in the table is left as it is.
    for (const auto& entry : defaults)
    {
        if (entry.box != &box)
            continue;

        box.setText (juce::String (entry.value), true);

        if (&box == &latencySamplesTextBox)
            audioProcessor.requestedLatency.exchange (entry.value);

        writeParameter (entry.parameterID, entry.value);
    }
}
