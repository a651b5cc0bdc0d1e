#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "PrivateHome.h"

// Every test runs with a private HOME and with the framework's message manager in place.
int main (int argc, char** argv)
{
    PrivateHome home ("morvane-test-home");
    ::testing::InitGoogleTest (&argc, argv);

    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
