#include "support/HostMain.h"

#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

#include "../../support/PrivateHome.h"

namespace morvane::host
{
// The framework's message manager must exist and this thread must be its message thread:
// the VST3 hosting code asserts it for every set-up, state and parameter call.
int runHostTests (int argc, char** argv)
{
    PrivateHome home ("morvane-host-test-home");

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
        releaseHost();
    }

    return result;
}
} // namespace morvane::host
