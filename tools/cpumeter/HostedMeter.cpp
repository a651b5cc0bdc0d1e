/*
 * Loads a VST3 bundle through JUCE's plug-in hosting and prepares it for stereo playback, then
 * sets the view and window-size parameters its editor reads. An AudioPlayer thread feeds it
 * generated audio throughout while the message thread is measured twice: first with no editor,
 * then with the editor shown in a MeterWindow. Teardown runs in reverse order (window, editor,
 * audio thread, releaseResources) before both loads go to printReport.
 */
#include "AudioPlayer.h"
#include "MeterCommon.h"
#include "MeterWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

// morvane_cpumeter: loads the built VST3 the way a host does, plays a steady music-like signal
// through it in real time, and reports the process's processor time per thread with the
// plug-in's window closed and then open. See tools/README.md.
namespace
{
using namespace cpumeter;

// Runs the message loop through the warm-up first, so start-up work stays out of the sample, then
// snapshots thread times around o.seconds more.
PhaseLoad measure (const Options& o, const std::string& label)
{
    runMessagesFor (o.warmUpSeconds);
    const auto before = ThreadTimes::now();
    runMessagesFor (o.seconds);
    return loadBetween (before, ThreadTimes::now(), label);
}

// Searches linearly by display name, truncated to 100 characters. The first match wins, and
// nullptr means there is no such parameter.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

void setParameter (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    if (auto* parameter = parameterNamed (instance, name))
        parameter->setValueNotifyingHost (normalised);
    else
        std::fprintf (stderr, "warning: the plug-in has no parameter named \"%s\"\n", name.toRawUTF8());
}

int run (const Options& o)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> types;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (types, o.plugin);

    if (types.isEmpty())
    {
        std::fprintf (stderr, "no plug-in found in %s\n", o.plugin.c_str());
        return 1;
    }

    juce::String error;
    // Only the first description found in the bundle is instantiated.
    auto instance = formats.createPluginInstance (*types.getFirst(), o.sampleRate, o.blockSize, error);

    if (instance == nullptr)
    {
        std::fprintf (stderr, "the plug-in could not be loaded: %s\n", error.toRawUTF8());
        return 1;
    }

    instance->setPlayConfigDetails (2, 2, o.sampleRate, o.blockSize);
    instance->prepareToPlay (o.sampleRate, o.blockSize);

    // The view and the saved window size are parameters the editor reads when it opens.
    setParameter (*instance, "Mini Spec Active", o.matrix ? 0.0f : 1.0f);
    // Maps the 300 to 10000 pixel range that parseSize allows onto 0 to 1; a width of 1300 gives
    // 1000 / 9700, about 0.103.
    setParameter (*instance, "Width", (float) (o.width - 300) / 9700.0f);
    setParameter (*instance, "Height", (float) (o.height - 300) / 9700.0f);

    std::printf ("plug-in: %s\n", o.plugin.c_str());

    juce::AudioBuffer<float> buffer (2, o.blockSize);
    juce::MidiBuffer midi;

    // Runs on the player's thread. buffer and midi are captured by reference and reused for every
    // block.
    auto process = [&] (float* left, float* right, int numSamples)
    {
        buffer.copyFrom (0, 0, left, numSamples);
        buffer.copyFrom (1, 0, right, numSamples);
        instance->processBlock (buffer, midi);
    };

    PhaseLoad closed, open;

    {
        // The audio thread starts in the constructor and runs until this block closes, so both
        // phases are measured with audio playing.
        AudioPlayer<decltype (process)> player (o, process);

        if (! o.editorOnly)
            closed = measure (o, "window closed");

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

        if (editor == nullptr)
        {
            std::fprintf (stderr, "the plug-in opened no editor\n");
            return 1;
        }

        {
            MeterWindow window;
            window.setContentNonOwned (editor.get(), true);
            editor->setSize (o.width, o.height);
            window.setTopLeftPosition (0, 0);
            window.setVisible (true);
            // Gives the window time to appear and lay out, so the printed size is the one the
            // editor settled on.
            runMessagesFor (0.2);
            std::printf ("editor: %d x %d\n", editor->getWidth(), editor->getHeight());

            open = measure (o, "window open");

            window.setVisible (false);
            window.clearContentComponent();
        }

        // The framework's X11 embedding posts callbacks holding the hosted view; they run
        // before the view goes.
        runMessagesFor (0.1);
        // Destroyed while the player still runs. The player's destructor then joins the audio
        // thread, so processBlock has stopped before releaseResources.
        editor.reset();
        std::printf ("audio blocks played: %lld\n", player.blocksPlayed());
    }

    instance->releaseResources();

    printReport (closed, open, o);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    options.plugin = MORVANE_DEFAULT_VST3_BUNDLE;

    if (! parseOptions (argc, argv, options, "morvane_cpumeter", false))
        return 2;

    juce::ScopedJuceInitialiser_GUI framework;
    tolerateXErrors();
    return run (options);
}
