#pragma once

#include "EditorTestSupport.h"
#include "ToneFeed.h"

#include <vector>

// An editor over a prepared processor whose window is painted into an image: tests feed the
// processor tones, run analysis passes as the timer does, and read pixels of what paint drew.
class DisplayTest : public EditorTest
{
protected:
    static constexpr double rate = 48000.0;

    struct Tone
    {
        double frequency = 1000.0;
        double left = 0.5, right = 0.5;
    };

    void SetUp() override
    {
        processor->prepareToPlay (rate, 512);
        openEditor();
        editor->setSize (714, 595);
    }

    // Feeds the tones until the capture has a whole window of them, then runs `passes`
    // analysis passes, each on a fresh snapshot.
    void analyse (const std::vector<Tone>& tones, int passes = 1)
    {
        feed (tones, 16384);

        for (int pass = 0; pass < passes; ++pass)
        {
            processor->snapshotReady.store (false);

            for (int block = 0; block < 1000 && ! processor->snapshotReady.load(); ++block)
                feed (tones, 32);

            ASSERT_TRUE (processor->snapshotReady.load());
            processor->audioFlowing.store (true);
            editor->updateAnalysis();
            processor->snapshotReady.store (false);
        }
    }

    void feed (const std::vector<Tone>& tones, int numSamples)
    {
        feedTones (*processor, tones, numSamples, rate, sampleIndex);
    }

    // paint alone, without the child controls, as the host would see it under them.
    juce::Image render()
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paint (g);
        return image;
    }

    // Labels and grids off and fully faded, so only the spectrum and the bars are drawn.
    void hideOverlays()
    {
        setParameter ("frequencyLabels", false);
        setParameter ("currentFrequencyLabelsAlpha", 0.0);
        setParameter ("lcrLabels", false);
        setParameter ("currentLCRLabelsAlpha", 0.0);
        setParameter ("gridLines", false);
        setParameter ("currentGridLinesAlpha", 0.0);
    }

    static int brightness (const juce::Image& image, int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
    }

    // Pixels brighter than `threshold` inside `area`.
    static std::vector<juce::Point<int>> litPixels (const juce::Image& image, juce::Rectangle<int> area,
                                                    int threshold = 0)
    {
        std::vector<juce::Point<int>> lit;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (brightness (image, x, y) > threshold)
                    lit.push_back ({ x, y });

        return lit;
    }

    juce::Rectangle<int> displayArea() const
    {
        return { 0, editor->topBarHeight, editor->getWidth(),
                 editor->getHeight() - editor->topBarHeight - editor->bottomBarHeight };
    }

    long long sampleIndex = 0;
};
