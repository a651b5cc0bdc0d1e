#include "ScopeRaster.h"

#include <cmath>

namespace scope
{
namespace
{
using Point = juce::Point<float>;

// Where the lines through (p1, p2) and (p3, p4) meet. True when the meeting point lies on both
// segments; otherwise `beyondSquared` is the squared distance of the point past p2 along the
// first line, negative when it falls short of p2.
bool meet (Point p1, Point p2, Point p3, Point p4, Point& at, float& beyondSquared) noexcept
{
    beyondSquared = 0.0f;

    if (p2 == p3)
    {
        at = p2;
        return true;
    }

    const float dx1 = p2.x - p1.x, dy1 = p2.y - p1.y;
    const float dx2 = p4.x - p3.x, dy2 = p4.y - p3.y;
    const float divisor = dx1 * dy2 - dx2 * dy1;

    if (divisor == 0.0f)
    {
        // Parallel sides: no miter, the joint is bevelled.
        at = { 0.5f * (p2.x + p3.x), 0.5f * (p2.y + p3.y) };
        return false;
    }

    const float along1 = ((p1.y - p3.y) * dx2 - (p1.x - p3.x) * dy2) / divisor;
    at = { p1.x + along1 * dx1, p1.y + along1 * dy1 };

    if (along1 >= 0.0f && along1 <= 1.0f)
    {
        const float along2 = ((p1.y - p3.y) * dx1 - (p1.x - p3.x) * dy1) / divisor;

        if (along2 >= 0.0f && along2 <= 1.0f)
            return true;
    }

    beyondSquared = (along1 - 1.0f) * (along1 - 1.0f) * (dx1 * dx1 + dy1 * dy1);

    if (along1 < 1.0f)
        beyondSquared = -beyondSquared;

    return false;
}

// The joint between the side ending at p2 and the next side starting at p3.
void addJoint (std::vector<Point>& outline, Point p1, Point p2, Point p3, Point p4, float maxMiterSquared)
{
    if (p3 == p4 || p1 == p2)
    {
        outline.push_back (p2);
        outline.push_back (p3);
        return;
    }

    Point at;
    float beyondSquared = 0.0f;

    if (meet (p1, p2, p3, p4, at, beyondSquared) || (beyondSquared > 0.0f && beyondSquared < maxMiterSquared))
    {
        outline.push_back (at);
        return;
    }

    outline.push_back (p2);
    outline.push_back (p3);
}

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
    // Left to right, with the sign of the way it was walked (selects rather than branches:
    // which way a piece goes is as good as random).
    const bool leftward = from > to;
    const float direction = leftward ? -1.0f : 1.0f;
    const float lo = leftward ? to : from, hi = leftward ? from : to;
    from = juce::jmax (lo, 0.0f);
    to = juce::jmin (hi, (float) t.columns);

    if (! (from < to))
        return;

    const float yc = juce::jlimit (0.0f, (float) t.rows, y);
    const int row = (int) yc;
    const float below = yc - (float) row;
    const int firstColumn = (int) from;

    auto add = [&] (int column, float width)
    {
        float* const cell = t.cells + (size_t) column * (size_t) t.stride;
        cell[row] += width - width * below;
        cell[row + 1] += width * below;
        t.touchedStart[column] = juce::jmin (t.touchedStart[column], row);
        t.touchedEnd[column] = juce::jmax (t.touchedEnd[column], row + 2);
    };

    // Most pieces of a trace's staircase lie within one column.
    if (to <= (float) (firstColumn + 1))
    {
        add (firstColumn, (to - from) * direction);
        return;
    }

    const int last = juce::jmin (t.columns - 1, (int) std::ceil (to) - 1);

    for (int column = firstColumn; column <= last; ++column)
        add (column, (juce::jmin ((float) (column + 1), to) - juce::jmax ((float) column, from)) * direction);
}

// 256 / (1 + n), the framework's step in 1/256 rows for an edge moving n whole pixels
// sideways per row, looked up instead of divided for every edge.
struct StepSizes
{
    int values[256] {};

