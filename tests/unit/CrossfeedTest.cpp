#include <gtest/gtest.h>

#include "BinaryData.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int windowSize = MORVANEAudioProcessor::fftSize;
constexpr int hop = 46;
constexpr int lag = MORVANEAudioProcessor::crossfeedLagSamples;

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
// process. Runs silent blocks until `loaded` holds.
template <typename Loaded, typename ProcessSilence>
bool waitUntilLoaded (Loaded&& loaded, ProcessSilence&& processSilence)
{
    for (int attempt = 0; attempt < 4000 && ! loaded(); ++attempt)
    {
        processSilence();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return loaded();
}

// Runs silent blocks until the framework's 50 ms change-over from the old response to the new
// has run out. Where the framework resamples the responses it may change over more than once;
// a longer stretch covers that.
template <typename ProcessSilence>
void runPastChangeOver (ProcessSilence&& processSilence, double sampleRate, int blockSize, double seconds = 0.06)
{
    const int samples = (int) (sampleRate * seconds) + blockSize;

    for (int done = 0; done < samples; done += blockSize)
        processSilence();
}

// Waits until both of the processor's engines report a response longer than the one-sample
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

    return waitUntilLoaded (loaded, [&] { feeder.processSilence (processor, blockSize); });
}

void runPastResponseChangeOver (MORVANEAudioProcessor& processor, BlockFeeder& feeder, double sampleRate, int blockSize,
                                double seconds = 0.06)
{
    runPastChangeOver ([&] { feeder.processSilence (processor, blockSize); }, sampleRate, blockSize, seconds);
}

// Crossfeed in, and the snapshot held by the "editor" until the test lets go of it before the
// window it wants.
void prepareCrossfedAndHeld (MORVANEAudioProcessor& processor, double rate, int announced)
{
    processor.prepareToPlay (rate, announced);
    processor.headphoneMode.store (false);
    processor.snapshotReady.store (true);
}

std::vector<float> noiseSamples (size_t count, unsigned seed, float amplitude)
{
    std::vector<float> noise (count);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-amplitude, amplitude);

    for (auto& x : noise)
        x = sample (random);

    return noise;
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
    prepareCrossfedAndHeld (processor, rate, announced);

    BlockFeeder feeder (8192);
    ASSERT_TRUE (waitForResponses (processor, feeder, announced, (int) direct.size(), (int) crossfeed.size()));
    runPastResponseChangeOver (processor, feeder, rate, announced);

    // Noise after silence, in blocks longer than announced. The analysed signal is the raw
    // input crossfed, a fixed chunk later; the oscilloscope's is the raw input on time.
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
        const int analysed = t - lag;   // before the signal: the silence that preceded it
        const double w = processor.analysisWindow[(size_t) j];
        const double expectedLeft = convolve (direct, left, analysed) + convolve (crossfeed, right, analysed);
        const double expectedRight = convolve (direct, right, analysed) + convolve (crossfeed, left, analysed);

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

// Hosts announce a large maximum and then send blocks of any size. Whatever they announce and
// send, the analysed signal is what engines prepared for the announced maximum, and fed each
// block whole, would give, within float rounding, and always the same fixed lag later.
namespace
{
struct HostPattern
{
    double rate;
    int announced;
    std::vector<int> blocks;   // cycled; empty: random sizes from 1 to `announced`, ones among them
};

// Engines set up as a host's announcement alone would have them, fed every block whole.
struct WholeBlockCrossfeed
{
    WholeBlockCrossfeed (double rate, int announced)
        : own (2, announced), opposite (2, announced), swapped (2, announced)
    {
        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) announced, 2 };
        direct.prepare (spec);
        crossfeed.prepare (spec);
        loadCrossfeedResponses (direct, crossfeed);
    }

    void process (const float* left, const float* right, int n, float* outLeft, float* outRight)
    {
        swapped.copyFrom (0, 0, right, n);
        swapped.copyFrom (1, 0, left, n);
        const float* in[2] = { left, right };
        const juce::dsp::AudioBlock<const float> inBlock (in, 2, (size_t) n);
        const juce::dsp::AudioBlock<const float> swappedBlock (swapped.getArrayOfReadPointers(), 2, (size_t) n);
        auto ownBlock = juce::dsp::AudioBlock<float> (own).getSubBlock (0, (size_t) n);
        auto oppositeBlock = juce::dsp::AudioBlock<float> (opposite).getSubBlock (0, (size_t) n);
        direct.process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, ownBlock));
        crossfeed.process (juce::dsp::ProcessContextNonReplacing<float> (swappedBlock, oppositeBlock));

        for (int i = 0; i < n; ++i)
        {
            outLeft[i] = own.getSample (0, i) + opposite.getSample (0, i);
            outRight[i] = own.getSample (1, i) + opposite.getSample (1, i);
        }
    }

    bool loaded() const { return direct.getCurrentIRSize() > 1 && crossfeed.getCurrentIRSize() > 1; }

    juce::dsp::Convolution direct, crossfeed;
    juce::AudioBuffer<float> own, opposite, swapped;
};

