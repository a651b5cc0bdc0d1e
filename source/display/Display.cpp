/*
 * Paints the editor window and advances its animations. paint draws every layer back to front.
 * Several draw methods also step a fade kept in editor fields each time they run: the hover band,
 * the signal fade, the bottom-bar edge, the level-text icons and the mini-spectrum cells, so each
 * paint is one animation step. Where drawsInPlace holds, parts are drawn straight into the target.
 * Otherwise the title, headphone indicator, logo, eye strokes and bar gradients come from kept
 * pictures or row runs looked up by a key of their inputs, and both paths leave g holding the same
 * colour or fill.
 */
#include "editor/PluginEditor.h"
#include "DisplayMath.h"

#include <cmath>

namespace
{
const juce::Colour darkGrey (0xff141414);
const juce::Colour bandGrey (0xff282828);
using editormath::lightGrey;
const juce::Colour edgeGrey (0xffa0a0a0);
const juce::Colour transparentBlack (0x00000000);

// A NaN or infinite level or coordinate from a spectrum point counts as 0, so no fill gets a
// non-finite rectangle.
float finiteOrZero (float value) { return std::isfinite (value) ? value : 0.0f; }

// Takes the first three bytes as red, green and blue; the vector must hold at least three.
juce::Colour colourFromRgb (const std::vector<juce::uint8>& rgb) { return juce::Colour (rgb[0], rgb[1], rgb[2]); }

// Which pixels an image shares, so a picture made from it notices when it is replaced.
const void* pixelsOf (const juce::Image& image)
{
    // An invalid image yields nullptr, so any two invalid images give the same key.
    return image.isValid() ? static_cast<const void*> (&*image.getPixelData()) : nullptr;
}
} // namespace

// The whole window in one pass, back to front. The order matters: the matrix and bars lie
// under the labels, the top-bar background covers whatever reached into the top bar, and the
// meters, logo and icons lie on top of it.
void MORVANEAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto top = topBarHeight;
    const auto bottom = bottomBarHeight;
    // The spectrum area ends where the side panel starts when the panel is shown.
    const auto displayWidth = sidePanelVisible ? width - sidePanelWidth : width;
    // The colour strip sits 7/8 of the panel width in from the right edge, plus 4 px: a 714 px
    // window with a 160 px panel puts it at 714 - 140 + 4 = 578.
    const auto stripX = width - (sidePanelWidth * 7) / 8 + 4;

    // The top bar's background covers its rows opaquely later in this paint, so only the rows
    // below it need clearing. Under a scaling transform its last row may be covered only in
    // part, and a clip reaching past the window's sides is not covered at all: clear all there.
    const auto clip = g.getClipBounds();

    if (top > 0 && ! drawsInPlace (g) && clip.getX() >= 0 && clip.getRight() <= width && clip.getY() >= 0)
    {
        // The saved state puts g's colour back after the black fill.
        const juce::Graphics::ScopedSaveState state (g);
        g.setColour (juce::Colours::black);
        g.fillRect (clip.withTop (juce::jmax (clip.getY(), top)));
    }
    else
    {
        g.fillAll (juce::Colours::black);
    }

    // The band is drawn first, so the grid, matrix and points lie over it.
    drawTrackingBandHighlight (g, displayWidth);

    // Grid lines are drawn only in the mini-spectrum view, and only when display::gridPainted
    // accepts the stored flag with its current fade alpha.
    if (miniSpectrumActive && display::gridPainted (readBool ("gridLines"), (float) readDouble ("currentGridLinesAlpha")))
    {
        drawVerticalGridLines (g, getLocalBounds());
        drawHorizontalGridLines (g, getLocalBounds());
    }

    if (! miniSpectrumActive)
        drawMatrix (g);

    stepBandLabelFade();
    drawSpectrumPoints (g, displayWidth, stripX);

    if (top != 0)
        drawBarShadows (g);

    drawFrequencyLabels (g, getLocalBounds());
    drawLcrLabels (g, getLocalBounds().reduced (10));

    if (sidePanelVisible)
        drawSidePanelIconsAndLegend (g);

    drawTopBarBackground (g);

    if (sidePanelVisible)
        drawColourStrips (g);

    if (bottom != 0)
        drawOscilloscope (g);

    // Run before the title, so versionShown matches where the controls stand in this paint.
    updateVersionRoom();

    if (top != 0)
    {
        drawTitleAndVersion (g);

        if (miniSpectrumActive)
            drawMiniSpectrumBox (g, displayWidth);

        if (sidePanelVisible)
            drawSidePanelTopBarButtons (g);

        drawHeadphoneIndicator (g);
    }

    // The meters are drawn with or without a top bar, over the top-bar background.
    drawLevelMeters (g);

    if (top != 0)
        drawLogo (g);

    drawBottomBarEdge (g, displayWidth);

    if (sidePanelVisible)
        drawSliderValueText (g);

    drawLevelTextToggleIcons (g);
}

