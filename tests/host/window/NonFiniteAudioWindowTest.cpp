#include "support/HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace morvane::host;

namespace
{
constexpr int blockSize = 512;

struct ScriptedBlock
{
    float left, right;   // every sample's value, unless the block is noise
    bool noise;
    int count;
};

const float nan = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// Noise, then the kinds of block a misbehaving plug-in upstream sends, each followed by noise
// long enough for the window to have painted what came of it.
const ScriptedBlock script[] = {
    { 0.0f, 0.0f, true, 60 },
    { nan, nan, false, 2 },
    { 0.0f, 0.0f, true, 30 },
    { infinity, -infinity, false, 2 },
    { 0.0f, 0.0f, true, 30 },
    { nan, infinity, false, 1 },
    { 0.0f, 0.0f, true, 30 },
    { 1.0e30f, -1.0e30f, false, 2 },
    { 0.0f, 0.0f, true, 60 },
};

// Plays the script from its own thread, as a host's audio thread would, keeping what went in
// and what came out.
class ScriptedAudio
{
public:
    explicit ScriptedAudio (juce::AudioPluginInstance& instanceToRun)
        : instance (instanceToRun), thread ([this] { run(); })
    {
    }

    ~ScriptedAudio() { thread.join(); }

    bool finished() const { return done.load(); }

    std::vector<float> input[2], output[2];

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (29);

        for (const auto& block : script)
        {
            for (int b = 0; b < block.count; ++b)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    buffer.setSample (0, i, block.noise ? random.nextFloat() - 0.5f : block.left);
                    buffer.setSample (1, i, block.noise ? random.nextFloat() - 0.5f : block.right);
                }

                for (int ch = 0; ch < 2; ++ch)
                    input[ch].insert (input[ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);

                instance.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    output[ch].insert (output[ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);

                std::this_thread::sleep_for (std::chrono::milliseconds (4));
            }
        }

        done = true;
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> done { false };
    std::thread thread;
};

class HostWindow : public juce::DocumentWindow
{
public:
    HostWindow() : juce::DocumentWindow ("MOR-VANE", juce::Colours::black, juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (false);
    }

    void closeButtonPressed() override { setVisible (false); }
};

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

// The window open and painting while blocks of NaN and infinities arrive: the instance keeps
// running (a sanitized build stops at any such value converted to an int), and the audio comes
// out as it went in, only delayed by the reported latency.
TEST (NonFiniteAudioWindow, NanAndInfiniteBlocksWhileTheEditorPaints)
{
    auto instance = createInstance (48000.0, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    {
        HostWindow window;
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        ScriptedAudio audio (*instance);

        while (! audio.finished())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_TRUE (editor->isShowing());

        const int latency = reportedLatencyOnceSettled (*instance, 16384);
        ASSERT_EQ (latency, 16384);

        const auto total = (int) audio.input[0].size();
        ASSERT_GT (total, latency);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < latency; ++i)
                ASSERT_EQ (audio.output[ch][(size_t) i], 0.0f) << "channel " << ch << " sample " << i;

            for (int i = latency; i < total; ++i)
                ASSERT_TRUE (sameBits (audio.output[ch][(size_t) i], audio.input[ch][(size_t) (i - latency)]))
                    << "channel " << ch << " sample " << i << ": " << audio.output[ch][(size_t) i] << " for "
                    << audio.input[ch][(size_t) (i - latency)];
        }

        window.setVisible (false);
        window.clearContentComponent();
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    instance->releaseResources();
}
