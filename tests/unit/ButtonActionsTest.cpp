/*
 * Drives the editor's button handlers straight through buttonClicked and checks what each click
 * changes: which top-bar boxes and settings buttons show, the editor's flags, the processor's
 * state and the matching parameters. The preset tests open the editor with a recording chooser, so
 * each dialog lands in `requests` and a test answers it by calling its onChosen with the file a
 * user might pick: none, a missing file, a folder, or names with odd dots or lengths. Results are
 * read back from the disk, from the lines LogCapture collects and by loading the preset again.
 */
#include "InteractionTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

TEST_F (InteractionTest, SettingsGearInTheWideTopBarSwapsBoxesAndButtons)
{
    auto& e = openEditor();
    // The gear tests depend on the default editor size giving the wide layout; the ASSERT stops
    // the test rather than let it check the wrong branch.
    ASSERT_TRUE (e.topBarWideLayout);

    e.buttonClicked (&e.settingsGearButton);
    EXPECT_TRUE (e.settingsOpen);
    EXPECT_FALSE (e.minFreqTextBox.isVisible());
    EXPECT_FALSE (e.maxFreqTextBox.isVisible());

    // In the wide bar these boxes and buttons take the place of the frequency boxes; getName is
    // streamed so a failure says which one stayed hidden.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &e.bufferSpeedTextBox, &e.masterTuningTextBox,
                                                                        &e.maxWidthTextBox, &e.latencySamplesTextBox,
                                                                        &e.loadButton, &e.saveButton, &e.resetButton,
                                                                        &e.monoModeButton, &e.freezeButton })
        EXPECT_TRUE (c->isVisible()) << c->getName();

    // A second click undoes the first: the frequency boxes return and the settings controls hide
    // again.
    e.buttonClicked (&e.settingsGearButton);
    EXPECT_FALSE (e.settingsOpen);
    EXPECT_TRUE (e.minFreqTextBox.isVisible());
    EXPECT_FALSE (e.latencySamplesTextBox.isVisible());
    EXPECT_FALSE (e.loadButton.isVisible());
    EXPECT_FALSE (e.resetButton.isVisible());
}

TEST_F (InteractionTest, SettingsGearInTheNarrowTopBarLeavesTheBoxesAlone)
{
    auto& e = openEditor();
    // At 400 wide the top bar is narrow, so the gear only adds the buttons and must not touch any
    // box.
    e.setSize (400, 595);
    ASSERT_FALSE (e.topBarWideLayout);

    juce::TextEditor* boxes[] = { &e.minFreqTextBox, &e.maxFreqTextBox, &e.bufferSpeedTextBox,
                                  &e.masterTuningTextBox, &e.maxWidthTextBox, &e.latencySamplesTextBox };
    // Visibility is recorded before the click, so the check holds whatever the narrow layout shows
    // by default; `before[i]` pairs with `boxes[i]`.
    std::vector<bool> before;
    for (auto* box : boxes)
        before.push_back (box->isVisible());

    e.buttonClicked (&e.settingsGearButton);
    EXPECT_TRUE (e.loadButton.isVisible());
    EXPECT_TRUE (e.saveButton.isVisible());
    EXPECT_TRUE (e.resetButton.isVisible());
    EXPECT_TRUE (e.monoModeButton.isVisible());

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (boxes[i]->isVisible(), before[i]) << i;

    e.buttonClicked (&e.settingsGearButton);
    EXPECT_FALSE (e.loadButton.isVisible());
}