//==============================================================================
void MORVANEAudioProcessorEditor::drawTrackingBandHighlight (juce::Graphics& g, int displayWidth)
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The pointer and Shift are read from the desktop, so the band follows Shift even between
    // mouse events; the tick's reading serves, and the pointer is read only when it can matter.
    bool wanted = false;

    // The pointer is read only while tracking with the band locked or Shift held. It is clamped to
    // the window, and the band is wanted only when the pointer lies over neither bar.
    if (trackingActive && (trackingBandLocked || desktopShiftDown()))
    {
        const auto mouse = desktopPointer();
        const auto mx = display::toClampedInt ((float) (mouse.x - getScreenX()), 0, width);
        const auto my = display::toClampedInt ((float) (mouse.y - getScreenY()), 0, height);

        wanted = ! display::pointerOverTopBar (mx, my, width, topBarHeight, sidePanelVisible, sidePanelWidth)
                 && ! display::pointerOverBottomBar (mx, my, width, height, bottomBarHeight, sidePanelVisible,
                                                     sidePanelWidth);
    }

    // The band is drawn in the mini-spectrum view while it is wanted or while its alpha is still
    // fading.
    if (miniSpectrumActive && (wanted || hoverBandAlpha != 0.0f))
    {
        const auto band = display::trackingBandRows (trackingBandFirstRow, trackingBandLastRow, height, topBarHeight,
                                                     bottomBarHeight);
        const auto bandColour = darkGrey.withAlpha (display::clampToUnit (hoverBandAlpha));

        // The first 80 px fade from transparent into the band colour; the rest of the display
        // width is filled solidly.
        g.setGradientFill (juce::ColourGradient (transparentBlack, 0.0f, 0.0f, bandColour, 80.0f, 0.0f, false));
        g.fillRect (0, band.y, 80, band.height);
        g.setColour (bandColour);
        g.fillRect (80, band.y, juce::jmax (0, displayWidth - 80), band.height);
    }

    // The alpha steps on every paint, even when nothing was drawn, so the fade out continues after
    // the pointer leaves.
    hoverBandAlpha = display::stepHoverBandAlpha (hoverBandAlpha, wanted);
}

float MORVANEAudioProcessorEditor::readoutRowPosition() const
{
    // The mark follows the tracked row, halved (row 7 gives 3.5), unless frozen; while frozen,
    // only a pin not taken during the freeze keeps it there. Otherwise it follows the cursor, and
    // drawSpectrumPoints marks the point whose running offset equals this value exactly.
    if (trackingActive && (! frozen || (readoutPinned && ! pinnedWhileFrozen)))
        return (float) readoutRow * 0.5f;

    return (float) cursorY.load();
}

