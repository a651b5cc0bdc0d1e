#include "EditorTestSupport.h"

#include "support/ProcessorHarness.h"

#include <atomic>
#include <cmath>
#include <thread>

// The audio thread never waits for the editor, and the editor never waits for it: these run
// them at the same time, as a host does, through everything the two sides share (snapshots,
// meters, latency, restores and presets, an editor coming and going). In the ordinary build
// they check that nothing crashes or stalls; built with ThreadSanitizer they show any access
// the two sides make to the same memory without ordering.
namespace
{
class AudioThread
{
public:
    explicit AudioThread (MORVANEAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running.store (false);
        thread.join();
        processor.releaseResources();
    }

    // Blocks processed so far; waits (with a generous limit) until at least `more` blocks
    // beyond the current count have run, so every phase of a test overlaps real audio.
    bool waitForBlocks (int more)
    {
        const auto target = blocks.load() + more;

        for (int i = 0; i < 20000 && blocks.load() < target; ++i)
            std::this_thread::sleep_for (std::chrono::microseconds (100));

        return blocks.load() >= target;
    }

    bool outputStayedFinite() const { return ! nonFinite.load(); }

    // As a host's bypass switch: the following blocks go through the bypassed path.
    void setBypassed (bool shouldBeBypassed) { bypassed.store (shouldBeBypassed); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int phase = 0;

        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.02f * (float) (phase + i) * (float) (ch + 1)));

            phase += blockSize;

            if (bypassed.load())
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                if (! std::isfinite (buffer.getMagnitude (ch, 0, blockSize)))
                    nonFinite.store (true);

            blocks.fetch_add (1);
        }
    }

    static constexpr int blockSize = 256;
    MORVANEAudioProcessor& processor;
    std::atomic<bool> running { true }, nonFinite { false }, bypassed { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

class AudioAgainstEditor : public EditorTest
{
protected:
    // Timer ticks with the audio running underneath, enough for several snapshots.
    void tickWhileAudioRuns (AudioThread& audio, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            ASSERT_TRUE (audio.waitForBlocks (1));
            tick();
        }
    }

    juce::MemoryBlock stateWith (const juce::String& id, float value)
    {
        harness::setParameter (*processor, id, value);
        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        return blob;
    }
};
} // namespace

TEST_F (AudioAgainstEditor, SnapshotsAndMetersWhileTheTimerRuns)
{
    auto& e = openEditor();
    AudioThread audio (*processor);

    tickWhileAudioRuns (audio, 120);

    EXPECT_TRUE (audio.outputStayedFinite());
    EXPECT_GT (processor->rmsLeft.load(), 0.0f);
    juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g (image);
    e.paintEntireComponent (g, true);
}

TEST_F (AudioAgainstEditor, LatencyChangesWhileAudioRuns)
{
    openEditor();
    AudioThread audio (*processor);

    // As the latency box asks: the parameter and the request, which the next block applies.
    for (const int latency : { 100, 4000, 0, 16384, 512 })
    {
        harness::setParameter (*processor, "latencySamples", (float) latency);
        processor->requestedLatency.store (latency);
        tickWhileAudioRuns (audio, 10);
        ASSERT_TRUE (audio.waitForBlocks (3));
        EXPECT_EQ (processor->appliedLatency.load(), latency);
    }

    EXPECT_TRUE (audio.outputStayedFinite());
}

// A bypassed plug-in does no analysis: the editor sees the audio stop while the bypass is on,
// and flow again once it is off, with latency changes asked for in between.
TEST_F (AudioAgainstEditor, BypassSwitchesWhileTheTimerRuns)
{
    openEditor();
    AudioThread audio (*processor);
    const int ticksUntilStopped = processor->idleTickLimit.load() + 2;

    for (const int latency : { 100, 16384, 0 })
    {
        audio.setBypassed (true);
        // The block that was running when the switch came may still count as audio.
        ASSERT_TRUE (audio.waitForBlocks (2));
        tickWhileAudioRuns (audio, ticksUntilStopped);
        EXPECT_FALSE (processor->audioFlowing.load());

        harness::setParameter (*processor, "latencySamples", (float) latency);
        processor->requestedLatency.store (latency);
        ASSERT_TRUE (audio.waitForBlocks (3));
        EXPECT_EQ (processor->appliedLatency.load(), latency);

        audio.setBypassed (false);
        tickWhileAudioRuns (audio, 4);
        EXPECT_TRUE (processor->audioFlowing.load());
    }

    EXPECT_TRUE (audio.outputStayedFinite());
}

TEST_F (AudioAgainstEditor, StateRestoresAndPresetsWhileAudioRuns)
{
    const auto small = stateWith ("latencySamples", 64.0f);
    const auto large = stateWith ("oscWindow", 2048.0f);
    const auto folder = juce::File::createTempFile ("audio-thread-presets");
    folder.createDirectory();
    const auto preset = folder.getChildFile ("preset.xml");
    processor->savePreset (preset);

    openEditor();
    AudioThread audio (*processor);

    for (int round = 0; round < 10; ++round)
    {
        const auto& blob = round % 2 == 0 ? small : large;
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        tickWhileAudioRuns (audio, 4);
        processor->loadPreset (preset);
        tickWhileAudioRuns (audio, 4);
    }

    EXPECT_TRUE (audio.outputStayedFinite());
    folder.deleteRecursively();
}

TEST_F (AudioAgainstEditor, EditorOpensAndClosesWhileAudioRuns)
{
    AudioThread audio (*processor);

    for (int round = 0; round < 8; ++round)
    {
        openEditor();
        tickWhileAudioRuns (audio, 6 + round);
        editor.reset();
        ASSERT_TRUE (audio.waitForBlocks (2));
    }

    EXPECT_TRUE (audio.outputStayedFinite());
}
