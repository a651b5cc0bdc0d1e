/*
 * Draws the matrix in a fixed order each paint. drawMatrix first fills matrixPass with the
 * geometry, each point's row, the row peaks and the grid sets. It then reshapes the per-cell
 * level, colour and size arrays, the per-row note histories and the per-row peak rectangles,
 * because every later step indexes these by row. The readout outline and band edge marks are drawn
 * next, then the cell shares run and the merged batches are filled, and after them the strip and
 * band labels, which read the same row peaks and histories. A note-mode switch is a handshake:
 * drawBandLabels fades the labels out and raises a pending flag, and updateRowNoteHistories
 * consumes it on a later paint.
 */
#include "editor/PluginEditor.h"
#include "MeterMath.h"

#include <cmath>
#include <numeric>

// The matrix view: every paint, the loudest point of each row lights the cell at its stereo
// position and every other cell fades. The cells are computed in shares of rows on the
// editor's worker pool, each share collecting its rectangles by colour, and drawn one colour
// at a time. While the side panel shows, a strip repeats each row's peak colour and ten band
// labels name the notes of the bands.

namespace
{
// Runs `share (index, firstRow, endRow)` for `shares` consecutive shares of `rows`; the last
// share also takes the remainder.
template <typename Share>
void forEachShare (WorkerPool* pool, int shares, int rows, Share&& share)
{
    // With more shares than rows perShare is 0, so every share but the last gets an empty range.
    // Example: 30 rows in 4 shares gives 7 each, so the shares cover 0–7, 7–14, 14–21 and 21–30.
    const auto perShare = rows / shares;
    auto task = [&] (int index)
    {
        const auto first = index * perShare;
        const auto end = index == shares - 1 ? rows : first + perShare;
        share (index, first, end);
    };

    // Without a pool, or with a single share, the shares run inline in index order on the calling
    // thread.
    if (pool != nullptr && shares > 1)
    {
        pool->run (shares, task);
    }
    else
    {
        for (int index = 0; index < shares; ++index)
            task (index);
    }
}

// Whole-pixel rectangles take the framework's integer fill: the same pixels, less work.
void fillCellArea (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The int casts lose nothing here, since the corners are already whole pixels.
    if (matrix::hasWholePixelCorners (area))
        g.fillRect ((int) area.getX(), (int) area.getY(), (int) area.getWidth(), (int) area.getHeight());
    else
        g.fillRect (area);
}
} // namespace

void MORVANEAudioProcessorEditor::drawMatrix (juce::Graphics& g)
{
    const auto width = getWidth();
    // The side panel takes its width from the right edge, so the matrix columns span only the
    // rest.
    const auto displayWidth = sidePanelVisible ? width - sidePanelWidth : width;
    const auto displayHeight = getHeight() - bottomBarHeight - topBarHeight;

    // Returning here skips the whole pass, so no cell decays on a paint with an empty display.
    if (displayWidth <= 0 || displayHeight <= 0)
        return;

    prepareMatrixPass (width, displayWidth, displayHeight);
    updateCellArrays();
    updateRowNoteHistories();
    updateRowPeakCells();
    // The readout outline and the band edge marks lie half a gap outside the cells, so with a gap
    // of at least a pixel the cell fills drawn after them leave them showing.
    drawReadoutHighlight (g, width);
    drawBandEdgeMarks (g);
    computeMatrixShares (sidePanelVisible);
    drawMatrixBatches (g);

    if (sidePanelVisible)
    {
        drawSidePanelStrip (g);
        // The bounds are rebuilt from nothing on each paint that shows the panel, so they hold
        // only the labels drawn this time.
        bandLabelBounds.clear();

        if (bandLabelsShown || bandLabelsFading)
            drawBandLabels (g);
    }
}

void MORVANEAudioProcessorEditor::stepBandLabelFade()
{
    // stepToward moves by 0.05 per call, so a full fade from 0 to 1 ends on the 20th call, where
    // the flag is dropped.
    if (bandLabelsFading && matrix::stepToward (bandLabelsAlpha, bandLabelsFadeIn ? 1.0f : 0.0f))
        bandLabelsFading = false;
}