void MORVANEAudioProcessorEditor::drawSpectrumPoints (juce::Graphics& g, int displayWidth, int stripX)
{
    // Each point takes 1 / rowsPerPixel px of height, stacked down from the top bar: at 2 rows per
    // pixel, point 10 lies 5 px below it.
    const auto rowHeight = 1.0f / (float) rowsPerPixel;
    const auto markRow = readoutRowPosition();
    const auto present = display::signalPresent (audioProcessor.runningPeakLeftDb.load (std::memory_order_relaxed),
                                                 audioProcessor.runningPeakRightDb.load (std::memory_order_relaxed),
                                                 inputGainSlider.getValue());
    // The fade is a copy, stepped once per point and written back at the end.
    display::SignalFade fade { signalFade, signalFadeCount, (float) signalFadeLength };

    // A fill in a colour of alpha 0 leaves every pixel as it was, and setting the colour g
    // already holds changes nothing: both are skipped. g ends up holding the colour it would
    // have held had every point set its own.
    auto held = juce::Colours::transparentBlack;
    auto holding = false;
    auto wanted = held;

    // Records the colour last asked for, returns false at alpha 0 so the fill is skipped, and
    // calls setColour only when the colour differs from the one g holds.
    auto use = [&] (juce::Colour colour)
    {
        wanted = colour;

        if (colour.getAlpha() == 0)
            return false;

        if (! holding || held != colour)
        {
            g.setColour (colour);
            held = colour;
            holding = true;
        }

        return true;
    };

    if (! miniSpectrumActive)
    {
        // Nothing is drawn outside the mini-spectrum view; the fade still steps once a point.
        for (size_t i = 0; i < spectrumPoints.size(); ++i)
            fade.step (present);

        // g is left holding the last point's colour, as the drawing branch would leave it.
        if (! spectrumPoints.empty())
            use (spectrumPoints.back().colour);
    }
    else
    {
        float s = 0.0f;

        for (const auto& p : spectrumPoints)
        {
            const auto y = (float) topBarHeight + s;
            const auto level = finiteOrZero (p.level);
            const auto xStart = finiteOrZero (p.xStart);
            const auto xEnd = finiteOrZero (p.xEnd);
            // The bar's half width depends on the maximum width setting and the level; the strip
            // copy's half width depends on the level alone.
            const auto w = display::barHalfWidth (maxWidthPixelValue, level);
            const auto sw = display::stripCopyHalfWidth (level);

            if (use (p.colour))
            {
                const auto bar = display::barSpan (w, xStart, sidePanelVisible, displayWidth);
                g.fillRect (bar.left, y, bar.width, rowHeight);

                // With the side panel shown, each point also draws a centred copy on the colour
                // strip.
                if (sidePanelVisible)
                    g.fillRect ((float) stripX - sw, y, 2.0f * sw, rowHeight);
            }

            fade.step (present);

            // At the readout row up to three small marks are drawn: right of the bar, left of it
            // and, with the panel shown, beside the strip copy. Each alpha is readoutAlpha times
            // the signal fade (0.8 x 0.5 = 0.4), scaled by that mark's factor for its position and
            // clamped to 0..1.
            if (s == markRow)
            {
                const auto fadeAlpha = readoutAlpha * fade.value;

                if (use (lightGrey.withAlpha (display::clampToUnit (display::rightMarkFactor (xEnd, displayWidth) * fadeAlpha))))
                    g.fillRect (xEnd + 6.0f + display::rightMarkOffset (w, xEnd, sidePanelVisible, displayWidth), y,
                                5.0f, 1.0f);

                if (use (lightGrey.withAlpha (display::clampToUnit (display::leftMarkFactor (xStart, displayWidth) * fadeAlpha))))
                    g.fillRect (xStart - 9.0f - w, y, 5.0f, 1.0f);

                if (sidePanelVisible && use (lightGrey.withAlpha (display::clampToUnit (fadeAlpha))))
                {
                    g.fillRect ((float) stripX - sw - 5.0f, y, 2.0f, 1.0f);

                    // The right strip mark is left out while the colour picker is open.
                    if (! colourPickerOpen)
                        g.fillRect ((float) stripX + sw + 3.0f, y, 2.0f, 1.0f);
                }
            }

            s += rowHeight;
        }
    }

    // When the last colour asked for was skipped at alpha 0, g is set to it here, so g ends with
    // the last colour asked for.
    if (wanted != held && ! spectrumPoints.empty())
        g.setColour (wanted);

    // The stepped fade is stored for the next paint.
    signalFade = fade.value;
    signalFadeCount = fade.count;
}

void MORVANEAudioProcessorEditor::drawBarShadows (juce::Graphics& g)
{
    const auto top = topBarHeight;
    const auto bottomEdge = getHeight() - bottomBarHeight;
    const auto right = sidePanelVisible ? getWidth() - sidePanelWidth + 34 : getWidth();
    // Two 10 px shadows: black at the top bar's lower edge fading to transparent 10 px down, and
    // black at the bottom bar's upper edge fading to transparent 10 px up. With the side panel
    // shown they reach 34 px past its left edge.
    const juce::ColourGradient upper (transparentBlack, 0.0f, (float) top + 10.0f, juce::Colours::black, 0.0f,
                                      (float) top, false);
    const juce::ColourGradient lower (transparentBlack, 0.0f, (float) bottomEdge - 10.0f, juce::Colours::black, 0.0f,
                                      (float) bottomEdge, false);

    if (drawsInPlace (g))
    {
        g.setGradientFill (upper);
        g.fillRect (0.0f, (float) top, (float) right, 10.0f);
        g.setGradientFill (lower);
        g.fillRect (0.0f, (float) bottomEdge - 10.0f, (float) right, 10.0f);
        return;
    }

    // Otherwise the rows of both gradients are kept as runs keyed by the two edges and filled
    // across 0..right; the lower gradient is then set so g holds what the in-place path leaves.
    const auto& runs = barShadowRuns.get ({ top, bottomEdge }, [&]
    {
        auto both = display::gradientRowRuns (upper, top, top + 10);
        const auto lowerRuns = display::gradientRowRuns (lower, bottomEdge - 10, bottomEdge);
        both.insert (both.end(), lowerRuns.begin(), lowerRuns.end());
        return both;
    });

    display::fillRowRuns (g, runs, 0, right);
    g.setGradientFill (lower);
}