TEST_F (InteractionTest, MonoAndWidescreenSwitchMonoAndFreeze)
{
    auto& e = openEditor();
    // Mono starts off, so the first click without the panel is the one that must switch it on.
    processor->monoActive = false;

    // While the side panel shows, a click on Mono only rewrites the unchanged state.
    e.sidePanelVisible = true;
    e.frozen = true;
    e.buttonClicked (&e.monoModeButton);
    EXPECT_FALSE (processor->monoActive.load());
    // The click under the panel leaves the freeze alone as well.
    EXPECT_TRUE (e.frozen);
    EXPECT_FALSE ((bool) parameter ("monoButton"));

    e.sidePanelVisible = false;
    e.buttonClicked (&e.monoModeButton);
    EXPECT_TRUE (processor->monoActive.load());
    EXPECT_TRUE ((bool) parameter ("monoButton"));
    // Switching mono on drops the freeze.
    EXPECT_FALSE (e.frozen);

    // Widescreen asks for the panel and drops mono and the freeze at once.
    e.frozen = true;
    e.buttonClicked (&e.widescreenButton);
    EXPECT_TRUE (e.sidePanelToggleRequested);
    EXPECT_FALSE (processor->monoActive.load());
    EXPECT_FALSE ((bool) parameter ("monoButton"));
    EXPECT_FALSE (e.frozen);
    // The freeze button's label goes back to "Freeze" along with the flag.
    EXPECT_EQ (e.freezeButton.getButtonText(), "Freeze");
}

TEST_F (InteractionTest, ModeAndRequestButtons)
{
    auto& e = openEditor();

    e.buttonClicked (&e.freezeButton);
    EXPECT_TRUE (e.frozen);
    e.buttonClicked (&e.exitFullscreenButton);
    EXPECT_TRUE (e.exitFullscreenRequested);
    e.buttonClicked (&e.resetButton);
    EXPECT_TRUE (e.resetToDefaultsRequested);

    // The arrow flips the readout placement, so the check compares with whatever it was, not with
    // a fixed value.
    const bool arrowBefore = e.readoutsInTopBar;
    e.buttonClicked (&e.labelArrowButton);
    EXPECT_NE (e.readoutsInTopBar, arrowBefore);

    // With the mini spectrum off, width mode can switch on; switching the mini spectrum on then
    // turns width mode and its parameter off, so the two never stay on together.
    e.miniSpectrumActive = false;
    e.buttonClicked (&e.widthModeButton);
    EXPECT_TRUE (e.widthModeEnabled);
    EXPECT_TRUE ((bool) parameter ("widthModeActive"));
    e.buttonClicked (&e.miniSpectrumButton);
    EXPECT_TRUE (e.miniSpectrumActive);
    EXPECT_FALSE (e.widthModeEnabled);
    EXPECT_TRUE ((bool) parameter ("isMiniSpecActive"));
    EXPECT_FALSE ((bool) parameter ("widthModeActive"));

    // Each oscilloscope button is paired with the editor flag it flips and the parameter ID that
    // must end up equal to that flag; the ID is streamed so a failure names the toggle.
    struct Toggle
    {
        juce::Button* button;
        bool* value;
        const char* parameterID;
    };

    const Toggle toggles[] = { { &e.oscFilledInButton, &e.oscFilledIn, "isOscFilledIn" },
                               { &e.oscShadedButton, &e.oscShaded, "isOscShaded" },
                               { &e.oscNormalizedButton, &e.oscNormalized, "isOscNormalized" },
                               { &e.oscChannelSeparatedButton, &e.oscChannelSeparated, "isOscChannelSeparated" },
                               { &e.oscPeakButton, &e.oscPeakActive, "isOscPeakActive" },
                               { &e.oscMidSideButton, &e.oscMidSideActive, "isOscMidSideActive" } };

    for (const auto& t : toggles)
    {
        const bool before = *t.value;
        e.buttonClicked (t.button);
        EXPECT_NE (*t.value, before) << t.parameterID;
        EXPECT_EQ ((bool) parameter (t.parameterID), *t.value) << t.parameterID;
    }
}

