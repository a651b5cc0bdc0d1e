#pragma once

#include <juce_core/juce_core.h>

// Collects what is written to the framework's logger while it is alive.
class LogCapture : public juce::Logger
{
public:
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock lock (linesLock);
        lines.add (message);
    }

    juce::StringArray lines;

private:
    juce::CriticalSection linesLock;
};