//==============================================================================
void MORVANEAudioProcessorEditor::prepareMatrixPass (int width, int displayWidth, int displayHeight)
{
    auto& pass = matrixPass;
    pass.geometry = matrix::computeGeometry (numColumnsValue, numRowsValue, displayWidth, displayHeight, topBarHeight,
                                             matrix::stripCentreX (width, sidePanelWidth));
    pass.displayWidth = (float) displayWidth;

    const auto rows = pass.geometry.rows;
    const auto columns = pass.geometry.columns;
    const auto numPoints = spectrumPoints.size();

    pass.pointLevels.resize (numPoints);

    for (size_t i = 0; i < numPoints; ++i)
        pass.pointLevels[i] = spectrumPoints[i].level;

    // The points' frequencies rarely change between passes, while a logarithm per point costs
    // more than the comparison.
    auto sameFrequencies = [&]
    {
        if (pass.rowFrequencies.size() != numPoints || pass.rowCount != rows || pass.rowLogMin != logMinFreq
            || pass.rowLogMax != logMaxFreq)
            return false;

        for (size_t i = 0; i < numPoints; ++i)
            if (pass.rowFrequencies[i] != spectrumPoints[i].frequency)
                return false;

        return true;
    };

    // A change in the point count, the row count or either log bound recomputes every point's row;
    // otherwise rowOfPoint is reused unchanged.
    if (! sameFrequencies())
    {
        pass.rowOfPoint.resize (numPoints);
        pass.rowFrequencies.resize (numPoints);

        for (size_t i = 0; i < numPoints; ++i)
        {
            pass.rowFrequencies[i] = spectrumPoints[i].frequency;
            pass.rowOfPoint[i] = matrix::rowOfFrequency (spectrumPoints[i].frequency, logMinFreq, logMaxFreq, rows);
        }

        pass.rowLogMin = logMinFreq;
        pass.rowLogMax = logMaxFreq;
        pass.rowCount = rows;
    }

    // findRowPeaks leaves -1 for rows that no point falls in, and those rows keep -1 in
    // rowPeakColumn as well.
    matrix::findRowPeaks (pass.rowOfPoint, pass.pointLevels, rows, pass.rowPeakPoint);
    pass.rowPeakColumn.assign ((size_t) rows, -1);

    for (int r = 0; r < rows; ++r)
    {
        const auto index = pass.rowPeakPoint[(size_t) r];

        if (index >= 0 && index < (int) numPoints)
        {
            const auto& point = spectrumPoints[(size_t) index];
            pass.rowPeakColumn[(size_t) r] = matrix::columnOfSpan (point.xStart, point.xEnd, pass.displayWidth, columns);
        }
    }

    // The grid counts as visible with the switch off as long as the alpha read is at least 0.01; a
    // NaN alpha fails that test and clamps to 0.
    const auto alpha = (float) readDouble ("currentGridLinesAlpha");
    pass.gridAlpha = matrix::clampToUnit (alpha);
    pass.gridVisible = readBool ("gridLines") || alpha >= 0.01f;
    // gridTint runs from the base colour at alpha 0 to the grid colour at 1, and at 0.5 it lies
    // halfway between them.
    pass.gridTint = matrix::cellBaseColour.interpolatedWith (matrix::gridCellColour, pass.gridAlpha);
    pass.decayFactor = cellDecayFactor;
    matrix::gridColumns (columns, pass.gridColumnSet);
    matrix::gridRows (rows, pass.gridRowSet);
}

void MORVANEAudioProcessorEditor::updateCellArrays()
{
    const auto rows = (size_t) matrixPass.geometry.rows;
    const auto columns = (size_t) matrixPass.geometry.columns;

    auto shapeIsRight = [&]
    {
        if (cellLevels.size() != rows || cellColours.size() != rows || cellSizes.size() != rows)
            return false;

        for (size_t r = 0; r < rows; ++r)
            if (cellLevels[r].size() != columns || cellColours[r].size() != columns || cellSizes[r].size() != columns)
                return false;

        return true;
    };

    if (shapeIsRight())
        return;

    // Cells that already existed keep their levels and colours; new ones start dark.
    cellLevels.resize (rows);
    cellColours.resize (rows);
    cellSizes.resize (rows);

    for (size_t r = 0; r < rows; ++r)
    {
        // Cells are kept by index, not by position. Going from 5 to 7 columns, columns 0–4 keep
        // their old state even though the centre column moves from 2 to 3.
        cellLevels[r].resize (columns, 0.0f);
        cellColours[r].resize (columns, matrix::cellBaseColour);
        cellSizes[r].resize (columns, 1.0f);
    }
}

