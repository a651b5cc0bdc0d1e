#include "StateChunks.h"

#include <cstring>
#include <functional>

using namespace morvane::host;

// A host's bypass button sets the bypass parameter that the framework's VST3 wrapper adds, and
// the plug-in receives the change with the next block's parameter changes. Bypassed, it must
// still delay by the latency it reports: the host keeps compensating for that latency and would
// otherwise play the track early.
namespace
{
constexpr int fullWindow = 16384;

// The two ways the framework's VST3 hosting lets a host bypass a plug-in: setting the bypass
// parameter the plug-in exposes, or calling processBlockBypassed, which sets that parameter
// for the block it processes.
enum class BypassBy { parameter, bypassedCall };

const char* describe (BypassBy by)
{
    return by == BypassBy::parameter ? "bypass parameter" : "processBlockBypassed";
}

struct Setting
{
    const char* name;
    double sampleRate;
    int preparedBlockSize;
    std::vector<int> blockSizes;
};

std::vector<int> randomBlockSizes (int largest, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<int> sizes (300);

    for (auto& size : sizes)
        size = 1 + random.nextInt (largest);

    return sizes;
}

// Rates and block sizes a host may choose; the delay has to carry across block boundaries at
// every phase of the plug-in's ring.
std::vector<Setting> settings()
{
    return {
        { "44.1 kHz, blocks of 64", 44100.0, 64, { 64 } },
        { "48 kHz, single samples", 48000.0, 512, { 1 } },
        { "48 kHz, blocks of 512 and less", 48000.0, 512, { 512, 1, 77, 333, 2, 500 } },
        { "48 kHz, random blocks up to 512", 48000.0, 512, randomBlockSizes (512, 1) },
        { "96 kHz, blocks of 4096", 96000.0, 4096, { 4096 } },
        { "96 kHz, random blocks up to 4096", 96000.0, 4096, randomBlockSizes (4096, 2) },
    };
}

// An instance prepared as the setting says, once the host has been told its latency.
std::unique_ptr<juce::AudioPluginInstance> preparedInstance (const Setting& setting)
{
    auto instance = createInstance (setting.sampleRate, setting.preparedBlockSize);

    if (instance != nullptr)
    {
        instance->prepareToPlay (setting.sampleRate, setting.preparedBlockSize);
        EXPECT_EQ (reportedLatencyOnceSettled (*instance, fullWindow), fullWindow);
    }

    return instance;
}

// Whether the plug-in itself (not only the host's copy of the parameter) holds the bypass on:
// its wrapper saves the value in the private data that closes the component's state chunk,
// before its 64-bit length and "JUCEPrivateData".
bool pluginHoldsBypassOn (juce::AudioPluginInstance& instance)
{
    const auto chunk = savedComponentChunk (instance);
    constexpr size_t identifierSize = 15, lengthSize = 8;

    if (chunk.getSize() < identifierSize + lengthSize)
        return false;

    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto lengthAt = chunk.getSize() - identifierSize - lengthSize;

    if (std::memcmp (bytes + lengthAt + lengthSize, "JUCEPrivateData", identifierSize) != 0)
        return false;

    juce::uint64 length = 0;
    std::memcpy (&length, bytes + lengthAt, lengthSize);
    length = juce::ByteOrder::swapIfBigEndian (length);

    if (length > lengthAt)
        return false;

    const auto privateData = juce::ValueTree::readFromData (bytes + lengthAt - length, (size_t) length);
    return (bool) privateData.getProperty ("Bypass", false);
}

// Feeds the whole signal through in consecutive blocks whose sizes cycle through blockSizes,
// each block bypassed or not as `bypassed` says for its index, and returns the output.
juce::AudioBuffer<float> processSwitching (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                           const std::vector<int>& blockSizes, BypassBy by,
                                           const std::function<bool (int block)>& bypassed)
{
    auto* bypass = instance.getBypassParameter();
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0, block = 0; start < output.getNumSamples(); ++block)
    {
        const int n = std::min (blockSizes[(size_t) block % blockSizes.size()], output.getNumSamples() - start);
        juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        const bool on = bypassed (block);

        if (by == BypassBy::parameter)
        {
            if ((bypass->getValue() >= 0.5f) != on)
                setHostParameter (*bypass, on ? 1.0f : 0.0f);

            instance.processBlock (chunk, midi);
        }
        else if (on)
        {
            instance.processBlockBypassed (chunk, midi);
        }
        else
        {
            instance.processBlock (chunk, midi);
        }

        start += n;
    }

    return output;
}

// Runs `check` on a freshly prepared instance for every setting and both ways of bypassing;
// whatever it does, the reported latency stays the full window.
void forEverySettingAndWay (const std::function<void (juce::AudioPluginInstance&, const Setting&, BypassBy)>& check)
{
    for (const auto& setting : settings())
    {
        for (const auto by : { BypassBy::parameter, BypassBy::bypassedCall })
        {
            SCOPED_TRACE (juce::String (setting.name) + ", by " + describe (by));
            auto instance = preparedInstance (setting);
            ASSERT_NE (instance, nullptr);
            ASSERT_NE (instance->getBypassParameter(), nullptr);

            check (*instance, setting, by);

            EXPECT_EQ (instance->getLatencySamples(), fullWindow);
            instance->releaseResources();
        }
    }
}
} // namespace

TEST (HostedBypass, BypassedOutputIsTheInputDelayedByTheReportedLatency)
{
    juce::int64 seed = 100;

    forEverySettingAndWay ([&] (juce::AudioPluginInstance& instance, const Setting& setting, BypassBy by)
    {
        const auto input = noise (2, fullWindow + 3000, ++seed);
        const auto output = processSwitching (instance, input, setting.blockSizes, by, [] (int) { return true; });

        ASSERT_TRUE (pluginHoldsBypassOn (instance)) << "the bypass never reached the plug-in";
        EXPECT_TRUE (isDelayedCopy (input, output, fullWindow));
    });
}

// Switched on and off every two blocks over one continuous signal, the output is one delayed
// copy of it: no gap, no repeat and no jump where the bypass changes.
TEST (HostedBypass, SwitchingBypassKeepsOneContinuousDelayedCopy)
{
    juce::int64 seed = 200;
    const auto bypassed = [] (int block) { return (block / 2) % 2 == 0; };

    forEverySettingAndWay ([&] (juce::AudioPluginInstance& instance, const Setting& setting, BypassBy by)
    {
        const auto input = noise (2, 2 * fullWindow + 5000, ++seed);
        int lastBlock = 0;
        const auto output = processSwitching (instance, input, setting.blockSizes, by, [&] (int block) {
            lastBlock = block;
            return bypassed (block);
        });

        EXPECT_EQ (pluginHoldsBypassOn (instance), bypassed (lastBlock)) << "the plug-in missed the last switch";
        EXPECT_TRUE (isDelayedCopy (input, output, fullWindow));
    });
}
