#include "support/HostedPlugin.h"

using namespace morvane::host;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlockSize = 1024;
constexpr int fullWindow = 16384;

// Irregular sizes, including a single sample and the largest block, so that the delay has to
// carry across block boundaries at every phase of its ring.
const std::vector<int> mixedBlockSizes { 512, 1, 1024, 77, 333, 1000, 2, 640 };

float normalisedLatency (int samples)
{
    return (float) samples / (float) fullWindow;
}

// Releases and prepares again, as a host does when it restarts playback; the plug-in reads
// its latency parameter when it is prepared.
void reprepare (juce::AudioPluginInstance& instance)
{
    instance.releaseResources();
    instance.prepareToPlay (sampleRate, maxBlockSize);
}

class HostedAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = createInstance (sampleRate, maxBlockSize);
        ASSERT_NE (instance, nullptr);
        latency = parameterNamed (*instance, "Latency Samples");
        ASSERT_NE (latency, nullptr);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioProcessorParameter* latency = nullptr;
};
} // namespace

TEST_F (HostedAudio, ReportsTheFullAnalysisWindowAsLatencyOncePrepared)
{
    instance->prepareToPlay (sampleRate, maxBlockSize);
    EXPECT_EQ (reportedLatencyOnceSettled (*instance, fullWindow), fullWindow);
}

TEST_F (HostedAudio, OutputIsTheInputDelayedByTheReportedLatency)
{
    instance->prepareToPlay (sampleRate, maxBlockSize);
    const int reported = reportedLatencyOnceSettled (*instance, fullWindow);
    ASSERT_EQ (reported, fullWindow);

    const auto input = noise (2, 3 * fullWindow, 1);
    const auto output = process (*instance, input, mixedBlockSizes);

    EXPECT_TRUE (isDelayedCopy (input, output, reported));
    EXPECT_EQ (instance->getLatencySamples(), fullWindow) << "the latency moved while audio was flowing";
}

// A host restarts playback after the latency parameter changed: the new value is both what
// the host is told and the delay the audio gets, whatever the value was before.
TEST_F (HostedAudio, ReportedLatencyAndDelayFollowTheParameterWhenPreparedAgain)
{
    instance->prepareToPlay (sampleRate, maxBlockSize);
    ASSERT_EQ (reportedLatencyOnceSettled (*instance, fullWindow), fullWindow);
    process (*instance, noise (2, 4096, 2), mixedBlockSizes);

    for (const int samples : { 0, 100, 1, fullWindow, 100 })
    {
        SCOPED_TRACE ("latency " + std::to_string (samples));

        setHostParameter (*latency, normalisedLatency (samples));
        reprepare (*instance);

        EXPECT_EQ (reportedLatencyOnceSettled (*instance, samples), samples);

        const auto input = noise (2, samples + 5000, 10 + samples);
        const auto output = process (*instance, input, mixedBlockSizes);
        EXPECT_TRUE (isDelayedCopy (input, output, samples));
    }
}

// A host may restore a saved project between preparing the plug-in and the first block; the
// restored latency then applies from the first block on.
TEST_F (HostedAudio, StateRestoredBeforeTheFirstBlockSetsTheLatency)
{
    juce::MemoryBlock savedWith100;
    {
        auto other = createInstance (sampleRate, maxBlockSize);
        ASSERT_NE (other, nullptr);
        setHostParameter (*parameterNamed (*other, "Latency Samples"), normalisedLatency (100));
        other->getStateInformation (savedWith100);
    }

    instance->prepareToPlay (sampleRate, maxBlockSize);
    instance->setStateInformation (savedWith100.getData(), (int) savedWith100.getSize());
    ASSERT_EQ (latency->getValue(), normalisedLatency (100));

    const auto input = noise (2, 6000, 3);
    const auto output = process (*instance, input, mixedBlockSizes);

    EXPECT_TRUE (isDelayedCopy (input, output, 100));
    EXPECT_EQ (reportedLatencyOnceSettled (*instance, 100), 100);
}
