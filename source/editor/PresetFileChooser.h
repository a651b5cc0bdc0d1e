#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The editor asks for a preset file through this, so tests can answer in place of a dialog.
// `onChosen` runs on the message thread with the chosen file, or with a default juce::File
// when the dialog was cancelled.
class PresetFileChooser
{
public:
    enum class Mode
    {
        open,
        save
    };

    virtual ~PresetFileChooser() = default;

    virtual void choose (Mode mode, const juce::String& title, const juce::File& folder,
                         std::function<void (const juce::File&)> onChosen) = 0;
};

// The framework's asynchronous file dialog, one per request, each living until its answer
// has been delivered or the returned object is destroyed; destroying it closes every dialog
// still open without an answer.
std::unique_ptr<PresetFileChooser> makeDialogPresetFileChooser();
