#include "editor/PluginEditor.h"
#include "MeterMath.h"

#include <cmath>
#include <optional>
#include <tuple>

// The side panel's decoration around its controls: slider icons, the level legend (or the
// colour picker's hue and shade bars), colour strips by the colour buttons, the band-labels
// toggle, the tracking-band button and the value text of the slider under the pointer.

namespace
{
using editormath::lightGrey;
const juce::Colour buttonGrey { 0xff282828 };

void outlinedDisc (juce::Graphics& g, float centreX, float centreY, float diameter, bool filled)
{
    const juce::Rectangle<float> circle (centreX - diameter / 2.0f, centreY - diameter / 2.0f, diameter, diameter);
    g.drawEllipse (circle, 2.0f);

    if (filled)
        g.fillEllipse (circle);
}

bool holdsRgb (const std::vector<juce::uint8>& rgb) { return rgb.size() == 3; }

// A colour as two exact halves of a picture's key.
std::pair<float, float> keyHalves (juce::Colour colour)
{
    const auto argb = colour.getARGB();
    return { (float) (argb >> 16), (float) (argb & 0xffffu) };
}

// Draws `draw` through `picture`: drawn into it again when its area or key changed, then
// copied at whole pixels, which blends exactly as drawing in place would (one step of 255 at
// most where two of its shapes overlap at an antialiased edge). Under a scaling transform a
// copy would be blurred, so there the drawing happens in place.
template <typename Draw>
void drawThroughPicture (juce::Graphics& g, matrix::Picture& picture, juce::Rectangle<int> area,
                         const matrix::Picture::Key& key, Draw&& draw)
{
    if (area.isEmpty() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        draw (g);
        return;
    }

    if (! picture.holds (area, key))
    {
        picture.image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        picture.area = area;
        picture.key = key;
        juce::Graphics pictureGraphics (picture.image);
        pictureGraphics.setOrigin (-area.getPosition());
        draw (pictureGraphics);
    }

    g.setOpacity (1.0f);
    g.drawImageAt (picture.image, area.getX(), area.getY());
}
} // namespace

void MORVANEAudioProcessorEditor::drawSidePanelIcons (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto spw = sidePanelWidth;
    const auto cl = (float) (width - (spw * 3) / 8);
    const auto cr = (float) (width - spw / 8);
    const auto yb = (int) ((float) height - 12.0f - 90.0f);
    const auto ym = (float) ((topBarHeight + yb) / 2 - 3);
    const auto pi = juce::MathConstants<float>::pi;

    g.setColour (lightGrey);

    // Sun: brightness floor.
    outlinedDisc (g, cl, (float) yb, 12.0f, true);

    for (int j = 0; j < 8; ++j)
    {
        const auto angle = (float) j * pi / 4.0f;
        g.fillEllipse (cl + 11.0f * std::cos (angle) - 1.5f, (float) yb + 11.0f * std::sin (angle) - 1.5f, 3.0f, 3.0f);
    }

    // Half disc: dynamic range.
    outlinedDisc (g, cl, ym, 12.0f, false);
    {
        juce::Path half;
        half.startNewSubPath (cl, ym);
        half.addCentredArc (cl, ym, 6.0f, 6.0f, 0.0f, 3.0f * pi / 2.0f, 5.0f * pi / 2.0f, false);
        half.closeSubPath();
        g.fillPath (half);
    }

    // Arcs: input gain.
    {
        juce::Path arcs;
        const auto y = (float) height - 95.0f;
        const float radii[] = { 6.0f, 9.0f, 12.0f };
        const float drops[] = { 4.0f, 2.0f, 0.0f };

        for (int i = 0; i < 3; ++i)
            arcs.addCentredArc (cr, y + drops[i], radii[i], radii[i], 0.0f, 7.0f * pi / 4.0f, 9.0f * pi / 4.0f, true);

        g.strokePath (arcs, juce::PathStrokeType (2.0f));
    }

    // Knob: slope.
    outlinedDisc (g, cr, ym, 12.0f, true);
    g.fillRoundedRectangle (cr - 12.0f, ym - 1.2f, 24.0f, 2.4f, 1.2f);
}

