#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Points HOME at a fresh temporary folder for the life of the test program, since the
// plug-in creates its presets folder under the user's documents. Made before the framework
// starts, so nothing reads the real HOME first.
class PrivateHome
{
public:
    explicit PrivateHome (const juce::String& prefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (prefix + "-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                     + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30))))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
    }

    ~PrivateHome() { folder.deleteRecursively(); }

private:
    juce::File folder;
};