void MORVANEAudioProcessorEditor::updateRowNoteHistories()
{
    const auto rows = matrixPass.geometry.rows;

    auto rebuild = [this, rows]
    {
        // Each rebuilt history already holds bufferSpeedValue zeros, so an octave mean stays
        // pulled toward 0 until that many real values have replaced them.
        rowNoteHistories.assign ((size_t) rows, std::deque<float> ((size_t) juce::jmax (bufferSpeedValue, 0), 0.0f));
    };

    auto clearBands = [this]
    {
        for (auto& history : audioProcessor.bandNoteNameHistories)
            history.clear();
    };

    // A change in row count, a pending mode switch and a new buffer speed each discard both the
    // row histories and the band label histories.
    if (rows != rowNoteHistoryRows)
    {
        rebuild();
        clearBands();
        rowNoteHistoryRows = rows;
    }

    if (noteModeSwitchPending)
    {
        // The flip happens here, on a paint after drawBandLabels raised the flag once its fade
        // reached zero; the labels then fade back in.
        octaveReadoutMode = ! octaveReadoutMode;
        rebuild();
        clearBands();
        noteModeSwitchPending = false;
    }

    if (bufferSpeedValue != historyBufferSpeed)
    {
        rebuild();
        clearBands();
        historyBufferSpeed = bufferSpeedValue;
    }

    if (rowNoteHistories.empty())
        rebuild();

    if (! octaveReadoutMode)
        return;

    // Octave positions are averaged per row over the last `bufferSpeedValue` paints.
    const auto limit = (size_t) juce::jmax (bufferSpeedValue, 0);

    for (int r = 0; r < rows && r < (int) rowNoteHistories.size(); ++r)
    {
        // A row without a peak keeps its history unchanged this paint.
        const auto index = matrixPass.rowPeakPoint[(size_t) r];

        if (index < 0 || index >= (int) spectrumPoints.size())
            continue;

        auto& history = rowNoteHistories[(size_t) r];

        // Trimming below the limit before the push keeps each history at `limit` entries. With a
        // limit of 0 the deque is emptied, so only the newest value remains.
        while (! history.empty() && history.size() >= limit)
            history.pop_front();

        history.push_back (audioProcessor.octavePositionOfFrequency (spectrumPoints[(size_t) index].frequency).value);
    }
}

juce::String MORVANEAudioProcessorEditor::rowLabelText (int row)
{
    // Precondition: `row` lies within matrixPass.rowPeakPoint and, in octave mode, within
    // rowNoteHistories.
    const auto index = matrixPass.rowPeakPoint[(size_t) row];

    if (index < 0 || index >= (int) spectrumPoints.size())
        return {};

    if (! octaveReadoutMode)
        return juce::String (audioProcessor.noteInfoForFrequency (spectrumPoints[(size_t) index].frequency).name);

    const auto& history = rowNoteHistories[(size_t) row];

    if (history.empty())
        return {};

    const auto mean = std::accumulate (history.begin(), history.end(), 0.0f) / (float) history.size();
    // printf-style %f gives six decimals; drawBandLabels parses this text again and shows it
    // through octaveLabelText with two or three.
    return juce::String::formatted ("%f", (double) mean);
}

void MORVANEAudioProcessorEditor::updateRowPeakCells()
{
    const auto& geometry = matrixPass.geometry;
    rowPeakCells.resize ((size_t) geometry.rows);

    for (int r = 0; r < geometry.rows; ++r)
    {
        const auto column = matrixPass.rowPeakColumn[(size_t) r];
        auto& record = rowPeakCells[(size_t) r];
        // Each record is reset first, so a row that lost its peak becomes empty rather than
        // keeping the last paint's rectangle. Empty rows still take part in nearestPeakCell.
        record = {};

        if (column < 0)
            continue;

        const auto cell = geometry.cell (r, column);
        record = { cell.getX(), cell.getY(), cell.getWidth(), cell.getHeight(), (float) geometry.rowGap,
                   (float) geometry.columnGap };
    }
}

