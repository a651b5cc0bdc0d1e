/*
 * Pins the numeric helpers of the matrix:: namespace. They turn floats into clamped ints and unit
 * values, with NaN sent low, and split axes into cells and gaps. They map frequencies and spans to
 * rows and columns, light and decay cells, and merge coloured areas into batches. They also step
 * small fades, and make labels and legend values. Most tests give a table of inputs with expected
 * outputs, and stream the input after each expectation so a failure names its case.
 */
#include <gtest/gtest.h>

#include "display/MatrixMath.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST (MatrixMath, ConversionsToIntAndUnitClampInFloatAndMapNaNLow)
{
    struct Case { float value; int expected; };
    // Out-of-range values such as 3e12 and infinity clamp to 90 and never overflow the int. NaN
    // goes to the low bound, and 42.9 truncates to 42.
    const Case cases[] = { { notANumber, 0 }, { -infinity, 0 }, { infinity, 90 }, { 3.0e12f, 90 }, { -5.0f, 0 }, { 42.9f, 42 }, { 90.0f, 90 } };

    for (const auto& c : cases)
        EXPECT_EQ (matrix::toIndex (c.value, 0, 90), c.expected) << c.value;

    struct Shown { float value; int expected; };
    // Truncation is toward zero (-7.9 gives -7). The results are held to plus or minus 1e9:
    // -infinity gives -1000000000 and 5e20 gives 1000000000.
    const Shown shown[] = { { notANumber, 0 }, { -infinity, -1000000000 }, { -7.9f, -7 }, { 7.9f, 7 }, { 5.0e20f, 1000000000 } };

    for (const auto& c : shown)
        EXPECT_EQ (matrix::truncateToInt (c.value), c.expected) << c.value;

    EXPECT_EQ (matrix::clampToUnit (notANumber), 0.0f);
    EXPECT_EQ (matrix::clampToUnit (-0.5f), 0.0f);
    EXPECT_EQ (matrix::clampToUnit (infinity), 1.0f);
    EXPECT_EQ (matrix::clampToUnit (0.25f), 0.25f);
}

