#include "EditorTestSupport.h"

#include "processor/StateValues.h"
#include "support/ProcessorHarness.h"

#include <cmath>
#include <functional>
#include <optional>

// What a saved project or preset file may hold in a parameter's value, and what must never get
// past the state restore: values outside the range, text that is not a number, nothing at all.
namespace
{
using Ranged = juce::RangedAudioParameter;

std::vector<Ranged*> rangedParameters (MORVANEAudioProcessor& processor)
{
    std::vector<Ranged*> result;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<Ranged*> (p))
            result.push_back (ranged);

    return result;
}

struct StoredValueCase
{
    const char* name;
    std::function<juce::String (const Ranged&)> text;
};

juce::String number (double value) { return juce::String (value, 0, false); }

const StoredValueCase storedValueCases[] = {
    { "just below the minimum", [] (const Ranged& p) { return number (p.getNormalisableRange().start - 1.0); } },
    { "just above the maximum", [] (const Ranged& p) { return number (p.getNormalisableRange().end + 1.0); } },
    { "-1e9", [] (const Ranged&) { return juce::String ("-1e9"); } },
    { "1e9", [] (const Ranged&) { return juce::String ("1e9"); } },
    { "-2e9", [] (const Ranged&) { return juce::String ("-2000000000"); } },
    { "2e9", [] (const Ranged&) { return juce::String ("2000000000"); } },
    { "1e300", [] (const Ranged&) { return juce::String ("1e300"); } },
    { "text", [] (const Ranged&) { return juce::String ("wide"); } },
    { "number then text", [] (const Ranged&) { return juce::String ("12px"); } },
    { "empty", [] (const Ranged&) { return juce::String(); } },
};

// Every parameter set to the same kind of bad value, under the given root. The height is left
// out (it keeps its value): a 10000 x 10000 window takes the editor seconds to lay out, and the
// height goes through the same gate and the same editor reads as the width.
juce::String stateText (MORVANEAudioProcessor& processor, const StoredValueCase& c, const juce::String& root = "PARAMETERS")
{
    juce::XmlElement xml (root);

    for (auto* p : rangedParameters (processor))
    {
        if (p->paramID == "guiHeightState")
            continue;

        auto* child = xml.createNewChildElement ("PARAM");
        child->setAttribute ("id", p->paramID);
        child->setAttribute ("value", c.text (*p));
    }

    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

void restoreText (MORVANEAudioProcessor& processor, const juce::String& text)
{
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

// Each parameter holds a value of its range and step, and the tree the editor reads holds the
// same number.
void expectEveryParameterLegal (MORVANEAudioProcessor& processor, const std::string& context)
{
    for (auto* p : rangedParameters (processor))
    {
        const auto& range = p->getNormalisableRange();
        const auto held = p->convertFrom0to1 (p->getValue());
        const auto inTree = processor.apvts.getParameterAsValue (p->paramID).getValue();
        const auto parsed = parseStoredValue (inTree);

        EXPECT_TRUE (std::isfinite (held)) << context << ": " << p->paramID;
        EXPECT_GE (held, range.start) << context << ": " << p->paramID;
        EXPECT_LE (held, range.end) << context << ": " << p->paramID;
        EXPECT_EQ (range.snapToLegalValue (held), held) << context << ": " << p->paramID;
        ASSERT_TRUE (parsed.has_value()) << context << ": " << p->paramID << " reads \"" << inTree.toString() << "\"";
        EXPECT_EQ ((float) *parsed, held) << context << ": " << p->paramID;
    }
}

void expectLegalWindow (const MORVANEAudioProcessorEditor& editor, const std::string& context)
{
    EXPECT_GE (editor.getWidth(), 300) << context;
    EXPECT_LE (editor.getWidth(), 10000) << context;
    EXPECT_GE (editor.getHeight(), 300) << context;
    EXPECT_LE (editor.getHeight(), 10000) << context;
}

// The editor lays out and rescales its images at its full size; the picture itself is clipped
// to a corner, which keeps a 10000 px window from costing seconds per paint.
void paint (MORVANEAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::RGB, juce::jmin (editor.getWidth(), 1200), juce::jmin (editor.getHeight(), 1200), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
}

class RestoredValues : public EditorTest
{
protected:
    void feedAudio (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int i = 0; i < blocks; ++i)
        {
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < 512; ++s)
                    buffer.setSample (c, s, 0.5f * std::sin ((float) (i * 512 + s) * 0.03f));

            processor->processBlock (buffer, midi);
        }
    }
};
} // namespace

TEST (StoredValueParsing, AcceptsOnlyFiniteNumbersWrittenInFull)
{
    const std::pair<juce::var, std::optional<double>> cases[] = {
        { "12", 12.0 },           { " 12 ", 12.0 },        { "-0.5", -0.5 },        { "1e3", 1000.0 },
        { "+7", 7.0 },            { "12abc", std::nullopt }, { "abc", std::nullopt }, { "", std::nullopt },
        { "   ", std::nullopt },  { "-", std::nullopt },   { "nan", std::nullopt }, { "inf", std::nullopt },
        { "-inf", std::nullopt }, { "1e999", std::nullopt }, { 3, 3.0 },            { 2.5, 2.5 },
        { true, 1.0 },            { juce::var(), std::nullopt },
    };

    for (const auto& [stored, expected] : cases)
        EXPECT_EQ (parseStoredValue (stored), expected) << "\"" << stored.toString() << "\"";
}

