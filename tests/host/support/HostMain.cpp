#include "support/HostMain.h"

#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace morvane::host
{
// HOME points at a private folder before the framework starts, since the plug-in creates its
// presets folder under the user's documents. The framework's message manager must exist and
// this thread must be its message thread: the VST3 hosting code asserts it for every
// set-up, state and parameter call.
int runHostTests (int argc, char** argv)
{
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("morvane-host-test-home-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                   + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
        releaseHost();
    }

    home.deleteRecursively();
    return result;
}
} // namespace morvane::host
