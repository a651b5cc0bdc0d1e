/*
 * Grid arithmetic for a matrix of frequency rows and columns. It turns the slider values and the
 * display size into cell geometry, maps frequencies and x spans onto rows and columns, and keeps
 * the loudest point of each row. It also decays lit cells toward their base colour and groups cell
 * rectangles by a coarse colour key, so each colour can be filled as one batch. MergedBatches
 * keeps a slot table indexed by that key between merges and clears only the slots the previous
 * merge used.
 */
#include "MatrixMath.h"

#include <cmath>
#include <limits>

namespace matrix
{
// NaN fails the first test and gives low. Values at or above high give high, and anything else is
// truncated toward zero: toIndex (3.7, 0, 5) is 3.
int toIndex (float value, int low, int high) noexcept
{
    if (! (value >= (float) low))
        return low;

    if (value >= (float) high)
        return high;

    return (int) value;
}

int truncateToInt (float value) noexcept
{
    // NaN maps to 0, and the clamp keeps the cast inside int range.
    if (std::isnan (value))
        return 0;

    return (int) juce::jlimit (-1.0e9f, 1.0e9f, value);
}

//==============================================================================
int columnCountFor (int numColumnsValue) noexcept
{
    // There are at least five columns, and an even count goes up by one: 6 becomes 7, and 4
    // becomes 5 through the jmax.
    auto columns = juce::jmax (5, numColumnsValue);
    return columns % 2 == 0 ? columns + 1 : columns;
}

int rowCountFor (int numRowsValue) noexcept
{
    // Far beyond any slider range; keeps the rounding from overflowing.
    const auto rows = juce::jlimit (10, 100000, numRowsValue);
    // Rounds up to a multiple of ten, so 23 becomes 30. The floor of 10 keeps rows / 10 at least 1
    // for bandRows and gridRows.
    return (rows + 9) / 10 * 10;
}

// Gaps stay 6 px unless the cells would then get less than a pixel. In that case the gap shrinks
// to what is left once each cell has 1 px. For extent 100 and count 20, the gap is 80 / 21 = 3 and
// the cell is 37 / 20 = 1. The count must not be 0.
AxisSplit splitAxis (int extent, int count) noexcept
{
    AxisSplit split;
    split.gap = 6;

    if (count > extent - (count + 1) * 6)
        split.gap = juce::jmax ((extent - count) / (count + 1), 0);

    split.cell = juce::jmax ((extent - (count + 1) * split.gap) / count, 1);
    return split;
}

Geometry computeGeometry (int numColumnsValue, int numRowsValue, int displayWidth, int displayHeight, int top,
                          float stripX) noexcept
{
    Geometry geometry;
    geometry.columns = columnCountFor (numColumnsValue);
    geometry.rows = rowCountFor (numRowsValue);
    geometry.top = top;

    const auto across = splitAxis (displayWidth, geometry.columns);
    const auto down = splitAxis (displayHeight, geometry.rows);
    geometry.columnGap = across.gap;
    geometry.cellWidth = across.cell;
    geometry.rowGap = down.gap;
    geometry.cellHeight = down.cell;
    geometry.stripX = stripX;
    // The strip is at most 7 px wide, and narrower only when the cells are.
    geometry.stripWidth = (float) juce::jmin (geometry.cellWidth, 7);
    return geometry;
}

//==============================================================================
int rowOfFrequency (float frequency, float logMinFreq, float logMaxFreq, int rows) noexcept
{
    // Row 0 holds the highest frequency. With logs 1 to 4, 30 rows and log10 (frequency) = 3, band
    // = 2 * 30 / 3 = 20, so the row is 29 - 20 = 9.
    const auto span = logMaxFreq - logMinFreq;

    if (rows <= 0)
        return 0;

    // A zero, NaN or infinite span puts everything on the bottom row.
    if (! (span != 0.0f) || ! std::isfinite (span))
        return rows - 1;

    const auto band = (std::log10 (frequency) - logMinFreq) * (float) rows / span;
    return rows - 1 - toIndex (band, 0, rows - 1);
}

int columnOfSpan (float xStart, float xEnd, float displayWidth, int columns) noexcept
{
    // The span's midpoint as a fraction of the width, rounded to the nearest column. Width 100,
    // span 40..60 and 7 columns give round (3.0) = 3.
    const auto position = clampToUnit (((xStart + xEnd) / 2.0f) / displayWidth);
    return toIndex (std::round ((float) (columns - 1) * position), 0, columns - 1);
}

void findRowPeaks (const std::vector<int>& rowOfPoint, const std::vector<float>& levels, int rows,
                   std::vector<int>& rowPeakPoint)
{
    // Each row keeps the index of its loudest point, or -1 where no point fell. Only as many
    // points as the shorter vector holds are read.
    rowPeakPoint.assign ((size_t) juce::jmax (rows, 0), -1);
    constexpr auto lowest = std::numeric_limits<float>::lowest();

    for (size_t i = 0; i < rowOfPoint.size() && i < levels.size(); ++i)
    {
        const auto row = rowOfPoint[i];

        if (row < 0 || row >= rows)
            continue;

        auto& peak = rowPeakPoint[(size_t) row];

        // A first point that is NaN (or not above the lowest float) holds the row only until
        // a point beats the lowest float.
        const auto loudest = peak < 0 ? lowest : levels[(size_t) peak];
        const auto held = peak >= 0 && loudest > lowest;

        // The strict > keeps the earlier of two equal levels.
        if (peak < 0 || levels[i] > (held ? loudest : lowest))
            peak = (int) i;
    }
}

void gridColumns (int columns, std::vector<std::uint8_t>& isGrid)
{
    // There are columns + 1 entries, so index columns is valid. For 7 columns the marks land at 1,
    // 3 and 5.
    isGrid.assign ((size_t) juce::jmax (columns, 0) + 1, 0);

    for (auto f : { 0.25f, 0.5f, 0.75f })
        isGrid[(size_t) toIndex ((float) columns * f, 0, columns)] = 1;
}

void gridRows (int rows, std::vector<std::uint8_t>& isGrid)
{
    // For 30 rows this marks 0, 3, ..., 27, and the entry at index rows stays 0.
    isGrid.assign ((size_t) juce::jmax (rows, 0) + 1, 0);

    // Rows come in multiples of ten, so every tenth is a whole number of rows.
    for (int tenth = 0; tenth < 10; ++tenth)
        isGrid[(size_t) juce::jlimit (0, juce::jmax (rows, 0), rows / 10 * tenth)] = 1;
}

//==============================================================================
juce::Colour pointColourOver (juce::Colour pointColour, juce::Colour base)
{
    // Blends the point's colour toward base by its transparency: alpha 255 keeps the colour, and
    // alpha 0 gives base.
    return pointColour.interpolatedWith (base, (float) (255 - pointColour.getAlpha()) / 255.0f);
}

void lightCell (Cell& cell, juce::Colour pointColour, juce::Colour base, float pointLevel)
{
    cell.level = 1.0f;
    // The size floor of 0.05 keeps a very quiet point visible.
    cell.size = juce::jmax (0.05f, clampToUnit (pointLevel));
    cell.colour = pointColourOver (pointColour, base);
}

float decayed (float value, float decayFactor) noexcept
{
    // Zero stays zero whatever the factor (the clamp maps 0 * NaN and 0 * inf to 0 too).
    if (value == 0.0f)
        return 0.0f;

    const auto next = clampToUnit (decayFactor * value);
    // Levels under restingLevel snap to 0, so a cell reaches zero in finitely many steps.
    return next < restingLevel ? 0.0f : next;
}

void decayCell (Cell& cell, float decayFactor) noexcept
{
    cell.level = decayed (cell.level, decayFactor);
    cell.size = decayed (cell.size, decayFactor);
}

juce::Colour shownColour (const Cell& cell, juce::Colour base)
{
    // Level 1 shows the cell's colour, and level 0 shows base.
    return cell.colour.interpolatedWith (base, 1.0f - cell.level);
}

juce::Rectangle<float> scaledCell (juce::Rectangle<float> cell, float size) noexcept
{
    const auto w = size * cell.getWidth();
    const auto h = size * cell.getHeight();
    // Shrinks about the centre: a 10 px cell at size 0.5 becomes 5 px wide, offset by 2.5.
    return { cell.getX() + (cell.getWidth() - w) / 2.0f, cell.getY() + (cell.getHeight() - h) / 2.0f, w, h };
}

bool hasWholePixelCorners (juce::Rectangle<float> area) noexcept
{
    // Any fractional corner, NaN, infinity or magnitude of 1e6 or more gives false.
    for (auto v : { area.getX(), area.getY(), area.getRight(), area.getBottom() })
        if (! (std::abs (v) < 1.0e6f) || v != std::floor (v))
            return false;

    return true;
}

//==============================================================================
std::uint32_t batchKey (juce::Colour colour) noexcept
{
    // Keeps the top four bits of each channel, so colours that differ only in their low bits share
    // a batch.
    return colour.getARGB() & 0xf0f0f0f0u;
}

std::uint16_t compactKey (juce::Colour colour) noexcept
{
    const auto argb = colour.getARGB();
    // Packs the high nibbles of A, R, G and B into 16 bits. colourOfCompactKey reverses this with
    // the low nibbles zeroed, so 0xff8040c0 becomes 0xf84c and comes back as 0xf08040c0.
    return (std::uint16_t) (((argb >> 16) & 0xf000u) | ((argb >> 12) & 0x0f00u) | ((argb >> 8) & 0x00f0u)
                            | ((argb >> 4) & 0x000fu));
}

juce::Colour colourOfCompactKey (std::uint16_t key) noexcept
{
    const std::uint32_t k = key;
    return juce::Colour ((juce::uint32) (((k & 0xf000u) << 16) | ((k & 0x0f00u) << 12) | ((k & 0x00f0u) << 8)
                                         | ((k & 0x000fu) << 4)));
}

// One slot for every 16-bit key; -1 means that key has no batch yet.
MergedBatches::MergedBatches() : slotOfKey (65536, -1) {}

void MergedBatches::merge (const std::vector<ColourBatches>& parts)
{
    // Resetting only the previous merge's keys avoids touching all 65536 slots.
    for (auto key : keysInOrder)
        slotOfKey[key] = -1;

    keysInOrder.clear();
    fill.clear();
    batches.clear();

    // Counting sort by colour: count, place the batches, then drop every rectangle into its
    // batch's next free place.
    size_t total = 0;

    for (const auto& part : parts)
    {
        for (const auto& entry : part.getEntries())
        {
            auto& slot = slotOfKey[entry.key];

            if (slot < 0)
            {
                slot = (std::int32_t) keysInOrder.size();
                keysInOrder.push_back (entry.key);
                fill.push_back (0);
            }

            ++fill[(size_t) slot];
        }

        total += part.getEntries().size();
    }

    // fill turns from counts into start offsets here, and batches follow first-seen order. Counts
    // of 3 and 2 give the batches [0, 3) and [3, 5), with fill set to 0 and 3.
    int begin = 0;

    for (size_t i = 0; i < keysInOrder.size(); ++i)
    {
        batches.push_back ({ colourOfCompactKey (keysInOrder[i]), begin, begin + fill[i] });
        fill[i] = begin;
        begin = batches.back().end;
    }

    rects.resize (total);

    // Each rectangle goes to its batch's next free place, so within a batch the parts keep their
    // order.
    for (const auto& part : parts)
        for (const auto& entry : part.getEntries())
            rects[(size_t) fill[(size_t) slotOfKey[entry.key]]++] = entry.area;
}

//==============================================================================
int nearestPeakCell (const std::vector<PeakCell>& cells, float y) noexcept
{
    int nearest = -1;
    auto best = std::numeric_limits<float>::infinity();

    for (size_t i = 0; i < cells.size(); ++i)
    {
        // Distance to the cell's vertical centre. Ties keep the first cell, and an empty list
        // gives -1.
        const auto distance = std::abs (cells[i].y + cells[i].height / 2.0f - y);

        if (distance < best)
        {
            best = distance;
            nearest = (int) i;
        }
    }

    return nearest;
}

float readoutRowPosition (int readoutRow, int cursorY, bool trackingActive, bool frozen, bool readoutPinned,
                          bool pinnedWhileFrozen) noexcept
{
    // Tracking gives half the readout row, unless the display is frozen without a pin that was
    // made before the freeze. Every other case follows the cursor.
    if (trackingActive && (! frozen || (readoutPinned && ! pinnedWhileFrozen)))
        return (float) readoutRow * 0.5f;

    return (float) cursorY;
}

//==============================================================================
BandRows bandRows (int band, int rows) noexcept
{
    // At most ten rows per band. Band 9 runs to the end: with 250 rows it covers 90..250, and with
    // 30 rows it covers 27..30.
    const auto perBand = juce::jmin (rows / 10, 10);
    return { band * perBand, band == 9 ? rows : (band + 1) * perBand };
}

juce::String octaveLabelText (float value)
{
    // Two decimals from 10 upward, three below.
    return juce::String::formatted (value >= 10.0f ? "%.2f" : "%.3f", (double) value);
}

bool stepToward (float& value, float target, float step) noexcept
{
    // Moves by at most step without passing target, and reports whether target was reached.
    value = clampToUnit (value < target ? juce::jmin (value + step, target) : juce::jmax (value - step, target));
    return value == target;
}

//==============================================================================
int legendDecibels (float pointerY, float legendTop, float legendBottom) noexcept
{
    // The top maps to 0 and the bottom to -96, linearly. For top 100, bottom 196 and pointer 148,
    // the result is -48. Equal ends give 0.
    if (! (legendBottom != legendTop))
        return 0;

    return truncateToInt (juce::jmap (pointerY, legendTop, legendBottom, 0.0f, -96.0f));
}

// A refresh, or an unfinished fade-in, raises alpha by 0.1 per step. After that, alpha holds for
// 60 steps and then falls by 0.1 per step. The result is false only once alpha is 0 and nothing is
// fading in.
bool ValueTextFade::step (bool refreshed) noexcept
{
    if (refreshed)
    {
        alpha = clampToUnit (alpha + 0.1f);
        fadingIn = alpha != 1.0f;
        return true;
    }

    if (fadingIn)
    {
        alpha = clampToUnit (alpha + 0.1f);
        fadingIn = alpha != 1.0f;
        return true;
    }

    if (alpha > 0.0f)
    {
        if (holdTicks == 60)
            alpha = clampToUnit (alpha - 0.1f);

        holdTicks = juce::jmin (holdTicks + 1, 60);

        if (alpha <= 0.0f)
            holdTicks = 0;

        return true;
    }

    holdTicks = 0;
    return false;
}

float stepTrackingButtonAlpha (float alpha, bool locked) noexcept
{
    // Eases by 0.05 per call toward 0.75 when locked, or toward 0 when not.
    const auto target = locked ? 0.75f : 0.0f;

    if (alpha < target)
        return juce::jmin (alpha + 0.05f, target);

    if (alpha > target)
        return juce::jmax (alpha - 0.05f, target);

    return alpha;
}

juce::Colour getGradientColourAt (const juce::ColourGradient& gradient, float position)
{
    // An empty gradient gives transparent black instead of being queried.
    if (gradient.getNumColours() == 0)
        return juce::Colours::transparentBlack;

    return gradient.getColourAtPosition ((double) clampToUnit (position));
}

juce::ColourGradient hueBarGradient (float x, float top, float bottom)
{
    // Red at the top through yellow, green, cyan and blue to magenta at the bottom, with stops
    // every 0.2. hueScale runs the same hues in reverse over y from 0 to 1.
    juce::ColourGradient gradient (juce::Colour (255, 0, 0), x, top, juce::Colour (255, 0, 255), x, bottom, false);
    gradient.addColour (0.2, juce::Colour (255, 255, 0));
    gradient.addColour (0.4, juce::Colour (0, 255, 0));
    gradient.addColour (0.6, juce::Colour (0, 255, 255));
    gradient.addColour (0.8, juce::Colour (0, 0, 255));
    return gradient;
}

juce::ColourGradient hueScale()
{
    juce::ColourGradient gradient (juce::Colour (255, 0, 255), 0.0f, 0.0f, juce::Colour (255, 0, 0), 0.0f, 1.0f, false);
    gradient.addColour (0.2, juce::Colour (0, 0, 255));
    gradient.addColour (0.4, juce::Colour (0, 255, 255));
    gradient.addColour (0.6, juce::Colour (0, 255, 0));
    gradient.addColour (0.8, juce::Colour (255, 255, 0));
    return gradient;
}

//==============================================================================
void PassData::prepareShares (int shares)
{
    // Each of the four batch lists gets exactly `shares` entries, and every entry is cleared.
    for (auto* batches : { &cellBatches, &gridBatches, &stripBatches, &stripGridBatches })
    {
        if ((int) batches->size() != shares)
            batches->resize ((size_t) shares);

        for (auto& b : *batches)
            b.clear();
    }
}
} // namespace matrix