// The gate on its own, parameter by parameter: what each bad value becomes.
TEST (StoredValueGate, ClampsSnapsOrKeepsTheCurrentValue)
{
    MORVANEAudioProcessor processor;
    harness::setParameter (processor, "bufferSpeed", 10.0f);
    harness::setParameter (processor, "guiWidthState", 900.0f);
    harness::setParameter (processor, "monoButton", 1.0f);

    struct Case
    {
        const char* id;
        juce::var stored;
        float expected;
    };

    const Case cases[] = {
        { "guiWidthState", "2000000000", 10000.0f }, { "guiWidthState", "-2e9", 300.0f },
        { "guiWidthState", "1234.6", 1235.0f },      { "guiWidthState", "", 900.0f },
        { "guiHeightState", "2e9", 10000.0f },       { "guiHeightState", "-1e9", 300.0f },
        { "bufferSpeed", "5000", 100.0f },           { "bufferSpeed", "fast", 10.0f },
        { "latencySamples", "99999", 16384.0f },     { "minFreq", "1e300", 20480.0f },
        { "minFreq", "-1e300", 20.0f },              { "inputGain", "0.25", 0.25f },
        { "monoButton", "0.7", 1.0f },               { "monoButton", "nan", 1.0f },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree state ("PARAMETERS");
        state.appendChild (juce::ValueTree ("PARAM", { { "id", c.id }, { "value", c.stored } }), nullptr);
        makeParameterValuesLegal (state, processor.apvts);

        const auto written = state.getChildWithProperty ("id", c.id).getProperty ("value");
        EXPECT_EQ ((float) parseStoredValue (written).value_or (-12345.0), c.expected) << c.id << " = \"" << c.stored.toString() << "\"";
    }

    // A legal value keeps its own text, so a restore followed by a save is byte for byte the same.
    juce::ValueTree state ("PARAMETERS");
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "inputGain" }, { "value", "0.10" } }), nullptr);
    makeParameterValuesLegal (state, processor.apvts);
    EXPECT_EQ (state.getChild (0).getProperty ("value").toString(), "0.10");

    // Entries the tree lacks are added with the parameter's current value.
    EXPECT_EQ (state.getNumChildren(), (int) processor.getParameters().size());
    EXPECT_EQ ((float) state.getChildWithProperty ("id", "bufferSpeed").getProperty ("value"), 10.0f);
}

// A host restores each kind of bad value into every parameter at once, with the editor open and
// then into a freshly opened editor: nothing crashes, and every value the editor works from is
// legal.
TEST_F (RestoredValues, BadStoredValuesNeverReachTheEditor)
{
    for (const auto& c : storedValueCases)
    {
        processor = std::make_unique<MORVANEAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);
        auto& open = openEditor();
        feedAudio (2);

        restoreText (*processor, stateText (*processor, c));
        feedAudio (2);
        tick (4);
        paint (open);

        expectEveryParameterLegal (*processor, c.name);
        expectLegalWindow (open, c.name);
        EXPECT_GE (processor->getLatencySamples(), 0) << c.name;
        EXPECT_LE (processor->getLatencySamples(), MORVANEAudioProcessor::maxLatencySamples) << c.name;

        editor.reset();
        auto& reopened = openEditor();
        feedAudio (2);
        tick (4);
        paint (reopened);
        expectLegalWindow (reopened, c.name);
        EXPECT_EQ (reopened.latencySamplesTextBox.getText().getIntValue(), (int) harness::parameterValue (*processor, "latencySamples"))
            << c.name;

        editor.reset();
        processor->releaseResources();
    }
}

// The order a host reproduced the crash with: a legal extreme width, then one far outside.
TEST_F (RestoredValues, AnOutOfRangeWidthAfterALegalOneKeepsTheWindowLegal)
{
    auto& open = openEditor();
    const auto withWidth = [] (const char* width)
    {
        return juce::String ("<PARAMETERS><PARAM id=\"guiWidthState\" value=\"") + width
             + "\"/><PARAM id=\"bufferSpeed\" value=\"5000\"/><PARAM id=\"latencySamples\" value=\"99999\"/></PARAMETERS>";
    };

    restoreText (*processor, withWidth ("10000"));
    tick (2);
    EXPECT_EQ (open.getWidth(), 10000);

    restoreText (*processor, withWidth ("2000000000"));
    tick (2);
    paint (open);

    EXPECT_EQ (open.getWidth(), 10000);
    EXPECT_EQ ((int) parameter ("guiWidthState"), 10000);
    EXPECT_EQ (open.bufferSpeedValue, 100);
    EXPECT_EQ (open.latencySamplesTextBox.getText(), "16384");
}

// A preset file goes through the same gate, and a root that differs only in letter case is
// taken without the state adopting its spelling.
TEST_F (RestoredValues, PresetFilesPassTheSameGate)
{
    const auto folder = juce::File::createTempFile ("presets");
    folder.createDirectory();
    openEditor();

    for (const auto& c : storedValueCases)
    {
        const auto file = folder.getChildFile ("bad.xml");
        file.replaceWithText (stateText (*processor, c, "Parameters"));
        processor->loadPreset (file);
        tick (4);
        paint (*editor);

        expectEveryParameterLegal (*processor, c.name);
        expectLegalWindow (*editor, c.name);
        EXPECT_EQ (processor->apvts.state.getType().toString(), "PARAMETERS") << c.name;

        editor.reset();
        openEditor();
        tick (4);
        paint (*editor);
        expectLegalWindow (*editor, c.name);
    }

    folder.deleteRecursively();
}
