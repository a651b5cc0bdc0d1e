/*
 * Runs tones through the real analysis with analyse, paints with render or renderMatrix, and then
 * checks two things: pixel brightness at cell centres, and the per-cell state the editor keeps
 * (levels, colours, sizes, row assignments, band labels). The helpers take their geometry from
 * editor->matrixPass, and every test reads it only after a paint. Many tests set editor fields
 * directly between paints, such as the decay factor, the row and column counts, the frequency
 * bounds and the fade flags, to push the paint code into one particular state. The last test
 * checks the strip against a reference fill drawn over noise.
 */
#include "MatrixTestSupport.h"
#include "PixelCompare.h"

#include <cmath>
#include <functional>
#include <tuple>

// The matrix view painted after real analysis passes: which cells light, how they fade, the
// grid cells of both variants, the strip and the band labels.
class MatrixViewTest : public MatrixEditorTest
{
protected:
    // A fresh copy on every call, so the helpers follow the layout of the most recent matrix pass
    // after a resize or a change in the row or column count.
    matrix::Geometry geometry() const { return editor->matrixPass.geometry; }

    juce::Point<int> centreOf (int row, int column) const
    {
        // Rounded to whole pixels so that it can index getPixelAt directly.
        return geometry().cell (row, column).getCentre().toInt();
    }

    // Cells whose centre pixel is clearly lit.
    std::vector<juce::Point<int>> brightCells (const juce::Image& image) const
    {
        // Each entry is stored as (column, row), so x is the column and y is the row; the expected
        // vectors in the tests use the same order.
        std::vector<juce::Point<int>> cells;

        // Rows are scanned in the outer loop, so the result lists cells by ascending row index and
        // then by column. A cell counts as lit when its brightest channel is above 80 of 255.
        for (int r = 0; r < geometry().rows; ++r)
            for (int j = 0; j < geometry().columns; ++j)
                if (brightness (image.getPixelAt (centreOf (r, j).x, centreOf (r, j).y)) > 80)
                    cells.push_back ({ j, r });

        return cells;
    }

    int rowOf (float frequency) const
    {
        // Uses the same frequency-to-row mapping with the editor's current log bounds, so the
        // expected rows follow any change to the axis or the row count.
        return matrix::rowOfFrequency (frequency, editor->logMinFreq, editor->logMaxFreq, geometry().rows);
    }
};

TEST_F (MatrixViewTest, ACentredToneLightsOneCellOfTheMiddleColumnWhichThenFadesOut)
{
    // The two levels are equal, so the tone sits in the stereo centre column.
    analyse ({ { 1000.0, 0.5, 0.5 } });
    auto image = render();

    // Integer halving, so with 27 columns the middle column is 13.
    const auto middle = geometry().columns / 2;
    const auto row = rowOf (1000.0f);
    ASSERT_EQ (brightCells (image), (std::vector<juce::Point<int>> { { middle, row } }));

    // Silence: the cell is no longer lit and darkens by the decay factor every paint until
    // it is no longer drawn at all.
    analyse ({});
    const auto decay = editor->cellDecayFactor;
    ASSERT_LT (decay, 1.0f);
    // Taken before the first silent paint, so that paint must leave exactly level * decay.
    auto level = editor->cellLevels[(size_t) row][(size_t) middle];
    auto lastBrightness = brightness (image.getPixelAt (centreOf (row, middle).x, centreOf (row, middle).y));
    int paints = 0;

    // Each pass must shrink the level by exactly one decay factor, and the shown brightness must
    // never rise. The paint cap stops the loop if the level never drops to 0.01.
    while (level > 0.01f)
    {
        image = render();
        const auto now = editor->cellLevels[(size_t) row][(size_t) middle];
        EXPECT_FLOAT_EQ (now, level * decay);
        level = now;

        const auto shown = brightness (image.getPixelAt (centreOf (row, middle).x, centreOf (row, middle).y));
        EXPECT_LE (shown, lastBrightness);
        lastBrightness = shown;
        ASSERT_LT (++paints, 1000);
    }

    // More than ten paints shows that the cell fades gradually instead of vanishing at once.
    EXPECT_GT (paints, 10);
    const auto gone = centreOf (row, middle);
    // Opaque black is the cleared background, so the cell is no longer drawn at all.
    EXPECT_EQ (image.getPixelAt (gone.x, gone.y).getARGB(), 0xff000000u);
}

