#include "support/HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace morvane::host;

namespace
{
void runMessagesFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Feeds the instance noise from its own thread, as a host's audio thread would, for as long as
// it lives.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& instanceToRun)
        : instance (instanceToRun), thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    int blocksProcessed() const { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (11);

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            instance.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

class HostWindow : public juce::DocumentWindow
{
public:
    HostWindow() : juce::DocumentWindow ("MOR-VANE", juce::Colours::black, juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (false);
        setResizable (true, false);
    }

    void closeButtonPressed() override { setVisible (false); }
};
} // namespace

// Opening and closing the editor is where a plug-in's window code meets the host's message
// thread while its audio thread keeps running; repeating it shakes out teardown faults
// (timers, listeners or threads that outlive the editor).
TEST (EditorWindow, OpensResizesAndClosesRepeatedlyWhileAudioRuns)
{
    auto instance = createInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    instance->prepareToPlay (48000.0, 512);

    {
        AudioThread audio (*instance);

        for (int round = 0; round < 20; ++round)
        {
            SCOPED_TRACE ("round " + std::to_string (round));

            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            EXPECT_GT (editor->getWidth(), 0);
            EXPECT_GT (editor->getHeight(), 0);

            {
                HostWindow window;
                window.setContentNonOwned (editor.get(), true);
                window.setTopLeftPosition (40 + round, 40 + round);
                window.setVisible (true);
                runMessagesFor (40);

                // Larger and smaller than the first size, the way a user drags a window's corner.
                const auto original = window.getBounds();
                window.setSize (original.getWidth() + 150 + 10 * round, original.getHeight() + 100);
                runMessagesFor (30);
                window.setSize (juce::jmax (200, original.getWidth() - 100), juce::jmax (150, original.getHeight() - 80));
                runMessagesFor (30);
                window.setBounds (original);
                runMessagesFor (20);

                window.setVisible (false);
                window.clearContentComponent();
            }

            // The framework's X11 embedding posts callbacks that hold a plain pointer to the
            // hosted view; they must run before the view is deleted, or they run on freed memory.
            runMessagesFor (60);
            editor.reset();
            runMessagesFor (20);
        }

        EXPECT_GT (audio.blocksProcessed(), 0);
    }

    instance->releaseResources();
}