TEST_F (InteractionTest, ColourButtonsPlaceThePickerWithoutChangingColours)
{
    auto& e = openEditor();
    // The green component of colour two is kept to show that placing the picker writes no colour.
    const auto colourBefore = (int) parameter ("c2_g");

    // The first click after a reset puts the picker back to its start positions.
    e.resetColourSliders = true;
    e.buttonClicked (&e.colourTwoButton);
    EXPECT_EQ (e.selectedColourButton, &e.colourTwoButton);
    EXPECT_TRUE (e.colourPickerOpen);
    // Start positions: the bar at 1.0 and both shade sliders at 0.5.
    EXPECT_DOUBLE_EQ (e.colourBarSlider.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (e.colourShadeSliderLeft.getValue(), 0.5);
    EXPECT_DOUBLE_EQ (e.colourShadeSliderRight.getValue(), 0.5);
    EXPECT_FALSE (e.resetColourSliders);
    EXPECT_FALSE ((bool) parameter ("resetInitColorSlider"));
    // The first-click path also clears the reset parameter and leaves colour one's saved position
    // at 0.
    EXPECT_EQ ((int) parameter ("lastSliderPositionColorOne"), 0);

    // Later clicks restore the saved positions.
    setParameter ("lastSliderPositionColorTwo", 0.3);
    // One saved shade value sets both the left and the right shade slider.
    setParameter ("lastBRGBWSliderPositionColorTwo", 0.7);
    e.buttonClicked (&e.colourTwoButton);
    EXPECT_NEAR (e.colourBarSlider.getValue(), 0.3, 1e-6);
    EXPECT_NEAR (e.colourShadeSliderLeft.getValue(), 0.7, 1e-6);
    EXPECT_NEAR (e.colourShadeSliderRight.getValue(), 0.7, 1e-6);

    // Pending messages are delivered first, so a colour change posted from the slider moves would
    // already show in c2_g.
    deliverPendingMessages();
    EXPECT_EQ ((int) parameter ("c2_g"), colourBefore);
}

//==============================================================================
namespace
{
// A preset of the default state, after which the buffer speed is changed to 77.
class PresetDialogTest : public InteractionTest
{
protected:
    // The preset holds the default buffer speed (50, as the load test shows) and the parameter is
    // then 77, so a load that works moves it back to 50 and one that does nothing leaves 77.
    juce::File presetThenChange (const char* name)
    {
        const auto preset = processor->presetsFolder.getChildFile (name);
        processor->savePreset (preset);
        setParameter ("bufferSpeed", 77);
        return preset;
    }
};
} // namespace

TEST_F (PresetDialogTest, LoadAsksInThePresetsFolderAndRequestsARestore)
{
    auto& e = openEditorWithChooser();
    const auto preset = presetThenChange ("load-me.xml");

    e.buttonClicked (&e.loadButton);
    // Exactly one dialog is recorded, in open mode and starting in the presets folder.
    ASSERT_EQ (requests->size(), 1u);
    EXPECT_EQ (requests->at (0).mode, PresetFileChooser::Mode::open);
    EXPECT_EQ (requests->at (0).title, "Load Preset");
    EXPECT_EQ (requests->at (0).folder, processor->presetsFolder);

    // Cancelled, or a file deleted meanwhile: nothing happens.
    requests->at (0).onChosen (juce::File());
    requests->at (0).onChosen (processor->presetsFolder.getChildFile ("gone.xml"));
    EXPECT_FALSE (e.restoreStateRequested);
    EXPECT_EQ ((int) parameter ("bufferSpeed"), 77);

    // Only a real preset file requests a restore and brings the buffer speed back.
    requests->at (0).onChosen (preset);
    EXPECT_TRUE (e.restoreStateRequested);
    EXPECT_EQ ((int) parameter ("bufferSpeed"), 50);
}

TEST_F (PresetDialogTest, SaveFixesTheExtensionBeforeCreatingAnything)
{
    auto& e = openEditorWithChooser();
    const auto folder = processor->presetsFolder.getChildFile ("new-folder");

    e.buttonClicked (&e.saveButton);
    ASSERT_EQ (requests->size(), 1u);
    EXPECT_EQ (requests->at (0).mode, PresetFileChooser::Mode::save);
    EXPECT_EQ (requests->at (0).title, "Save Preset");

    // "mine" has no extension and its folder does not exist yet: the save makes the folder, writes
    // mine.xml with more than 100 bytes in it, and creates nothing named plain "mine".
    requests->at (0).onChosen (folder.getChildFile ("mine"));
    EXPECT_TRUE (folder.getChildFile ("mine.xml").existsAsFile());
    EXPECT_GT (folder.getChildFile ("mine.xml").getSize(), 100);
    EXPECT_FALSE (folder.getChildFile ("mine").exists());

    // An empty file is a cancel: the folder still holds only mine.xml.
    requests->at (0).onChosen (juce::File());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A folder's name cannot become a preset.
    folder.getChildFile ("taken.xml").createDirectory();
    // "taken" would be saved as taken.xml, which is a folder; it stays a folder.
    requests->at (0).onChosen (folder.getChildFile ("taken"));
    EXPECT_TRUE (folder.getChildFile ("taken.xml").isDirectory());
}

TEST_F (PresetDialogTest, ADialogAnsweringAfterTheWindowClosedDoesNothing)
{
    auto& e = openEditorWithChooser();
    const auto preset = presetThenChange ("late.xml");

    // Both dialogs are opened before the editor goes, so their callbacks are still held in
    // `requests` when answered afterwards.
    e.buttonClicked (&e.loadButton);
    e.buttonClicked (&e.saveButton);
    ASSERT_EQ (requests->size(), 2u);
    editor.reset();

    // Neither answer acts: the load leaves the speed at 77 and the save creates no late-save.xml.
    requests->at (0).onChosen (preset);
    requests->at (1).onChosen (processor->presetsFolder.getChildFile ("late-save"));
    EXPECT_EQ ((int) parameter ("bufferSpeed"), 77);
    EXPECT_FALSE (processor->presetsFolder.getChildFile ("late-save.xml").exists());
}

// A preset with another range leaves the range on screen and its boxes alone, and the
// parameters hold that range again, so the next save stores what the user saw. The window opens
// on whole hertz whose float logarithm lands just below them (38 and 9000), which the rule that
// truncates a zoomed range would store one lower.
TEST_F (PresetDialogTest, APresetLoadKeepsTheRangeOnScreenForTheNextSave)
{
    // The preset stores a 100 to 5000 range, different from the one the window opens on.
    setParameter ("minFreq", 100);
    setParameter ("maxFreq", 5000);
    const auto preset = processor->presetsFolder.getChildFile ("other-range.xml");
    processor->savePreset (preset);

    setParameter ("minFreq", 38);
    setParameter ("maxFreq", 9000);
    auto& e = openEditorWithChooser();
    // The log values the window shows are kept so the check after the load can compare them
    // exactly.
    const float shownMin = e.logMinFreq, shownMax = e.logMaxFreq;
    ASSERT_EQ (e.minFreqTextBox.getText(), "38");
    ASSERT_EQ (e.maxFreqTextBox.getText(), "9000");

    e.buttonClicked (&e.loadButton);
    // back() is the dialog just opened by this click.
    requests->back().onChosen (preset);
    // The load did reach the parameters before updateAnalysis runs, so the checks below show
    // updateAnalysis putting the shown range back.
    ASSERT_EQ ((int) parameter ("minFreq"), 100);
    e.updateAnalysis();

    EXPECT_EQ (e.logMinFreq, shownMin);
    EXPECT_EQ (e.logMaxFreq, shownMax);
    EXPECT_EQ (e.minFreqTextBox.getText(), "38");
    EXPECT_EQ (e.maxFreqTextBox.getText(), "9000");
    // Exact comparisons: 38 and 9000, not the 37 and 8999 a truncating rule would store.
    EXPECT_EQ ((double) parameter ("minFreq"), 38.0);
    EXPECT_EQ ((double) parameter ("maxFreq"), 9000.0);

    e.buttonClicked (&e.saveButton);
    requests->back().onChosen (processor->presetsFolder.getChildFile ("next"));
    // The saved XML is searched for the element whose id attribute names each parameter, and its
    // value attribute must be the range on screen.
    const auto saved = juce::parseXML (processor->presetsFolder.getChildFile ("next.xml"));
    ASSERT_NE (saved, nullptr);

    for (const auto& [id, value] : { std::pair { "minFreq", 38.0 }, std::pair { "maxFreq", 9000.0 } })
    {
        const auto* param = saved->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getDoubleAttribute ("value"), value) << id;
    }
}

