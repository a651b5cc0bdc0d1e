#include "editor/PluginEditor.h"

#include <cmath>

// Most of the painting is still to come. Until then the window shows its bars and the logo.
// The matrix, side panel, meter and oscilloscope drawers are called where they belong.

void MORVANEAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    const auto width = getWidth();
    const auto height = getHeight();
    const auto top = topBarHeight;
    const auto bottom = bottomBarHeight;
    const juce::Colour darkGrey (0xff141414);

    g.setColour (darkGrey);

    if (top > 0)
        g.fillRect (0, 0, width, top);

    if (bottom > 0)
        g.fillRect (0, height - bottom, width, bottom);

    if (sidePanelVisible)
        g.fillRect (width - sidePanelWidth, top, sidePanelWidth, height - top - bottom);

    if (! miniSpectrumActive)
        drawMatrix (g);

    stepBandLabelFade();

    if (sidePanelVisible)
        drawSidePanelIconsAndLegend (g);

    if (sidePanelVisible)
        drawColourStrips (g);

    if (bottom > 0)
        drawOscilloscope (g);

    if (top > 0 && sidePanelVisible)
        drawSidePanelTopBarButtons (g);

    drawLevelMeters (g);

    if (top > 0)
    {
        const juce::Colour colourOne (colourOneRgb[0], colourOneRgb[1], colourOneRgb[2]);
        const juce::Colour colourTwo (colourTwoRgb[0], colourTwoRgb[1], colourTwoRgb[2]);
        const auto scale = fullscreenHotspotPressed ? 0.95f : 1.0f;
        const auto side = (int) (80.0f * scale);
        const auto offset = (80 - side) / 2;
        const juce::Rectangle<float> box ((float) (offset + 4), (float) (offset + 2), (float) side, (float) side);
        const auto disc = box.reduced (1.0f);

        g.setGradientFill (juce::ColourGradient (colourOne, box.getCentre(), colourTwo, disc.getTopLeft(), false));
        g.fillEllipse (disc);

        const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
        g.drawImageWithin (logoShadowImage, (int) box.getX(), (int) box.getY(), side, side, placement);
        g.setOpacity (perceivedBrightness (colourOne) < 0.6f ? 1.0f : 0.0f);
        g.drawImageWithin (logoImage, (int) box.getX(), (int) box.getY(), side, side, placement);
        g.setOpacity (1.0f);
    }

    if (sidePanelVisible)
        drawSliderValueText (g);
}

float MORVANEAudioProcessorEditor::frequencyForRow (float row, float rowCount) const
{
    return std::pow (10.0f, (1.0f - row / rowCount) * (logMaxFreq - logMinFreq) + logMinFreq);
}

float MORVANEAudioProcessorEditor::perceivedBrightness (juce::Colour colour)
{
    return (float) (0.2126 * (double) (colour.getRed() / 255.0f) + 0.7152 * (double) (colour.getGreen() / 255.0f)
                    + 0.0722 * (double) (colour.getBlue() / 255.0f));
}

void MORVANEAudioProcessorEditor::fillCentredRoundedRectangle (juce::Graphics& g, float centreX, float centreY,
                                                              float width, float height, float cornerSize)
{
    g.fillRoundedRectangle (centreX - 0.5f * width, centreY - 0.5f * height, width, height, cornerSize);
}

void MORVANEAudioProcessorEditor::fillCentredRectangle (juce::Graphics& g, float centreX, float centreY, float width,
                                                       float height)
{
    g.fillRect (centreX - 0.5f * width, centreY - 0.5f * height, width, height);
}
