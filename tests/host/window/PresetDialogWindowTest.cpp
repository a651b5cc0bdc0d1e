#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// This program never links the plug-in's library, so the preset dialog that the editor's Load
// and Save buttons use is compiled in here from its own source, against the same framework.
#include "../../../source/editor/PresetFileChooser.cpp"

// Where the plug-in puts its settings and preset buttons, to press them from outside.
#include "../../../source/editor/EditorMath.h"

#include "XDesktop.h"
#include "support/HostedPlugin.h"

#include <map>
#include <optional>

namespace
{
juce::Component* findWindowNamed (const juce::String& name)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window != nullptr && window->getName() == name)
            return window;

    return nullptr;
}

juce::FileBrowserComponent* findBrowser (juce::Component& parent)
{
    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&parent))
        return browser;

    for (auto* child : parent.getChildren())
        if (auto* browser = findBrowser (*child))
            return browser;

    return nullptr;
}

bool waitForWindowNamed (const juce::String& name)
{
    for (int i = 0; i < 100; ++i)
    {
        if (findWindowNamed (name) != nullptr)
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    return false;
}
} // namespace

TEST (PresetDialogWindow, LoadDialogOpensInThePresetsFolderAndCancels)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    folder.getChildFile ("a.xml").replaceWithText ("<PARAMETERS/>");

    auto chooser = makeDialogPresetFileChooser();
    std::optional<juce::File> answer;
    chooser->choose (PresetFileChooser::Mode::open, "Load Preset", folder,
                     [&answer] (const juce::File& chosen) { answer = chosen; });

    juce::Component* dialog = nullptr;

    for (int i = 0; i < 100 && dialog == nullptr; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        dialog = findWindowNamed ("Load Preset");
    }

    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isShowing());

    auto* browser = findBrowser (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), folder);
    EXPECT_FALSE (browser->isSaveMode());

    // Closing the dialog without a choice answers with no file.
    dialog->exitModalState (0);

    for (int i = 0; i < 100 && ! answer.has_value(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    ASSERT_TRUE (answer.has_value());
    EXPECT_EQ (*answer, juce::File());
    EXPECT_EQ (findWindowNamed ("Load Preset"), nullptr);

    folder.deleteRecursively();
}

// The editor owns its preset chooser; when the window closes with dialogs still open, they
// must close with it, answer nothing, and leave nothing for the framework's shutdown to tear
// down (it cannot take down a dialog that its chooser still owns).
TEST (PresetDialogWindow, DestroyingTheChooserClosesEveryOpenDialogUnanswered)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());

    auto chooser = makeDialogPresetFileChooser();
    std::map<juce::String, int> answers;

    for (const auto* title : { "Load Preset", "Save Preset" })
    {
        const auto mode = juce::String (title).startsWith ("Load") ? PresetFileChooser::Mode::open
                                                                   : PresetFileChooser::Mode::save;
        chooser->choose (mode, title, folder, [&answers, title] (const juce::File&) { ++answers[title]; });
        ASSERT_TRUE (waitForWindowNamed (title)) << title;
    }

    chooser.reset();

    for (int i = 0; i < 10; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (findWindowNamed ("Load Preset"), nullptr);
    EXPECT_EQ (findWindowNamed ("Save Preset"), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (answers.empty());

    folder.deleteRecursively();
}

// A host closes the plug-in's window while a preset dialog is open, then releases the plug-in:
// the dialog closes with the window, and the plug-in's framework later shuts down with no
// dialog of the editor's left to tear down (nothing crashes or leaks at the program's end).
TEST (PresetDialogWindow, HostClosesTheEditorWithADialogOpenAndReleasesThePlugIn)
{
    XDesktop desktop;
    ASSERT_TRUE (desktop.isOpen());

    struct Case
    {
        const char* title;
        int column; // of the button in the wide top bar's second row
    };

    for (const auto& c : { Case { "Load Preset", 2 }, Case { "Save Preset", 3 } })
    {
        SCOPED_TRACE (c.title);

        auto instance = morvane::host::createInstance();
        ASSERT_NE (instance, nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        juce::DocumentWindow window ("MOR-VANE", juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        // The settings gear sits at the top right; Load and Save then show in the second row.
        const auto origin = editor->getScreenPosition();
        const auto layout = editormath::computeTopBarLayout (editor->getWidth());
        ASSERT_TRUE (layout.wide) << "a window of the default size has the wide top bar";
        const int buttonX = layout.firstX + c.column * (layout.buttonWidth + 10) + layout.buttonWidth / 2;

        desktop.click (origin.x + editor->getWidth() - 16, origin.y + 20);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        desktop.click (origin.x + buttonX, origin.y + 48);

        ASSERT_TRUE (morvane::host::runMessagesUntil ([&] { return desktop.showsWindowTitled (c.title); }));

        window.setVisible (false);
        window.clearContentComponent();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60); // see the editor window test
        editor.reset();

        EXPECT_TRUE (morvane::host::runMessagesUntil ([&] { return ! desktop.showsWindowTitled (c.title); }, 3000));

        instance.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}
