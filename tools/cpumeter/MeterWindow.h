#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window both meters show the editor in, and their way of letting time pass: the message
// loop runs meanwhile, as in a host. Header-only: each meter compiles it against its own copy
// of the framework.
namespace cpumeter
{
class MeterWindow : public juce::DocumentWindow
{
public:
    MeterWindow() : juce::DocumentWindow ("MOR-VANE", juce::Colours::black, juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (false);
    }

    void closeButtonPressed() override {}
};

inline void runMessagesFor (double seconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));
}
} // namespace cpumeter