TEST_F (MatrixViewTest, TonesLightTheColumnOfTheirStereoPosition)
{
    analyse ({ { 300.0, 0.5, 0.0 }, { 2500.0, 0.35, 0.35 }, { 9000.0, 0.0, 0.5 } });
    const auto lit = brightCells (render());
    const auto last = geometry().columns - 1;

    // Listed in the scan order of brightCells: the 9000 Hz cell comes first, so higher frequencies
    // sit in rows with smaller indices. A left-only tone lands in column 0 and a right-only tone
    // in the last column.
    EXPECT_EQ (lit, (std::vector<juce::Point<int>> { { last, rowOf (9000.0f) }, { last / 2, rowOf (2500.0f) },
                                                     { 0, rowOf (300.0f) } }));
}

TEST_F (MatrixViewTest, GridCellsOfBothVariants)
{
    analyse ({});

    // Columns 6, 13 and 20 of 27 and every fifth of 50 rows are grid cells; (1, 3) is not.
    struct Case
    {
        bool filled, gridShown;
        // Brightness is the largest channel value, 0 to 255.
        int gridCell, plainCell;   // expected brightness at the centres
    };
    // The filled variant scales by 240/255, so 0x20 becomes 30 and 0x10 becomes 15 after integer
    // division; the tolerance of 1 absorbs rounding.
    const Case cases[] = {
        { false, true, 0x20, 0 },                    // scaled: grid cells in band grey at the grid's alpha,
                                                     // unlit cells not drawn
        { false, false, 0, 0 },                      // scaled, grid hidden: nothing
        { true, true, 0x20 * 240 / 255, 0x10 * 240 / 255 },   // filled: every cell, grid ones tinted
        { true, false, 0x10 * 240 / 255, 0x10 * 240 / 255 },
    };

    for (const auto& c : cases)
    {
        // widthModeEnabled selects the filled variant.
        editor->widthModeEnabled = c.filled;
        setParameter ("gridLines", c.gridShown);
        // The current alpha is set along with the parameter, so the grid is fully shown or fully
        // hidden and not partway through a fade.
        setParameter ("currentGridLinesAlpha", c.gridShown ? 1.0f : 0.0f);
        const auto image = render();
        const auto grid = centreOf (1, 6);
        const auto plain = centreOf (1, 3);
        // One pixel up and to the left of the cell's corner lies in the gap between cells, which
        // must stay black in every variant.
        const auto gap = geometry().cell (1, 3).getTopLeft().toInt() - juce::Point<int> (1, 1);

        // The two flags are streamed into the failure message so it names the case.
        EXPECT_NEAR (brightness (image.getPixelAt (grid.x, grid.y)), c.gridCell, 1) << c.filled << c.gridShown;
        EXPECT_NEAR (brightness (image.getPixelAt (plain.x, plain.y)), c.plainCell, 1) << c.filled << c.gridShown;
        EXPECT_EQ (image.getPixelAt (gap.x, gap.y).getARGB(), 0xff000000u) << c.filled << c.gridShown;
    }
}