void PrintTo (const HostPattern& p, std::ostream* os)
{
    *os << p.rate << " Hz, " << p.announced << " announced, blocks of ";

    if (p.blocks.empty())
        *os << "random sizes";

    for (const auto n : p.blocks)
        *os << n << " ";
}

class CrossfeedUnderHostBlocks : public ::testing::TestWithParam<HostPattern>
{
};
} // namespace

TEST_P (CrossfeedUnderHostBlocks, AnalysesWhatWholeBlocksWouldGive)
{
    const auto& pattern = GetParam();
    MORVANEAudioProcessor processor;
    prepareCrossfedAndHeld (processor, pattern.rate, pattern.announced);

    WholeBlockCrossfeed reference (pattern.rate, pattern.announced);
    constexpr double settleSeconds = 0.5;
    const int silenceBlock = std::min (pattern.announced, 512);
    std::vector<float> silence ((size_t) silenceBlock), scratch ((size_t) silenceBlock);

    BlockFeeder feeder (std::max (pattern.announced, 512));
    ASSERT_TRUE (waitForResponses (processor, feeder, silenceBlock));
    runPastResponseChangeOver (processor, feeder, pattern.rate, silenceBlock, settleSeconds);

    const auto silenceReference = [&]
    {
        reference.process (silence.data(), silence.data(), silenceBlock, scratch.data(), scratch.data());
    };

    ASSERT_TRUE (waitUntilLoaded ([&] { return reference.loaded(); }, silenceReference));
    runPastChangeOver (silenceReference, pattern.rate, silenceBlock, settleSeconds);

    // Noise in the host's blocks. Once a whole window of it has been fed, the "editor" lets go of
    // the snapshot, and the next window boundary is the window compared.
    const int largestBlock = pattern.blocks.empty() ? pattern.announced
                                                    : *std::max_element (pattern.blocks.begin(), pattern.blocks.end());
    const juce::int64 signalStart = feeder.total;
    const int signalLength = windowSize + largestBlock + 2 * hop;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    std::uniform_int_distribution<int> size (1, pattern.announced);
    std::vector<float> left ((size_t) signalLength), right ((size_t) signalLength);
    std::vector<float> expectedLeft ((size_t) signalLength), expectedRight ((size_t) signalLength);

    for (int i = 0; i < signalLength; ++i)
    {
        left[(size_t) i] = sample (random);
        right[(size_t) i] = sample (random);
    }

    juce::int64 boundary = -1;

    const auto windowTaken = [&] { return boundary >= 0 && processor.snapshotReady.load(); };

    for (int position = 0, b = 0; position < signalLength && ! windowTaken(); ++b)
    {
        int n = pattern.blocks.empty() ? (b % 5 == 0 ? 1 : size (random)) : pattern.blocks[(size_t) b % pattern.blocks.size()];
        n = std::min (n, signalLength - position);

        if (boundary < 0 && position >= windowSize)
        {
            boundary = nextWindowBoundary (feeder.total);
            processor.snapshotReady.store (false);
        }

        feeder.process (processor, left.data() + position, right.data() + position, n);
        reference.process (left.data() + position, right.data() + position, n,
                           expectedLeft.data() + position, expectedRight.data() + position);
        position += n;
    }

    ASSERT_TRUE (windowTaken());
    const auto first = (int) (boundary - windowSize - signalStart);
    ASSERT_GE (first, 0);
    double largestError = 0.0, largestValue = 0.0;

    for (int j = 0; j < windowSize; ++j)
    {
        const double w = processor.analysisWindow[(size_t) j];
        const int t = first + j - lag;
        const double l = t >= 0 ? expectedLeft[(size_t) t] : 0.0;   // the silence before the signal
        const double r = t >= 0 ? expectedRight[(size_t) t] : 0.0;
        largestError = std::max ({ largestError, std::abs (processor.fftDataLeft[j] - w * l),
                                   std::abs (processor.fftDataRight[j] - w * r) });
        largestValue = std::max ({ largestValue, std::abs (w * l), std::abs (w * r) });
    }

    EXPECT_GT (largestValue, 0.1);
    EXPECT_LT (largestError, 1.0e-5 * largestValue);
}