void MORVANEAudioProcessorEditor::drawSidePanelIconsAndLegend (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto top = topBarHeight;
    const auto spw = sidePanelWidth;

    // The icons only move with the window's geometry, and drawing their outlines and dots
    // costs more than the whole matrix, so they are drawn once into a picture that each paint
    // copies. Whole-pixel offsets keep the copy identical to drawing them in place.
    const auto yb = (int) ((float) height - 12.0f - 90.0f);
    const auto ym = (top + yb) / 2 - 3;
    const auto iconTop = juce::jmin (ym, yb, height - 95) - 16;
    const auto iconBottom = juce::jmax (ym, yb, height - 95) + 16;
    const auto iconLeft = width - (spw * 3) / 8 - 16;
    const juce::Rectangle<int> iconArea (iconLeft, iconTop, juce::jmax (0, width - iconLeft), iconBottom - iconTop);
    const auto iconKey = std::make_tuple (width, height, top, spw);

    if (iconArea.getWidth() > 0 && iconArea.getHeight() > 0 && (! sidePanelIconImage.isValid() || iconKey != sidePanelIconKey))
    {
        sidePanelIconImage = juce::Image (juce::Image::ARGB, iconArea.getWidth(), iconArea.getHeight(), true);
        juce::Graphics cache (sidePanelIconImage);
        cache.setOrigin (-iconArea.getPosition());
        drawSidePanelIcons (cache);
        sidePanelIconKey = iconKey;
    }

    // Only the boxes around the four icons are copied: blending transparent pixels costs too.
    if (sidePanelIconImage.isValid())
    {
        const auto cl = width - (spw * 3) / 8;
        const auto cr = width - spw / 8;
        const juce::Rectangle<int> boxes[] = {
            { cl - 15, yb - 15, 30, 30 },            // sun and its rays
            { cl - 8, ym - 8, 16, 16 },              // half disc
            { cr - 14, ym - 8, 28, 16 },             // knob and its bar
            { cr - 11, height - 95 - 14, 22, 19 },   // arcs
        };

        g.setOpacity (1.0f);

        for (auto box : boxes)
        {
            box = box.getIntersection (iconArea);

            if (! box.isEmpty())
                g.drawImage (sidePanelIconImage, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                             box.getX() - iconArea.getX(), box.getY() - iconArea.getY(), box.getWidth(),
                             box.getHeight());
        }
    }

    // Legend, or the colour picker's bars in its place.
    const auto lx = (float) (width - (spw * 5) / 8 - 6);
    const auto ly = (float) (top + 4);
    const auto lh = (float) height - 12.0f - 12.0f - 6.0f - ly - 90.0f;

    if (! colourPickerOpen)
    {
        if (! holdsRgb (colourOneRgb) || ! holdsRgb (colourTwoRgb))
            return;

        if (! gradientImagesBuilt)
            rebuildGradientImages();

        // Narrowed to its rows, the cap's coverage table is a few rows high instead of the
        // window's height; the pixels are the same.
        g.setColour (editormath::opaqueColour (colourOneRgb));
        meters::drawWithinRows (g, meters::rowAbove (ly - 4.0f), meters::rowBelow (ly + 4.0f),
                                [&] { g.fillRoundedRectangle (lx - 1.0f, ly - 4.0f, 14.0f, 8.0f, 4.0f); });
        g.setColour (juce::Colours::black);
        g.fillRect (lx - 1.0f, ly, 14.0f, 4.0f);

        if (levelLegendImage.isValid())
            g.drawImageAt (levelLegendImage, (int) (lx - 1.0f), (int) ly);

        gradientImagesBuilt = true;
        return;
    }

    const auto barBottom = ly + lh + 7.0f;
    g.setGradientFill (matrix::hueBarGradient (lx, (float) top, barBottom));
    g.fillRoundedRectangle (lx - 1.0f, (float) top, 14.0f, lh + 7.0f, 4.0f);

    auto position = 0.0f;

    if (selectedColourButton == &colourOneButton)
        position = (float) readDouble ("lastSliderPositionColorOne");
    else if (selectedColourButton == &colourTwoButton)
        position = (float) readDouble ("lastSliderPositionColorTwo");

    const auto hue = matrix::getGradientColourAt (matrix::hueScale(), position);
    juce::ColourGradient shades (juce::Colours::white, lx, (float) top, juce::Colours::black, lx, barBottom, false);
    shades.addColour (0.5, hue);
    g.setGradientFill (shades);
    g.fillRoundedRectangle (lx - 8.0f, (float) top, 4.0f, lh + 7.0f, 4.0f);
    g.fillRoundedRectangle (lx + 16.0f, (float) top, 4.0f, lh + 7.0f, 4.0f);
}