TEST_F (MatrixViewTest, WorkerPoolAndMessageThreadPaintTheSamePicture)
{
    showSidePanel();
    setParameter ("gridLines", true);
    setParameter ("currentGridLinesAlpha", 0.6f);
    analyse ({ { 150.0, 0.4, 0.1 }, { 1200.0, 0.2, 0.3 }, { 7000.0, 0.05, 0.4 } });
    render();   // a history of fading cells to carry into both pictures

    for (const bool filled : { false, true })
    {
        editor->widthModeEnabled = filled;
        // Snapshots of the state that a matrix paint advances. Restoring them before the second
        // paint makes both paths start from identical cell state.
        const auto levels = editor->cellLevels;
        const auto colours = editor->cellColours;
        const auto sizes = editor->cellSizes;

        // Switches between painting the rows on a worker pool and painting them on the calling
        // thread.
        editor->matrixRowsOnWorkerPool = true;
        const auto pooled = renderMatrix();

        editor->cellLevels = levels;
        editor->cellColours = colours;
        editor->cellSizes = sizes;
        editor->matrixRowsOnWorkerPool = false;
        const auto inline_ = renderMatrix();

        int differing = 0;

        // Counts every differing pixel, so a single pixel of drift fails the test.
        for (int y = 0; y < pooled.getHeight(); ++y)
            for (int x = 0; x < pooled.getWidth(); ++x)
                differing += pooled.getPixelAt (x, y) != inline_.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << (filled ? "filled" : "scaled");
    }
}

TEST_F (MatrixViewTest, MoreColumnsKeepTheExistingCellsAndAddDarkOnes)
{
    analyse ({ { 300.0, 0.5, 0.0 }, { 5000.0, 0.1, 0.5 } });
    render();
    const auto before = editor->cellLevels;
    const auto coloursBefore = editor->cellColours;
    // The 27 columns come from the default setup.
    ASSERT_EQ (before[0].size(), 27u);

    // The size checks below expect a count of 28 to widen each row from 27 to 29 entries.
    editor->numColumnsValue = 28;
    editor->spectrumPoints.clear();   // nothing lit: every cell only fades
    render();

    ASSERT_EQ (editor->cellLevels.size(), before.size());

    for (size_t r = 0; r < before.size(); ++r)
    {
        ASSERT_EQ (editor->cellLevels[r].size(), 29u);

        for (size_t j = 0; j < 27; ++j)
        {
            // The existing cells are kept, decayed once by this one paint, and their colours are
            // unchanged.
            EXPECT_FLOAT_EQ (editor->cellLevels[r][j], before[r][j] * editor->cellDecayFactor);
            EXPECT_EQ (editor->cellColours[r][j], coloursBefore[r][j]);
        }

        for (size_t j = 27; j < 29; ++j)
        {
            // Added cells start dark, at level zero with the base colour.
            EXPECT_EQ (editor->cellLevels[r][j], 0.0f);
            EXPECT_EQ (editor->cellColours[r][j], matrix::cellBaseColour);
        }
    }
}

TEST_F (MatrixViewTest, AnEmptyFrequencyRangePutsEveryPointInTheBottomRow)
{
    analyse ({ { 1000.0, 0.5, 0.5 } });
    // With the minimum equal to the maximum the log range has zero width, and every point must
    // still land in the last row instead of being spread or dropped.
    editor->logMinFreq = editor->logMaxFreq = std::log10 (1000.0f);
    render();

    const auto& cells = editor->rowPeakCells;
    ASSERT_FALSE (cells.empty());
    EXPECT_FALSE (cells.back().isEmpty());

    // Stops before the last entry, which must be the only non-empty one.
    for (size_t r = 0; r + 1 < cells.size(); ++r)
        EXPECT_TRUE (cells[r].isEmpty()) << r;
}