INSTANTIATE_TEST_SUITE_P (
    HostBlockSizes, CrossfeedUnderHostBlocks,
    ::testing::Values (HostPattern { 48000.0, 64, { 64 } }, HostPattern { 48000.0, 256, { 1 } },
                       HostPattern { 44100.0, 100, { 100, 1, 37, 64, 99 } }, HostPattern { 48000.0, 4096, { 64 } },
                       HostPattern { 44100.0, 65536, { 4096, 512 } }, HostPattern { 96000.0, 8192, {} },
                       HostPattern { 48000.0, 2048, {} }, HostPattern { 48000.0, 16, { 1, 8, 16, 3 } }));

// Switched out and in again, the crossfeed starts afresh: the chunk it was gathering and the
// one it had crossfed belong to the earlier stretch, so the first chunk's worth of analysed
// samples after the switch is silence, while the samples before it were analysed raw.
TEST (Crossfeed, SwitchedBackInStartsFromSilence)
{
    constexpr double rate = 48000.0;
    constexpr int block = 100;
    MORVANEAudioProcessor processor;
    prepareCrossfedAndHeld (processor, rate, block);

    BlockFeeder feeder (block);
    ASSERT_TRUE (waitForResponses (processor, feeder, block));
    runPastResponseChangeOver (processor, feeder, rate, block, 0.4);   // past the first window too

    const auto noise = noiseSamples (3000, 17, 0.5f);

    const auto feed = [&] (int from, int to)
    {
        for (int i = from; i < to; i += block)
            feeder.process (processor, noise.data() + i, noise.data() + i + 1, std::min (block, to - i));
    };

    feed (0, 1000);   // crossfed, ending in the middle of a chunk
    processor.headphoneMode.store (true);
    const juce::int64 rawFrom = feeder.total;
    feed (1000, 1300);
    processor.headphoneMode.store (false);
    const juce::int64 switchedBack = feeder.total;
    feed (1300, 2000);

    processor.snapshotReady.store (false);
    const juce::int64 boundary = nextWindowBoundary (feeder.total);
    feed (2000, 2100);
    ASSERT_TRUE (processor.snapshotReady.load());

    const juce::int64 windowStart = boundary - windowSize;
    ASSERT_LE (windowStart, rawFrom);

    for (auto t = rawFrom; t < switchedBack; ++t)
    {
        const auto j = (size_t) (t - windowStart);
        const auto i = (size_t) (t - rawFrom) + 1000;
        ASSERT_EQ (processor.fftDataLeft[j], noise[i] * processor.analysisWindow[j]) << "t = " << t;
        ASSERT_EQ (processor.fftDataRight[j], noise[i + 1] * processor.analysisWindow[j]) << "t = " << t;
    }

    for (auto t = switchedBack; t < switchedBack + lag; ++t)
    {
        const auto j = (size_t) (t - windowStart);
        ASSERT_EQ (processor.fftDataLeft[j], 0.0f) << "t = " << t;
        ASSERT_EQ (processor.fftDataRight[j], 0.0f) << "t = " << t;
    }

    EXPECT_NE (processor.fftDataLeft[(size_t) (switchedBack + lag - windowStart)], 0.0f);
}

// The work space that prepareToPlay sets aside does not grow with the largest block a host
// announces: the crossfeed runs in chunks of its own size.
TEST (Crossfeed, PreparingForHugeBlocksTakesNoMoreMemoryThanForSmallOnes)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "allocations are not counted in this build";

    const auto bytesKeptByPrepare = [] (int announced)
    {
        MORVANEAudioProcessor processor;
        alloc_count::ScopedAllocationCount count;
        processor.prepareToPlay (48000.0, announced);
        return count.bytesKept();
    };

    const auto small = bytesKeptByPrepare (64);
    EXPECT_LE (bytesKeptByPrepare (1 << 20), small + 4096) << "with 64 announced: " << small << " bytes";
    EXPECT_LE (bytesKeptByPrepare (65536), small + 4096);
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

            auto noise = noiseSamples (4096, 7, 1.0f);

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