void MORVANEAudioProcessorEditor::drawTopBarBackground (juce::Graphics& g)
{
    const auto top = topBarHeight;

    if (top > 0)
    {
        // The gradient runs from bandGrey at the top to black 40 px above the bar's lower edge: a
        // 90 px bar is black from row 50 down.
        const juce::ColourGradient gradient (bandGrey, 0.0f, 0.0f, juce::Colours::black, 0.0f, (float) (top - 40), false);

        if (drawsInPlace (g))
        {
            g.setGradientFill (gradient);
            g.fillRect (0, 0, getWidth(), top);
        }
        else
        {
            // The row runs are kept per bar height.
            display::fillRowRuns (g, topBarRuns.get (top, [&] { return display::gradientRowRuns (gradient, 0, top); }), 0,
                                  getWidth());
            g.setGradientFill (gradient);
        }
    }

    // Opacity goes back to full for the layers drawn after this one.
    g.setOpacity (1.0f);
}

void MORVANEAudioProcessorEditor::updateVersionRoom()
{
    const juce::Component* probe = nullptr;

    // The first visible of the minimum-frequency box, buffer speed box and mono button decides;
    // with none visible, versionShown stays as it was.
    if (minFreqTextBox.isVisible())
        probe = &minFreqTextBox;
    else if (bufferSpeedTextBox.isVisible())
        probe = &bufferSpeedTextBox;
    else if (monoModeButton.isVisible())
        probe = &monoModeButton;

    if (probe != nullptr)
        versionShown = probe->getX() >= editormath::versionRoomX;
}

void MORVANEAudioProcessorEditor::drawTitleAndVersion (juce::Graphics& g)
{
    const auto colourOne = colourFromRgb (colourOneRgb);
    const auto colourTwo = colourFromRgb (colourTwoRgb);

    // The dot and both texts, drawn with their top left at `origin` of the target.
    auto drawTitle = [&] (juce::Graphics& target, juce::Point<int> origin)
    {
        // Every coordinate is shifted by -origin, so origin (0, 0) draws into the window and (85,
        // 0) draws into a picture whose top left lies at that window point.
        const auto dx = (float) -origin.x, dy = (float) -origin.y;

        if (versionShown)
        {
            // The dot's gradient runs from colourOne to colourTwo across its 6 px.
            target.setGradientFill (juce::ColourGradient (colourOne, 176.0f + dx, 18.0f + dy, colourTwo, 182.0f + dx,
                                                          24.0f + dy, false));
            target.fillEllipse (176.0f + dx, 18.0f + dy, 6.0f, 6.0f);
        }

        target.setColour (juce::Colours::white);
        target.setFont (labelFont);
        target.drawText ("MOR-VANE", 95 - origin.x, 10 - origin.y, 120, 20, juce::Justification::centredLeft, true);

        if (versionShown)
            target.drawText ("v" + juce::String (1.51), 194 - origin.x, 10 - origin.y, 80, 20,
                             juce::Justification::centredLeft, true);
    };

    if (drawsInPlace (g))
    {
        drawTitle (g, {});
        return;
    }

    // Room all round the two text boxes (95..274 across, 10..30 down) for the glyphs; the
    // picture keeps only what they reached.
    const juce::Rectangle<int> area (85, 0, 200, 40);
    // The picture is rendered at 200 x 40, trimmed to the pixels drawn and placed where they sat;
    // its key holds both colours and versionShown.
    const auto& title = titlePicture.get ({ colourOne.getARGB(), colourTwo.getARGB(), versionShown }, [&]
    {
        return display::trimmed (display::renderPicture (juce::Image::ARGB, area.getWidth(), area.getHeight(),
                                                         [&] (juce::Graphics& pg) { drawTitle (pg, area.getPosition()); }),
                                 area.getPosition());
    });

    display::drawPicture (g, title.image, title.position.x, title.position.y, juce::FillType (juce::Colours::white));
    // The font is set so g leaves this method as drawTitle leaves it.
    g.setFont (labelFont);
}

