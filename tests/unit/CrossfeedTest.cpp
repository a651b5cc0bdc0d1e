#include <gtest/gtest.h>

#include "BinaryData.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int windowSize = MORVANEAudioProcessor::fftSize;
constexpr int hop = 46;

std::vector<float> readEmbeddedResponse (const char* data, int size)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));

    if (reader == nullptr)
        return {};

    // The engines load at most 1423 samples of either response.
    const int length = (int) std::min<juce::int64> (reader->lengthInSamples, 1423);
    juce::AudioBuffer<float> buffer (1, length);
    reader->read (&buffer, 0, length, 0, true, false);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + length };
}

// Feeds stereo blocks that refer to the caller's storage, so that a block allocates nothing.
class BlockFeeder
{
public:
    explicit BlockFeeder (int capacity) : left ((size_t) capacity), right ((size_t) capacity) {}

    void process (MORVANEAudioProcessor& processor, const float* l, const float* r, int n)
    {
        std::copy (l, l + n, left.begin());
        std::copy (r, r + n, right.begin());
        float* channels[2] = { left.data(), right.data() };
        juce::AudioBuffer<float> block (channels, 2, n);
        processor.processBlock (block, midi);
        total += n;
    }

    void processSilence (MORVANEAudioProcessor& processor, int n)
    {
        std::fill (left.begin(), left.begin() + n, 0.0f);
        std::fill (right.begin(), right.begin() + n, 0.0f);
        float* channels[2] = { left.data(), right.data() };
        juce::AudioBuffer<float> block (channels, 2, n);
        processor.processBlock (block, midi);
        total += n;
    }

    std::vector<float> left, right;
    juce::MidiBuffer midi;
    juce::int64 total = 0;   // samples pushed into the capture so far
};

// The engines take up their responses on the framework's loader thread, and only while they
// process. Runs silent blocks until both report a response longer than the one-sample
// pass-through they start with (or the expected lengths, when given).
bool waitForResponses (MORVANEAudioProcessor& processor, BlockFeeder& feeder, int blockSize,
                       int expectedDirect = 0, int expectedCrossfeed = 0)
{
    const auto loaded = [&]
    {
        const int direct = processor.directConvolution.getCurrentIRSize();
        const int crossfeed = processor.crossfeedConvolution.getCurrentIRSize();
        return expectedDirect > 0 ? (direct == expectedDirect && crossfeed == expectedCrossfeed)
                                  : (direct > 1 && crossfeed > 1);
    };

    for (int attempt = 0; attempt < 4000 && ! loaded(); ++attempt)
    {
        feeder.processSilence (processor, blockSize);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return loaded();
}

// Blocks until the framework's 50 ms change-over from the old response to the new has run out.
void runPastResponseChangeOver (MORVANEAudioProcessor& processor, BlockFeeder& feeder, double sampleRate, int blockSize)
{
    const int samples = (int) (sampleRate * 0.06) + blockSize;

    for (int done = 0; done < samples; done += blockSize)
        feeder.processSilence (processor, blockSize);
}

// Index, counted in samples taken, of the first window that completes at or after `taken`.
juce::int64 nextWindowBoundary (juce::int64 taken)
{
    if (taken <= windowSize)
        return windowSize;

    return windowSize + ((taken - windowSize + hop - 1) / hop) * hop;
}
} // namespace

TEST (Crossfeed, AnalysedSignalIsTheDirectConvolutionOfTheEmbeddedResponses)
{
    const auto direct = readEmbeddedResponse (BinaryData::Zero_Latency_Direct_LR_Trimmed_FRC_wav,
                                              BinaryData::Zero_Latency_Direct_LR_Trimmed_FRC_wavSize);
    const auto crossfeed = readEmbeddedResponse (BinaryData::Zero_Latency_XF_LR_Trimmed_FRC_wav,
                                                 BinaryData::Zero_Latency_XF_LR_Trimmed_FRC_wavSize);
    ASSERT_FALSE (direct.empty());
    ASSERT_FALSE (crossfeed.empty());

    // At the responses' own rate the framework uses them exactly as stored.
    constexpr double rate = 44100.0;
    constexpr int announced = 512;
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (rate, announced);
    processor.headphoneMode.store (false);
    processor.snapshotReady.store (true);   // held by the "editor" until the window we want

    BlockFeeder feeder (8192);
    ASSERT_TRUE (waitForResponses (processor, feeder, announced, (int) direct.size(), (int) crossfeed.size()));
    runPastResponseChangeOver (processor, feeder, rate, announced);

    // Noise after silence, in blocks longer than announced, so the engines run in chunks.
    const juce::int64 signalStart = feeder.total;
    const int signalLength = windowSize + 3000;
    std::mt19937 random (99);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    std::vector<float> left ((size_t) signalLength), right ((size_t) signalLength);

    for (int i = 0; i < signalLength; ++i)
    {
        left[(size_t) i] = sample (random);
        right[(size_t) i] = sample (random);
    }

    const int lastBlock = 1500;
    int position = 0;

    for (; position < signalLength - lastBlock; position += std::min (1500, signalLength - lastBlock - position))
        feeder.process (processor, left.data() + position, right.data() + position,
                        std::min (1500, signalLength - lastBlock - position));

    processor.snapshotReady.store (false);
    const juce::int64 boundary = nextWindowBoundary (feeder.total);
    feeder.process (processor, left.data() + position, right.data() + position, lastBlock);
    ASSERT_TRUE (processor.snapshotReady.load());

    // The window holds the samples taken before `boundary`: signal indices from `first` on.
    const auto first = (int) (boundary - windowSize - signalStart);
    ASSERT_GE (first, 0);

    const auto convolve = [] (const std::vector<float>& response, const std::vector<float>& x, int t)
    {
        double sum = 0.0;

        for (int k = 0; k < (int) response.size() && k <= t; ++k)
            sum += (double) response[(size_t) k] * x[(size_t) (t - k)];

        return sum;
    };

    double largestError = 0.0, largestValue = 0.0;

    for (int j = 0; j < windowSize; ++j)
    {
        const int t = first + j;
        const double w = processor.analysisWindow[(size_t) j];
        const double expectedLeft = convolve (direct, left, t) + convolve (crossfeed, right, t);
        const double expectedRight = convolve (direct, right, t) + convolve (crossfeed, left, t);

        largestError = std::max ({ largestError,
                                   std::abs (processor.fftDataLeft[j] - w * expectedLeft),
                                   std::abs (processor.fftDataRight[j] - w * expectedRight) });
        largestValue = std::max ({ largestValue, std::abs (expectedLeft), std::abs (expectedRight) });

        // The oscilloscope sees the raw input.
        ASSERT_EQ (processor.scopeSnapshotLeft[j], left[(size_t) t]) << "j = " << j;
        ASSERT_EQ (processor.scopeSnapshotRight[j], right[(size_t) t]) << "j = " << j;
    }

    EXPECT_GT (largestValue, 0.1);
    EXPECT_LT (largestError, 1.0e-5 * std::max (1.0, largestValue));
}

