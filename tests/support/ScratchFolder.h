#pragma once

#include <juce_core/juce_core.h>

// A new, empty folder under the system's temporary folder, for files a test makes.
inline juce::File scratchFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("morvane-presets-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    folder.createDirectory();
    return folder;
}
