// Renders the plug-in window to PNG files without a host or a display: feeds the processor a
// synthetic signal in real-time-sized blocks, runs the editor's timer once per block and
// paints the whole window. See tools/README.md for the options.

#include "TestSignals.h"

#include "editor/PluginEditor.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace
{
struct Options
{
    juce::String signal = "sine";
    TestSignal::Settings settings;
    int frames = 250;
    int every = 0;
    int width = 714, height = 595;
    bool sidePanel = false;
    bool matrix = false;
    bool settingsRow = false;
    juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile ("morvane.png");
};

void printUsage()
{
    std::cerr << "usage: morvane_screenshot [--signal silence|sine|pink|lcr|sweep] [--frames N] [--every K]\n"
                 "                          [--size WxH] [--freq HZ] [--tones L,C,R] [--level DB]\n"
                 "                          [--sweep-seconds S]"
                 " [--sample-rate SR] [--side-panel] [--matrix] [--settings]\n"
                 "                          [--out FILE.png]\n";
}

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        auto next = [&]() -> juce::String { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--signal")             o.signal = next();
        else if (arg == "--frames")        o.frames = next().getIntValue();
        else if (arg == "--every")         o.every = next().getIntValue();
        else if (arg == "--freq")          o.settings.frequency = next().getDoubleValue();
        else if (arg == "--tones")
        {
            const auto tones = juce::StringArray::fromTokens (next(), ",", "");

            if (tones.size() != 3)
                return false;

            for (int t = 0; t < 3; ++t)
                o.settings.tones[t] = tones[t].getDoubleValue();
        }
        else if (arg == "--level")         o.settings.levelDb = next().getFloatValue();
        else if (arg == "--sweep-seconds") o.settings.sweepSeconds = next().getDoubleValue();
        else if (arg == "--sample-rate")   o.settings.sampleRate = next().getDoubleValue();
        else if (arg == "--side-panel")    o.sidePanel = true;
        else if (arg == "--matrix")        o.matrix = true;
        else if (arg == "--settings")      o.settingsRow = true;
        else if (arg == "--out")           o.output = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--size")
        {
            const auto size = next();
            o.width = size.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            o.height = size.fromFirstOccurrenceOf ("x", false, true).getIntValue();
        }
        else
        {
            return false;
        }
    }

    const auto audible = [&o] (double f) { return f > 0.0 && f < o.settings.sampleRate / 2.0; };

    return o.frames > 0 && o.width >= 300 && o.height >= 300 && o.settings.sampleRate >= 8000.0
        && std::all_of (std::begin (o.settings.tones), std::end (o.settings.tones), audible);
}

// "shot.png" -> "shot-0042.png" when several frames are written.
juce::File frameFile (const Options& o, int frame)
{
    if (o.every <= 0)
        return o.output;

    return o.output.getSiblingFile (o.output.getFileNameWithoutExtension()
                                    + juce::String::formatted ("-%04d", frame) + o.output.getFileExtension());
}

// The window's animations (meter markers, fades, matrix cells) advance once per paint, so
// every frame is painted as a host would, whether or not it is written.
juce::Image paintFrame (MORVANEAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}

bool writeFrame (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    std::printf ("%s\n", file.getFullPathName().toRawUTF8());
    return true;
}

int run (const Options& o)
{
    auto signal = TestSignal::create (o.signal, o.settings);

    if (signal == nullptr)
    {
        std::cerr << "unknown signal: " << o.signal << "\n";
        return 2;
    }

    // One block per 8 ms timer tick keeps audio and display in step as in a host.
    const auto blockSize = juce::roundToInt (o.settings.sampleRate * 0.008);

    MORVANEAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, o.settings.sampleRate, blockSize);
    processor.prepareToPlay (o.settings.sampleRate, blockSize);

    // The view is a saved setting, so a new editor reads it; the side panel and the settings
    // row are editor state.
    if (o.matrix)
        processor.apvts.getParameterAsValue ("isMiniSpecActive").setValue (false);

    auto editor = std::make_unique<MORVANEAudioProcessorEditor> (processor);
    editor->setSize (o.width, o.height);

    if (o.sidePanel || o.settingsRow)
    {
        editor->sidePanelVisible = o.sidePanel;
        editor->settingsOpen = o.settingsRow;
        editor->resized();
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    bool ok = true;

    for (int frame = 1; frame <= o.frames && ok; ++frame)
    {
        signal->render (buffer);
        processor.processBlock (buffer, midi);
        editor->timerCallback (1);
        const auto image = paintFrame (*editor);

        if (o.every > 0 && frame % o.every == 0)
            ok = writeFrame (image, frameFile (o, frame));
        else if (o.every <= 0 && frame == o.frames)
            ok = writeFrame (image, o.output);
    }

    editor.reset();
    processor.releaseResources();
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        printUsage();
        return 2;
    }

    // The editor prints the window size on every resize; the tool's own output is the list of
    // files it wrote.
    auto* standardOutput = std::cout.rdbuf (nullptr);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = run (options);
    }

    std::cout.rdbuf (standardOutput);
    return result;
}
