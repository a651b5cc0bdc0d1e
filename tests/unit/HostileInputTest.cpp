#include <gtest/gtest.h>

#include "processor/StateValues.h"
#include "support/HostileInputs.h"
#include "support/LogCapture.h"
#include "support/ProcessorHarness.h"
#include "support/ScratchFolder.h"

#include <cmath>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

// Preset files and saved states that were damaged or made to harm: each is dealt with at
// once (a hang or a crash would stop the test program), leaves only legal values behind, and
// the next save is of the usual size.
namespace
{
constexpr size_t hostThreadStack = 512 * 1024;

class HostileInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness::setParameter (processor, "minFreq", 123.0f);
        harness::setParameter (processor, "bufferSpeed", 10.0f);
        before = harness::parameterValues (processor);
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The state holds one plain entry per parameter, each agreeing with its parameter, and
    // both saves that follow are small.
    void expectOnlyTheParametersAndSmallSaves()
    {
        processor.apvts.copyState(); // brings the tree up to date with the parameters
        const auto& state = processor.apvts.state;
        EXPECT_EQ (state.getNumChildren(), (int) processor.getParameters().size());
        EXPECT_EQ (state.getNumProperties(), 0);

        for (const auto& child : state)
        {
            auto* parameter = processor.apvts.getParameter (child.getProperty ("id").toString());
            ASSERT_NE (parameter, nullptr) << child.getType().toString();
            EXPECT_EQ (child.getNumProperties(), 2);
            EXPECT_EQ (child.getNumChildren(), 0);

            const auto stored = parseStoredValue (child.getProperty ("value"));
            const auto value = parameter->convertFrom0to1 (parameter->getValue());
            ASSERT_TRUE (stored.has_value()) << parameter->paramID;
            EXPECT_TRUE (std::isfinite (value)) << parameter->paramID;
            EXPECT_NEAR (*stored, value, 1.0e-4 * std::max (1.0f, std::abs (value))) << parameter->paramID;
        }

        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        EXPECT_LT (blob.getSize(), 64u * 1024u);

        const auto saved = folder.getChildFile ("after.xml");
        processor.savePreset (saved);
        EXPECT_LT (saved.getSize(), 64 * 1024);
    }

    void expectOutcome (hostile::Outcome outcome)
    {
        const auto after = harness::parameterValues (processor);

        if (outcome == hostile::Outcome::restored)
            EXPECT_EQ (after.at ("minFreq"), hostile::restoredMinFreq);
        else
            EXPECT_EQ (after, before);

        expectOnlyTheParametersAndSmallSaves();
    }

    juce::File folder = scratchFolder();
    MORVANEAudioProcessor processor;
    std::map<juce::String, float> before;
};

class HostileState : public HostileInput, public ::testing::WithParamInterface<hostile::Text>
{
};

