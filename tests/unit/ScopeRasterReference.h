#pragma once

#include "display/ScopeRaster.h"

#include <cmath>
#include <vector>

// The oscilloscope's rasteriser as it was before its inner loops were reworked, kept word for
// word (less its unused members) so that tests can require the working one to give exactly
// the same levels.
namespace scope_reference
{
using scope::coverageLevel;

// A horizontal piece of the staircase at height y (in rows) from x `from` to `to`: each column
// it crosses gets its share of the width at that height, split between the two rows around y.
struct HorizontalTarget
{
    float* cells;
    int* touchedStart;
    int* touchedEnd;
    int columns, rows, stride;
};

inline void addHorizontal (const HorizontalTarget& t, float y, float from, float to) noexcept
{
    float direction = 1.0f;

    if (from > to)
    {
        std::swap (from, to);
        direction = -1.0f;
    }

    from = juce::jmax (from, 0.0f);
    to = juce::jmin (to, (float) t.columns);

    if (! (from < to))
        return;

    const float yc = juce::jlimit (0.0f, (float) t.rows, y);
    const int row = (int) yc;
    const float below = yc - (float) row;
    const int last = juce::jmin (t.columns - 1, (int) std::ceil (to) - 1);

    for (int column = (int) from; column <= last; ++column)
    {
        const float width = (juce::jmin ((float) (column + 1), to) - juce::jmax ((float) column, from)) * direction;
        float* const cell = t.cells + (size_t) column * (size_t) t.stride;
        cell[row] += width - width * below;
        cell[row + 1] += width * below;
        t.touchedStart[column] = juce::jmin (t.touchedStart[column], row);
        t.touchedEnd[column] = juce::jmax (t.touchedEnd[column], row + 2);
    }
}

class CoverageRaster
{
public:
    void setGrid (int columns, int rows, float top);
    void addPolygon (const std::vector<juce::Point<float>>& polygon);
    void resolve (bool addToLevels = false);

    int spanStart (int column) const noexcept { return starts[(size_t) column]; }
    int spanEnd (int column) const noexcept { return ends[(size_t) column]; }
    juce::uint8 level (int column, int row) const noexcept { return levels[(size_t) (column * rows + row)]; }

private:
    int columns = 0, rows = 0, stride = 0;
    float top = 0.0f;
    std::vector<float> cells;
    std::vector<int> touchedStart, touchedEnd, starts, ends;
    std::vector<juce::uint8> levels;
};

inline void CoverageRaster::setGrid (int numColumns, int numRows, float topY)
{
    columns = juce::jmax (0, numColumns);
    rows = juce::jmax (0, numRows);
    stride = rows + 2;
    top = topY;

    const auto cellCount = (size_t) columns * (size_t) stride;

    if (cells.size() != cellCount)
        cells.assign (cellCount, 0.0f);

    touchedStart.assign ((size_t) columns, stride);
    touchedEnd.assign ((size_t) columns, 0);
    starts.assign ((size_t) columns, 0);
    ends.assign ((size_t) columns, 0);
    levels.resize ((size_t) columns * (size_t) rows);
}

inline void CoverageRaster::addPolygon (const std::vector<juce::Point<float>>& polygon)
{
    if (polygon.size() < 3 || columns == 0 || rows == 0)
        return;

    // The framework's fill treats each edge, row by row (in finer steps where the edge is
    // flat), as a vertical step at the edge's x halfway down that step, in 1/256 of a pixel.
    // That staircase is what it covers, so it is what is added here: only its horizontal
    // parts count in a sum down the columns, one at each step's boundary.
    const HorizontalTarget target { cells.data(), touchedStart.data(), touchedEnd.data(), columns, rows, stride };
    bool started = false;
    float firstY = 0.0f, firstX = 0.0f, x = 0.0f;

    auto moveTo = [&] (float y, float toX)
    {
        if (! started)
        {
            started = true;
            firstY = y;
            firstX = toX;
        }
        else if (toX != x)
        {
            addHorizontal (target, y, x, toX);
        }

        x = toX;
    };

    auto previous = polygon.back();

    for (const auto& p : polygon)
    {
        const float x1 = previous.x, y1 = previous.y - top, x2 = p.x, y2 = p.y - top;
        previous = p;

        const int startY = juce::roundToInt (y1 * 256.0f), endY = juce::roundToInt (y2 * 256.0f);

        if (startY == endY)
            continue;

        const double startX = 256.0f * x1;
        const double multiplier = (x2 - x1) / (y2 - y1);
        const int stepSize = juce::jlimit (1, 256, 256 / (1 + (int) std::abs (multiplier)));
        const bool down = endY > startY;
        int y = juce::jmin (startY, endY);
        const int yEnd = juce::jmax (startY, endY);
        constexpr float unit = 1.0f / 256.0f;

        // The first step, then every boundary between two steps.
        int step = juce::jmin (stepSize, yEnd - y, 256 - (y & 255));
        const float firstStepX = (float) juce::roundToInt (startX + multiplier * ((y + (step >> 1)) - startY)) * unit;
        float stepX = firstStepX;

        if (down)
            moveTo ((float) y * unit, firstStepX);

        for (y += step; y < yEnd; y += step)
        {
            step = juce::jmin (stepSize, yEnd - y, 256 - (y & 255));
            const float nextX = (float) juce::roundToInt (startX + multiplier * ((y + (step >> 1)) - startY)) * unit;

            // Going up, the staircase is walked from its bottom: this boundary is crossed from
            // the step below to the one above.
            if (nextX != stepX)
                addHorizontal (target, (float) y * unit, down ? stepX : nextX, down ? nextX : stepX);

            stepX = nextX;
        }

        if (down)
        {
            x = stepX;
        }
        else
        {
            // Enter at the bottom step and leave from the top one.
            moveTo ((float) yEnd * unit, stepX);
            x = firstStepX;
        }
    }

    if (started && x != firstX)
        addHorizontal (target, firstY, x, firstX);
}

inline void CoverageRaster::resolve (bool addToLevels)
{
    for (int column = 0; column < columns; ++column)
    {
        auto& start = touchedStart[(size_t) column];
        auto& end = touchedEnd[(size_t) column];
        float* const cell = cells.data() + (size_t) column * (size_t) stride;
        juce::uint8* const out = levels.data() + (size_t) column * (size_t) rows;
        const int oldStart = addToLevels ? starts[(size_t) column] : 0;
        const int oldEnd = addToLevels ? ends[(size_t) column] : 0;
        int first = oldStart < oldEnd ? oldStart : rows, last = oldStart < oldEnd ? oldEnd : 0;
        float sum = 0.0f;

        for (int row = start; row < end; ++row)
        {
            sum += cell[row];
            cell[row] = 0.0f;

            if (row < rows)
            {
                const int before = row >= oldStart && row < oldEnd ? out[row] : 0;
                const int level = juce::jmin (255, before + coverageLevel (sum));
                out[row] = (juce::uint8) level;

                if (level != 0)
                {
                    first = juce::jmin (first, row);
                    last = juce::jmax (last, row + 1);
                }
            }
        }

        // Rows between the old span and the new one were never written.
        for (int row = juce::jmax (first, juce::jmin (oldEnd, start)); row < juce::jmin (last, start); ++row)
            if (row >= oldEnd)
                out[row] = 0;

        for (int row = juce::jmax (first, end); row < juce::jmin (last, oldStart); ++row)
            out[row] = 0;

        starts[(size_t) column] = first < last ? first : 0;
        ends[(size_t) column] = first < last ? last : 0;
        start = stride;
        end = 0;
    }
}
} // namespace scope_reference
