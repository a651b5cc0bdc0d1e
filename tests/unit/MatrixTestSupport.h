#pragma once

#include "EditorTestSupport.h"
#include "support/ProcessorHarness.h"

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

        // The frequency labels are drawn over the matrix's left columns.
        setParameter ("frequencyLabels", false);
        setParameter ("currentFrequencyLabelsAlpha", 0.0f);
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
        harness::StereoSignal signal;
        signal.left.assign ((size_t) numSamples, 0.0f);
        signal.right.assign ((size_t) numSamples, 0.0f);

        for (const auto& t : tones)
        {
            const auto step = 6.283185307179586 * t.frequency / rate;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto s = std::sin (step * (double) (sampleIndex + i));
                signal.left[(size_t) i] += (float) (t.left * s);
                signal.right[(size_t) i] += (float) (t.right * s);
            }
        }

        sampleIndex += numSamples;
        harness::process (*processor, signal, { numSamples });
    }

    // The matrix alone, without the rest of the window's per-paint animations.
    juce::Image renderMatrix()
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->drawMatrix (g);
        return image;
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