TEST_F (MatrixViewTest, TheReadoutRowIsFramedAroundItsLitCellAndInTheStrip)
{
    showSidePanel();
    analyse ({ { 1000.0, 0.5, 0.5 } });
    render();
    const auto row = rowOf (1000.0f);
    const auto middle = geometry().columns / 2;
    const auto cell = geometry().cell (row, middle);

    // Tracking is turned off so the cursor position set by hand is kept. cursorY is measured from
    // below the top bar, hence the subtraction.
    editor->trackingActive = false;
    editor->cursorY.store ((int) cell.getCentreY() - editor->topBarHeight);

    const auto gap = (float) geometry().columnGap;
    // Half a column gap to the left of the cell, at its vertical centre: the pixel where the
    // readout frame is drawn.
    const juce::Point<int> frame ((int) (cell.getX() - gap / 2.0f), (int) cell.getCentreY());
    // The strip's frame sits half a pixel off the grid and shows at half strength.
    const juce::Point<int> stripFrame ((int) (geometry().stripX - geometry().stripWidth / 2.0f - gap / 2.0f),
                                       (int) cell.getCentreY());

    // The same state is painted with the readout fully shown and then fully hidden, so any
    // difference comes from the frame alone.
    editor->readoutAlpha = 1.0f;
    const auto shown = render();
    editor->readoutAlpha = 0.0f;
    const auto hidden = render();

    EXPECT_EQ (brightness (shown.getPixelAt (frame.x, frame.y)), 255);
    EXPECT_EQ (brightness (hidden.getPixelAt (frame.x, frame.y)), 0);
    // The strip's frame is checked by difference, because it shows at half strength over the
    // panel's grey rather than at full white.
    EXPECT_GT (brightness (shown.getPixelAt (stripFrame.x, stripFrame.y))
                   - brightness (hidden.getPixelAt (stripFrame.x, stripFrame.y)), 100);
}

TEST_F (MatrixViewTest, TheStripRepeatsEachRowsPeakColour)
{
    showSidePanel();
    analyse ({ { 1000.0, 0.5, 0.5 } });
    const auto image = render();
    const auto row = rowOf (1000.0f);
    const auto lit = geometry().stripCell (row).getCentre().toInt();
    // A row ten away, going up or down so it stays inside the grid.
    const auto quiet = geometry().stripCell (row > 10 ? row - 10 : row + 10).getCentre().toInt();
    const auto middle = centreOf (row, geometry().columns / 2);

    // The same colour, over the panel's dark grey instead of black.
    EXPECT_NEAR (brightness (image.getPixelAt (lit.x, lit.y)), brightness (image.getPixelAt (middle.x, middle.y)), 2);
    // The brightness of 80 matches the lit threshold used for matrix cells.
    EXPECT_GT (brightness (image.getPixelAt (lit.x, lit.y)), 80);
    EXPECT_LT (brightness (image.getPixelAt (quiet.x, quiet.y)), 40);
}

