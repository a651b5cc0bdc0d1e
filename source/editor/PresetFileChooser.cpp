#include "PresetFileChooser.h"

namespace
{
class DialogPresetFileChooser final : public PresetFileChooser
{
public:
    void choose (Mode mode, const juce::String& title, const juce::File& folder,
                 std::function<void (const juce::File&)> onChosen) override
    {
        auto chooser = std::make_shared<juce::FileChooser> (title, folder, "*.xml");
        const auto flags = (mode == Mode::open ? juce::FileBrowserComponent::openMode
                                               : juce::FileBrowserComponent::saveMode)
                           | juce::FileBrowserComponent::canSelectFiles;

        // The completion keeps its own chooser alive until it has run.
        chooser->launchAsync (flags, [chooser, onChosen = std::move (onChosen)] (const juce::FileChooser& done)
                              { onChosen (done.getResult()); });
    }
};
} // namespace

std::unique_ptr<PresetFileChooser> makeDialogPresetFileChooser()
{
    return std::make_unique<DialogPresetFileChooser>();
}