// A save from the dialog that fails (here: the disk fills up) leaves no file of its own at the
// chosen path, not even an empty one.
TEST_F (PresetDialogTest, AFailedSaveLeavesNoFileBehind)
{
    auto& e = openEditorWithChooser();
    const auto folder = processor->presetsFolder.getChildFile ("full-disk");
    const auto chosen = folder.getChildFile ("new.xml");

    e.buttonClicked (&e.saveButton);
    ASSERT_EQ (requests->size(), 1u);

    {
        // The limit lives in its own block, so the checks below run after it has ended.
        const ScopedFileSizeLimit limit (1024);
        requests->at (0).onChosen (chosen);
    }

    // The folder made for the save may stay, but it holds nothing, not even an empty or temporary
    // file.
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (chosen.exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// A save from the dialog that writes nothing says so, with the path it was asked for, and leaves
// whatever stood in its way as it was: a folder with the preset's name, or a file where the
// preset's folder would have to be made.
TEST_F (PresetDialogTest, ASaveThatWritesNothingSaysSo)
{
    auto& e = openEditorWithChooser();
    const auto folder = processor->presetsFolder.getChildFile ("in-the-way");
    const auto taken = folder.getChildFile ("Taken.xml");
    const auto blocker = folder.getChildFile ("blocker");
    // Taken.xml is a folder with a file inside, and blocker is a plain file standing where a
    // folder would be needed.
    ASSERT_TRUE (taken.createDirectory().wasOk());
    ASSERT_TRUE (taken.getChildFile ("inside.txt").replaceWithText ("kept"));
    ASSERT_TRUE (blocker.replaceWithText ("kept"));

    struct Row
    {
        const char* typed;
        const char* file;
    };

    // Typed with or without ".xml", the first two both aim at the Taken.xml folder; the last two
    // need blocker, one or two levels up, to be a folder.
    const Row rows[] = {
        { "Taken", "Taken.xml" },
        { "Taken.xml", "Taken.xml" },
        { "blocker/mine", "blocker/mine.xml" },
        { "blocker/deeper/mine", "blocker/deeper/mine.xml" },
    };

    e.buttonClicked (&e.saveButton);
    ASSERT_EQ (requests->size(), 1u);

    for (const auto& row : rows)
    {
        // A fresh capture per row, so the joined log must be exactly this row's one failure line
        // with its full path.
        LogCapture log;
        requests->at (0).onChosen (folder.getChildFile (row.typed));
        EXPECT_EQ (log.lines.joinIntoString ("\n"),
                   "Failed to write preset to file: " + folder.getChildFile (row.file).getFullPathName())
            << row.typed;
    }

    EXPECT_EQ (taken.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_EQ (taken.getChildFile ("inside.txt").loadFileAsString(), "kept");
    EXPECT_EQ (blocker.loadFileAsString(), "kept");
    // Only Taken.xml and blocker remain in the folder: two entries.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "a temporary file stayed";
}

// Whatever the typed name holds after a dot, the save writes the file that name says and no
// other: each name below is saved with its own buffer speed, and each file loads back its own.
TEST_F (PresetDialogTest, EveryTypedNameSavesToItsOwnFile)
{
    struct Row
    {
        const char* typed;
        const char* file;
    };

    // A dot inside a name is not taken for an extension: ".xml" is added unless the name already
    // ends in it, in either case ("Keep.XML" stays), so "trailing.xml.bak" still gets ".xml".
    const Row rows[] = {
        { "Take 1.5", "Take 1.5.xml" },         { "Take 1.6", "Take 1.6.xml" },
        { "Mix v2", "Mix v2.xml" },             { "Mix v2.final", "Mix v2.final.xml" },
        { "a.b.c", "a.b.c.xml" },               { "Keep.xml", "Keep.xml" },
        { "Keep.XML", "Keep.XML" },             { "my mix . for   mastering", "my mix . for   mastering.xml" },
        { "trailing.xml.bak", "trailing.xml.bak.xml" },
    };

    auto& e = openEditorWithChooser();
    const auto folder = processor->presetsFolder.getChildFile ("names");
    e.buttonClicked (&e.saveButton);
    ASSERT_EQ (requests->size(), 1u);

    // Each row saves a different speed, 10, 11 and so on, so a file written by the wrong save
    // loads back the wrong number.
    int speed = 10;

    for (const auto& row : rows)
    {
        setParameter ("bufferSpeed", (float) speed++);
        requests->at (0).onChosen (folder.getChildFile (row.typed));
    }

    juce::StringArray written;

    // The folder is listed without recursion, and both lists are sorted the same way and joined,
    // so an extra file and a missing one both show in the comparison.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        written.add (entry.getFile().getFileName());

    juce::StringArray expected;

    for (const auto& row : rows)
        expected.add (row.file);

    written.sort (false);
    expected.sort (false);
    EXPECT_EQ (written.joinIntoString (" | "), expected.joinIntoString (" | "));

    speed = 10;

    for (const auto& row : rows)
    {
        // 99 before each load, so a load that fails leaves 99 rather than the previous row's
        // speed.
        setParameter ("bufferSpeed", 99);
        processor->loadPreset (folder.getChildFile (row.file));
        EXPECT_EQ ((int) parameter ("bufferSpeed"), speed++) << row.typed;
    }
}

// Names as long as the file system takes save and load back; the file made on the way never
// needs a longer name than the preset's own. One byte more, and the save fails, says so and
// leaves nothing behind.
TEST_F (PresetDialogTest, NamesUpToTheFileSystemsLimitSave)
{
    const auto accents = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 125);

    struct Row
    {
        juce::String typed;
        bool saves;
    };

    // The limit is counted in bytes of the file name: 251 bytes plus ".xml" is 255 and saves, 252
    // plus ".xml" is 256 and fails; the "k" row already ends in ".xml", so it stays at 255 only if
    // no second extension is added.
    const Row rows[] = {
        { juce::String::repeatedString ("n", 240), true },
        { juce::String::repeatedString ("m", 251), true },           // 255 bytes with ".xml"
        { accents + "x", true },                                      // 251 bytes of UTF-8, likewise
        { juce::String::repeatedString ("k", 251) + ".xml", true },  // typed with its extension
        { juce::String::repeatedString ("o", 252), false },          // 256 bytes with ".xml"
    };

    auto& e = openEditorWithChooser();
    const auto folder = processor->presetsFolder.getChildFile ("long");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    e.buttonClicked (&e.saveButton);
    ASSERT_EQ (requests->size(), 1u);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.typed.getNumBytesAsUTF8()) + " bytes typed");
        // The expected file follows the save's naming: ".xml" is added only when the typed name
        // lacks it.
        const auto file = folder.getChildFile (row.typed.endsWith (".xml") ? row.typed : row.typed + ".xml");

        LogCapture log;
        // 33 before the save and 99 before the load, so reading 33 back proves the file just
        // written was loaded.
        setParameter ("bufferSpeed", 33);
        requests->at (0).onChosen (folder.getChildFile (row.typed));

        if (row.saves)
        {
            EXPECT_TRUE (log.lines.contains ("Preset successfully saved to: " + file.getFullPathName()))
                << log.lines.joinIntoString ("\n");
            setParameter ("bufferSpeed", 99);
            processor->loadPreset (file);
            EXPECT_EQ ((int) parameter ("bufferSpeed"), 33);
        }
        else
        {
            EXPECT_TRUE (log.lines.contains ("Failed to write preset to file: " + file.getFullPathName()))
                << log.lines.joinIntoString ("\n");
        }
    }

    // The four rows that save leave four files, and no entry may match ".*", the pattern the
    // failure message ties to a leftover temporary file.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 4);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0) << "a temporary file stayed";
}