//==============================================================================
void MORVANEAudioProcessorEditor::drawReadoutHighlight (juce::Graphics& g, int width)
{
    // readoutRowPosition works in display pixels, so adding the top bar height moves it into
    // component pixels, the same space as the peak cells.
    const auto targetY = (float) topBarHeight
                         + matrix::readoutRowPosition (readoutRow, cursorY.load(), trackingActive, frozen, readoutPinned,
                                                       pinnedWhileFrozen);
    const auto nearest = matrix::nearestPeakCell (rowPeakCells, targetY);

    // When the row nearest the target has no lit cell, no outline is drawn, even if a lit row lies
    // close by.
    if (nearest < 0 || rowPeakCells[(size_t) nearest].isEmpty())
        return;

    const auto& c = rowPeakCells[(size_t) nearest];
    g.setColour (juce::Colours::white.withAlpha (matrix::clampToUnit (readoutAlpha)));
    g.drawRect (c.x - c.columnGap / 2.0f, c.y - c.rowGap / 2.0f, c.width + c.columnGap, c.height + c.rowGap, 1.0f);

    if (sidePanelVisible)
    {
        const auto stripX = matrix::stripCentreX (width, sidePanelWidth);
        // The strip outline is at most 7 px plus a column gap wide, centred on the strip column.
        const auto s = juce::jmin (c.width, 7.0f);
        g.drawRect (stripX - s / 2.0f - c.columnGap / 2.0f, c.y - c.rowGap / 2.0f, s + c.columnGap, c.height + c.rowGap,
                    1.0f);
    }
}

void MORVANEAudioProcessorEditor::drawBandEdgeMarks (juce::Graphics& g)
{
    const auto alpha = matrix::clampToUnit (hoverBandAlpha);

    if (alpha <= 0.0f)
        return;

    const auto& geometry = matrixPass.geometry;
    // trackingBandFirstRow and trackingBandLastRow are offset by the top bar height and matched,
    // as pixel positions, against the centres of the peak cells.
    const auto first = matrix::nearestPeakCell (rowPeakCells, (float) (topBarHeight + trackingBandFirstRow));
    const auto last = matrix::nearestPeakCell (rowPeakCells, (float) (topBarHeight + trackingBandLastRow));

    if (first < 0 || last < 0)
        return;

    g.setColour (juce::Colours::white.withAlpha (alpha));

    auto mark = [&] (int index)
    {
        const auto& c = rowPeakCells[(size_t) index];

        if (c.isEmpty())
            return;

        // The centre is clamped while still a float to one pixel beyond the component, so any
        // value converts to int without overflow.
        const auto y = matrix::toIndex (c.y + c.height / 2.0f, -1, getHeight() + 1);
        const auto pitch = (float) (geometry.columnGap + geometry.cellWidth);

        // Segments cover only the column gaps: segment k runs from k * pitch to k * pitch +
        // columnGap, the gap left of column k, and k = columns is the gap after the last column.
        // Example: 5 columns of 20 px with 6 px gaps draw 6 segments, at 0, 26, 52, 78, 104 and
        // 130.
        for (int k = 0; k <= geometry.columns; ++k)
            g.drawHorizontalLine (y, (float) k * pitch, (float) k * pitch + (float) geometry.columnGap);
    };

    // Marks go on the upper of the two cells and, if it differs, the lower one, whatever order the
    // band's ends are in.
    mark (juce::jmin (first, last));

    if (first != last)
        mark (juce::jmax (first, last));
}

//==============================================================================
void MORVANEAudioProcessorEditor::computeMatrixShares (bool stripToo)
{
    // With the pool, the share count is the pool's thread count plus one; without it, everything
    // runs as a single share.
    auto* pool = matrixRowsOnWorkerPool ? &analysisEngine.workers() : nullptr;
    const auto shares = pool != nullptr ? pool->getNumThreads() + 1 : 1;
    const auto rows = matrixPass.geometry.rows;
    matrixPass.prepareShares (shares);

    // Each share writes only the cell arrays of its own rows and the batch slot at its own index,
    // so no two shares write the same element.
    forEachShare (pool, shares, rows, [this, stripToo] (int index, int first, int end)
    {
        if (widthModeEnabled)
            renderMatrixRowsFilled (first, end, matrixPass.cellBatches[(size_t) index]);
        else
            renderMatrixRowsScaled (index, first, end);

        if (stripToo)
            renderSidePanelRows (index, first, end);
    });

    // Merging in share order keeps the colours in the order they first appear from the top row
    // down.
    matrixPass.mergedCells.merge (matrixPass.cellBatches);
    matrixPass.mergedGrid.merge (matrixPass.gridBatches);

    if (stripToo)
    {
        matrixPass.mergedStrip.merge (matrixPass.stripBatches);
        matrixPass.mergedStripGrid.merge (matrixPass.stripGridBatches);
    }
}