void MORVANEAudioProcessorEditor::drawColourStrips (juce::Graphics& g)
{
    if (! holdsRgb (colourOneRgb) || ! holdsRgb (colourTwoRgb))
        return;

    const auto one = colourOneButton.getBounds().toFloat();
    const auto two = colourTwoButton.getBounds().toFloat();
    const std::pair<juce::Rectangle<float>, juce::Colour> strips[] = {
        { { one.getX(), one.getBottom() + 2.0f, one.getWidth(), 4.0f }, editormath::opaqueColour (colourOneRgb) },
        { { two.getX(), two.getY() - 6.0f, two.getWidth(), 4.0f }, editormath::opaqueColour (colourTwoRgb) },
    };

    for (size_t i = 0; i < 2; ++i)
    {
        const auto area = strips[i].first;
        const auto colour = strips[i].second;
        const auto [colourHigh, colourLow] = keyHalves (colour);
        drawThroughPicture (g, colourStripPictures[i], area.getSmallestIntegerContainer(),
                            { area.getX(), area.getY(), area.getWidth(), colourHigh, colourLow },
                            [&] (juce::Graphics& sg)
                            {
                                sg.setColour (colour);
                                sg.fillRoundedRectangle (area, 2.0f);
                            });
    }

    g.setColour (strips[1].second);
}

void MORVANEAudioProcessorEditor::drawSidePanelTopBarButtons (juce::Graphics& g)
{
    // Band-labels toggle above the strip column.
    const auto stripX = getWidth() - (sidePanelWidth * 7) / 8 + 4;
    bandLabelsToggleBounds = { stripX - 8, 67, 16, 16 };
    const auto diameter = bandLabelsTogglePressed ? 10.8f : 12.0f;
    drawThroughPicture (g, bandLabelsTogglePicture, bandLabelsToggleBounds, { (float) stripX, diameter },
                        [&] (juce::Graphics& tg)
                        {
                            tg.setColour (lightGrey);
                            outlinedDisc (tg, (float) stripX, 75.0f, diameter, true);
                        });

    // Tracking-band button right of the first colour button.
    const auto anchor = colourOneButton.getBounds().toFloat();
    const auto k = trackingBandButtonPressed ? 0.9f : 1.0f;
    const auto bw = 52.0f * k;
    const auto bh = k * anchor.getHeight();
    const auto bx = anchor.getRight() + 12.0f + (52.0f - bw) / 2.0f;
    const auto by = anchor.getY() + (anchor.getHeight() - bh) / 2.0f;
    const auto fill = buttonGrey.withAlpha (matrix::clampToUnit (juce::jmax (trackingBandButtonAlpha, hoverBandAlpha)));
    trackingBandButtonAlpha = matrix::stepTrackingButtonAlpha (trackingBandButtonAlpha, trackingBandLocked);

    const auto cx = bx + bw / 2.0f;
    const auto icon = holdsRgb (colourOneRgb) ? editormath::opaqueColour (colourOneRgb) : juce::Colours::transparentBlack;
    const auto [fillHigh, fillLow] = keyHalves (fill);
    const auto [iconHigh, iconLow] = keyHalves (icon);
    const auto area = juce::Rectangle<float> (cx - 26.0f, by, 52.0f, bh).getUnion ({ bx, by, bw, bh });

    drawThroughPicture (g, trackingButtonPicture, area.getSmallestIntegerContainer().expanded (1),
                        { bx, by, bw, bh, k, fillHigh, fillLow, iconHigh, iconLow },
                        [&] (juce::Graphics& bg)
                        {
                            // A transparent fill would leave every pixel as it was.
                            if (! fill.isTransparent())
                            {
                                bg.setColour (fill);
                                bg.fillRoundedRectangle (bx, by, bw, bh, 4.0f);
                            }

                            bg.setColour (juce::Colours::white);
                            bg.drawRect (cx - 11.0f * k, by + 3.0f * k, 22.0f * k, bh - 6.0f * k, 1.0f);
                            bg.fillRect (cx + 16.0f * k, by + 6.5f * k, 5.0f * k, k);
                            bg.fillRect (cx - 21.0f * k, by + 6.5f * k, 5.0f * k, k);

                            if (! icon.isTransparent())
                            {
                                bg.setColour (icon);
                                bg.fillRect (cx - 8.0f * k, by + 6.0f * k, 16.0f * k, bh - 12.0f * k);
                            }
                        });
}