TEST_F (MatrixViewTest, BandLabelsNameTheLoudestNoteAndSwitchToOctavePositions)
{
    showSidePanel();
    analyse ({ { 440.0, 0.5, 0.5 } });
    render();

    // Bands are jmin(rows / 10, 10) rows tall. With 50 rows each band holds 5 rows, so row 23
    // falls in band 4.
    const auto band = rowOf (440.0f) / juce::jmin (geometry().rows / 10, 10);
    EXPECT_EQ (editor->bandLabelTexts[(size_t) band].first, "A4");

    // Every label drawn is stored where it was drawn: on the strip column, black behind
    // white text.
    int shownLabels = 0;

    for (const auto& label : editor->bandLabelTexts)
        shownLabels += label.first.isNotEmpty() ? 1 : 0;

    // One stored bound for each label that has text.
    ASSERT_EQ ((int) editor->bandLabelBounds.size(), shownLabels);
    // Counts near-white pixels (every channel above 200) inside the label area, with its edges
    // truncated to whole pixels.
    auto whiteIn = [] (const juce::Image& image, juce::Rectangle<float> area)
    {
        int white = 0;

        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                white += juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) > 200 ? 1 : 0;
            }

        return white;
    };

    for (const auto& area : editor->bandLabelBounds)
    {
        // Each label is centred on the strip column and is 30 px wide.
        EXPECT_EQ (area.getCentreX(), geometry().stripX);
        EXPECT_EQ (area.getWidth(), 30.0f);
    }

    auto image = render();
    // Picks the label whose centre lies within 30 px of the 440 Hz row.
    const auto a4 = std::find_if (editor->bandLabelBounds.begin(), editor->bandLabelBounds.end(),
                                  [&] (auto area) { return area.getCentreY() > geometry().cellY (rowOf (440.0f)) - 30.0f
                                                           && area.getCentreY() < geometry().cellY (rowOf (440.0f)) + 30.0f; });
    ASSERT_NE (a4, editor->bandLabelBounds.end());
    EXPECT_GT (whiteIn (image, *a4), 5);

    // A click on a label fades the labels out over 20 paints, switches the mode on the next
    // and fades them back in.
    editor->noteModeSwitchFading = true;

    // Twenty paints complete the fade-out; the switch is still pending and the mode is unchanged.
    for (int i = 0; i < 20; ++i)
        image = render();

    EXPECT_TRUE (editor->noteModeSwitchPending);
    EXPECT_EQ (whiteIn (image, *a4), 0);
    EXPECT_FALSE (editor->octaveReadoutMode);

    // The 21st paint performs the switch and clears the pending flag.
    render();
    EXPECT_TRUE (editor->octaveReadoutMode);
    EXPECT_FALSE (editor->noteModeSwitchPending);

    // Each row averages its octave positions over the last `bufferSpeedValue` paints, starting
    // from zeros.
    for (int i = 0; i < editor->bufferSpeedValue; ++i)
        image = render();

    // rowPeakPoint holds, for each row, the index of its peak spectrum point. The expected label
    // is the processor's octave position of that point's frequency.
    const auto peak = editor->matrixPass.rowPeakPoint[(size_t) rowOf (440.0f)];
    const auto expected = processor->octavePositionOfFrequency (editor->spectrumPoints[(size_t) peak].frequency).value;
    EXPECT_NEAR (editor->bandLabelTexts[(size_t) band].first.getFloatValue(), expected, 1.0e-4f);
    // An octave position above 4 for 440 Hz, which the label must also show once the fade-in is
    // over.
    EXPECT_GT (expected, 4.0f);
    EXPECT_GT (whiteIn (image, *a4), 5);
}

// Below a few hundred hertz most analysis rows lie between the transform's bins and are
// interpolated; a tone there still names its band, in notes and in octave positions.
namespace
{
// One parameter: a tone frequency and the note name its band must show.
struct SteadyTone
{
    double frequency;
    const char* note;
};

class MatrixBandLabelTest : public MatrixViewTest, public ::testing::WithParamInterface<SteadyTone>
{
};
} // namespace

TEST_P (MatrixBandLabelTest, TheBandHoldingASteadyToneNamesItsNote)
{
    const auto tone = GetParam();
    showSidePanel();
    analyse ({ { tone.frequency, 0.5, 0.5 } });
    render();

    // Clamped to 9, the last of the ten bands, for a row whose quotient would run past the table.
    const auto band = (size_t) juce::jmin (rowOf ((float) tone.frequency) / juce::jmin (geometry().rows / 10, 10), 9);
    EXPECT_EQ (editor->bandLabelTexts[band].first, juce::String (tone.note));

    // Octave positions are averaged over the last `bufferSpeedValue` paints, from zeros.
    editor->noteModeSwitchPending = true;

    // The <= gives one extra paint: the first performs the pending switch, and the remaining
    // bufferSpeedValue paints fill the averaging window.
    for (int i = 0; i <= editor->bufferSpeedValue; ++i)
        render();

    ASSERT_TRUE (editor->octaveReadoutMode);
    EXPECT_NEAR (editor->bandLabelTexts[band].first.getFloatValue(),
                 processor->octavePositionOfFrequency ((float) tone.frequency).value, 1.0f / 24.0f);
}

// The name generator returns the note text, so the instances are named A1, A2 and A4.
INSTANTIATE_TEST_SUITE_P (Tones, MatrixBandLabelTest,
                          ::testing::Values (SteadyTone { 55.0, "A1" }, SteadyTone { 110.0, "A2" },
                                             SteadyTone { 440.0, "A4" }),
                          [] (const ::testing::TestParamInfo<SteadyTone>& row) { return std::string (row.param.note); });

