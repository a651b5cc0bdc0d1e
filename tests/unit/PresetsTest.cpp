/*
 * Runs the processor's preset save and load against a scratch folder and checks each message
 * logged through LogCapture. Saving must write the framework's own indented XML with CRLF line
 * ends, keep the old file on failure and leave no temporary file. Loading must reject missing,
 * empty, non-XML and foreign-rooted files without touching any parameter or the PARAMETERS type.
 * It must keep current values where the file holds non-numbers and accept a root that differs only
 * in letter case. The presets folder is created once under the documents folder, and a failure to
 * create it is logged.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/ProcessorHarness.h"
#include "support/ScratchFolder.h"

#include <functional>
#include <map>

namespace
{
// Each test gets a fresh scratch folder, processor and log capture. TearDown removes the folder so
// no file reaches the next test.
class Presets : public ::testing::Test
{
protected:
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = scratchFolder();
    MORVANEAudioProcessor processor;
    LogCapture log;
};
} // namespace

// Normalised 0.8 or 0.2, whichever lies away from the default, so every value differs from what
// the reset below restores.
TEST_F (Presets, SaveThenLoadRestoresEveryParameter)
{
    // Move every parameter, the hidden editor state included, away from its default.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 0.8f : 0.2f);

    const auto saved = harness::parameterValues (processor);
    const auto file = folder.getChildFile ("mine.xml");
    processor.savePreset (file);
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "Preset successfully saved to: " + file.getFullPathName());

    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getDefaultValue());

    // Guards the test itself: if the reset left the saved values in place, the load would prove
    // nothing.
    ASSERT_NE (harness::parameterValues (processor), saved);

    processor.loadPreset (file);
    ASSERT_EQ (log.lines.size(), 2);
    EXPECT_EQ (log.lines[1], "Preset successfully loaded from: " + file.getFullPathName());

    const auto loaded = harness::parameterValues (processor);
    ASSERT_EQ (loaded.size(), saved.size());

    // The tolerance scales with size: 1e-4 for values up to 1, 0.5 for a value of 5000.
    for (const auto& [id, value] : saved)
        EXPECT_NEAR (loaded.at (id), value, 1.0e-4f * std::max (1.0f, std::abs (value))) << id;
}

TEST_F (Presets, SavedFileIsIndentedXmlWithWindowsLineEnds)
{
    const auto file = folder.getChildFile ("format.xml");
    processor.savePreset (file);
    const auto text = file.loadFileAsString();

    // The header is followed by a blank line, then two-space indentation. A bare LF left after
    // removing every CRLF would mean mixed line ends.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>\r\n  <PARAM id=\""))
        << text.substring (0, 120);
    EXPECT_TRUE (text.endsWith ("</PARAMETERS>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
}

TEST_F (Presets, SavingWhereNoFileCanBeWrittenIsLogged)
{
    // A plain file stands where the parent folder should be, so the path cannot be created and the
    // save can only log a failure.
    const auto blocker = folder.getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto file = blocker.getChildFile ("preset.xml");

    processor.savePreset (file);
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "Failed to write preset to file: " + file.getFullPathName());
}

// The file holds exactly what the framework's own XML writer makes of the state.
TEST_F (Presets, SavedBytesAreTheFrameworksOwnText)
{
    // A changed value ensures the compared state is not just defaults.
    harness::setParameter (processor, "minFreq", 321.0f);
    const auto file = folder.getChildFile ("mine.xml");
    processor.savePreset (file);

    const auto reference = folder.getChildFile ("reference.xml");
    ASSERT_TRUE (processor.apvts.copyState().createXml()->writeTo (reference));

    juce::MemoryBlock saved, expected;
    ASSERT_TRUE (file.loadFileAsData (saved));
    ASSERT_TRUE (reference.loadFileAsData (expected));
    EXPECT_TRUE (saved == expected);
}

// A save that cannot be completed keeps what stood at the path byte for byte, leaves nothing
// of its own behind, and says that it failed.
TEST_F (Presets, AFailedSaveChangesNothingOnDisk)
{
    // The good file is over 2048 bytes, so the 1024-byte limit below is sure to cut the next write
    // short.
    const auto keep = folder.getChildFile ("keep.xml");
    processor.savePreset (keep);
    juce::MemoryBlock good;
    ASSERT_TRUE (keep.loadFileAsData (good));
    ASSERT_GT (good.getSize(), 2048u);

    // A directory named like a preset is a second target that cannot be written.
    const auto folderTarget = folder.getChildFile ("x.xml");
    ASSERT_TRUE (folderTarget.createDirectory());

    harness::setParameter (processor, "minFreq", 777.0f);
    // Cleared so that only the two failure lines are counted.
    log.lines.clear();

    {
        // The disk fills up part-way through the text: the write comes up short, then fails.
        const ScopedFileSizeLimit limit (1024);
        processor.savePreset (keep);
    }

    processor.savePreset (folderTarget);

    ASSERT_EQ (log.lines.size(), 2);
    EXPECT_EQ (log.lines[0], "Failed to write preset to file: " + keep.getFullPathName());
    EXPECT_EQ (log.lines[1], "Failed to write preset to file: " + folderTarget.getFullPathName());

    juce::MemoryBlock after;
    ASSERT_TRUE (keep.loadFileAsData (after));
    EXPECT_TRUE (after == good);
    EXPECT_TRUE (folderTarget.isDirectory());
    // keep.xml and the x.xml directory should be the only entries. A third would be a temporary
    // file left by one of the failed saves.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "a temporary file stayed behind";
}

// The display name, the log prefix expected before the full path, and a maker that creates the bad
// file in the scratch folder.
struct RejectedPreset
{
    const char* name;
    const char* message;
    std::function<juce::File (const juce::File& folder)> make;
};

std::ostream& operator<< (std::ostream& out, const RejectedPreset& c) { return out << c.name; }

class PresetsRejected : public Presets, public ::testing::WithParamInterface<RejectedPreset> {};

// Each bad file is named in the log and leaves every parameter, and the state's type, as it was.
TEST_P (PresetsRejected, LogsWhyAndChangesNothing)
{
    // A non-default value first, so a reset to defaults on rejection would show up.
    harness::setParameter (processor, "minFreq", 123.0f);
    const auto before = harness::parameterValues (processor);
    const auto file = GetParam().make (folder);

    processor.loadPreset (file);

    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], juce::String (GetParam().message) + file.getFullPathName());
    EXPECT_EQ (harness::parameterValues (processor), before);
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");
}

// A directory is reported as not existing, and a zero-byte file fails to load as text. Unparsable
// text and well-formed XML with a SETTINGS root both fail as an invalid ValueTree.
INSTANTIATE_TEST_SUITE_P (
    Files, PresetsRejected,
    ::testing::Values (
        RejectedPreset { "Missing", "Preset file does not exist: ",
                         [] (const juce::File& f) { return f.getChildFile ("nothing-here.xml"); } },
        RejectedPreset { "Folder", "Preset file does not exist: ",
                         [] (const juce::File& f) { auto d = f.getChildFile ("dir.xml"); d.createDirectory(); return d; } },
        RejectedPreset { "Empty", "Failed to load preset file as string: ",
                         [] (const juce::File& f) { auto e = f.getChildFile ("empty.xml"); e.create(); return e; } },
        RejectedPreset { "NotXml", "Invalid ValueTree in preset file: ",
                         [] (const juce::File& f) { auto x = f.getChildFile ("text.xml"); x.replaceWithText ("minFreq = 400"); return x; } },
        RejectedPreset { "ForeignRoot", "Invalid ValueTree in preset file: ",
                         [] (const juce::File& f)
                         {
                             auto x = f.getChildFile ("foreign.xml");
                             x.replaceWithText ("<?xml version=\"1.0\"?>\n<SETTINGS><PARAM id=\"minFreq\" value=\"400\"/></SETTINGS>\n");
                             return x;
                         } }),
    [] (const ::testing::TestParamInfo<RejectedPreset>& c) { return std::string (c.param.name); });

// A project saved after an attempt to load a foreign file must still open with its settings.
TEST_F (Presets, HostStateStillRestoresInANewInstanceAfterAForeignFile)
{
    // The outcome of this load is not checked. What matters is that the host blob saved afterwards
    // still restores maxFreq in a separate instance.
    const auto foreign = folder.getChildFile ("foreign.xml");
    foreign.replaceWithText ("<SETTINGS><PARAM id=\"minFreq\" value=\"400\"/></SETTINGS>");
    processor.loadPreset (foreign);

    harness::setParameter (processor, "maxFreq", 5000.0f);
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    MORVANEAudioProcessor reopened;
    reopened.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_NEAR (harness::parameterValue (reopened, "maxFreq"), 5000.0f, 0.01f);
}

TEST_F (Presets, ValuesThatAreNotNumbersKeepTheCurrentValue)
{
    harness::setParameter (processor, "minFreq", 250.0f);
    harness::setParameter (processor, "maxFreq", 9000.0f);
    harness::setParameter (processor, "masterTuning", 432.0f);

    const auto file = folder.getChildFile ("nonfinite.xml");
    // nan, inf and -inf must not be applied, while bufferSpeed holds a real number in the same
    // file. The load is still logged as a success.
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS>\n"
                          "  <PARAM id=\"minFreq\" value=\"nan\"/>\n"
                          "  <PARAM id=\"maxFreq\" value=\"inf\"/>\n"
                          "  <PARAM id=\"masterTuning\" value=\"-inf\"/>\n"
                          "  <PARAM id=\"bufferSpeed\" value=\"20\"/>\n"
                          "</PARAMETERS>\n");

    processor.loadPreset (file);

    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "Preset successfully loaded from: " + file.getFullPathName());
    EXPECT_NEAR (harness::parameterValue (processor, "minFreq"), 250.0f, 0.01f);
    EXPECT_NEAR (harness::parameterValue (processor, "maxFreq"), 9000.0f, 0.01f);
    // Exact equality: masterTuning must be untouched, not merely close.
    EXPECT_EQ (harness::parameterValue (processor, "masterTuning"), 432.0f);
    EXPECT_EQ (harness::parameterValue (processor, "bufferSpeed"), 20.0f);
}

// A hand-edited file whose root differs only in letter case loads, but the state keeps its own
// spelling: saved projects and presets must go on starting with "PARAMETERS".
TEST_F (Presets, RootInAnotherLetterCaseLoadsWithoutRenamingTheState)
{
    // The lowercase root is accepted, but both the host blob and the next saved preset must still
    // use PARAMETERS.
    const auto file = folder.getChildFile ("lower.xml");
    file.replaceWithText ("<?xml version=\"1.0\"?>\n<parameters><PARAM id=\"minFreq\" value=\"400\"/></parameters>\n");

    processor.loadPreset (file);
    EXPECT_NEAR (harness::parameterValue (processor, "minFreq"), 400.0f, 0.01f);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");

    const auto saved = folder.getChildFile ("again.xml");
    processor.savePreset (saved);
    EXPECT_TRUE (saved.loadFileAsString().contains ("<PARAMETERS>"));
}

TEST (PresetsFolder, IsCreatedUnderTheDocumentsFolderOnceAndThenFound)
{
    // Removed first so that the first processor has to create the folder.
    const auto expected = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("MORVANE_Presets");
    expected.deleteRecursively();

    LogCapture log;
    {
        MORVANEAudioProcessor first;
        EXPECT_EQ (first.presetsFolder, expected);
        EXPECT_TRUE (expected.isDirectory());
    }
    {
        MORVANEAudioProcessor second;
    }

    // Two constructions, two lines: the first creates the folder, the second only finds it.
    ASSERT_EQ (log.lines.size(), 2);
    EXPECT_EQ (log.lines[0], "Created presets directory at: " + expected.getFullPathName());
    EXPECT_EQ (log.lines[1], "Presets directory exists at: " + expected.getFullPathName());
}

TEST (PresetsFolder, FailureToCreateItIsLogged)
{
    // The test program runs with HOME in a private folder: put a file where the documents
    // folder would be, so nothing can be created under it.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Any existing documents folder is moved to a sibling and put back afterwards.
    const auto aside = documents.getSiblingFile (documents.getFileName() + "-aside");
    const bool hadDocuments = documents.exists();

    if (hadDocuments)
    {
        ASSERT_TRUE (documents.moveFileTo (aside));
    }

    ASSERT_TRUE (documents.replaceWithText ("in the way"));

    // The lines are copied out inside the block, so the capture and the processor are gone before
    // the documents path is restored.
    juce::StringArray lines;
    {
        LogCapture log;
        MORVANEAudioProcessor processor;
        lines = log.lines;
    }

    // Restoring happens before the assertions, because a failing ASSERT returns early and would
    // leave the file in place of the documents folder.
    documents.deleteFile();

    if (hadDocuments)
        aside.moveFileTo (documents);

    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], "Failed to create presets directory at: " + documents.getChildFile ("MORVANE_Presets").getFullPathName());
}