void MORVANEAudioProcessorEditor::renderMatrixRowsFilled (int firstRow, int endRow, matrix::ColourBatches& destination)
{
    const auto& pass = matrixPass;
    const auto& geometry = pass.geometry;

    // Every cell of the share's rows adds a rectangle on each paint, lit or not, and dark cells
    // add theirs in their base colour.
    for (int r = firstRow; r < endRow; ++r)
    {
        const auto peakColumn = pass.rowPeakColumn[(size_t) r];
        const auto gridRow = pass.gridRowSet[(size_t) r] != 0;
        auto& levelRow = cellLevels[(size_t) r];
        auto& colourRow = cellColours[(size_t) r];

        for (int j = 0; j < geometry.columns; ++j)
        {
            // Grid cells take gridTint whether or not the grid is visible; at grid alpha 0 the
            // tint equals the plain base colour.
            auto base = gridRow || pass.gridColumnSet[(size_t) j] != 0 ? pass.gridTint : matrix::cellBaseColour;
            auto& level = levelRow[(size_t) j];

            if (j == peakColumn)
            {
                // The filled variant lights a cell to full level whatever the point's own level,
                // and leaves cellSizes untouched.
                level = 1.0f;
                colourRow[(size_t) j] = matrix::pointColourOver (
                    spectrumPoints[(size_t) pass.rowPeakPoint[(size_t) r]].colour, base);
            }
            else if (level != 0.0f)
            {
                // Cells already at 0 skip the multiplication, and decayed drops a cell to 0 once
                // it falls far enough below the visible level.
                level = matrix::decayed (level, pass.decayFactor);
            }

            if (level > matrix::visibleLevel)
                base = colourRow[(size_t) j].interpolatedWith (base, 1.0f - level);

            destination.add (base, geometry.cell (r, j));
        }
    }
}

void MORVANEAudioProcessorEditor::renderMatrixRowsScaled (int workerIndex, int firstRow, int endRow)
{
    auto& pass = matrixPass;
    const auto& geometry = pass.geometry;
    auto& cells = pass.cellBatches[(size_t) workerIndex];
    auto& grid = pass.gridBatches[(size_t) workerIndex];

    for (int r = firstRow; r < endRow; ++r)
    {
        const auto peakColumn = pass.rowPeakColumn[(size_t) r];
        const auto gridRow = pass.gridRowSet[(size_t) r] != 0;

        auto& levelRow = cellLevels[(size_t) r];
        auto& colourRow = cellColours[(size_t) r];
        auto& sizeRow = cellSizes[(size_t) r];

        for (int j = 0; j < geometry.columns; ++j)
        {
            // Grid cells count only while the grid is visible, and their rectangles go to a
            // separate batch that is drawn under the grid's alpha.
            const auto gridCell = pass.gridVisible && (gridRow || pass.gridColumnSet[(size_t) j] != 0);
            const auto base = gridCell ? matrix::gridCellColour : matrix::cellBaseColour;
            auto& level = levelRow[(size_t) j];
            auto& size = sizeRow[(size_t) j];

            if (gridCell)
                grid.add (matrix::gridCellColour, geometry.cell (r, j));

            // Most cells of a settled matrix rest at zero: nothing to decay and nothing to draw.
            if (j != peakColumn && level == 0.0f && size == 0.0f)
                continue;

            // The work is done on a copy so that lightCell and decayCell stay plain functions; the
            // level, the size and, when lit, the colour are written back afterwards.
            matrix::Cell cell { level, colourRow[(size_t) j], size };

            if (j == peakColumn)
            {
                const auto& point = spectrumPoints[(size_t) pass.rowPeakPoint[(size_t) r]];
                // Unlike the filled variant, the point's own level is passed on to lightCell.
                matrix::lightCell (cell, point.colour, base, point.level);
                colourRow[(size_t) j] = cell.colour;
            }
            else
            {
                matrix::decayCell (cell, pass.decayFactor);
            }

            level = cell.level;
            size = cell.size;

            // Cells at or below the visible level add nothing to draw, though their decayed level
            // and size were still stored.
            if (matrix::isVisible (cell))
                cells.add (matrix::shownColour (cell, base), matrix::scaledCell (geometry.cell (r, j), cell.size));
        }
    }
}

