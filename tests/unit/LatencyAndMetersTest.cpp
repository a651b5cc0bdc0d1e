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
    const int total = (int) input.left.size();

    for (int i = from; i < total; ++i)
    {
        const int source = i - delay;
        const float expectedLeft = source >= from ? input.left[(size_t) source] : 0.0f;
        const float expectedRight = source >= from ? input.right[(size_t) source] : 0.0f;

        if (output.left[(size_t) i] != expectedLeft || output.right[(size_t) i] != expectedRight)
        {
            ADD_FAILURE() << "delay " << delay << ": first mismatch at sample " << i;
            return;
        }
    }
}

std::unique_ptr<MORVANEAudioProcessor> preparedProcessor (int latency, double sampleRate = 48000.0, int blockSize = 512)
{
    auto processor = std::make_unique<MORVANEAudioProcessor>();
    setParameter (*processor, "latencySamples", (float) latency);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}
} // namespace

TEST (Latency, OutputIsTheInputDelayedByTheReportedLatency)
{
    const std::vector<int> blockSizes { 512, 1, 100, 333, 4096, 0, 20000, 64 };

    for (int latency : { 0, 1, 100, 16384 })
    {
        auto processor = preparedProcessor (latency);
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
    const int changeAt = 20480;

    const auto output = harness::process (*processor, input, { 512 }, [&] (int position) {
        if (position == changeAt)
            processor->requestedLatency.exchange (1000);
    });

    EXPECT_EQ (processor->getLatencySamples(), 1000);
    EXPECT_EQ (processor->appliedLatency.load(), 1000);

    harness::StereoSignal before { { input.left.begin(), input.left.begin() + changeAt },
                                   { input.right.begin(), input.right.begin() + changeAt } };
    harness::StereoSignal outputBefore { { output.left.begin(), output.left.begin() + changeAt },
                                         { output.right.begin(), output.right.begin() + changeAt } };
    expectDelayed (before, outputBefore, 16384);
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
    processor->prepareToPlay (96000.0, 256);
    EXPECT_EQ (processor->getLatencySamples(), 100);
    EXPECT_EQ (processor->requestedLatency.load(), 100);

    const auto input = harness::rampSignal (3000);
    expectDelayed (input, harness::process (*processor, input, { 256 }), 100);
}

TEST (AudioPath, ProcessBlockAllocatesNothingAfterPrepare)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    for (double sampleRate : { 8000.0, 44100.0, 48000.0, 96000.0, 384000.0 })
    {
        auto processor = preparedProcessor (100, sampleRate, 512);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> big (2, 40000);
        big.clear();

        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < big.getNumSamples(); ++i)
                big.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        alloc_count::ScopedAllocationCount allocations;

        // Announced size, nothing, one sample, and blocks far longer than announced.
        for (int n : { 512, 0, 1, 4096, 40000, 512 })
        {
            juce::AudioBuffer<float> block (big.getArrayOfWritePointers(), 2, n);
            processor->processBlock (block, midi);
        }

        // A longer delay than the one prepared for.
        processor->requestedLatency.exchange (16384);
        juce::AudioBuffer<float> block (big.getArrayOfWritePointers(), 2, 512);
        processor->processBlock (block, midi);

        EXPECT_EQ (allocations.count(), 0u) << sampleRate << " Hz";
    }
}

TEST (Meters, MeasureTheRawInputOfEachBlock)
{
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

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
    run (sine, [&] (int i) { return 0.5f * sine (i); });
    EXPECT_NEAR (processor.blockPeakLeft.load(), 1.0f, 1.0e-3f);
    EXPECT_NEAR (processor.rmsLeft.load(), std::sqrt (0.5f), 1.0e-4f);
    EXPECT_NEAR (processor.blockPeakRight.load(), 0.5f, 1.0e-3f);
    EXPECT_NEAR (processor.rmsRight.load(), 0.5f * std::sqrt (0.5f), 1.0e-4f);
    EXPECT_NEAR (processor.blockPeakSide.load(), 0.25f, 1.0e-3f);
    EXPECT_NEAR (processor.peakHoldLeft.load(), 1.0f, 1.0e-3f);

    // Opposite channels: the side carries everything.
    run ([] (int) { return 0.5f; }, [] (int) { return -0.5f; });
    EXPECT_FLOAT_EQ (processor.blockPeakSide.load(), 0.5f);
    EXPECT_FLOAT_EQ (processor.peakHoldSide.load(), 0.5f);

    // Identical channels: no side.
    run ([] (int) { return 0.25f; }, [] (int) { return 0.25f; });
    EXPECT_FLOAT_EQ (processor.blockPeakSide.load(), 0.0f);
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
    EXPECT_FLOAT_EQ (processor.blockPeakLeft.load(), 0.9f);

    // An empty block has a finite RMS.
    run ([] (int) { return 0.0f; }, [] (int) { return 0.0f; }, 0);
    EXPECT_EQ (processor.rmsLeft.load(), 0.0f);
    EXPECT_EQ (processor.rmsRight.load(), 0.0f);
}