// Restored on a thread with a host's small stack: the framework's parser recurses once per
// level, and a few thousand levels used to be enough.
TEST_P (HostileState, IsRefusedOrReducedAtOnce)
{
    const auto blob = hostile::stateBlob (GetParam().make());
    juce::StringArray lines;

    hostile::runOnThreadWithStack (hostThreadStack,
                                   [&]
                                   {
                                       LogCapture log;
                                       processor.setStateInformation (blob.getData(), (int) blob.getSize());
                                       lines = log.lines;
                                   });

    EXPECT_TRUE (processor.stateRestored.load());

    if (GetParam().outcome == hostile::Outcome::restored)
    {
        EXPECT_TRUE (lines.isEmpty()) << lines.joinIntoString ("\n");
    }
    else
    {
        ASSERT_EQ (lines.size(), 1);
        EXPECT_TRUE (lines[0].startsWith ("Saved state not restored: ")) << lines[0];
    }

    expectOutcome (GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P (Texts, HostileState, ::testing::ValuesIn (hostile::texts()),
                          [] (const ::testing::TestParamInfo<hostile::Text>& row) { return std::string (row.param.name); });

// Preset files: the same texts as files, and the files that are no regular files at all.
struct HostileFile
{
    const char* name;
    hostile::Outcome outcome;
    const char* message;
    std::function<juce::File (const juce::File& folder)> make;
};

void PrintTo (const HostileFile& row, std::ostream* os) { *os << row.name; }

std::vector<HostileFile> hostileFiles()
{
    std::vector<HostileFile> rows;

    for (const auto& text : hostile::texts())
    {
        const auto* message = text.outcome == hostile::Outcome::refusedBySize   ? "Failed to load preset file as string: "
                              : text.outcome == hostile::Outcome::refusedByGate ? "Invalid ValueTree in preset file: "
                                                                                : "Preset successfully loaded from: ";
        rows.push_back ({ text.name, text.outcome, message,
                          [make = text.make] (const juce::File& folder)
                          {
                              auto file = folder.getChildFile ("x.xml");
                              file.replaceWithText (make());
                              return file;
                          } });
    }

    const auto refused = hostile::Outcome::refusedBySize;
    rows.push_back ({ "Fifo", refused, "Failed to load preset file as string: ",
                      [] (const juce::File& folder)
                      {
                          auto file = folder.getChildFile ("x.xml");
                          mkfifo (file.getFullPathName().toRawUTF8(), 0600);
                          return file;
                      } });
    rows.push_back ({ "SymlinkToDevZero", refused, "Failed to load preset file as string: ",
                      [] (const juce::File& folder)
                      {
                          auto file = folder.getChildFile ("x.xml");
                          juce::File ("/dev/zero").createSymbolicLink (file, true);
                          return file;
                      } });
    rows.push_back ({ "SparseFileOf200Megabytes", refused, "Failed to load preset file as string: ",
                      [] (const juce::File& folder)
                      {
                          auto file = folder.getChildFile ("x.xml");
                          file.create();
                          truncate (file.getFullPathName().toRawUTF8(), 200 * 1024 * 1024);
                          return file;
                      } });
    rows.push_back ({ "DirectoryNamedXml", refused, "Preset file does not exist: ",
                      [] (const juce::File& folder)
                      {
                          auto file = folder.getChildFile ("x.xml");
                          file.createDirectory();
                          return file;
                      } });
    return rows;
}

class HostilePresetFile : public HostileInput, public ::testing::WithParamInterface<HostileFile>
{
};

TEST_P (HostilePresetFile, IsRefusedOrReducedAtOnce)
{
    const auto file = GetParam().make (folder);
    LogCapture log;

    processor.loadPreset (file);

    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], GetParam().message + file.getFullPathName());
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");
    expectOutcome (GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P (Files, HostilePresetFile, ::testing::ValuesIn (hostileFiles()),
                          [] (const ::testing::TestParamInfo<HostileFile>& row) { return std::string (row.param.name); });

// What the plug-in writes itself goes through all of this unchanged: the same bytes come back
// out of a restore and of a preset load.
TEST_F (HostileInput, OwnStateAndPresetComeBackByteForByte)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto preset = folder.getChildFile ("own.xml");
    processor.savePreset (preset);
    const auto presetBytes = preset.loadFileAsString();

    MORVANEAudioProcessor other;
    other.setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    other.getStateInformation (again);
    EXPECT_TRUE (again == saved);

    MORVANEAudioProcessor loader;
    loader.loadPreset (preset);
    const auto reloaded = folder.getChildFile ("again.xml");
    loader.savePreset (reloaded);
    EXPECT_EQ (reloaded.loadFileAsString(), presetBytes);
    EXPECT_EQ (harness::parameterValues (loader), before);
}

// Where an id stands more than once, the entry that counted before the state was cut down to
// the plug-in's own entries still counts: the last one, whatever its tag.
TEST_F (HostileInput, TheLastEntryOfAnIdWins)
{
    const auto blob = hostile::stateBlob ("<PARAMETERS><PARAM id=\"minFreq\" value=\"300\"/><PARAM id=\"bufferSpeed\" value=\"30\"/>"
                                          "<PARAM id=\"minFreq\" value=\"500\"/><OTHER id=\"bufferSpeed\" value=\"40\"/></PARAMETERS>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (harness::parameterValue (processor, "minFreq"), 500.0f);
    EXPECT_EQ (harness::parameterValue (processor, "bufferSpeed"), 40.0f);
    expectOnlyTheParametersAndSmallSaves();
}
} // namespace
