/*
 * Drives the editor's typed value boxes through focus loss and the Return key, and checks what
 * each entry leaves behind: the text shown, the stored parameter, the editor's working copies, the
 * processor's fields and any line written to std::cerr. The first test runs a table of entries,
 * each from the same starting window. The second runs one sequence in which later entries build on
 * earlier ones, and it ends with refused entries to show which values fall back.
 */
#include "InteractionTestSupport.h"

#include <cmath>

namespace
{
// Maps a case's short box name to the editor's text box; any name not listed, such as "latency",
// falls through to the latency box.
juce::TextEditor& boxNamed (MORVANEAudioProcessorEditor& e, const std::string& name)
{
    if (name == "min") return e.minFreqTextBox;
    if (name == "max") return e.maxFreqTextBox;
    if (name == "speed") return e.bufferSpeedTextBox;
    if (name == "tuning") return e.masterTuningTextBox;
    if (name == "width") return e.maxWidthTextBox;
    return e.latencySamplesTextBox;
}
} // namespace

TEST_F (InteractionTest, TypedTextsGiveAValueOrAnErrorLine)
{
    // One typed entry: the box, the parameter it writes, the typed text, and then the text,
    // parameter value and exact standard-error output expected once focus is lost; an empty
    // errorLine means nothing may be written.
    struct Case
    {
        const char* box;
        const char* parameterID;
        const char* typed;
        const char* shown;
        int parameterValue;
        const char* errorLine;
    };

    // Worked cases: "6000" in the width box shows 5999, while a number too big for stoi leaves 8.
    // In the minimum box "1000hz" passes as 1000 but "nan" is refused with the stof message. "inf"
    // there gives 20450, 30 below the maximum of 20480.
    const Case cases[] = {
        { "width", "maxWidthPixel", "0", "1", 1, "" },
        { "width", "maxWidthPixel", "6000", "5999", 5999, "" },
        { "width", "maxWidthPixel", "99999999999", "8", 8, "Out of range: stoi argument out of range\n" },
        { "speed", "bufferSpeed", "-5", "50", 50, "Invalid input: non-digit characters present\n" },
        { "speed", "bufferSpeed", "", "50", 50, "Invalid input: invalid stoi argument\n" },
        { "tuning", "masterTuning", "4 4", "440", 440, "Invalid input: non-digit characters present\n" },
        { "tuning", "masterTuning", "1000", "500", 500, "" },
        { "latency", "latencySamples", "512", "512", 512, "" },
        { "latency", "latencySamples", "nan", "16384", 16384, "Invalid input: non-digit characters present\n" },
        { "min", "minFreq", "1000hz", "1000", 1000, "" },
        { "min", "minFreq", "abc", "20", 20, "Invalid input: invalid stof argument\n" },
        { "min", "minFreq", "nan", "20", 20, "Invalid input: invalid stof argument\n" },
        { "min", "minFreq", "inf", "20450", 20450, "" },
        { "min", "minFreq", "-infinity", "20", 20, "" },
        { "max", "maxFreq", "-inf", "50", 50, "" },
        { "max", "maxFreq", "Infinity", "20480", 20480, "" },
        { "width", "maxWidthPixel", "inf", "8", 8, "Invalid input: non-digit characters present\n" },
        { "max", "maxFreq", "1e40", "20480", 20480, "Out of range: stof argument out of range\n" },
        { "max", "maxFreq", "30000", "20480", 20480, "" },
    };

    auto& e = openEditor();

    for (const auto& c : cases)
    {
        // Every case starts from the other values that a fresh window shows.
        e.minFreqTextBox.setText ("20", false);
        e.maxFreqTextBox.setText ("20480", false);
        // Sets 444, or 445 when 444 is the expected result, so a passing value check shows that
        // the handler wrote the parameter rather than left it.
        setParameter (c.parameterID, c.parameterValue == 444 ? 445 : 444);
        // Lets the check below show that every entry, refused or not, clears the freeze.
        e.frozen = true;

        auto& box = boxNamed (e, c.box);
        box.setText (c.typed, false);
        // Built on std::cerr before the handler runs, so only this entry's output is compared with
        // errorLine.
        CapturedStream errors (std::cerr);
        e.textEditorFocusLost (box);

        EXPECT_EQ (errors.text(), c.errorLine) << c.box << " '" << c.typed << "'";
        EXPECT_EQ (box.getText(), c.shown) << c.box << " '" << c.typed << "'";
        EXPECT_EQ ((int) parameter (c.parameterID), c.parameterValue) << c.box << " '" << c.typed << "'";
        EXPECT_FALSE (e.frozen);
        // Entries such as "inf" or "nan" must not leave a non-finite log bound behind.
        EXPECT_TRUE (std::isfinite (e.logMinFreq) && std::isfinite (e.logMaxFreq));
    }
}

TEST_F (InteractionTest, TypedValuesReachTheirWorkingCopies)
{
    auto& e = openEditor();

    e.minFreqTextBox.setText ("990", false);
    e.maxFreqTextBox.setText ("1000", false);
    e.textEditorFocusLost (e.minFreqTextBox);
    // Against a maximum of 1000 the minimum 990 comes back as 970, 30 below it. The maximum entry
    // below expects the same 30 Hz gap above a minimum of 20470.
    EXPECT_EQ (e.minFreqTextBox.getText(), "970");
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (970.0f));

    e.minFreqTextBox.setText ("20470", false);
    e.maxFreqTextBox.setText ("100", false);
    e.textEditorFocusLost (e.maxFreqTextBox);
    EXPECT_EQ (e.maxFreqTextBox.getText(), "20500");
    EXPECT_FLOAT_EQ (e.logMaxFreq, std::log10 (20500.0f));

    // Cleared first, so the check shows the speed entry set it.
    e.readoutHistoryResetRequested = false;
    e.bufferSpeedTextBox.setText ("12", false);
    e.textEditorReturnKeyPressed (e.bufferSpeedTextBox);
    EXPECT_EQ (e.bufferSpeedValue, 12);
    EXPECT_TRUE (e.readoutHistoryResetRequested);

    e.masterTuningTextBox.setText ("432", false);
    e.textEditorFocusLost (e.masterTuningTextBox);
    EXPECT_EQ (processor->masterTuningHz, 432);

    e.maxWidthTextBox.setText ("20", false);
    e.textEditorFocusLost (e.maxWidthTextBox);
    EXPECT_EQ (e.maxWidthPixelValue, 20);

    e.latencySamplesTextBox.setText ("1024", false);
    e.textEditorFocusLost (e.latencySamplesTextBox);
    EXPECT_EQ (processor->requestedLatency.load(), 1024);

    // A failed text resets the parameter, not the working copy, except for the latency.
    CapturedStream errors (std::cerr);
    e.maxWidthTextBox.setText ("x", false);
    e.textEditorFocusLost (e.maxWidthTextBox);
    EXPECT_EQ (e.maxWidthPixelValue, 20);
    EXPECT_EQ ((int) parameter ("maxWidthPixel"), 8);

    e.latencySamplesTextBox.setText ("x", false);
    e.textEditorFocusLost (e.latencySamplesTextBox);
    EXPECT_EQ (processor->requestedLatency.load(), 16384);
}