TEST (Crossfeed, AudioOutputIsTheSameInBothHeadphoneModes)
{
    const auto input = harness::rampSignal (60000);
    harness::StereoSignal outputs[2];

    for (int mode = 0; mode < 2; ++mode)
    {
        MORVANEAudioProcessor processor;
        harness::setParameter (processor, "latencySamples", 700.0f);
        processor.prepareToPlay (48000.0, 512);
        processor.headphoneMode.store (mode == 1);
        outputs[mode] = harness::process (processor, input, { 512, 2048, 100, 0, 7000 });
    }

    EXPECT_EQ (outputs[0].left, outputs[1].left);
    EXPECT_EQ (outputs[0].right, outputs[1].right);

    for (size_t i = 700; i < input.left.size(); i += 997)
        ASSERT_EQ (outputs[0].left[i], input.left[i - 700]) << "i = " << i;
}

// After prepareToPlay the audio thread allocates nothing: not for the capture and its
// snapshots, not for the crossfeed (also while the engines take up their responses and
// change over to them), not for blocks that are empty or longer than announced, at any rate.
TEST (AudioThread, ProcessBlockAllocatesNothingAfterPrepare)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    const int blockSizes[] = { 512, 0, 1, 2000, 4096, 300, 512 };

    for (const double rate : { 8000.0, 44100.0, 48000.0, 384000.0 })
    {
        for (const bool headphoneMode : { true, false })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, headphone mode " + (headphoneMode ? "on" : "off"));

            MORVANEAudioProcessor processor;
            processor.prepareToPlay (rate, 512);
            processor.headphoneMode.store (headphoneMode);

            std::vector<float> noise (4096);
            std::mt19937 random (7);
            std::uniform_real_distribution<float> sample (-1.0f, 1.0f);

            for (auto& x : noise)
                x = sample (random);

            BlockFeeder feeder (4096);
            int snapshots = 0;
            std::size_t allocations = 0;

            {
                alloc_count::ScopedAllocationCount count;
                const auto startedAt = std::chrono::steady_clock::now();
                juce::int64 changeOverEnds = -1;

                for (size_t b = 0; ; ++b)
                {
                    const int n = blockSizes[b % std::size (blockSizes)];
                    feeder.process (processor, noise.data(), noise.data() + (4096 - n), n);

                    if (processor.snapshotReady.load (std::memory_order_acquire))
                    {
                        ++snapshots;
                        processor.snapshotReady.store (false, std::memory_order_release);
                    }

                    const bool loaded = processor.directConvolution.getCurrentIRSize() > 1
                                        && processor.crossfeedConvolution.getCurrentIRSize() > 1;

                    if (loaded && changeOverEnds < 0)
                        changeOverEnds = feeder.total + (juce::int64) (rate * 0.06);

                    const bool crossfeedDone = headphoneMode || (changeOverEnds >= 0 && feeder.total > changeOverEnds);

                    if (crossfeedDone && feeder.total > 4 * windowSize)
                        break;

                    if (std::chrono::steady_clock::now() - startedAt > std::chrono::seconds (20))
                        break;

                    if (b % 8 == 0)
                        std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }

                allocations = count.count();
            }

            EXPECT_EQ (allocations, 0u);
            EXPECT_GT (snapshots, 10);

            if (! headphoneMode)
            {
                EXPECT_GT (processor.directConvolution.getCurrentIRSize(), 1) << "responses never loaded";
            }
        }
    }
}