void MORVANEAudioProcessorEditor::drawMiniSpectrumBox (juce::Graphics& g, int displayWidth)
{
    // The box's geometry follows the leftmost top-bar control, and the box shrinks to 0.95 while
    // pressed.
    updateMiniSpectrumBox();

    const auto scale = miniSpectrumPressed ? 0.95f : 1.0f;
    const auto box = display::miniBoxGeometry (miniSpectrumWidth, getLeftmostTopBarControlX(), getWidth(), getHeight(),
                                               scale, miniSpectrumPressed);
    const auto columns = box.columns;

    // A new width keeps the cells that still exist; new ones start dark.
    miniCellLevels.resize ((size_t) display::miniBoxRows);
    miniCellColours.resize ((size_t) display::miniBoxRows);

    // Each row is resized to the current column count; kept cells keep their level and colour, and
    // new ones start at level 0 and dark grey.
    for (int row = 0; row < display::miniBoxRows; ++row)
    {
        miniCellLevels[(size_t) row].resize ((size_t) columns, 0.0f);
        miniCellColours[(size_t) row].resize ((size_t) columns, darkGrey);
    }

    const auto pointCount = (int) spectrumPoints.size();

    for (int row = 0; row < display::miniBoxRows; ++row)
    {
        // Each row takes a group of points and lights the column under its loudest one; on equal
        // levels the earlier point wins, since only a strictly louder one replaces it.
        const auto group = display::miniBoxGroup (pointCount, row);
        auto loudest = group.first;

        for (int i = group.first + 1; i < group.first + group.count; ++i)
            if (spectrumPoints[(size_t) i].level > spectrumPoints[(size_t) loudest].level)
                loudest = i;

        // A group without points of its own lights nothing when its index lies past the end.
        auto litColumn = -1;

        if (loudest >= 0 && loudest < pointCount)
        {
            const auto& p = spectrumPoints[(size_t) loudest];
            litColumn = display::miniBoxColumn (finiteOrZero (p.xStart), finiteOrZero (p.xEnd), displayWidth, columns);
        }

        // Rows lie a tenth of the box height apart: a 40 px box puts row 3 at 12 px.
        const auto y = box.y + (float) row * box.height / 10.0f;

        for (int column = 0; column < columns; ++column)
        {
            display::MiniCell cell { miniCellLevels[(size_t) row][(size_t) column],
                                     miniCellColours[(size_t) row][(size_t) column] };

            // The lit cell takes the loudest point's colour; every other cell decays by
            // cellDecayFactor, so past peaks fade over several paints.
            if (column == litColumn)
                cell.light (spectrumPoints[(size_t) loudest].colour);
            else
                cell.decay (cellDecayFactor);

            miniCellLevels[(size_t) row][(size_t) column] = cell.level;
            miniCellColours[(size_t) row][(size_t) column] = cell.colour;

            g.setColour (cell.fillColour());
            g.fillRect (box.x + (float) column * (box.cellWidth + box.gap), y, box.cellWidth, box.cellHeight);
        }
    }
}

void MORVANEAudioProcessorEditor::drawHeadphoneIndicator (juce::Graphics& g)
{
    const auto pressed = headphoneTogglePressed;
    const auto headphones = audioProcessor.headphoneMode.load (std::memory_order_relaxed);
    // The clip-glow ring's average, the colour the meters' glow last settled on.
    const auto glow = averageColour5 (clipGlowHistory);

    // The indicator with the corner of its 16 x 16 square at `corner` of the target.
    auto drawIndicator = [&] (juce::Graphics& target, juce::Point<float> corner)
    {
        // Pressed, the 16 px square shrinks to 15.2 px and is inset 0.4 px on each side, so it
        // shrinks about its centre.
        const auto k = pressed ? 0.95f : 1.0f;
        const auto d = 16.0f * k;
        const auto o = (16.0f - d) / 2.0f;
        const juce::Rectangle<float> square (corner.x + o, corner.y + o, d, d);
        const auto centre = square.getCentre();

        // Off: a rounded square with a glow-coloured ring around a grey centre. On: a rounder
        // square with a glow bar and an oval at its left.
        if (! headphones)
        {
            target.setColour (lightGrey);
            target.fillRoundedRectangle (square, 4.0f * k);
            target.setColour (glow);
            target.fillEllipse (juce::Rectangle<float> (12.0f * k, 12.0f * k).withCentre (centre));
            target.setColour (lightGrey);
            target.fillEllipse (juce::Rectangle<float> (6.0f * k, 6.0f * k).withCentre (centre));
        }
        else
        {
            target.setColour (lightGrey);
            target.fillRoundedRectangle (square, 6.0f * k);
            target.setColour (glow);
            target.fillRoundedRectangle (square.getX() + 8.0f * k, centre.y - 2.0f * k, (d / 3.0f + 1.0f) * k, d * k / 4.0f,
                                         2.0f * k);
            target.fillEllipse (square.getX() + k, centre.y - 4.0f * k, 4.0f * k, 8.0f * k);
        }
    };

    // The indicator sits 24 px in from the right edge and 40 px down.
    const juce::Point<int> corner (getWidth() - 24, 40);

    if (drawsInPlace (g))
    {
        drawIndicator (g, corner.toFloat());
        return;
    }

    // The 17 x 17 picture is one pixel wider than the square and is keyed by pressed state, mode
    // and glow colour.
    const auto& picture = headphonePicture.get ({ pressed, headphones, glow.getARGB() }, [&]
    {
        return display::renderPicture (juce::Image::ARGB, 17, 17, [&] (juce::Graphics& pg) { drawIndicator (pg, {}); });
    });

    // The fill type passed is the glow colour with headphone mode on, light grey otherwise.
    display::drawPicture (g, picture, corner.x, corner.y, juce::FillType (headphones ? glow : lightGrey));
}

