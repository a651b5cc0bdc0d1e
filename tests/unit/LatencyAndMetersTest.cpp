/*
 * Checks the processor's latency delay line, its bypass path and its input meters by running
 * synthetic ramp or sine signals through MORVANEAudioProcessor in varied block sizes.
 * expectDelayed compares the output with the input sample by sample for a given delay.
 * processSwitching sends each block through processBlock or processBlockBypassed, as a host
 * switching bypass would. Latency is set through the latencySamples parameter before
 * prepareToPlay, or through requestedLatency between blocks. The tests then check
 * getLatencySamples, appliedLatency and the output, and also count heap allocations in the audio
 * path and read the atomic meter values after each block.
 */
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <cmath>

using harness::setParameter;

namespace
{
// Expects `output` to be `input` delayed by `delay` samples from `from` on, with silence
// before the delayed signal starts.
void expectDelayed (const harness::StereoSignal& input, const harness::StereoSignal& output, int delay, int from = 0)
{
    // The length comes from the input, and the output vectors are indexed up to the same length.
    const int total = (int) input.left.size();

    for (int i = from; i < total; ++i)
    {
        // A source before `from` must be silent, because the delay started again there. For
        // example, with delay 100 and from 0, output sample 50 must be 0 and output sample 150
        // must equal input sample 50.
        const int source = i - delay;
        const float expectedLeft = source >= from ? input.left[(size_t) source] : 0.0f;
        const float expectedRight = source >= from ? input.right[(size_t) source] : 0.0f;

        // The comparison is exact because a delay copies samples unchanged.
        if (output.left[(size_t) i] != expectedLeft || output.right[(size_t) i] != expectedRight)
        {
            // Only the first mismatch is reported, so a wrong delay yields one message instead of
            // thousands.
            ADD_FAILURE() << "delay " << delay << ": first mismatch at sample " << i;
            return;
        }
    }
}

std::unique_ptr<MORVANEAudioProcessor> preparedProcessor (int latency, double sampleRate = 48000.0, int blockSize = 512)
{
    auto processor = std::make_unique<MORVANEAudioProcessor>();
    // The parameter is set before prepareToPlay so that the prepare takes this latency up.
    setParameter (*processor, "latencySamples", (float) latency);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

// As harness::process, but each block goes through the bypassed path when `bypassed` says so
// for its index and start, as a host switches its bypass between blocks.
harness::StereoSignal processSwitching (MORVANEAudioProcessor& processor, const harness::StereoSignal& input,
                                        const std::vector<int>& blockSizes,
                                        const std::function<bool (int block, int position)>& bypassed)
{
    // The output starts as a copy of the input and is processed in place, one block at a time.
    harness::StereoSignal output { input.left, input.right };
    const int total = (int) input.left.size();
    juce::MidiBuffer midi;

    for (int block = 0, position = 0; position < total; ++block)
    {
        // Block sizes repeat in a cycle, and the last block is cut to what remains. A size of 0
        // gives an empty block that still uses up a block index.
        const int n = std::min (blockSizes[(size_t) block % blockSizes.size()], total - position);
        // The buffer refers to the output vectors' memory at the current position, so processing
        // writes straight into the result.
        float* channels[] = { output.left.data() + position, output.right.data() + position };
        juce::AudioBuffer<float> buffer (channels, 2, n);

        // The predicate receives the block index and the block's first sample.
        if (bypassed (block, position))
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        position += n;
    }

    return output;
}

std::vector<int> randomBlockSizes (int count, int largest, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<int> sizes ((size_t) count);

    for (auto& size : sizes)
        size = 1 + random.nextInt (largest);

    return sizes;
}
} // namespace

TEST (Latency, OutputIsTheInputDelayedByTheReportedLatency)
{
    // The list includes an empty block and blocks far longer than both the announced 512 and the
    // longest delay.
    const std::vector<int> blockSizes { 512, 1, 100, 333, 4096, 0, 20000, 64 };

    for (int latency : { 0, 1, 100, 16384 })
    {
        auto processor = preparedProcessor (latency);
        // The latency is already reported after prepare, before any block.
        EXPECT_EQ (processor->getLatencySamples(), latency);

        const auto input = harness::rampSignal (60000);
        const auto output = harness::process (*processor, input, blockSizes);

        EXPECT_EQ (processor->getLatencySamples(), latency);
        EXPECT_EQ (processor->appliedLatency.load(), latency);
        expectDelayed (input, output, latency);
    }
}

TEST (Latency, DefaultIsTheLongestDelay)
{
    MORVANEAudioProcessor processor;
    // The requested latency is 16384 even before prepare.
    EXPECT_EQ (processor.requestedLatency.load(), 16384);
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 16384);

