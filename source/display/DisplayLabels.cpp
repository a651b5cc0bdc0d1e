#include "editor/PluginEditor.h"
#include "DisplayMath.h"

// Frequency and left/centre/right labels and the two grid overlays. The drawers read the
// toggles and current alphas from the parameters, which the timer's fade step keeps written,
// so a restored project shows each overlay exactly as it was left.

namespace
{
const juce::Colour gridColour (20, 20, 20);
}

void MORVANEAudioProcessorEditor::drawFrequencyLabels (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto alpha = (float) readDouble ("currentFrequencyLabelsAlpha");

    if (! display::overlayDrawn (readBool ("frequencyLabels"), alpha))
        return;

    const auto colour = juce::Colours::white.withAlpha (display::clampToUnit (alpha));
    const auto displayHeight = area.getHeight() - bottomBarHeight - topBarHeight;
    // Measured once per range, with the texts: measuring a string costs the framework
    // allocations that a paint should not make.
    const auto& labels = frequencyLabelTexts.get ({ logMinFreq, logMaxFreq }, [&]
    {
        std::vector<std::pair<juce::String, int>> made;

        for (int i = 0; i < 10; ++i)
        {
            const auto text = display::frequencyLabelText (logMinFreq, logMaxFreq, i);
            made.emplace_back (text, display::frequencyLabelBoxWidth (labelFont.getStringWidthFloat (text)));
        }

        return made;
    });

    // Fully shown, as they are nearly always, the labels are copied from the text cache. While
    // they fade they are drawn in place: a copied picture at an alpha of a step or two leaves no
    // pixel, where a label at the end of its fade must still show.
    const auto copied = colour.getAlpha() == 255;
    g.setColour (colour);
    g.setFont (labelFont);

    for (int i = 0; i < 10; ++i)
    {
        const auto& [text, boxWidth] = labels[(size_t) i];
        const juce::Rectangle<int> box (area.getX() + 6, display::frequencyLabelY (topBarHeight, displayHeight, i),
                                        boxWidth, 1);

        if (copied)
            textImages.drawText (g, text, labelFont, colour, box, juce::Justification::centredLeft);
        else
            g.drawText (text, box, juce::Justification::centredLeft, true);
    }
}

void MORVANEAudioProcessorEditor::drawLcrLabels (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The labels need room: below the threshold they fade out whatever their target is, and
    // fade back in once the window is tall enough again.
    const auto fits = getHeight() - bottomBarHeight >= display::lcrMinimumHeight;

    if ((lcrEnabled != 0) != fits)
    {
        lcrEnabled = fits ? 1 : 0;
        lcrLabelsFading = true;
    }

    const auto alpha = (float) readDouble ("currentLCRLabelsAlpha");

    if (! display::overlayDrawn (readBool ("lcrLabels"), alpha) || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const auto colour = juce::Colours::white.withAlpha (display::clampToUnit (alpha));
    const auto drawnWidth = area.getWidth() - (sidePanelVisible ? sidePanelWidth : 0);
    const auto y = area.getHeight() - bottomBarHeight;

    g.setColour (colour);
    g.setFont (labelFont);

    for (const auto& label : display::lcrLabelBoxes (drawnWidth))
        g.drawText (label.text, label.x, y, 20, 20, juce::Justification::centred, true);
}

void MORVANEAudioProcessorEditor::drawHorizontalGridLines (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    g.setColour (gridColour.withAlpha (display::clampToUnit ((float) readDouble ("currentGridLinesAlpha"))));

    const auto right = (float) (area.getWidth() - (sidePanelVisible ? sidePanelWidth : 0));

    for (auto y : display::horizontalGridRows (topBarHeight, area.getHeight() - bottomBarHeight - topBarHeight))
        g.drawLine (0.0f, y, right, y, gridLineThickness);
}

void MORVANEAudioProcessorEditor::drawVerticalGridLines (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    g.setColour (gridColour.withAlpha (display::clampToUnit ((float) readDouble ("currentGridLinesAlpha"))));

    const auto bottomY = (float) (area.getHeight() - bottomBarHeight);

    for (auto x : display::verticalGridColumns (area.getWidth() - (sidePanelVisible ? sidePanelWidth : 0)))
        g.drawLine (x, (float) topBarHeight, x, bottomY, gridLineThickness);
}
