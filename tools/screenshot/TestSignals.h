#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// Synthetic stereo signals for looking at the display without a host.
class TestSignal
{
public:
    virtual ~TestSignal() = default;

    // Fills both channels of the buffer with the next samples of the signal.
    virtual void render (juce::AudioBuffer<float>& buffer) = 0;

    struct Settings
    {
        double sampleRate = 48000.0;
        double frequency = 1000.0;   // sine
        float levelDb = -12.0f;      // peak level of each tone, or RMS-ish level of the noise
        double sweepSeconds = 10.0;  // time for the sweep to cover 20 Hz .. 20 kHz
        double tones[3] { 220.0, 1760.0, 7040.0 };   // lcr: left, centre, right
    };

    // "silence", "sine", "pink", "lcr" or "sweep"; null for an unknown name.
    static std::unique_ptr<TestSignal> create (const juce::String& name, const Settings& settings);
};