    const auto input = harness::rampSignal (40000);
    expectDelayed (input, harness::process (processor, input, { 512 }), 16384);
}

TEST (Latency, ARequestBetweenBlocksIsReportedAndRestartsTheDelay)
{
    auto processor = preparedProcessor (16384);
    const auto input = harness::rampSignal (50000);
    // 20480 is 40 x 512, so the request lands exactly on a block boundary.
    const int changeAt = 20480;

    const auto output = harness::process (*processor, input, { 512 }, [&] (int position) {
        if (position == changeAt)
            processor->requestedLatency.exchange (1000);
    });

    EXPECT_EQ (processor->getLatencySamples(), 1000);
    EXPECT_EQ (processor->appliedLatency.load(), 1000);

    // Before the change, only the first 20480 samples are compared against the 16384-sample delay.
    harness::StereoSignal before { { input.left.begin(), input.left.begin() + changeAt },
                                   { input.right.begin(), input.right.begin() + changeAt } };
    harness::StereoSignal outputBefore { { output.left.begin(), output.left.begin() + changeAt },
                                         { output.right.begin(), output.right.begin() + changeAt } };
    expectDelayed (before, outputBefore, 16384);
    // From changeAt on, the output is the input delayed by 1000 with silence first. The old ring's
    // content is not carried over.
    expectDelayed (input, output, 1000, changeAt);
}

TEST (Latency, APreparedDelayIsNotClearedAgainByTheFirstBlock)
{
    // The first block's audio must come out after the delay, not be replaced by silence
    // because the first block set the ring up a second time.
    auto processor = preparedProcessor (300);
    const auto input = harness::rampSignal (2000);
    expectDelayed (input, harness::process (*processor, input, { 256 }), 300);
}

TEST (Latency, AStateRestoredBeforeTheFirstBlockIsTakenUp)
{
    auto processor = preparedProcessor (16384);
    // The parameter changes after prepare but before any block, as when a host restores state.
    setParameter (*processor, "latencySamples", 50.0f);

    const auto input = harness::rampSignal (4000);
    const auto output = harness::process (*processor, input, { 128 });

    EXPECT_EQ (processor->getLatencySamples(), 50);
    EXPECT_EQ (processor->requestedLatency.load(), 50);
    expectDelayed (input, output, 50);
}

TEST (Latency, PreparingAgainFollowsTheParameter)
{
    auto processor = preparedProcessor (16384);
    harness::process (*processor, harness::rampSignal (1024), { 512 });

    setParameter (*processor, "latencySamples", 100.0f);
    // The second prepare uses a different rate and block size than the first.
    processor->prepareToPlay (96000.0, 256);
    EXPECT_EQ (processor->getLatencySamples(), 100);
    EXPECT_EQ (processor->requestedLatency.load(), 100);

    const auto input = harness::rampSignal (3000);
    expectDelayed (input, harness::process (*processor, input, { 256 }), 100);
}

// A bypassed plug-in keeps the latency it reports, or the host, compensating for it, would
// play the track early.
TEST (Bypass, OutputIsTheInputDelayedByTheReportedLatency)
{
    const std::vector<int> blockSizes { 512, 1, 100, 333, 4096, 0, 20000, 64 };

    for (int latency : { 0, 1, 100, 16384 })
    {
        auto processor = preparedProcessor (latency);
        const auto input = harness::rampSignal (60000);
        // Every block is bypassed, yet the delay must match the reported latency.
        const auto output = processSwitching (*processor, input, blockSizes, [] (int, int) { return true; });

        EXPECT_EQ (processor->getLatencySamples(), latency);
        expectDelayed (input, output, latency);
    }
}