TEST (MatrixMath, CountsGetACentreColumnAndWholeBands)
{
    struct Case { int value, columns, rows; };
    // Column counts come out odd: 4 gives 5, 28 gives 29, 50 gives 51, and 27 and 51 stay as they
    // are. Row counts round up to a multiple of ten: 4 gives 10, 28 gives 30, 51 gives 60. Zero
    // and negative values get the minimums of 5 and 10.
    const Case cases[] = { { 4, 5, 10 }, { 9, 9, 10 }, { 28, 29, 30 }, { 27, 27, 30 }, { 51, 51, 60 },
                           { 50, 51, 50 }, { 0, 5, 10 }, { -7, 5, 10 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (matrix::columnCountFor (c.value), c.columns) << c.value;
        EXPECT_EQ (matrix::rowCountFor (c.value), c.rows) << c.value;
    }
}

TEST (MatrixMath, GapsShrinkOnShortDisplaysAndCellsKeepOnePixel)
{
    struct Case { int extent, count, gap, cell; };
    const Case cases[] = {
        { 415, 50, 6, 2 },      // room for 6 px gaps
        { 356, 50, 6, 1 },      // exactly enough: 50 + 51 * 6
        { 355, 50, 5, 2 },      // one pixel short: the gap shrinks to (355 - 50) / 51
        { 60, 50, 0, 1 },       // no room for gaps at all
        { 20, 50, 0, 1 },       // fewer pixels than rows: cells stay 1 px
        { 0, 10, 0, 1 },
    };

    for (const auto& c : cases)
    {
        // For 415 px over 50 rows, (415 - 50) / 51 is 7, which the first case caps at 6. The cells
        // then get (415 - 51 * 6) / 50 = 2.
        const auto split = matrix::splitAxis (c.extent, c.count);
        EXPECT_EQ (split.gap, c.gap) << c.extent << " / " << c.count;
        EXPECT_EQ (split.cell, c.cell) << c.extent << " / " << c.count;
    }

    // The numbers fit two splits. 594 px into 29 columns gives 6 px gaps and 14 px cells, and 415
    // px into 10 rows gives 6 px gaps and 34 px cells. The grid therefore steps 20 across and 40
    // down from (6, 96), and cell (2, 3) at x 66, y 176 is row 2, column 3.
    const auto geometry = matrix::computeGeometry (28, 9, 594, 415, 90, 613.0f);
    EXPECT_EQ (geometry.columns, 29);
    EXPECT_EQ (geometry.rows, 10);
    EXPECT_EQ (geometry.cell (0, 0), juce::Rectangle<float> (6.0f, 96.0f, 14.0f, 34.0f));
    EXPECT_EQ (geometry.cell (2, 3), juce::Rectangle<float> (24.0f + 42.0f, 90.0f + 18.0f + 68.0f, 14.0f, 34.0f));
    EXPECT_EQ (geometry.stripCell (1), juce::Rectangle<float> (609.5f, 136.0f, 7.0f, 34.0f));
}

TEST (MatrixMath, FrequenciesFallIntoRowsOnTheLogAxis)
{
    // 20480 is 20 times 1024, so the axis spans ten octaves, one per row here. Row 9 is the
    // lowest: 640.5 lies just over five octaves up and lands in row 4. NaN, zero and negative
    // frequencies fall to row 9, and infinity goes to row 0.
    const auto lo = std::log10 (20.0f), hi = std::log10 (20480.0f);
    struct Case { float frequency; int row; };
    const Case cases[] = {
        { 20.0f, 9 }, { 40.1f, 8 }, { 640.5f, 4 }, { 20479.0f, 0 },
        { 30000.0f, 0 }, { 10.0f, 9 }, { 0.0f, 9 }, { -1.0f, 9 }, { notANumber, 9 }, { infinity, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (matrix::rowOfFrequency (c.frequency, lo, hi, 10), c.row) << c.frequency;

    // A restored state may hold the same lower and upper frequency: one band, no NaN.
    EXPECT_EQ (matrix::rowOfFrequency (1000.0f, lo, lo, 30), 29);
    EXPECT_EQ (matrix::rowOfFrequency (20.0f, lo, lo, 30), 29);
}

TEST (MatrixMath, ColumnsRoundHalfAwayFromZeroAndStayInside)
{
    struct Case { float xStart, xEnd, width; int column; };
    // The span's centre is scaled to column positions 0 to 4: (290 + 310) / 2 / 600 * 4 = 2.
    // Anything past either edge is clamped.
    const Case cases[] = {
        { 290.0f, 310.0f, 600.0f, 2 },   // centre of 5 columns
        { 0.0f, 0.0f, 600.0f, 0 },
        { 600.0f, 600.0f, 600.0f, 4 },
        { 900.0f, 1000.0f, 600.0f, 4 },
        { -50.0f, -10.0f, 600.0f, 0 },
        { 75.0f, 75.0f, 600.0f, 1 },     // 4 * 0.125 = 0.5 rounds up
        { 10.0f, 20.0f, 0.0f, 4 },       // an empty display puts every point at the right edge
        { 0.0f, 0.0f, 0.0f, 0 },         // 0 / 0
        { notANumber, 1.0f, 600.0f, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (matrix::columnOfSpan (c.xStart, c.xEnd, c.width, 5), c.column) << c.xStart << " " << c.width;
}

TEST (MatrixMath, RowPeaksTakeTheFirstOfEqualLevels)
{
    // Rows:                         0     1     0     2     1     0    out of range
    const std::vector<int> rows   { 0,    1,    0,    2,    1,    0,    7 };
    const std::vector<float> lvls { 0.5f, notANumber,  0.5f, 0.0f, 0.2f, 0.4f, 9.0f };
    std::vector<int> peaks;
    // peaks gets one entry per row, holding the index of that row's loudest point or -1. Row 0 has
    // two points at 0.5 and keeps index 0. Row 1 keeps 4, because NaN never wins. The point in row
    // 7 lies outside the four rows and is ignored.
    matrix::findRowPeaks (rows, lvls, 4, peaks);

    EXPECT_EQ (peaks, (std::vector<int> { 0, 4, 3, -1 }));

    // A row holding only NaN keeps its first point.
    matrix::findRowPeaks ({ 1, 1 }, { notANumber, notANumber }, 2, peaks);
    EXPECT_EQ (peaks, (std::vector<int> { -1, 0 }));
}

TEST (MatrixMath, GridSetsAtQuartersAndTenths)
{
    std::vector<std::uint8_t> grid;
    auto marked = [&grid]
    {
        std::vector<int> result;

        for (size_t i = 0; i < grid.size(); ++i)
            if (grid[i] != 0)
                result.push_back ((int) i);

        return result;
    };

    // Quarters truncate: 29 / 4 = 7.25 marks column 7, and 21.75 marks 21. Rows are marked every
    // tenth from 0, so 70 rows mark every seventh and 10 rows mark all of them.
    matrix::gridColumns (29, grid);
    EXPECT_EQ (marked(), (std::vector<int> { 7, 14, 21 }));
    matrix::gridColumns (5, grid);
    EXPECT_EQ (marked(), (std::vector<int> { 1, 2, 3 }));

    matrix::gridRows (70, grid);
    EXPECT_EQ (marked(), (std::vector<int> { 0, 7, 14, 21, 28, 35, 42, 49, 56, 63 }));
    matrix::gridRows (10, grid);
    EXPECT_EQ (marked(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST (MatrixMath, ALitCellFadesGeometricallyUntilItIsNoLongerShown)
{
    matrix::Cell cell;
    const juce::Colour magenta (0xffff00ff);
    // Lighting sets the level to 1 and takes the given size and colour as they are.
    matrix::lightCell (cell, magenta, matrix::cellBaseColour, 0.6f);
    EXPECT_EQ (cell.level, 1.0f);
    EXPECT_EQ (cell.size, 0.6f);
    EXPECT_EQ (cell.colour, magenta);

    int paints = 0;
    auto expected = 1.0f;

    while (matrix::isVisible (cell))
    {
        matrix::decayCell (cell, 0.9f);
        expected = 0.9f * expected;
        EXPECT_FLOAT_EQ (cell.level, expected);
        ++paints;
    }

    EXPECT_EQ (paints, 44);   // 0.9^43 > 0.01 >= 0.9^44

    // A quiet or broken point still lights a cell of minimum size; a transparent one lights
    // it in the base colour.
    matrix::lightCell (cell, juce::Colour (0x00ff00ff), matrix::gridCellColour, notANumber);
    EXPECT_EQ (cell.size, 0.05f);
    EXPECT_EQ (cell.colour, matrix::gridCellColour);

    matrix::decayCell (cell, notANumber);
    EXPECT_EQ (cell.level, 0.0f);
    EXPECT_EQ (cell.size, 0.0f);

    // The cell shrinks about its centre. An 8 by 4 cell at 0.5 becomes 4 by 2, moved in by 2 and
    // 1, which gives (12, 21).
    EXPECT_EQ (matrix::scaledCell ({ 10.0f, 20.0f, 8.0f, 4.0f }, 0.5f), juce::Rectangle<float> (12.0f, 21.0f, 4.0f, 2.0f));
}

TEST (MatrixMath, AFinishedCellComesToRestAtZeroAndStaysThere)
{
    struct Case { float value, factor, expected; };
    // The cases fit a resting level of 1e-6. A step landing below it snaps to zero, and one
    // landing on it is kept. An infinite factor clamps the result to 1, and any NaN gives 0.
    const Case cases[] = {
        { 0.5f, 0.9f, 0.45f },                  // an ordinary step
        { 1.5e-6f, 0.5f, 0.0f },                // below the resting level: zero, not 7.5e-7
        { 2.0e-6f, 0.5f, matrix::restingLevel },   // at it: kept
        { 0.0f, notANumber, 0.0f },             // zero stays zero whatever the factor
        { 0.0f, infinity, 0.0f },
        { 0.5f, notANumber, 0.0f },
        { 0.5f, infinity, 1.0f },
        { notANumber, 0.9f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (matrix::decayed (c.value, c.factor), c.expected) << c.value << " x " << c.factor;

    // A lit cell keeps fading geometrically while it is shown (above), then reaches zero in a
    // few hundred paints instead of creeping through the subnormal floats for thousands.
    matrix::Cell cell;
    matrix::lightCell (cell, juce::Colours::white, matrix::cellBaseColour, 1.0f);
    int paints = 0;

    // The cap of 100000 paints ends the loop even if the cell never reaches zero. The ASSERT
    // inside stops the test at the first subnormal level.
    while ((cell.level != 0.0f || cell.size != 0.0f) && paints < 100000)
    {
        matrix::decayCell (cell, 0.95f);
        ASSERT_TRUE (cell.level == 0.0f || std::isnormal (cell.level)) << paints;
        ++paints;
    }

    EXPECT_EQ (paints, 270);   // 0.95^269 >= 1e-6 > 0.95^270
}

TEST (MatrixMath, WholePixelCornersAreFoundOnlyForFiniteWholeNumbers)
{
    struct Case { juce::Rectangle<float> area; bool whole; };
    const Case cases[] = {
        { { 3.0f, 4.0f, 15.0f, 2.0f }, true },
        { { 0.0f, 0.0f, 0.0f, 0.0f }, true },
        { { -6.0f, 90.0f, 1.0f, 1.0f }, true },
        { { 3.5f, 4.0f, 7.0f, 2.0f }, false },    // the strip's half-pixel column
        { { 3.0f, 4.0f, 7.25f, 2.0f }, false },   // a scaled cell
        { { 3.0f, 4.25f, 7.0f, 2.0f }, false },
        { { notANumber, 4.0f, 7.0f, 2.0f }, false },
        { { 3.0f, infinity, 7.0f, 2.0f }, false },
        { { 3.0e9f, 4.0f, 7.0f, 2.0f }, false },   // too far out to convert safely
    };

    for (const auto& c : cases)
        EXPECT_EQ (matrix::hasWholePixelCorners (c.area), c.whole) << c.area.toString();
}

TEST (MatrixMath, BatchKeysKeepTheTopFourBitsOfEveryByte)
{
    struct Case { juce::uint32 argb, key; };
    // Each byte keeps only its top four bits, as 0x123456 becomes 0x103050. The compact key has to
    // bring back exactly that masked colour.
    const Case cases[] = { { 0xffffffff, 0xf0f0f0f0 }, { 0xff123456, 0xf0103050 }, { 0x0f0f0f0f, 0x00000000 },
                           { 0x80ff00ff, 0x80f000f0 } };

    for (const auto& c : cases)
    {
        const juce::Colour colour (c.argb);
        EXPECT_EQ (matrix::batchKey (colour), c.key) << std::hex << c.argb;
        EXPECT_EQ (matrix::colourOfCompactKey (matrix::compactKey (colour)).getARGB(), c.key) << std::hex << c.argb;
    }
}

TEST (MatrixMath, MergedBatchesGroupEveryRectangleByColourAndReuseTheirStorage)
{
    // Red and nearlyRed share the key 0xf0f00000, so they merge into one batch, while the empty
    // middle part adds nothing. Batches follow the order colours first appear across the parts.
    // Each batch's areas are stored together: red holds 0 and 1, blue holds 2 and 3.
    std::vector<matrix::ColourBatches> parts (3);
    const juce::Colour red (0xffff0000), nearlyRed (0xfffe0203), blue (0xff0000ff);
    auto area = [] (int i) { return juce::Rectangle<float> ((float) i, 0.0f, 1.0f, 1.0f); };

    parts[0].add (red, area (0));
    parts[0].add (blue, area (1));
    parts[2].add (nearlyRed, area (2));
    parts[2].add (blue, area (3));

    matrix::MergedBatches merged;
    merged.merge (parts);

    ASSERT_EQ (merged.getBatches().size(), 2u);
    const auto& first = merged.getBatches()[0];
    const auto& second = merged.getBatches()[1];
    EXPECT_EQ (first.colour.getARGB(), 0xf0f00000u);
    EXPECT_EQ (second.colour.getARGB(), 0xf00000f0u);
    EXPECT_EQ (merged.areas()[first.begin], area (0));
    EXPECT_EQ (merged.areas()[first.begin + 1], area (2));
    EXPECT_EQ (merged.areas()[second.begin], area (1));
    EXPECT_EQ (merged.areas()[second.begin + 1], area (3));
    EXPECT_EQ (second.end, 4);

    // A later merge forgets the earlier colours, and once warmed up allocates nothing.
    for (auto& p : parts)
        p.clear();

    parts[1].add (blue, area (5));
    // The first merge after clearing warms the storage. Only the second is counted. Where counting
    // is unavailable, only the result is checked.
    merged.merge (parts);

    {
        alloc_count::ScopedAllocationCount allocations;
        merged.merge (parts);

        if (alloc_count::isAvailable())
        {
            EXPECT_EQ (allocations.count(), 0u);
        }
    }

    ASSERT_EQ (merged.getBatches().size(), 1u);
    EXPECT_EQ (merged.getBatches()[0].colour.getARGB(), 0xf00000f0u);
    EXPECT_EQ (merged.areas()[0], area (5));
}

TEST (MatrixMath, NearestPeakCellFindsEmptyRowsTooAndPrefersTheFirst)
{
    // The fields shown give a centre of y plus half the height: 100 + 10 / 2 = 105. At 115 both
    // filled cells are 10 away, and the first one wins. From 10, the empty cell 1 at centre 0 is
    // nearer than cell 0 at 105.
    std::vector<matrix::PeakCell> cells (4);
    cells[0] = { 0.0f, 100.0f, 10.0f, 10.0f, 6.0f, 6.0f };   // centre 105
    cells[2] = { 0.0f, 120.0f, 10.0f, 10.0f, 6.0f, 6.0f };   // centre 125
    // cells[1] and cells[3] are empty: centre 0

    EXPECT_EQ (matrix::nearestPeakCell (cells, 104.0f), 0);
    EXPECT_EQ (matrix::nearestPeakCell (cells, 115.0f), 0);   // tie between 0 and 2
    EXPECT_EQ (matrix::nearestPeakCell (cells, 200.0f), 2);
    EXPECT_EQ (matrix::nearestPeakCell (cells, 10.0f), 1);    // nearest is an empty row
    EXPECT_TRUE (cells[1].isEmpty());
    EXPECT_EQ (matrix::nearestPeakCell ({}, 10.0f), -1);

    // The result is either half the first argument, 41 / 2 = 20.5, or the second, 7, depending on
    // the four flags.
    EXPECT_EQ (matrix::readoutRowPosition (41, 7, true, false, false, false), 20.5f);
    EXPECT_EQ (matrix::readoutRowPosition (41, 7, true, true, false, false), 7.0f);
    EXPECT_EQ (matrix::readoutRowPosition (41, 7, true, true, true, false), 20.5f);
    EXPECT_EQ (matrix::readoutRowPosition (41, 7, false, false, false, false), 7.0f);
}

TEST (MatrixMath, BandsShareTheRowsAndOctaveLabelsKeepFourDigits)
{
    struct Case { int band, rows, first, end; };
    // With 60 rows, each of the ten bands gets 6, so band 3 runs from 18 to 24. With 200 rows,
    // band 8 covers 80 to 90 and the last band runs to the end at 200.
    const Case cases[] = { { 0, 10, 0, 1 }, { 9, 10, 9, 10 }, { 3, 60, 18, 24 }, { 8, 200, 80, 90 }, { 9, 200, 90, 200 } };

    for (const auto& c : cases)
    {
        const auto span = matrix::bandRows (c.band, c.rows);
        EXPECT_EQ (span.first, c.first) << c.band << " of " << c.rows;
        EXPECT_EQ (span.end, c.end) << c.band << " of " << c.rows;
    }

    struct Label { float value; const char* text; };
    // Labels keep four significant digits and round the last one: 12.3456 becomes 12.35 and 0.5
    // becomes 0.500.
    const Label labels[] = { { 9.999f, "9.999" }, { 10.0f, "10.00" }, { 12.3456f, "12.35" }, { 0.5f, "0.500" } };

    for (const auto& l : labels)
        EXPECT_EQ (matrix::octaveLabelText (l.value), juce::String (l.text));
}

TEST (MatrixMath, FadesArriveAndStop)
{
    auto alpha = 0.0f;
    int steps = 0;

    // stepToward returns true on the call that arrives. Twenty calls take 0 to 1, and 0.03 is
    // close enough to reach 0 in one call.
    while (! matrix::stepToward (alpha, 1.0f))
        ++steps;

    EXPECT_EQ (steps + 1, 20);
    EXPECT_EQ (alpha, 1.0f);

    alpha = 0.03f;
    EXPECT_TRUE (matrix::stepToward (alpha, 0.0f));
    EXPECT_EQ (alpha, 0.0f);

    // The tracking-band button fills up to 0.75 while locked and empties when unlocked.
    auto fill = 0.0f;

    // Fifteen locked steps reach 0.75, and further steps hold there. An unlocked step from 0.02
    // empties the button at once.
    for (int i = 0; i < 15; ++i)
        fill = matrix::stepTrackingButtonAlpha (fill, true);

    EXPECT_NEAR (fill, 0.75f, 1.0e-6f);
    EXPECT_EQ (matrix::stepTrackingButtonAlpha (0.75f, true), 0.75f);
    EXPECT_EQ (matrix::stepTrackingButtonAlpha (0.02f, false), 0.0f);
}

TEST (MatrixMath, LegendReadsZeroAtItsTopAndMinus96AtHeightMinus120)
{
    // The bottom is 595 - 120 = 475. Values below it keep falling with no clamp: at 595, 501 / 381
    // * 96 is about 126.2, which gives -126.
    const auto top = 94.0f, bottom = 595.0f - 120.0f;
    struct Case { float y; int db; };
    const Case cases[] = { { top, 0 }, { bottom, -96 }, { top + 2.0f, 0 },   // -0.38 truncates to 0
                           { top + 6.0f, -1 }, { (top + bottom) / 2.0f, -48 }, { 595.0f, -126 }, { notANumber, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (matrix::legendDecibels (c.y, top, bottom), c.db) << c.y;

    EXPECT_EQ (matrix::legendDecibels (100.0f, 100.0f, 100.0f), 0);   // a legend of no height
}

TEST (MatrixMath, ValueTextHoldsSixtyPaintsThenFadesAndARefreshedTextFadesAtOnce)
{
    matrix::ValueTextFade fade;

    // Each shown step raises alpha by about 0.1, and step(true) keeps returning true while fading
    // in.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (fade.step (true));

    EXPECT_NEAR (fade.alpha, 1.0f, 1.0e-5f);
    fade.alpha = 1.0f;   // ten steps of 0.1 in float land a hair below 1; make the rest exact
    fade.fadingIn = false;

    int shown = 0;

    // step(false) stays true for a hold of 60 paints, then for 10 fading steps, ending at alpha 0
    // with holdTicks reset to 0.
    while (fade.step (false))
        ++shown;

    EXPECT_EQ (shown, 60 + 10);
    EXPECT_EQ (fade.alpha, 0.0f);
    EXPECT_EQ (fade.holdTicks, 0);

    // Shown again, then left before it has faded: the hold is used up, so it fades at once.
    fade.alpha = 1.0f;
    // With holdTicks at 60, the next step(false) starts fading straight away, from 1 to 0.9.
    fade.holdTicks = 60;
    fade.step (true);
    EXPECT_TRUE (fade.step (false));
    EXPECT_NEAR (fade.alpha, 0.9f, 1.0e-6f);
}

TEST (MatrixMath, HueLookupClampsItsPosition)
{
    const auto scale = matrix::hueScale();
    struct Case { float position; juce::uint32 argb; };
    // Positions below 0 or NaN give the first colour, and positions above 1 give the last.
    const Case cases[] = { { -1.0f, 0xffff00ff }, { 0.0f, 0xffff00ff }, { 0.2f, 0xff0000ff }, { 0.6f, 0xff00ff00 },
                           { 1.0f, 0xffff0000 }, { 7.0f, 0xffff0000 }, { notANumber, 0xffff00ff } };

    for (const auto& c : cases)
        EXPECT_EQ (matrix::getGradientColourAt (scale, c.position).getARGB(), c.argb) << c.position;
}