void MORVANEAudioProcessorEditor::drawSliderValueText (juce::Graphics& g)
{
    auto dB = [] (const juce::String& value) { return value + "dB"; };
    const auto sliderText = [&]() -> std::optional<juce::String>
    {
        if (inputGainSlider.isMouseOverOrDragging())
            return dB (juce::String (inputGainSlider.getValue()));
        if (slopeWeightSlider.isMouseOverOrDragging())
            return dB (juce::String (slopeWeightSlider.getValue()));
        if (brightnessFloorSlider.isMouseOverOrDragging())
            return juce::String (brightnessFloorValue, 2);
        if (dynamicRangeSlider.isMouseOverOrDragging())
            return dB (juce::String (matrix::truncateToInt (20.0f * std::log10 (2.0f * dynamicRangeValue) - 6.0f)));

        for (auto* slider : { &numRowsSlider, &alphaDecaySlider, &numColumnsSlider, &oscWindowSlider })
            if (slider->isMouseOverOrDragging())
                return juce::String (slider->getValue());

        if (legendHovered)
        {
            const auto height = (float) getHeight();
            const auto pointerY = (float) (int) juce::jlimit (0.0f, height, (float) pointerInEditor().y);
            return dB (juce::String (matrix::legendDecibels (pointerY, (float) (topBarHeight + 4), height - 120.0f)));
        }

        return std::nullopt;
    }();

    if (sliderText.has_value())
        sliderValueText = *sliderText;

    // Each paint draws with the alpha it found and leaves the stepped one for the next.
    const auto drawAlpha = matrix::clampToUnit (sliderValueAlpha);
    matrix::ValueTextFade fade { sliderValueAlpha, sliderValueHoldTicks, sliderValueFadingIn };
    const auto drawn = fade.step (sliderText.has_value());
    sliderValueAlpha = fade.alpha;
    sliderValueHoldTicks = fade.holdTicks;
    sliderValueFadingIn = fade.fadingIn;

    if (! drawn)
        return;

    const auto spw = sidePanelWidth;
    textImages.drawText (g, sliderValueText, makeEditorFont (15.0f, true), juce::Colours::white.withAlpha (drawAlpha),
                         juce::Rectangle<int> ((int) ((float) (getWidth() - (spw * 3) / 8) - 15.0f), 86, 55, 20),
                         juce::Justification::centredRight, true);
}
