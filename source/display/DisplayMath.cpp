/*
 * Pure helpers behind the display: they clamp floats into alphas and ints, build the overlay label
 * texts and positions and the grid rows, and lay out the tracking band, the mini-spectrum bars and
 * box, and the pointer regions. Apart from four structs, every function maps plain values to plain
 * values. SignalFade, EdgeFade, LevelToggleFade and MiniCell keep their state in their own fields
 * and advance by one call per paint, so each call continues from the values the previous one left.
 */
#include "DisplayMath.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace display
{
float clampToUnit (float value)
{
    // NaN is tested first because every comparison with NaN is false, so the ternary below would
    // return NaN unchanged.
    if (std::isnan (value))
        return 0.0f;

    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

int toClampedInt (float value, int lowest, int highest)
{
    // NaN becomes 0 pulled into the range, e.g. a range of 5..10 gives 5.
    if (std::isnan (value))
        return juce::jlimit (lowest, highest, 0);

    // Clamping in float before the cast keeps an out-of-range float from being converted to int;
    // the cast truncates toward zero, e.g. -2.7 gives -2.
    return (int) juce::jlimit ((float) lowest, (float) highest, value);
}

//==============================================================================
juce::String frequencyLabelText (float logMinFreq, float logMaxFreq, int index)
{
    // Index 0 takes logMaxFreq itself rather than going through the formula's float rounding.
    // Other labels step down by tenths of the log range, e.g. min 1.3, max 4.3, index 5: 3 * 0.5 +
    // 1.3 = 2.8, and 10^2.8 gives 630.96 Hz.
    const auto exponent = index == 0 ? logMaxFreq
                                     : (logMaxFreq - logMinFreq) * (1.0f - (float) index / 10.0f) + logMinFreq;
    const auto hz = (float) std::pow (10.0, (double) exponent);
    const auto rounded = std::round (hz * 100.0f) / 100.0f;

    // Six significant digits and no trailing zeros whatever the framework's own number
    // formatting does, so "10023.7 Hz" reads the same in every build.
    std::ostringstream stream;
    // The classic locale keeps '.' as the decimal separator whatever the global locale is.
    stream.imbue (std::locale::classic());
    // The stream's default precision is six significant digits, so at 10 kHz and above the
    // hundredths kept by the rounding are cut, e.g. 10023.74 prints as 10023.7.
    stream << rounded;
    return juce::String (stream.str()) + " Hz";
}

int frequencyLabelBoxWidth (float textWidth)
{
    // The width is rounded up so that a fractional text width still fits, and it never drops below
    // 80.
    return juce::jmax (80, toClampedInt (std::ceil (textWidth), 0, 100000));
}

int frequencyLabelY (int topBarHeight, int displayHeight, int index)
{
    // Row i sits i tenths down the display, 8 px below that line, e.g. top bar 40, height 500,
    // index 3: 40 + 150 + 8 = 198.
    return (int) ((float) topBarHeight + (float) displayHeight * (float) index / 10.0f + 8.0f);
}

std::vector<float> horizontalGridRows (int topBarHeight, int displayHeight)
{
    std::vector<float> rows;

    // Only tenths 1 to 9 are drawn; tenths 0 and 10 are the display's own top and bottom edges.
    for (int i = 1; i <= 9; ++i)
        rows.push_back ((float) topBarHeight + (float) displayHeight * (float) i / 10.0f);

    return rows;
}

std::vector<float> verticalGridColumns (int drawnWidth)
{
    const auto w = (float) drawnWidth;
    return { w / 4.0f, w / 2.0f, 3.0f * w / 4.0f };
}

std::vector<LcrLabelBox> lcrLabelBoxes (int drawnWidth)
{
    // Integer division, e.g. width 800 gives C at 399, L at 194 and R at 604.
    return { { "C", drawnWidth / 2 - 1 }, { "L", drawnWidth / 4 - 6 }, { "R", 3 * drawnWidth / 4 + 4 } };
}

//==============================================================================
BandRows trackingBandRows (int firstRow, int lastRow, int editorHeight, int topBarHeight, int bottomBarHeight)
{
    BandRows band;
    // The band spans firstRow to lastRow and is cut to the room left above the bottom bar, never
    // below 0, e.g. rows 100..300, editor 400, top bar 40, bottom bar 60: min(200, 200) = 200.
    band.height = juce::jmax (0, juce::jmin (juce::jmax (0, lastRow - firstRow),
                                             editorHeight - firstRow - bottomBarHeight - topBarHeight));
    band.y = firstRow + topBarHeight;
    return band;
}

void SignalFade::step (bool present)
{
    if (! present)
    {
        if (value != 0.0f)
        {
            // A fade out from 1 runs 30/30, 29/30 and so on down to 0 at count 30; the next step
            // passes the length and resets count. A full fade therefore takes 31 steps.
            value = (length - count) / length;
            count += 1.0f;

            if (count > length)
            {
                value = 0.0f;
                count = 0.0f;
            }
        }
    }
    else if (value != 1.0f)
    {
        value = count / length;
        count += 1.0f;

        if (count > length)
        {
            value = 1.0f;
            count = 0.0f;
        }
    }

    // With a length of 0 the divisions give infinity or NaN; the clamp turns these into 1 or 0.
    value = clampToUnit (value);
}

bool signalPresent (float leftPeakDb, float rightPeakDb, double inputGainDb)
{
    auto audible = [inputGainDb] (float peakDb)
    {
        const auto level = (float) ((double) peakDb + inputGainDb);
        // Silence reported as negative infinity stays non-finite after the gain, so it counts as
        // absent; e.g. a -90 dB peak with -10 dB of gain gives -100, which is below the -96 floor.
        return std::isfinite (level) && level >= -96.0f;
    };

    return audible (leftPeakDb) || audible (rightPeakDb);
}

bool EdgeFade::step (bool hovered)
{
    // This is decided before the step, so the first hovered paint is drawn even from alpha 0.
    const auto drawn = hovered || alpha > 0.0f;

    if (hovered)
        alpha += 0.05f;
    else if (alpha > 0.0f)
        alpha -= 0.05f;

    // Steps of 0.05 do not land exactly on 0 in float; the clamp stops the last decrement from
    // leaving alpha negative.
    alpha = juce::jlimit (0.0f, 1.0f, alpha);
    return drawn;
}

//==============================================================================
float barHalfWidth (int maxWidthPixel, float level)
{
    // For example, maxWidthPixel 10 at level 0.5 gives 6.
    return (float) maxWidthPixel * level + 1.0f;
}

BarSpan barSpan (float halfWidth, float xStart, bool sidePanelShown, int displayWidth)
{
    BarSpan span { xStart - halfWidth + 1.0f, 2.0f * halfWidth };

    if (sidePanelShown)
        span.width = juce::jmax (0.0f, juce::jmin (span.width, (float) displayWidth - span.left));

    return span;
}

float rightMarkOffset (float halfWidth, float xEnd, bool sidePanelShown, int displayWidth)
{
    if (sidePanelShown && halfWidth + xEnd > (float) displayWidth)
        return juce::jmax ((float) displayWidth - xEnd, 0.0f);

    return halfWidth;
}

float rightMarkFactor (float xEnd, int displayWidth)
{
    const auto d = (float) displayWidth;

    // For example, width 800 and xEnd 700 give 1 - 100 / 200 = 0.5, and xEnd 800 gives 0.
    if (xEnd > 0.75f * d)
        return 1.0f - (xEnd - 0.75f * d) / (d - 0.75f * d);

    return 1.0f;
}

float leftMarkFactor (float xStart, int displayWidth)
{
    const auto quarter = 0.25f * (float) displayWidth;
    // For example, width 800 and xStart 100 give 0.5.
    return xStart < quarter ? xStart / quarter : 1.0f;
}

//==============================================================================
int miniBoxColumns (float boxWidth, float scale)
{
    // Each column is taken as 4 * scale wide (a 3 * scale cell plus room for a gap), e.g. width
    // 160 at scale 1 gives floor(161 / 4) = 40, which is even, so 39 columns. A count of 0 becomes
    // 1.
    auto n = (int) juce::jlimit (0.0f, 100000.0f, std::floor ((boxWidth + scale) / (4.0f * scale)));

    if (n % 2 == 0)
        n = n < 2 ? 1 : n - 1;

    return n;
}

MiniBoxGeometry miniBoxGeometry (float boxWidth, int leftmostControlX, int editorWidth, int editorHeight, float scale,
                                 bool pressed)
{
    MiniBoxGeometry box;
    const auto l = (float) juce::jlimit (0, 476, leftmostControlX);

    box.height = 24.0f * scale;
    box.width = scale * boxWidth;

    // The width is capped to the room right of the clamped control x, then raised so that a box
    // starting at x 95 reaches at least x 160.
    if (box.width >= (float) editorWidth - l)
        box.width = (float) editorWidth - l;

    if (95.0f + box.width <= 160.0f)
        box.width = 160.0f - 95.0f;

    // While pressed, the scaled box is centred on the unscaled box's centre (95 + boxWidth / 2),
    // so it shrinks in place; it is clamped inside the editor.
    box.x = pressed ? juce::jlimit (0.0f, juce::jmax (0.0f, (float) editorWidth - box.width),
                                    95.0f + boxWidth / 2.0f - box.width / 2.0f)
                    : 95.0f;
    box.y = juce::jlimit (0.0f, juce::jmax (0.0f, (float) editorHeight - box.height), 36.0f + 12.0f - box.height / 2.0f);

    box.cellWidth = 3.0f * scale;
    box.cellHeight = 2.0f * scale;
    box.columns = miniBoxColumns (box.width, scale);
    // The leftover width is spread between the columns so the outer cells touch both box edges,
    // e.g. 160 wide with 39 cells of 3: 43 / 38, about 1.13.
    box.gap = box.columns > 1 ? (box.width - box.cellWidth * (float) box.columns) / (float) (box.columns - 1) : 0.0f;
    return box;
}

IndexRange miniBoxGroup (int pointCount, int group)
{
    // For example, 95 points give groups of 9, and the last group takes 95 - 81 = 14. Negative
    // counts act as 0.
    const auto size = juce::jmax (0, pointCount) / miniBoxRows;
    IndexRange range;
    range.first = group * size;
    range.count = group == miniBoxRows - 1 ? juce::jmax (0, pointCount) - range.first : size;
    return range;
}

int miniBoxColumn (float xStart, float xEnd, int displayWidth, int columns)
{
    // The span's centre is taken as a fraction of the width, e.g. 390..410 on 800 gives 0.5, which
    // is column 19 of 39.
    const auto position = displayWidth > 0 ? clampToUnit (((xStart + xEnd) / 2.0f) / (float) displayWidth) : 0.0f;
    return toClampedInt (std::round ((float) (columns - 1) * position), 0, juce::jmax (0, columns - 1));
}

void MiniCell::light (juce::Colour pointColour)
{
    level = 1.0f;
    // The point's colour is mixed toward the dark background by its transparency: alpha 255 keeps
    // the colour, alpha 0 gives pure background.
    colour = pointColour.interpolatedWith (juce::Colour (0xff141414), (float) (255 - pointColour.getAlpha()) / 255.0f);
}

void MiniCell::decay (float factor)
{
    level = juce::jlimit (0.0f, 1.0f, factor * level);
}

juce::Colour MiniCell::fillColour() const
{
    const juce::Colour darkGrey (0xff141414);
    // Below a level of 0.01 the cell is filled with the background exactly.
    return level > 0.01f ? colour.interpolatedWith (darkGrey, 1.0f - level) : darkGrey;
}

//==============================================================================
bool pointerOverTopBar (int mx, int my, int width, int topBarHeight, bool sidePanelShown, int sidePanelWidth)
{
    // With the panel shown, anything right of width - sidePanelWidth + 38 counts at any height.
    if (sidePanelShown)
        return (mx <= width && my < topBarHeight) || mx > width - sidePanelWidth + 38;

    return my < topBarHeight && mx < width;
}

bool pointerOverBottomBar (int mx, int my, int width, int height, int bottomBarHeight, bool sidePanelShown,
                           int sidePanelWidth)
{
    if (sidePanelShown)
        return (mx <= width && my <= height && my > height - bottomBarHeight)
               || (mx > width - sidePanelWidth + 38 && my <= height);

    return my <= height && my > height - bottomBarHeight && mx < width;
}

//==============================================================================
bool LevelToggleFade::step (bool toggleRequested, bool hovered, bool textsShown)
{
    // Every change is clamped at once so that the exact comparisons with 0 and 1 below can be met.
    auto clampAll = [this]
    {
        iconAlpha = juce::jlimit (0.0f, 1.0f, iconAlpha);
        iconSize = juce::jlimit (0.0f, 1.0f, iconSize);
        textAlpha = juce::jlimit (0.0f, 1.0f, textAlpha);
        boxAlpha = juce::jlimit (0.0f, 1.0f, boxAlpha);
    };

    // The size grows by 0.2 a step, and only once it is full do the alphas grow by 0.05. fadingIn
    // stays set until the icon is full, so growing goes on after the pointer leaves.
    auto growIn = [&] (bool resetIdle)
    {
        if (iconSize == 1.0f)
        {
            iconAlpha += 0.05f;
            textAlpha += 0.05f;
            clampAll();
        }

        iconSize += 0.2f;
        clampAll();

        if (resetIdle)
            idleTicks = 0;

        boxAlpha += 0.2f;
        clampAll();
        fadingIn = iconAlpha != 1.0f || iconSize != 1.0f;
    };

    // A toggle fades the alphas first (20 steps from full) and shrinks the size only once alpha is
    // 0 (5 more steps); it reports completion at size 0.
    if (toggleRequested)
    {
        iconAlpha -= 0.05f;
        textAlpha -= 0.05f;
        clampAll();

        if (iconAlpha == 0.0f)
        {
            iconSize -= 0.2f;
            clampAll();

            if (iconSize == 0.0f)
                return true;
        }

        return false;
    }

    if (hovered)
    {
        growIn (true);
        return false;
    }

    if (fadingIn)
    {
        // The idle count is reset while the texts are hidden and keeps running while they are
        // shown.
        growIn (! textsShown);
        return false;
    }

    if (textsShown)
    {
        textAlpha += 0.05f;
        clampAll();
    }

    auto boxStep = [&]
    {
        if (! textsShown)
        {
            boxAlpha -= 0.05f;
            clampAll();
        }
    };

    // After 60 idle paints the icon fades; once its alpha is 0 it shrinks, and with the texts
    // hidden the box fades too.
    if (idleTicks == 60)
    {
        iconAlpha -= 0.05f;

        if (! textsShown)
            textAlpha -= 0.05f;

        clampAll();

        if (iconAlpha <= 0.0f)
        {
            iconSize -= 0.2f;
            clampAll();
            boxStep();
        }
    }
    else if (iconAlpha == 0.0f)
    {
        boxStep();
    }

    // The count stays at 60 so the fade-out branch runs on every later paint.
    idleTicks = juce::jmin (idleTicks + 1, 60);
    return false;
}

void LevelToggleFade::hide (bool textsShown)
{
    iconAlpha = 0.0f;
    iconSize = 0.0f;
    idleTicks = 0;
    // The box stays fully shown when the texts are shown.
    boxAlpha = textsShown ? 1.0f : 0.0f;
}
} // namespace display