void MORVANEAudioProcessorEditor::drawLogo (juce::Graphics& g)
{
    const auto colourOne = colourFromRgb (colourOneRgb);
    const auto colourTwo = colourFromRgb (colourTwoRgb);
    const auto pressed = fullscreenHotspotPressed;
    const auto scale = pressed ? 0.95f : 1.0f;
    // Pressed, the logo shrinks to 76 px and is inset 2 px to stay centred: its box moves from (4,
    // 2) to (6, 4).
    const auto side = (int) (80.0f * scale);
    const auto offset = (80 - side) / 2;
    const juce::Rectangle<int> box (offset + 4, offset + 2, side, side);
    // On a light first colour the coloured logo would vanish into the disc: only its shadow shows.
    const auto coloured = perceivedBrightness (colourOne) < display::logoBrightnessLimit;

    // The disc's gradient runs from colourOne at its centre to colourTwo at its top left.
    auto discGradient = [&] (juce::Rectangle<int> at)
    {
        return juce::ColourGradient (colourOne, at.toFloat().getCentre(), colourTwo,
                                     at.toFloat().reduced (1.0f).getTopLeft(), false);
    };

    // The disc and both images scaled into `at`: the 100 px images are resampled here, which
    // is why the result is kept rather than drawn on every paint.
    auto drawParts = [&] (juce::Graphics& target, juce::Rectangle<int> at)
    {
        target.setGradientFill (discGradient (at));
        target.fillEllipse (at.toFloat().reduced (1.0f));

        const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
        target.drawImageWithin (logoShadowImage, at.getX(), at.getY(), side, side, placement);
        // With coloured false the logo is drawn at opacity 0, so only the shadow shows on the
        // disc.
        target.setOpacity (coloured ? 1.0f : 0.0f);
        target.drawImageWithin (logoImage, at.getX(), at.getY(), side, side, placement);
        target.setOpacity (1.0f);
    };

    if (drawsInPlace (g))
    {
        drawParts (g, box);
        return;
    }

    // The key holds each image's shared pixel data, so replacing either image gives a new key even
    // when the colours are unchanged.
    const LogoKey key { colourOne.getARGB(), colourTwo.getARGB(), pressed, coloured, pixelsOf (logoImage),
                        pixelsOf (logoShadowImage) };
    const auto& picture = logoPicture.get (key, [&]
    {
        return display::renderPicture (juce::Image::ARGB, side, side,
                                       [&] (juce::Graphics& pg) { drawParts (pg, { 0, 0, side, side }); });
    });

    display::drawPicture (g, picture, box.getX(), box.getY(), juce::FillType (discGradient (box)));
}

