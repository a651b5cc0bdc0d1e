#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// This program never links the plug-in's library, so the preset dialog that the editor's Load
// and Save buttons use is compiled in here from its own source, against the same framework.
#include "../../../source/editor/PresetFileChooser.cpp"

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