    constexpr StepSizes() noexcept
    {
        for (int n = 0; n < 256; ++n)
            values[n] = 256 / (1 + n);
    }
};

constexpr StepSizes stepSizes;

inline int stepSizeFor (double multiplier) noexcept
{
    // From 256 pixels per row on the step is below one unit and rounds up to it; NaN too.
    const double n = std::abs (multiplier);
    return n < 256.0 ? stepSizes.values[(int) n] : 1;
}

// How far outside the grid a polygon's points are followed: far beyond what a trace and its
// miters reach, near enough that every position in 1/256 of a pixel stays an int. A point
// further out, or one that is not a number (nothing upstream should let one through), is held
// at that margin, so a stray value draws a stray line instead of indexing outside the grid.
constexpr float gridMargin = 64.0f;

inline float heldInGrid (float v, float extent) noexcept
{
    if (v > -gridMargin)
        return v < extent + gridMargin ? v : extent + gridMargin;

    return v <= -gridMargin ? -gridMargin : 0.0f;
}
} // namespace

void strokeOutline (const std::vector<juce::Point<float>>& points, float thickness,
                    std::vector<juce::Point<float>>& outline, std::vector<StrokeSection>& sections)
{
    outline.clear();

    if (points.size() < 2 || thickness <= 0.0f)
        return;

    const float halfWidth = 0.5f * thickness;
    const float maxMiterSquared = 9.0f * thickness * thickness;

    sections.clear();

    Point start = points.front();

    for (size_t i = 1; i < points.size(); ++i)
    {
        const Point end = points[i];
        float dx = end.x - start.x, dy = end.y - start.y;
        const float lengthSquared = dx * dx + dy * dy;

        // Steps too short to orient are merged into the next, except the last.
        if (! (lengthSquared > 0.0001f) && i + 1 < points.size())
            continue;

        const float length = std::sqrt (lengthSquared);
        StrokeSection s;

        if (length == 0.0f)
        {
            s.left1 = s.left2 = s.right1 = s.right2 = start;
        }
        else
        {
            const float offset = halfWidth / length;
            dx *= offset;
            dy *= offset;
            s.right2 = { start.x - dy, start.y + dx };
            s.left1 = { start.x + dy, start.y - dx };
            s.left2 = { end.x + dy, end.y - dx };
            s.right1 = { end.x - dy, end.y + dx };
        }

        sections.push_back (s);
        start = end;
    }

    outline.reserve (4 * sections.size() + 8);
    outline.push_back (sections.front().right2);
    outline.push_back (sections.front().left1);

    for (size_t i = 1; i < sections.size(); ++i)
        addJoint (outline, sections[i - 1].left1, sections[i - 1].left2, sections[i].left1, sections[i].left2,
                  maxMiterSquared);

    outline.push_back (sections.back().left2);
    outline.push_back (sections.back().right1);

    for (size_t i = sections.size() - 1; i-- > 0;)
        addJoint (outline, sections[i + 1].right1, sections[i + 1].right2, sections[i].right1, sections[i].right2,
                  maxMiterSquared);

    outline.push_back (sections.front().right2);
}

void fillOutline (const std::vector<juce::Point<float>>& points, float centre, float width, bool above,
                  std::vector<juce::Point<float>>& outline)
{
    outline.clear();

    if (points.empty())
        return;

    auto side = [&] (juce::Point<float> p)
    {
        return juce::Point<float> (p.x, above ? juce::jmin (p.y, centre) : juce::jmax (p.y, centre));
    };

    outline.reserve (2 * points.size() + 3);
    outline.push_back (side (points.front()));

    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto p = points[i - 1], q = points[i];

        // Where a segment crosses the line, the part on this side ends or starts there.
        if ((p.y - centre) * (q.y - centre) < 0.0f)
            outline.push_back ({ p.x + (centre - p.y) / (q.y - p.y) * (q.x - p.x), centre });

        outline.push_back (side (q));
    }

    outline.push_back ({ width, centre });
    outline.push_back ({ 0.0f, centre });
}

//==============================================================================
void CoverageRaster::setGrid (int numColumns, int numRows, float topY)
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

