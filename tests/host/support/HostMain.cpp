#include "support/HostMain.h"

#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <csignal>

#include "../../support/PrivateHome.h"

namespace morvane::host
{
// The framework's message manager must exist and this thread must be its message thread:
// the VST3 hosting code asserts it for every set-up, state and parameter call.
int runHostTests (int argc, char** argv)
{
    PrivateHome home ("morvane-host-test-home");

    // As hosts do: the framework wakes its message loop through a socket, and a wake-up posted
    // while that loop is being torn down at shutdown would otherwise end the process with
    // SIGPIPE instead of an error the write ignores (seen once, under a fully loaded machine).
    std::signal (SIGPIPE, SIG_IGN);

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