void MORVANEAudioProcessorEditor::drawBottomBarEdge (juce::Graphics& g, int displayWidth)
{
    display::EdgeFade fade { bottomBarEdgeAlpha };
    // The line uses the alpha from before this step; the stepped alpha shows on the next paint.
    const auto alpha = display::clampToUnit (bottomBarEdgeAlpha);

    if (fade.step (bottomBarEdgeHovered))
    {
        // The edge line lies one row below the bottom bar's top edge, across the display width.
        const auto y = getHeight() - bottomBarHeight + 1;

        g.setColour (edgeGrey.withAlpha (alpha));
        g.fillRect (0, y, displayWidth, 1);

        // With the side panel shown, the line carries on over the overlap, fading from grey to
        // black.
        if (sidePanelVisible)
        {
            g.setGradientFill (juce::ColourGradient (edgeGrey.withAlpha (alpha), (float) displayWidth, (float) y,
                                                     juce::Colours::black.withAlpha (alpha),
                                                     (float) displayWidth + sidePanelOverlap, (float) y, false));
            g.fillRect (displayWidth, y, (int) sidePanelOverlap, 1);
        }
    }

    bottomBarEdgeAlpha = fade.alpha;
}

void MORVANEAudioProcessorEditor::drawLevelTextToggleIcons (juce::Graphics& g)
{
    display::LevelToggleFade fade { levelToggleIconAlpha, levelToggleIconSize, levelTextAlpha,
                                    levelTextBoxAlpha,    levelToggleIdleTicks, levelToggleFadingIn };

    // Copies the stepped fade back into the editor fields; every path through this method calls
    // it.
    auto store = [&]
    {
        levelToggleIconAlpha = fade.iconAlpha;
        levelToggleIconSize = fade.iconSize;
        levelTextAlpha = fade.textAlpha;
        levelTextBoxAlpha = fade.boxAlpha;
        levelToggleIdleTicks = fade.idleTicks;
        levelToggleFadingIn = fade.fadingIn;
    };

    // With settings open or no top bar, the icons and text are hidden through the fade and nothing
    // is drawn.
    if (settingsOpen || topBarHeight == 0)
    {
        fade.hide (showRmsTextValues);
        store();
        return;
    }

    // step returns true when it takes a pending toggle request: the readout flips, is stored as a
    // parameter and the request is cleared.
    if (fade.step (rmsReadoutToggleRequested, rmsReadoutHovered, showRmsTextValues))
    {
        showRmsTextValues = ! showRmsTextValues;
        writeParameter ("showRMS_TextValues", showRmsTextValues);
        rmsReadoutToggleRequested = false;
    }

    store();

    const auto pressed = rmsReadoutPressed;
    // Pressed, the icons shrink to 0.9, so w is 13.5 instead of 15, and shift 1 px left and down;
    // with the minimum-frequency box hidden they sit 5 px further left.
    const auto k = pressed ? 0.9f : 1.0f;
    const auto w = 15.0f * k;
    const auto v = pressed ? 1.0f : 0.0f;
    const auto boxVisible = minFreqTextBox.isVisible();
    const auto q = v + (boxVisible ? 0.0f : 5.0f);
    const auto movedShift = 2.0f + (pressed ? 0.5f : 0.0f);
    const juce::Rectangle<float> areas[2] { leftLevelTextArea, rightLevelTextArea };
    const float rowShift[2] { -0.5f * k, 0.5f * k };
    const float visibility[2] { peakMeterLeft.visibility, peakMeterRight.visibility };

    float baseX[2], iconX[2], iconY[2];
    auto moved = false;

    for (int i = 0; i < 2; ++i)
    {
        baseX[i] = boxVisible ? (float) minFreqTextBox.getRight() - w : areas[i].getRight();
        // Icons sit just inside the minimum-frequency box's right edge (w 15, unpressed, box shown
        // gives x = boxRight - 12.75); one that would overlap its level text is moved right past
        // that text.
        iconX[i] = baseX[i] + 0.15f * w - q;

        if (areas[i].getRight() > iconX[i])
        {
            iconX[i] = areas[i].getRight() + 0.15f * w + movedShift;
            moved = true;
        }

        iconY[i] = areas[i].getY() + 0.2f * w + rowShift[i] + v;
        // The hit area is the icon's 0.7w x 0.6w box with 2 px padding, scaled by k, on each side.
        levelTextBounds[i] = { iconX[i] - 2.0f * k, iconY[i] - 2.0f * k, 0.7f * w + 4.0f * k, 0.6f * w + 4.0f * k };
    }

    // Most paints show no icons: a shape in a colour of alpha 0 leaves every pixel as it was,
    // so only visible ones are drawn, and each eye's stroke is kept until it moves.
    for (int i = 0; i < 2; ++i)
    {
        const auto x = iconX[i];
        const auto y = iconY[i];
        // The outline alpha is the smaller of the meter's visibility and the icon fade; the pupil
        // uses the icon size fade instead.
        const auto outline = lightGrey.withAlpha (display::clampToUnit (juce::jmin (visibility[i], fade.iconAlpha)));
        const auto pupil = juce::Colours::black.withAlpha (display::clampToUnit (juce::jmin (visibility[i], fade.iconSize)));

        // The colour is set even at alpha 0, so g holds what a full draw would leave.
        g.setColour (outline);

        if (outline.getAlpha() != 0)
        {
            const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

            // The stroked outline of the rounded eye is kept per eye, keyed by position, scale and
            // the context's physical pixel scale.
            g.fillPath (eyeStrokes[i].get ({ x, y, k, pixelScale }, [&]
            {
                juce::Path eye;
                eye.startNewSubPath (x, y + 0.3f * w);
                eye.quadraticTo (x + 0.35f * w, y - 0.12f * w, x + 0.7f * w, y + 0.3f * w);
                eye.quadraticTo (x + 0.35f * w, y + 0.72f * w, x, y + 0.3f * w);
                eye.closeSubPath();

                juce::Path stroke;
                juce::PathStrokeType (2.5f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                    .createStrokedPath (stroke, eye.createPathWithRoundedCorners (2.0f * k), {}, pixelScale);
                return stroke;
            }));
        }

        // The pupil follows the icon: just right of the text when the icon was moved, otherwise at
        // its base position.
        const auto dotLeft = moved ? areas[i].getRight() + movedShift : baseX[i] - q;
        const auto dotTop = areas[i].getY() + rowShift[i] + v;

        g.setColour (pupil);

        // A dark pupil first, then a smaller highlight in the outline colour inside it.
        if (pupil.getAlpha() != 0)
            g.fillEllipse (dotLeft + 0.275f * w, dotTop + 0.275f * w, 0.45f * w, 0.45f * w);

        g.setColour (outline);

        if (outline.getAlpha() != 0)
            g.fillEllipse (dotLeft + 0.3875f * w, dotTop + 0.3875f * w, 0.225f * w, 0.225f * w);
    }
}

//==============================================================================
bool MORVANEAudioProcessorEditor::LogoKey::operator== (const LogoKey& other) const
{
    // Equal only when every input of the logo picture matches, both pixel-data pointers included.
    return colourOne == other.colourOne && colourTwo == other.colourTwo && pressed == other.pressed
           && coloured == other.coloured && logo == other.logo && shadow == other.shadow;
}

bool MORVANEAudioProcessorEditor::TitleKey::operator== (const TitleKey& other) const
{
    return colourOne == other.colourOne && colourTwo == other.colourTwo && versionShown == other.versionShown;
}

bool MORVANEAudioProcessorEditor::HeadphoneKey::operator== (const HeadphoneKey& other) const
{
    return pressed == other.pressed && headphoneMode == other.headphoneMode && glow == other.glow;
}

bool MORVANEAudioProcessorEditor::EyeKey::operator== (const EyeKey& other) const
{
    // Exact float comparison: any change in an eye's position, however small, gives a new key.
    return x == other.x && y == other.y && k == other.k && pixelScale == other.pixelScale;
}

//==============================================================================
float MORVANEAudioProcessorEditor::frequencyForRow (float row, float rowCount) const
{
    // Row 0 maps to the highest frequency and row = rowCount to the lowest, linear in log
    // frequency: from 20 to 20480 Hz, the middle row gives 10^2.806, about 640 Hz.
    return std::pow (10.0f, (1.0f - row / rowCount) * (logMaxFreq - logMinFreq) + logMinFreq);
}

float MORVANEAudioProcessorEditor::perceivedBrightness (juce::Colour colour)
{
    // Weights the 0..1 channels by 0.2126, 0.7152 and 0.0722, which sum to 1: white gives 1 and
    // pure green 0.7152.
    return (float) (0.2126 * (double) (colour.getRed() / 255.0f) + 0.7152 * (double) (colour.getGreen() / 255.0f)
                    + 0.0722 * (double) (colour.getBlue() / 255.0f));
}

void MORVANEAudioProcessorEditor::fillCentredRoundedRectangle (juce::Graphics& g, float centreX, float centreY,
                                                              float width, float height, float cornerSize)
{
    // The centre becomes the top left by stepping back half the size in each direction.
    g.fillRoundedRectangle (centreX - 0.5f * width, centreY - 0.5f * height, width, height, cornerSize);
}

void MORVANEAudioProcessorEditor::fillCentredRectangle (juce::Graphics& g, float centreX, float centreY, float width,
                                                       float height)
{
    g.fillRect (centreX - 0.5f * width, centreY - 0.5f * height, width, height);
}
