/*
 * Checks the processor's analysis capture against a plain sliding-window model. Tests feed stereo
 * audio through processBlock, then compare the snapshot flag, the two windowed FFT arrays and the
 * four scope arrays with what the model or a hand-worked case gives. The processor owns the
 * snapshot while snapshotReady is false. The tests play the editor by setting it back to false, so
 * the next window boundary can refill the arrays. Further tests check the analysis window's shape
 * and the running peak meters.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int windowSize = MORVANEAudioProcessor::fftSize;
// The model and the boundary arithmetic below assume this advance. The first window completes
// after 16384 samples, and each later one after 46 more.
constexpr int hop = 46;

// The capture as a pair of buffers that slide by a hop at a time, written the plain way.
// The processor keeps rings instead; its snapshots must be exactly what this one gives.
struct SlidingCaptureModel
{
    // Only a reference to the window is kept, so the vector passed in must outlive the model.
    explicit SlidingCaptureModel (const std::vector<float>& w) : window (w)
    {
        for (auto& b : buffers)
            b.assign ((size_t) windowSize, 0.0f);

        // The FFT arrays are twice the window long and their upper half stays zero. This matches
        // the processor's arrays, which the editor transforms in place.
        fftLeft.assign (2 * (size_t) windowSize, 0.0f);
        fftRight = fftLeft;
        scopeLeft.assign ((size_t) windowSize, 0.0f);
        scopeRight = scopeMid = scopeSide = scopeLeft;
    }

    void push (float spectrumL, float spectrumR, float scopeL, float scopeR, bool mono)
    {
        // The buffers fill before the push that would overflow them. So the 16385th push snapshots
        // the first 16384 samples, shifts by 46 to leave count at 16338, and then stores the new
        // sample at 16338.
        if (count == windowSize)
        {
            // While a snapshot is still held, sliding goes on but nothing is copied. The next
            // snapshot after the hand-back therefore comes from a later boundary.
            if (! ready)
            {
                // Clearing first matters because an in-place transform overwrites the upper half,
                // which must be zero again in the next snapshot.
                std::fill (fftLeft.begin(), fftLeft.end(), 0.0f);
                std::fill (fftRight.begin(), fftRight.end(), 0.0f);

                for (size_t j = 0; j < (size_t) windowSize; ++j)
                {
                    fftLeft[j] = buffers[0][j] * window[j];
                    fftRight[j] = buffers[1][j] * window[j];
                    scopeLeft[j] = buffers[2][j];
                    scopeRight[j] = buffers[3][j];
                    scopeMid[j] = (buffers[2][j] + buffers[3][j]) * 0.5f;
                    scopeSide[j] = (buffers[2][j] - buffers[3][j]) * 0.5f;
                }

                ready = true;
            }

            for (auto& b : buffers)
                std::memmove (b.data(), b.data() + hop, sizeof (float) * (size_t) (windowSize - hop));

            count = windowSize - hop;
        }

        // Mono folds each sample as it arrives. A window that spans a mono switch therefore mixes
        // folded and unfolded samples, just as the processor's rings do.
        const float spectrumMean = (spectrumL + spectrumR) * 0.5f;
        const float scopeMean = (scopeL + scopeR) * 0.5f;
        buffers[0][(size_t) count] = mono ? spectrumMean : spectrumL;
        buffers[1][(size_t) count] = mono ? spectrumMean : spectrumR;
        buffers[2][(size_t) count] = mono ? scopeMean : scopeL;
        buffers[3][(size_t) count] = mono ? scopeMean : scopeR;
        ++count;
    }

    const std::vector<float>& window;
    std::vector<float> buffers[4];
    int count = 0;
    bool ready = false;
    std::vector<float> fftLeft, fftRight, scopeLeft, scopeRight, scopeMid, scopeSide;
};

std::vector<float> asVector (const float* data, int size) { return { data, data + size }; }

void processStereo (MORVANEAudioProcessor& processor, const float* left, const float* right, int numSamples)
{
    // For an empty block the copies are skipped, and the processor gets a zero-length buffer.
    juce::AudioBuffer<float> buffer (2, numSamples);

    if (numSamples > 0)
    {
        buffer.copyFrom (0, 0, left, numSamples);
        buffer.copyFrom (1, 0, right, numSamples);
    }

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

void processConstant (MORVANEAudioProcessor& processor, float left, float right, int numSamples)
{
    std::vector<float> l ((size_t) numSamples, left), r ((size_t) numSamples, right);
    processStereo (processor, l.data(), r.data(), numSamples);
}

struct PreparedProcessor
{
    // With 512 announced, the 2000- and 4096-sample blocks in the tests are longer than announced.
    PreparedProcessor() { processor.prepareToPlay (48000.0, 512); }
    MORVANEAudioProcessor processor;
};
} // namespace

TEST (AnalysisWindow, IsTheSymmetricNuttallWindowFromZeroToOne)
{
    const auto w = MORVANEAudioProcessor::makeAnalysisWindow();
    ASSERT_EQ (w.size(), (size_t) windowSize);

    EXPECT_NEAR (w.front(), 0.0f, 1.0e-6f);
    EXPECT_NEAR (w.back(), 0.0f, 1.0e-6f);
    // The window length is even, so the peak of 1 falls between the two middle samples, 8191 and
    // 8192.
    EXPECT_NEAR (w[8191], 1.0f, 1.0e-5f);
    EXPECT_NEAR (w[8192], 1.0f, 1.0e-5f);

    double largestError = 0.0;

    for (int n = 0; n < windowSize; ++n)
    {
        // Dividing by windowSize - 1 makes the window symmetric, so both the first and the last
        // sample come out as 0.
        const double t = 2.0 * juce::MathConstants<double>::pi * n / (windowSize - 1);
        const double exact = 0.355768 - 0.487396 * std::cos (t) + 0.144232 * std::cos (2 * t) - 0.012604 * std::cos (3 * t);
        largestError = std::max (largestError, std::abs (exact - (double) w[(size_t) n]));
        ASSERT_NEAR (w[(size_t) n], w[(size_t) (windowSize - 1 - n)], 2.0e-6f) << "n = " << n;
    }

    EXPECT_LT (largestError, 2.0e-6);

    MORVANEAudioProcessor processor;
    EXPECT_EQ (processor.analysisWindow, w);
}

TEST (Capture, OffersTheFirstSnapshotWithThe16385thSampleAndThenEveryHop)
{
    PreparedProcessor p;
    auto& processor = p.processor;

    // A ramp, so every sample of the window says where it came from.
    std::vector<float> ramp (60000), zeros (60000, 0.0f);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) (i + 1) / 65536.0f;

    // A full window of 16384 samples is not yet enough. The snapshot is taken only when the next
    // sample arrives.
    processStereo (processor, ramp.data(), zeros.data(), windowSize);
    EXPECT_FALSE (processor.snapshotReady.load());

    processStereo (processor, ramp.data() + windowSize, zeros.data(), 1);
    ASSERT_TRUE (processor.snapshotReady.load());

    for (int j = 0; j < windowSize; ++j)
    {
        ASSERT_EQ (processor.scopeSnapshotLeft[j], ramp[(size_t) j]) << "j = " << j;
        ASSERT_EQ (processor.fftDataLeft[j], ramp[(size_t) j] * processor.analysisWindow[(size_t) j]);
    }

    // While the editor holds the snapshot, nothing is written into it.
    const auto heldScope = asVector (processor.scopeSnapshotLeft, windowSize);
    // Both halves of the FFT array are compared, so a write into the zero half would also show up.
    const auto heldFft = asVector (processor.fftDataLeft, 2 * windowSize);
    int total = windowSize + 1;
    processStereo (processor, ramp.data() + total, zeros.data(), 5000);
    total += 5000;
    EXPECT_EQ (asVector (processor.scopeSnapshotLeft, windowSize), heldScope);
    EXPECT_EQ (asVector (processor.fftDataLeft, 2 * windowSize), heldFft);

    // Handed back, the next window boundary refills it: windows complete when the number of
    // samples already taken is 16384 + k * 46.
    processor.snapshotReady.store (false);
    // This rounds up to the next boundary. With total = 21385: 21385 - 16384 = 5001, the ceiling
    // of 5001 / 46 is 109, and 109 * 46 = 5014, giving a boundary of 21398. Snapshot element 0 is
    // then ramp[5014].
    const int nextBoundary = windowSize + ((total - windowSize + hop - 1) / hop) * hop;

    while (total <= nextBoundary)
    {
        EXPECT_FALSE (processor.snapshotReady.load()) << "after " << total << " samples";
        processStereo (processor, ramp.data() + total, zeros.data(), 1);
        ++total;
    }

    ASSERT_TRUE (processor.snapshotReady.load());
    EXPECT_EQ (processor.scopeSnapshotLeft[0], ramp[(size_t) (nextBoundary - windowSize)]);
    EXPECT_EQ (processor.scopeSnapshotLeft[windowSize - 1], ramp[(size_t) (nextBoundary - 1)]);
}

// Random block sizes (empty and longer than announced among them), mono switched on and off
// between blocks, and an editor that holds each snapshot for a while and transforms it in
// place: after every block the hand-off flag and all six arrays match the sliding model.
TEST (Capture, SnapshotsMatchSlidingWindowsForAnyBlockSizesAndHandOffTimes)
{
    PreparedProcessor p;
    auto& processor = p.processor;
    SlidingCaptureModel model (processor.analysisWindow);

    std::mt19937 random (1234);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    // The sizes include 0, sizes around the hop of 46, and blocks above the 512 announced.
    const int blockSizes[] = { 512, 1, 0, 45, 46, 47, 2000, 333, 4096, 17 };

    int snapshotsSeen = 0;

    for (int block = 0; block < 160; ++block)
    {
        const int n = blockSizes[(size_t) block % std::size (blockSizes)];
        // Mono is on for blocks 7 to 13, 28 to 34, and so on. Switches therefore land in the
        // middle of windows.
        const bool mono = (block / 7) % 3 == 1;
        processor.monoActive.store (mono);

        std::vector<float> left ((size_t) n), right ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = sample (random);
            right[(size_t) i] = sample (random);
            model.push (left[(size_t) i], right[(size_t) i], left[(size_t) i], right[(size_t) i], mono);
        }

        processStereo (processor, left.data(), right.data(), n);

        // The flag is compared after every block, even while held, so a snapshot that arrives
        // early or late fails here.
        ASSERT_EQ (processor.snapshotReady.load(), model.ready) << "block " << block;

        if (! model.ready)
            continue;

        ASSERT_EQ (asVector (processor.fftDataLeft, 2 * windowSize), model.fftLeft) << "block " << block;
        ASSERT_EQ (asVector (processor.fftDataRight, 2 * windowSize), model.fftRight);
        ASSERT_EQ (asVector (processor.scopeSnapshotLeft, windowSize), model.scopeLeft);
        ASSERT_EQ (asVector (processor.scopeSnapshotRight, windowSize), model.scopeRight);
        ASSERT_EQ (asVector (processor.scopeSnapshotMid, windowSize), model.scopeMid);
        ASSERT_EQ (asVector (processor.scopeSnapshotSide, windowSize), model.scopeSide);

        // The editor keeps every third snapshot for a few blocks before handing it back.
        if (block % 3 != 0)
        {
            // The transform overwrites both halves of the arrays. The next snapshot only matches
            // if the processor rewrites all of it, including the zeros.
            processor.forwardFFT.performRealOnlyForwardTransform (processor.fftDataLeft, false);
            processor.forwardFFT.performRealOnlyForwardTransform (processor.fftDataRight, false);
            processor.snapshotReady.store (false, std::memory_order_release);
            // The model is released in the same step as the processor, so both wait for the same
            // next boundary.
            model.ready = false;
            ++snapshotsSeen;
        }
    }

    // This guards against a run where too few hand-offs happened for the comparisons to mean much.
    EXPECT_GT (snapshotsSeen, 20);
}

// Holds a constant stereo input, the mono setting, and every value the six snapshot arrays should
// hold for it.
struct FoldCase
{
    const char* name;
    bool mono;
    float left, right;
    float spectrumLeft, spectrumRight, scopeLeft, scopeRight, mid, side;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<< (std::ostream& out, const FoldCase& c) { return out << c.name; }

class CaptureFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P (CaptureFold, SnapshotsCarryTheFoldedChannelsAndTheirMidAndSide)
{
    const auto c = GetParam();
    PreparedProcessor p;
    auto& processor = p.processor;
    processor.monoActive.store (c.mono);

    // Exactly enough constant samples for the first snapshot, so every sample in the window is the
    // folded constant.
    processConstant (processor, c.left, c.right, windowSize + 1);
    ASSERT_TRUE (processor.snapshotReady.load());

    for (int j = 0; j < windowSize; ++j)
    {
        const float w = processor.analysisWindow[(size_t) j];
        ASSERT_EQ (processor.fftDataLeft[j], c.spectrumLeft * w) << "j = " << j;
        ASSERT_EQ (processor.fftDataRight[j], c.spectrumRight * w);
        ASSERT_EQ (processor.scopeSnapshotLeft[j], c.scopeLeft);
        ASSERT_EQ (processor.scopeSnapshotRight[j], c.scopeRight);
        ASSERT_EQ (processor.scopeSnapshotMid[j], c.mid);
        ASSERT_EQ (processor.scopeSnapshotSide[j], c.side);
        ASSERT_EQ (processor.fftDataLeft[windowSize + j], 0.0f);
        ASSERT_EQ (processor.fftDataRight[windowSize + j], 0.0f);
    }
}

// For example, LeftOnlyStereo has L = 1 and R = 0, so mid = (1 + 0) / 2 = 0.5 and side = 0.5. In
// mono both channels become 0.5, so side is 0. OppositeMono folds 0.5 and -0.5 to 0 everywhere.
INSTANTIATE_TEST_SUITE_P (
    Cases, CaptureFold,
    ::testing::Values (FoldCase { "LeftOnlyStereo", false, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f },
                       FoldCase { "LeftOnlyMono", true, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f },
                       FoldCase { "OppositeStereo", false, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f },
                       FoldCase { "OppositeMono", true, 0.5f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }),
    [] (const ::testing::TestParamInfo<FoldCase>& c) { return std::string (c.param.name); });

TEST (Capture, RunningPeaksFollowTheLastBlockAndSurviveAnEmptyOne)
{
    PreparedProcessor p;
    auto& processor = p.processor;

    processConstant (processor, 0.0f, 0.0f, 256);
    // Silence has a peak of 0, which in decibels is minus infinity.
    EXPECT_EQ (processor.runningPeakLeftDb.load(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (processor.runningPeakRightDb.load(), -std::numeric_limits<float>::infinity());

    std::vector<float> left (300, 0.1f), right (300, 0.0f);
    left[123] = -0.5f;
    right[7] = 0.25f;
    processStereo (processor, left.data(), right.data(), 300);
    // The peak is taken by magnitude. The left channel's -0.5 gives 20 * log10(0.5) = -6.0206 dB,
    // beating the 0.1 samples, and the right channel's 0.25 gives -12.0412 dB.
    EXPECT_NEAR (processor.runningPeakLeftDb.load(), -6.0206f, 1.0e-3f);
    EXPECT_NEAR (processor.runningPeakRightDb.load(), -12.0412f, 1.0e-3f);

    // An empty block has no peak: what the meter showed stays.
    processConstant (processor, 0.0f, 0.0f, 0);
    EXPECT_NEAR (processor.runningPeakLeftDb.load(), -6.0206f, 1.0e-3f);
    EXPECT_NEAR (processor.runningPeakRightDb.load(), -12.0412f, 1.0e-3f);
}
