#pragma once

#include "DisplayTestSupport.h"

// The window in the matrix view, fed tones and painted as the display tests do, with the
// frequency labels (drawn over the matrix's left columns) hidden.
class MatrixEditorTest : public DisplayTest
{
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        editor->miniSpectrumActive = false;
        editor->widthModeEnabled = false;
        setParameter ("frequencyLabels", false);
        setParameter ("currentFrequencyLabelsAlpha", 0.0f);
    }

    void showSidePanel()
    {
        editor->sidePanelVisible = true;
        editor->resized();
    }

    // The matrix alone, without the rest of the window's per-paint animations.
    juce::Image renderMatrix()
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->drawMatrix (g);
        return image;
    }

    using DisplayTest::brightness;
    static int brightness (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()); }
};
