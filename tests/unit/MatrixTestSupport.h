#pragma once

#include "EditorTestSupport.h"

#include <cmath>
#include <vector>

// An editor over the real processor that can be fed tones: audio goes through processBlock
// until the capture hands over a snapshot, then the analysis pass runs as the timer runs it,
// and `render` paints the whole window into an image.
class MatrixEditorTest : public EditorTest
{
protected:
    struct Tone
    {
        double frequency = 1000.0;
        double left = 0.5, right = 0.5;
    };

    static constexpr double rate = 48000.0;

    void SetUp() override
    {
        processor->prepareToPlay (rate, 512);
        openEditor();
        editor->setSize (714, 595);
        editor->miniSpectrumActive = false;
        editor->widthModeEnabled = false;
    }

    void showSidePanel()
    {
        editor->sidePanelVisible = true;
        editor->resized();
    }

    // A whole capture window of the tones, then one analysis pass on the next snapshot.
    void analyse (const std::vector<Tone>& tones)
    {
        feed (tones, 16384);
        processor->snapshotReady.store (false);

        for (int block = 0; block < 1000 && ! processor->snapshotReady.load(); ++block)
            feed (tones, 32);

        ASSERT_TRUE (processor->snapshotReady.load());
        processor->audioFlowing.store (true);
        editor->updateAnalysis();
        processor->snapshotReady.store (false);
    }

    void feed (const std::vector<Tone>& tones, int numSamples)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, numSamples);
        const double twoPi = 6.283185307179586;

        for (int i = 0; i < numSamples; ++i, ++sampleIndex)
        {
            double l = 0.0, r = 0.0;

            for (const auto& t : tones)
            {
                const double s = std::sin (twoPi * t.frequency * (double) sampleIndex / rate);
                l += t.left * s;
                r += t.right * s;
            }

            buffer.setSample (0, i, (float) l);
            buffer.setSample (1, i, (float) r);
        }

        processor->processBlock (buffer, midi);
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paint (g);
        return image;
    }

    static int brightness (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()); }

    long long sampleIndex = 0;
};