void MORVANEAudioProcessorEditor::renderSidePanelRows (int workerIndex, int firstRow, int endRow)
{
    auto& pass = matrixPass;
    auto& cells = pass.stripBatches[(size_t) workerIndex];
    auto& grid = pass.stripGridBatches[(size_t) workerIndex];

    for (int r = firstRow; r < endRow; ++r)
    {
        const auto area = pass.geometry.stripCell (r);
        auto base = matrix::cellBaseColour;

        // The strip tints only grid rows, not grid columns, and only while the grid is visible;
        // the peak colour is then mixed over the grid colour.
        if (pass.gridVisible && pass.gridRowSet[(size_t) r] != 0)
        {
            grid.add (matrix::gridCellColour, area);
            base = matrix::gridCellColour;
        }

        // The strip shows the peak colour as it is now; it does not fade.
        if (pass.rowPeakColumn[(size_t) r] >= 0)
            cells.add (matrix::pointColourOver (spectrumPoints[(size_t) pass.rowPeakPoint[(size_t) r]].colour, base),
                       area);
    }
}

//==============================================================================
void MORVANEAudioProcessorEditor::fillBatches (juce::Graphics& g, const matrix::MergedBatches& batches, float alpha)
{
    // One colour change per batch. The rectangles are filled one by one: the framework fills a
    // lone rectangle directly, while a rectangle list first becomes an edge table, which costs
    // far more for the thousands of cells of a large matrix.
    for (const auto& batch : batches.getBatches())
    {
        // A negative alpha keeps each batch's own colour, while any other value replaces the batch
        // alpha with the clamped one, as for the grid batches.
        const auto colour = alpha < 0.0f ? batch.colour : batch.colour.withAlpha (matrix::clampToUnit (alpha));

        // A transparent colour leaves every pixel as it was.
        if (colour.isTransparent())
            continue;

        g.setColour (colour);

        for (int i = batch.begin; i < batch.end; ++i)
            fillCellArea (g, batches.areas()[i]);
    }
}

void MORVANEAudioProcessorEditor::drawMatrixBatches (juce::Graphics& g)
{
    // The filled variant tints its grid cells itself; the scaled one draws them first, under
    // the grid's own alpha, and its lit cells over them.
    if (! widthModeEnabled)
        fillBatches (g, matrixPass.mergedGrid, matrixPass.gridAlpha);

    // An alpha of -1 draws the cells in their batch colours, with opaque ones at the batch alpha
    // of 240.
    fillBatches (g, matrixPass.mergedCells, -1.0f);
}

void MORVANEAudioProcessorEditor::drawSidePanelStrip (juce::Graphics& g)
{
    // Strip grid cells are filled first under the grid alpha, and the peak colours go over them in
    // their batch colours.
    fillBatches (g, matrixPass.mergedStripGrid, matrixPass.gridAlpha);

    const auto& strip = matrixPass.mergedStrip;

    for (const auto& batch : strip.getBatches())
    {
        g.setColour (batch.colour);

        for (int i = batch.begin; i < batch.end; ++i)
        {
            const auto& area = strip.areas()[i];
            // The corner radius works out like this: a 7 × 14 cell gets 14 / 6 / 2 ≈ 1.17 px, and
            // a 14 × 7 cell gets 14 / 6 / 0.5 ≈ 4.67 px.
            const auto w = area.getWidth();
            const auto h = area.getHeight();

            // The framework sizes a path's coverage table to the whole clip: narrowed to the
            // rows around this cell, the table is a few rows high and gives the same pixels.
            if (w > 4.0f && h > 4.0f)
                meters::drawWithinRows (g, meters::rowAbove (area.getY()), meters::rowBelow (area.getBottom()),
                                        [&] { g.fillRoundedRectangle (area, juce::jmax (w, h) / 6.0f / (h / w)); });
            else
                fillCellArea (g, area);
        }
    }
}

