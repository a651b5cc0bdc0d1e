/*
 * Checks what the processor reports to a host without any audio: name, a single program, no MIDI
 * and no tail, an editor, and one stereo bus each way. It also checks which bus layouts are
 * accepted, how the idle tick limit follows the rate and block size given to prepareToPlay, and
 * that processBlock counts every block.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "processor/ProcessorTiming.h"

TEST (ProcessorBasics, DescribesItselfToTheHost)
{
    MORVANEAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "MOR-VANE");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorBasics, OnlyStereoInAndStereoOutIsSupported)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* name;
        Set input, output;
        bool supported;
    };

    const Case cases[] = {
        { "stereo/stereo", Set::stereo(), Set::stereo(), true },
        { "mono/mono", Set::mono(), Set::mono(), false },
        { "stereo/mono", Set::stereo(), Set::mono(), false },
        { "mono/stereo", Set::mono(), Set::stereo(), false },
        { "disabled input", Set::disabled(), Set::stereo(), false },
        { "5.1/5.1", Set::create5point1(), Set::create5point1(), false },
    };

    MORVANEAudioProcessor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported) << c.name;
    }
}

// Longer blocks in time give a larger limit: 8192 samples at 8000 Hz allow 124, while 512 at 48000
// Hz allow 3. Very short blocks go no lower than 2. A rate or block size of zero or below falls
// back to 3, the value a processor holds before prepareToPlay.
TEST (ProcessorBasics, IdleTickLimitFollowsRateAndBlockSize)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        int expected;
    };

    const Case cases[] = {
        { 48000.0, 512, 3 },
        { 44100.0, 4096, 13 },
        { 8000.0, 64, 2 },
        { 384000.0, 32, 2 },
        { 8000.0, 8192, 124 },
        { 0.0, 512, 3 },      // a host that prepares without a rate
        { 48000.0, 0, 3 },
        { -1.0, 512, 3 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (idleTickLimitFor (c.sampleRate, c.blockSize), c.expected) << c.sampleRate << " Hz, " << c.blockSize;

    MORVANEAudioProcessor processor;
    EXPECT_EQ (processor.idleTickLimit.load(), 3);
    EXPECT_EQ (processor.currentSampleRate.load(), 0.0);

    // prepareToPlay stores both the rate and the limit derived from it.
    processor.prepareToPlay (44100.0, 4096);
    EXPECT_EQ (processor.idleTickLimit.load(), 13);
    EXPECT_EQ (processor.currentSampleRate.load(), 44100.0);
}

TEST (ProcessorBasics, EveryBlockIsCounted)
{
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    // Empty and single-sample blocks are counted like full ones, so four calls give a count of
    // four.
    for (int n : { 512, 0, 1, 4096 })
    {
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    EXPECT_EQ (processor.blockCounter.load(), 4);
}