TEST_F (MatrixViewTest, BandLabelsFadeOnAndOffEvenWhileTheMatrixIsHidden)
{
    // miniSpectrumActive hides the matrix, yet the label fade must still take 20 paints to go from
    // 1 to 0.
    editor->miniSpectrumActive = true;
    editor->bandLabelsFading = true;
    editor->bandLabelsFadeIn = false;
    editor->bandLabelsAlpha = 1.0f;

    int paints = 0;

    while (editor->bandLabelsFading && paints < 100)
    {
        render();
        ++paints;
    }

    EXPECT_EQ (paints, 20);
    EXPECT_EQ (editor->bandLabelsAlpha, 0.0f);
}

TEST_F (MatrixViewTest, PointsFindTheirRowsAgainWhenTheAxisTheRowsOrTheirFrequenciesChange)
{
    analyse ({ { 1000.0, 0.5, 0.5 } });
    render();

    struct Case
    {
        const char* name;
        // Changes the editor in place. The cases run in order on the same editor, so each change
        // builds on the ones before it.
        std::function<void (MORVANEAudioProcessorEditor&)> change;
    };
    const Case cases[] = {
        { "narrower axis", [] (auto& e) { e.logMinFreq = std::log10 (500.0f); e.logMaxFreq = std::log10 (2000.0f); } },
        { "fewer rows", [] (auto& e) { e.numRowsValue = 20; } },
        { "frequencies", [] (auto& e) { for (auto& p : e.spectrumPoints) p.frequency *= 1.5f; } },
        { "nothing", [] (auto&) {} },
    };

    for (const auto& c : cases)
    {
        c.change (*editor);
        const auto image = render();
        const auto& points = editor->spectrumPoints;
        // The stored row of every point must match the row the current axis and row count give it.
        const auto& rows = editor->matrixPass.rowOfPoint;
        ASSERT_EQ (rows.size(), points.size()) << c.name;

        for (size_t i = 0; i < points.size(); ++i)
            ASSERT_EQ (rows[i], rowOf (points[i].frequency)) << c.name << " point " << i;

        // The tone's cell is lit in the row its peak point now falls in.
        const auto peak = std::max_element (points.begin(), points.end(),
                                            [] (const auto& a, const auto& b) { return a.level < b.level; });
        const juce::Point<int> cell { geometry().columns / 2, rowOf (peak->frequency) };
        const auto lit = brightCells (image);
        EXPECT_NE (std::find (lit.begin(), lit.end(), cell), lit.end()) << c.name;
    }
}

TEST_F (MatrixViewTest, ASettledMatrixRestsAtZeroAndDrawsOnlyItsGrid)
{
    setParameter ("gridLines", true);
    setParameter ("currentGridLinesAlpha", 1.0f);
    analyse ({ { 300.0, 0.5, 0.0 }, { 5000.0, 0.1, 0.5 } });
    render();

    editor->spectrumPoints.clear();
    // With a decay of 0.9, every lit cell must reach zero within the 150 silent paints.
    editor->cellDecayFactor = 0.9f;
    juce::Image image;

    for (int paint = 0; paint < 150; ++paint)   // 0.9^150 is far below the resting level
        image = render();

    // Levels and sizes must be exactly zero, not merely tiny, once the matrix has settled.
    for (const auto& row : editor->cellLevels)
        for (auto level : row)
            ASSERT_EQ (level, 0.0f);

    for (const auto& row : editor->cellSizes)
        for (auto size : row)
            ASSERT_EQ (size, 0.0f);

    // Grid cells in band grey, every other cell black, as if nothing had ever been lit.
    for (const auto& [row, column, expected] : { std::tuple { 1, 6, 0x20 }, std::tuple { 1, 3, 0 }, std::tuple { 5, 3, 0x20 } })
        EXPECT_NEAR (brightness (image.getPixelAt (centreOf (row, column).x, centreOf (row, column).y)), expected, 1)
            << row << ", " << column;
}