//==============================================================================
void MORVANEAudioProcessorEditor::drawBandLabels (juce::Graphics& g)
{
    // A pressed label draws at 8 instead of 9.
    bandLabelFontSize = bandLabelPressed ? 8.0f : 9.0f;

    // The mode switch fades by 0.05 per paint: from 1 it reaches 0 on the 20th paint and raises
    // noteModeSwitchPending once, then the next updateRowNoteHistories flips the mode. With the
    // fade over, the alpha climbs back by 0.05 per paint.
    if (noteModeSwitchFading)
    {
        bandLabelsSwitchAlpha = matrix::clampToUnit (bandLabelsSwitchAlpha - 0.05f);

        if (bandLabelsSwitchAlpha <= 0.0f && ! noteModeSwitchPending)
        {
            noteModeSwitchFading = false;
            noteModeSwitchPending = true;
        }
    }
    else
    {
        bandLabelsSwitchAlpha = matrix::clampToUnit (bandLabelsSwitchAlpha + 0.05f);
    }

    const auto font = makeEditorFont (bandLabelFontSize, true);
    const auto fontHeight = font.getHeight();

    const auto& geometry = matrixPass.geometry;
    const auto rows = geometry.rows;
    // Rows per band, capped at 10: 30 rows give 3 and 200 rows give 10, with the last band taking
    // the rest through bandRows.
    const auto perBand = juce::jmin (rows / 10, 10);
    // The dimmer of the show/hide fade and the mode-switch fade wins.
    const auto alpha = matrix::clampToUnit (juce::jmin (bandLabelsAlpha, bandLabelsSwitchAlpha));
    const auto limit = (size_t) juce::jmax (bufferSpeedValue, 0);

    if (bandLabelTexts.size() < 10)
        bandLabelTexts.resize (10);

    if (bandLabelY.size() < 10)
        bandLabelY.resize (10, 0.0f);

    for (int band = 0; band < 10; ++band)
    {
        const auto span = matrix::bandRows (band, rows);
        int loudestRow = -1;
        // Starting at the lowest float lets any real level win. A NaN level never compares
        // greater, and among equal levels the first row wins.
        auto loudest = std::numeric_limits<float>::lowest();

        for (int r = span.first; r < span.end; ++r)
        {
            const auto index = matrixPass.rowPeakPoint[(size_t) r];

            if (index < 0 || index >= (int) spectrumPoints.size())
                continue;

            if (spectrumPoints[(size_t) index].level > loudest)
            {
                loudest = spectrumPoints[(size_t) index].level;
                loudestRow = r;
            }
        }

        auto& label = bandLabelTexts[(size_t) band];

        // A band with no peak this paint keeps its last label text.
        if (loudestRow >= 0)
        {
            auto& history = audioProcessor.bandNoteNameHistories[(size_t) band];
            // With a limit of 0 the trim below empties the history again, so octave mode gets an
            // empty text and the band's label is skipped.
            history.push_back (rowLabelText (loudestRow).toStdString());

            while (history.size() > limit)
                history.pop_front();

            // Note mode shows the name seen most often over the history, while octave mode shows
            // the newest entry, which is already a per-row mean.
            const auto text = octaveReadoutMode ? (history.empty() ? std::string() : history.back())
                                                : MORVANEAudioProcessor::mostFrequentString (history);
            label.first = juce::String (text);
            label.second = label.first.getFloatValue();
        }

        if (label.first.isEmpty())
            continue;

        // Centred on the band's middle row, or on the gap between its two middle rows.
        const auto middle = span.first + perBand / 2;
        auto& y = bandLabelY[(size_t) band];

        // Example: 20 rows give 2 per band, so band 0's middle is row 1 and its label centres on
        // the gap between rows 0 and 1; 30 rows give 3, which centres band 0 on the middle of row
        // 1.
        if (perBand > 0 && middle <= rows - 1)
        {
            const auto centre = perBand % 2 == 1
                                    ? geometry.cellY (middle) + (float) geometry.cellHeight / 2.0f
                                    : (geometry.cellY (middle - 1) + (float) geometry.cellHeight + geometry.cellY (middle))
                                          / 2.0f;
            y = centre - fontHeight / 2.0f;
        }

        // The label area is 30 px wide, centred on the strip column.
        const juce::Rectangle<float> area (geometry.stripX - 15.0f, y, 30.0f, fontHeight);
        bandLabelBounds.push_back (area);

        const auto backing = juce::Colours::black.withAlpha (alpha);

        if (! backing.isTransparent())
        {
            g.setColour (backing);
            g.fillRect (area);
        }

        // In octave mode the stored six-decimal text is reformatted to two or three decimals.
        textImages.drawText (g, octaveReadoutMode ? matrix::octaveLabelText (label.first.getFloatValue()) : label.first,
                             font, juce::Colours::white.withAlpha (alpha), area, juce::Justification::centred, true);
    }
}
