#pragma once

#include "EditorTestSupport.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Stands in for the preset dialogs: remembers each request so a test can answer it later.
class ScriptedPresetChooser : public PresetFileChooser
{
public:
    struct Request
    {
        Mode mode;
        juce::String title;
        juce::File folder;
        std::function<void (const juce::File&)> onChosen;
    };

    void choose (Mode mode, const juce::String& title, const juce::File& folder,
                 std::function<void (const juce::File&)> onChosen) override
    {
        requests->push_back ({ mode, title, folder, std::move (onChosen) });
    }

    // Shared with the test, which keeps it after the editor (and this chooser) are gone.
    std::shared_ptr<std::vector<Request>> requests = std::make_shared<std::vector<Request>>();
};

// Collects what is written to a standard stream while it lives.
class CapturedStream
{
public:
    explicit CapturedStream (std::ostream& streamToCapture)
        : stream (streamToCapture), previous (stream.rdbuf (captured.rdbuf()))
    {
    }

    ~CapturedStream() { stream.rdbuf (previous); }

    std::string text() const { return captured.str(); }

private:
    std::ostream& stream;
    std::ostringstream captured;
    std::streambuf* previous;
};

// An editor test that can synthesise mouse events on the editor's surface.
class InteractionTest : public EditorTest
{
protected:
    MORVANEAudioProcessorEditor& openEditorWithChooser()
    {
        auto& e = openEditor();
        auto chooser = std::make_unique<ScriptedPresetChooser>();
        requests = chooser->requests;
        e.presetFileChooser = std::move (chooser);
        return e;
    }

    juce::MouseEvent mouseAt (float x, float y, juce::Point<float> pressedAt, int clicks = 1,
                              juce::Time when = juce::Time::getCurrentTime()) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, juce::ModifierKeys(),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, editor.get(), editor.get(), when, pressedAt, when,
                                 clicks, false);
    }

    juce::MouseEvent mouseAt (float x, float y) const { return mouseAt (x, y, { x, y }); }

    void click (float x, float y)
    {
        editor->mouseDown (mouseAt (x, y));
        editor->mouseUp (mouseAt (x, y));
    }

    static juce::MouseWheelDetails wheel (float deltaY, float deltaX = 0.0f)
    {
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        return details;
    }

    // Lets the asynchronous slider notifications arrive.
    static void deliverPendingMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    std::shared_ptr<std::vector<ScriptedPresetChooser::Request>> requests;
};