// Both paths share the one latency ring, so switching between them neither drops, repeats
// nor skips a sample. Only the blocks processed normally are analysed: to the editor a
// bypassed stretch looks like stopped playback.
TEST (Bypass, SwitchingKeepsOneContinuousDelayedCopy)
{
    struct Case
    {
        const char* name;
        int latency;
        std::vector<int> blockSizes;
        int switchEvery;
        bool startBypassed;
    };

    const Case cases[] = {
        { "single samples", 16384, { 1 }, 3, false },
        { "single samples, every block", 100, { 1 }, 1, true },
        { "announced blocks", 16384, { 512 }, 2, true },
        { "random blocks", 16384, randomBlockSizes (200, 700, 3), 3, false },
        { "random blocks, every block", 1, randomBlockSizes (200, 700, 4), 1, true },
        { "blocks longer than the delay", 100, { 512, 1, 100, 333, 4096, 0, 20000, 64 }, 1, false },
        { "no delay", 0, randomBlockSizes (50, 300, 5), 2, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = preparedProcessor (c.latency);
        const auto input = harness::rampSignal (60000);
        int normalBlocks = 0;

        const auto output = processSwitching (*processor, input, c.blockSizes, [&] (int block, int) {
            // A block is bypassed when its run index (block / switchEvery) is even, with the
            // result flipped when startBypassed is false. With switchEvery 3 and startBypassed
            // true, blocks 0 to 2 are bypassed and blocks 3 to 5 are processed normally.
            const bool bypassed = ((block / c.switchEvery) % 2 == 0) == c.startBypassed;
            normalBlocks += bypassed ? 0 : 1;
            return bypassed;
        });

        EXPECT_EQ (processor->getLatencySamples(), c.latency);
        expectDelayed (input, output, c.latency);
        // blockCounter must equal the number of blocks the predicate sent down the normal path.
        EXPECT_EQ (processor->blockCounter.load(), normalBlocks);
    }
}

// A latency asked for while bypassed is reported and applied by the next block, as it would
// be while processing normally, and stays in place when the bypass is switched off again.
TEST (Bypass, ALatencyChangeWhileBypassedIsTakenUp)
{
    struct Case
    {
        const char* name;
        int prepared, requested;
        bool restoredBeforeTheFirstBlock;
    };

    const Case cases[] = {
        { "shorter", 16384, 1000, false },
        { "longer", 100, 16384, false },
        { "to none", 300, 0, false },
        { "restored before the first block", 16384, 50, true },
    };

    // Blocks of 512 bypassed in runs of three, starting with the first; the requests fall on
    // block 36, a bypassed one.
    const int changeAt = 36 * 512;
    // Runs of three blocks: 0 to 2 bypassed, 3 to 5 normal, and so on. Block 36 starts run 12,
    // which is bypassed.
    const auto bypassed = [] (int block) { return (block / 3) % 2 == 0; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = preparedProcessor (c.prepared);
        // Where the output is compared against the old delay and where against the new one.
        const int from = c.restoredBeforeTheFirstBlock ? 0 : changeAt;

        if (c.restoredBeforeTheFirstBlock)
            setParameter (*processor, "latencySamples", (float) c.requested);

        const auto input = harness::rampSignal (50000);
        const auto output = processSwitching (*processor, input, { 512 }, [&] (int block, int position) {
            // Sets the parameter and the atomic request together just before block 36.
            if (position == changeAt && ! c.restoredBeforeTheFirstBlock)
            {
                setParameter (*processor, "latencySamples", (float) c.requested);
                processor->requestedLatency.exchange (c.requested);
            }

            return bypassed (block);
        });

        EXPECT_EQ (processor->getLatencySamples(), c.requested);
        EXPECT_EQ (processor->appliedLatency.load(), c.requested);

        harness::StereoSignal before { { input.left.begin(), input.left.begin() + from },
                                       { input.right.begin(), input.right.begin() + from } };
        harness::StereoSignal outputBefore { { output.left.begin(), output.left.begin() + from },
                                             { output.right.begin(), output.right.begin() + from } };
        // Up to `from` the output follows the prepared delay, and after it the output restarts
        // with the requested one.
        expectDelayed (before, outputBefore, c.prepared);
        expectDelayed (input, output, c.requested, from);
    }
}

TEST (AudioPath, ProcessBlockAllocatesNothingAfterPrepare)
{
    // Sanitizer builds cannot count allocations, so the test is skipped there.
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    for (double sampleRate : { 8000.0, 44100.0, 48000.0, 96000.0, 384000.0 })
    {
        for (const bool bypassed : { false, true })
        {
            auto processor = preparedProcessor (100, sampleRate, 512);
            juce::MidiBuffer midi;
            // One large noise buffer is allocated and filled before counting starts, and every
            // block reads from it.
            juce::AudioBuffer<float> big (2, 40000);
            big.clear();

            juce::Random random (1);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < big.getNumSamples(); ++i)
                    big.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            auto run = [&] (int n) {
                // The block refers to big's channels instead of owning its own memory.
                juce::AudioBuffer<float> block (big.getArrayOfWritePointers(), 2, n);

                if (bypassed)
                    processor->processBlockBypassed (block, midi);
                else
                    processor->processBlock (block, midi);
            };

            // Allocations are counted only from here, after the processor and buffers exist.
            alloc_count::ScopedAllocationCount allocations;

            // Announced size, nothing, one sample, and blocks far longer than announced.
            for (int n : { 512, 0, 1, 4096, 40000, 512 })
                run (n);

            // A longer delay than the one prepared for.
            processor->requestedLatency.exchange (16384);
            // The request is larger than the prepared 100 samples, and taking it up inside a block
            // must not allocate either.
            run (512);

            EXPECT_EQ (allocations.count(), 0u) << sampleRate << " Hz" << (bypassed ? ", bypassed" : "");
        }
    }
}

