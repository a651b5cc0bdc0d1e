#include "PresetFileChooser.h"

#include <algorithm>
#include <vector>

namespace
{
// Keeps every dialog it opened until that dialog has answered. The choosers belong to this
// object and to nothing else: when it goes (with the editor), each dialog still open closes
// unanswered, before the framework that shows it can shut down. A chooser that kept itself
// alive through its own completion would outlive the editor, and its dialog would then be torn
// down by the framework's shutdown, which it does not survive.
class DialogPresetFileChooser final : public PresetFileChooser
{
public:
    void choose (Mode mode, const juce::String& title, const juce::File& folder,
                 std::function<void (const juce::File&)> onChosen) override
    {
        auto& chooser = *open.emplace_back (std::make_unique<juce::FileChooser> (title, folder, "*.xml"));
        const auto flags = (mode == Mode::open ? juce::FileBrowserComponent::openMode
                                               : juce::FileBrowserComponent::saveMode)
                           | juce::FileBrowserComponent::canSelectFiles;

        // The framework runs the completion from a copy it holds apart from the chooser, so the
        // chooser can be let go before the answer is handed on. A chooser destroyed unanswered
        // never runs it.
        chooser.launchAsync (flags, [this, onChosen = std::move (onChosen)] (const juce::FileChooser& done)
                             {
                                 const auto file = done.getResult();
                                 forget (done);
                                 onChosen (file);
                             });
    }

private:
    void forget (const juce::FileChooser& done)
    {
        open.erase (std::remove_if (open.begin(), open.end(), [&done] (const auto& c) { return c.get() == &done; }),
                    open.end());
    }

    std::vector<std::unique_ptr<juce::FileChooser>> open;
};
} // namespace

std::unique_ptr<PresetFileChooser> makeDialogPresetFileChooser()
{
    return std::make_unique<DialogPresetFileChooser>();
}
