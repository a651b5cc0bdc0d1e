/*
 * Generates the signals behind TestSignal::create, each as a class with its own phase, noise or
 * filter state that persists between render calls, so consecutive blocks join without a jump. The
 * create function picks a class by exact name, copies what it needs from Settings, and returns
 * null for any other name. Each level is turned into a linear gain once, at construction.
 */
#include "TestSignals.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

class Silence final : public TestSignal
{
public:
    void render (juce::AudioBuffer<float>& buffer) override { buffer.clear(); }
};

class Sine final : public TestSignal
{
public:
    explicit Sine (const Settings& s) : increment (twoPi * s.frequency / s.sampleRate),
                                        gain (juce::Decibels::decibelsToGain (s.levelDb)) {}

    void render (juce::AudioBuffer<float>& buffer) override
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto value = gain * (float) std::sin (phase);
            // Wrapping keeps the phase within one turn, so the double does not lose precision over
            // long runs.
            phase = std::fmod (phase + increment, twoPi);

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, value);
        }
    }

private:
    double phase = 0.0, increment;
    float gain;
};

// Independent pink noise per channel (white noise through a set of first-order filters).
class PinkNoise final : public TestSignal
{
public:
    explicit PinkNoise (const Settings& s) : gain (juce::Decibels::decibelsToGain (s.levelDb)) {}

    void render (juce::AudioBuffer<float>& buffer) override
    {
        // Only the first two channels get noise; any further channels are left untouched.
        for (int c = 0; c < juce::jmin (2, buffer.getNumChannels()); ++c)
        {
            auto& st = state[c];

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // White noise in [-1, 1). Both channels draw in turn from one fixed-seed
                // generator, so they differ from each other but repeat from run to run.
                const auto white = random.nextFloat() * 2.0f - 1.0f;
                st[0] = 0.99886f * st[0] + white * 0.0555179f;
                st[1] = 0.99332f * st[1] + white * 0.0750759f;
                st[2] = 0.96900f * st[2] + white * 0.1538520f;
                st[3] = 0.86650f * st[3] + white * 0.3104856f;
                st[4] = 0.55000f * st[4] + white * 0.5329522f;
                st[5] = -0.7616f * st[5] - white * 0.0168980f;
                const auto pink = st[0] + st[1] + st[2] + st[3] + st[4] + st[5] + st[6] + white * 0.5362f;
                // Stored after the sum, so this term reaches the output one sample later than the
                // white noise it came from.
                st[6] = white * 0.115926f;
                buffer.setSample (c, i, pink * 0.11f * gain);
            }
        }
    }

private:
    juce::Random random { 1234 };
    float state[2][7] {};
    float gain;
};

// Three tones: a low one hard left, a middle one centred, a high one hard right.
class PannedTones final : public TestSignal
{
public:
    explicit PannedTones (const Settings& s) : sampleRate (s.sampleRate),
                                               frequencies { s.tones[0], s.tones[1], s.tones[2] },
                                               gain (juce::Decibels::decibelsToGain (s.levelDb)) {}

    void render (juce::AudioBuffer<float>& buffer) override
    {
        // The centre tone gets sqrt(0.5), about 0.707, on each side, so its power matches the
        // hard-panned tones.
        const float leftGains[3] = { 1.0f, std::sqrt (0.5f), 0.0f };
        const float rightGains[3] = { 0.0f, std::sqrt (0.5f), 1.0f };

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            float left = 0.0f, right = 0.0f;

            for (int t = 0; t < 3; ++t)
            {
                const auto value = gain * (float) std::sin (phases[t]);
                // The increment is recomputed from the frequency for every sample.
                phases[t] = std::fmod (phases[t] + twoPi * frequencies[t] / sampleRate, twoPi);
                left += value * leftGains[t];
                right += value * rightGains[t];
            }

            buffer.setSample (0, i, left);
            // A mono buffer receives only the left mix.
            if (buffer.getNumChannels() > 1)
                buffer.setSample (1, i, right);
        }
    }

private:
    double sampleRate;
    double frequencies[3];
    double phases[3] {};
    float gain;
};

// A logarithmic sweep from 20 Hz to 20 kHz, then again from the start.
class Sweep final : public TestSignal
{
public:
    explicit Sweep (const Settings& s) : sampleRate (s.sampleRate),
                                         totalSamples (juce::jmax (1.0, s.sweepSeconds * s.sampleRate)),
                                         gain (juce::Decibels::decibelsToGain (s.levelDb)) {}

    void render (juce::AudioBuffer<float>& buffer) override
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The counter only grows, and fmod restarts the sweep at 20 Hz after each pass; the
            // position runs from 0 up to just under 1.
            const auto position = std::fmod (sample++, totalSamples) / totalSamples;
            // With position 0 this is 20 Hz, with 0.5 about 632 Hz (20 × 31.6), and it approaches
            // 20 kHz at 1.
            const auto frequency = 20.0 * std::pow (1000.0, position);
            const auto value = gain * (float) std::sin (phase);
            // The phase advances by the current frequency, so the sweep stays continuous, even
            // where it wraps back to 20 Hz.
            phase = std::fmod (phase + twoPi * frequency / sampleRate, twoPi);

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, value);
        }
    }

private:
    double sampleRate, totalSamples;
    double sample = 0.0, phase = 0.0;
    float gain;
};
} // namespace

std::unique_ptr<TestSignal> TestSignal::create (const juce::String& name, const Settings& settings)
{
    if (name == "silence") return std::make_unique<Silence>();
    if (name == "sine")    return std::make_unique<Sine> (settings);
    if (name == "pink")    return std::make_unique<PinkNoise> (settings);
    if (name == "lcr")     return std::make_unique<PannedTones> (settings);
    if (name == "sweep")   return std::make_unique<Sweep> (settings);
    return nullptr;
}