TEST (Meters, MeasureTheRawInputOfEachBlock)
{
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    // Each call fills a fresh two-channel buffer and processes it once. The default 480 samples is
    // ten periods of the 48-sample sine.
    auto run = [&] (std::function<float (int)> left, std::function<float (int)> right, int n = 480) {
        juce::AudioBuffer<float> buffer (2, n);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, left (i));
            buffer.setSample (1, i, right (i));
        }
        processor.processBlock (buffer, midi);
    };

    // A full-scale sine over whole periods: peak 1, RMS 1/sqrt(2); the right channel at half.
    auto sine = [] (int i) { return (float) std::sin (2.0 * juce::MathConstants<double>::pi * i / 48.0); };
    // The expected side peak of 0.25 is half the peak of L - R, which is 0.5.
    run (sine, [&] (int i) { return 0.5f * sine (i); });
    EXPECT_NEAR (processor.blockPeakLeft.load(), 1.0f, 1.0e-3f);
    EXPECT_NEAR (processor.rmsLeft.load(), std::sqrt (0.5f), 1.0e-4f);
    EXPECT_NEAR (processor.blockPeakRight.load(), 0.5f, 1.0e-3f);
    EXPECT_NEAR (processor.rmsRight.load(), 0.5f * std::sqrt (0.5f), 1.0e-4f);
    EXPECT_NEAR (processor.blockPeakSide.load(), 0.25f, 1.0e-3f);
    EXPECT_NEAR (processor.peakHoldLeft.load(), 1.0f, 1.0e-3f);

    // Opposite channels: the side carries everything.
    run ([] (int) { return 0.5f; }, [] (int) { return -0.5f; });
    // (0.5 - (-0.5)) / 2 gives the side peak of 0.5.
    EXPECT_FLOAT_EQ (processor.blockPeakSide.load(), 0.5f);
    EXPECT_FLOAT_EQ (processor.peakHoldSide.load(), 0.5f);

    // Identical channels: no side.
    run ([] (int) { return 0.25f; }, [] (int) { return 0.25f; });
    EXPECT_FLOAT_EQ (processor.blockPeakSide.load(), 0.0f);
    // The side hold keeps the 0.5 from the previous block.
    EXPECT_FLOAT_EQ (processor.peakHoldSide.load(), 0.5f);

    // Silence zeroes the block values while the holds keep theirs until the editor resets them.
    run ([] (int) { return 0.0f; }, [] (int) { return 0.0f; });
    EXPECT_EQ (processor.blockPeakLeft.load(), 0.0f);
    EXPECT_EQ (processor.blockPeakRight.load(), 0.0f);
    EXPECT_EQ (processor.blockPeakSide.load(), 0.0f);
    EXPECT_EQ (processor.rmsLeft.load(), 0.0f);
    EXPECT_EQ (processor.rmsRight.load(), 0.0f);
    EXPECT_NEAR (processor.peakHoldLeft.load(), 1.0f, 1.0e-3f);
    EXPECT_NEAR (processor.peakHoldRight.load(), 0.5f, 1.0e-3f);

    // The meters measure before the delay: a negative peak counts by its magnitude.
    run ([] (int i) { return i == 7 ? -0.9f : 0.0f; }, [] (int) { return 0.0f; });
    // A single sample of -0.9 sets the left peak to 0.9. The delay is still the default 16384
    // samples, so this value comes from the input, not the output.
    EXPECT_FLOAT_EQ (processor.blockPeakLeft.load(), 0.9f);

    // An empty block has a finite RMS.
    run ([] (int) { return 0.0f; }, [] (int) { return 0.0f; }, 0);
    // With zero samples the RMS must be 0, not a division by zero.
    EXPECT_EQ (processor.rmsLeft.load(), 0.0f);
    EXPECT_EQ (processor.rmsRight.load(), 0.0f);
}