namespace
{
// The strip as it used to be filled: each rounded cell with the whole window as the clip.
void fillStripWithTheWholeClip (juce::Graphics& g, const matrix::MergedBatches& strip)
{
    // Each batch is a run of consecutive strip areas sharing one colour.
    for (const auto& batch : strip.getBatches())
    {
        g.setColour (batch.colour);

        for (int i = batch.begin; i < batch.end; ++i)
        {
            const auto& area = strip.areas()[i];
            const auto w = area.getWidth(), h = area.getHeight();

            // Cells larger than 4 px in both directions are rounded, with radius max(w, h) / 6 /
            // (h / w). For w = 12 and h = 6 that is 2 / 0.5 = 4. Smaller cells are filled as plain
            // rectangles.
            if (w > 4.0f && h > 4.0f)
                g.fillRoundedRectangle (area, juce::jmax (w, h) / 6.0f / (h / w));
            else if (matrix::hasWholePixelCorners (area))
                g.fillRect ((int) area.getX(), (int) area.getY(), (int) area.getWidth(), (int) area.getHeight());
            else
                g.fillRect (area);
        }
    }
}
} // namespace

// Over a table of window sizes, row and column counts and panel widths (whole and half-pixel
// strip edges, cells from 1 to dozens of pixels high, rounded and plain), the strip drawn over
// noise must be pixel for pixel what filling each cell with the whole window as clip gave.
TEST_F (MatrixViewTest, StripCellsComeOutAsWhenFilledWithTheWholeWindowAsClip)
{
    struct Case
    {
        // panelWidth sets sidePanelWidth, which moves the strip's x and with it whether its edges
        // fall on whole or half pixels.
        int width, height, rows, columns, panelWidth;
    };

    const Case cases[] = {
        { 714, 595, 50, 27, 120 },   { 1920, 1080, 90, 49, 120 }, { 1920, 1080, 10, 5, 150 },
        { 900, 700, 30, 11, 133 },   { 640, 480, 100, 25, 97 },   { 714, 595, 200, 7, 121 },
        { 1200, 900, 20, 9, 118 },
    };

    setParameter ("gridLines", true);
    setParameter ("currentGridLinesAlpha", 0.6f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", " + juce::String (c.rows)
                      + " rows, panel " + juce::String (c.panelWidth));
        // Each case resizes first; showSidePanel then calls resized so the new panel width takes
        // effect.
        editor->setSize (c.width, c.height);
        editor->numRowsValue = c.rows;
        editor->numColumnsValue = c.columns;
        editor->sidePanelWidth = c.panelWidth;
        showSidePanel();
        analyse ({ { 60.0, 0.5, 0.1 }, { 440.0, 0.3, 0.5 }, { 2500.0, 0.5, 0.5 }, { 9000.0, 0.1, 0.4 } });
        // This paint rebuilds matrixPass, including the merged strip and its grid batches, which
        // the two drawings below read.
        renderMatrix();

        const auto& pass = editor->matrixPass;
        int cells = 0;

        for (const auto& batch : pass.mergedStrip.getBatches())
            cells += batch.end - batch.begin;

        // At least six strip cells are required, so the comparison covers real content.
        ASSERT_GT (cells, 5);

        // Both images start from the same noise (seed 29), so any pixel the two drawings treat
        // differently shows up.
        auto before = pixelcompare::noise (c.width, c.height, 29), after = before.createCopy();

        {
            juce::Graphics g (before);
            // The reference draws the grid batches at the pass's grid alpha before the cells, the
            // order the strip drawing must reproduce.
            editor->fillBatches (g, pass.mergedStripGrid, pass.gridAlpha);
            fillStripWithTheWholeClip (g, pass.mergedStrip);
        }

        {
            juce::Graphics g (after);
            editor->drawSidePanelStrip (g);
        }

        // The strip drawing must match the reference pixel for pixel.
        EXPECT_EQ (pixelcompare::differing (before, after), 0);
    }
}