void CoverageRaster::addPolygon (const std::vector<juce::Point<float>>& polygon)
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

    const auto gridWidth = (float) columns, gridHeight = (float) rows;
    auto held = [&] (juce::Point<float> p)
    {
        return juce::Point<float> (heldInGrid (p.x, gridWidth), heldInGrid (p.y - top, gridHeight));
    };

    auto previous = held (polygon.back());

    for (const auto& point : polygon)
    {
        const auto p = held (point);
        const float x1 = previous.x, y1 = previous.y, x2 = p.x, y2 = p.y;
        previous = p;

        const int startY = juce::roundToInt (y1 * 256.0f), endY = juce::roundToInt (y2 * 256.0f);

        if (startY == endY)
            continue;

        const double startX = 256.0f * x1;
        const double multiplier = (x2 - x1) / (y2 - y1);
        const int stepSize = stepSizeFor (multiplier);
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

        y += step;

        if (stepSize == 256)
        {
            // A steep edge, as most of a trace's are: one step per row, so every boundary after
            // the first step lies on a whole row and all of a piece's width goes to that row.
            // A piece inside one column is added here directly (the same sum the general
            // path makes, since its share below the row is zero); the columns it touches are
            // noted once per run of rows in the same column.
            int runColumn = -1, runFirst = 0, runLast = 0;

            auto endRun = [&]
            {
                if (runColumn >= 0)
                {
                    touchedStart[(size_t) runColumn] = juce::jmin (touchedStart[(size_t) runColumn], runFirst);
                    touchedEnd[(size_t) runColumn] = juce::jmax (touchedEnd[(size_t) runColumn], runLast + 2);
                }
            };

            for (; y < yEnd; y += step)
            {
                step = juce::jmin (256, yEnd - y);
                const float nextX = (float) juce::roundToInt (startX + multiplier * ((y + (step >> 1)) - startY)) * unit;

                if (nextX != stepX)
                {
                    const float from = down ? stepX : nextX, to = down ? nextX : stepX;
                    const float lo = juce::jmin (from, to), hi = juce::jmax (from, to);
                    const bool inGrid = lo >= 0.0f && lo < (float) columns;
                    const int column = inGrid ? (int) lo : -1;

                    if (inGrid && hi <= (float) (column + 1))
                    {
                        const int row = juce::jlimit (0, rows, y >> 8);
                        target.cells[(size_t) column * (size_t) stride + (size_t) row] += to - from;

                        if (column != runColumn)
                        {
                            endRun();
                            runColumn = column;
                            runFirst = runLast = row;
                        }
                        else
                        {
                            runFirst = juce::jmin (runFirst, row);
                            runLast = juce::jmax (runLast, row);
                        }
                    }
                    else
                    {
                        addHorizontal (target, (float) y * unit, from, to);
                    }
                }

                stepX = nextX;
            }

            endRun();
        }

        for (; y < yEnd; y += step)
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

void CoverageRaster::resolve (bool addToLevels)
{
    for (int column = 0; column < columns; ++column)
    {
        auto& start = touchedStart[(size_t) column];
        auto& end = touchedEnd[(size_t) column];

        if (! addToLevels && start >= end)
        {
            // Nothing added here and nothing to keep.
            starts[(size_t) column] = ends[(size_t) column] = 0;
            start = stride;
            end = 0;
            continue;
        }

        float* const cell = cells.data() + (size_t) column * (size_t) stride;
        juce::uint8* const out = levels.data() + (size_t) column * (size_t) rows;
        const int oldStart = addToLevels ? starts[(size_t) column] : 0;
        const int oldEnd = addToLevels ? ends[(size_t) column] : 0;
        int first = oldStart < oldEnd ? oldStart : rows, last = oldStart < oldEnd ? oldEnd : 0;
        float sum = 0.0f;
        const int endInside = juce::jmin (end, rows);
        int row = start;

        if (! addToLevels)
        {
            for (; row < endInside; ++row)
            {
                sum += cell[row];
                cell[row] = 0.0f;
                const int level = coverageLevel (sum);
                out[row] = (juce::uint8) level;

                if (level != 0)
                {
                    first = juce::jmin (first, row);
                    last = row + 1;
                }
            }
        }
        else
        {
            for (; row < endInside; ++row)
            {
                sum += cell[row];
                cell[row] = 0.0f;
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

        // The cells past the last row only carry the sum; they are cleared for the next polygon.
        for (; row < end; ++row)
            cell[row] = 0.0f;

        // Rows between the old span and the new one were never written.
        for (int r = juce::jmax (first, juce::jmin (oldEnd, start)); r < juce::jmin (last, start); ++r)
            if (r >= oldEnd)
                out[r] = 0;

        for (int r = juce::jmax (first, end); r < juce::jmin (last, oldStart); ++r)
            out[r] = 0;

        starts[(size_t) column] = first < last ? first : 0;
        ends[(size_t) column] = first < last ? last : 0;
        start = stride;
        end = 0;
    }
}
} // namespace scope
