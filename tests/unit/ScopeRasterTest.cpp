#include <gtest/gtest.h>

#include "ScopeRasterReference.h"
#include "display/ScopeRaster.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The oscilloscope's rasteriser against plain area arithmetic and against the framework's own
// stroke of the same polylines.
namespace
{
using Points = std::vector<juce::Point<float>>;

// Levels of one column of a raster of `rows` rows at y 0 after adding `polygon`.
std::vector<int> columnLevels (const Points& polygon, int column, int rows)
{
    scope::CoverageRaster raster;
    raster.setGrid (column + 2, rows, 0.0f);
    raster.addPolygon (polygon);
    raster.resolve();
    std::vector<int> levels ((size_t) rows, 0);

    for (int row = raster.spanStart (column); row < raster.spanEnd (column); ++row)
        levels[(size_t) row] = raster.level (column, row);

    return levels;
}

Points rectangle (float x, float y, float w, float h)
{
    return { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } };
}

// The framework's coverage of `points` stroked 1 px (mitered, butt) as 0..255 per pixel.
juce::Image frameworkStroke (const Points& points, int width, int height)
{
    juce::Path path;
    path.startNewSubPath (points.front());

    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    return image;
}
} // namespace

TEST (ScopeRasterTest, ColumnCoverageIsThePixelAreaInside)
{
    struct Case
    {
        const char* what;
        Points polygon;
        std::vector<int> expected; // rows 0..5 of column 1
    };

    const Case cases[] = {
        { "whole rows", rectangle (0.0f, 1.0f, 3.0f, 2.0f), { 0, 255, 255, 0, 0, 0 } },
        { "half rows at both ends", rectangle (0.0f, 1.5f, 3.0f, 2.0f), { 0, 128, 255, 128, 0, 0 } },
        { "a quarter of the column's width", rectangle (1.0f, 2.0f, 0.25f, 1.0f), { 0, 0, 64, 0, 0, 0 } },
        { "a 1 px horizontal line between rows", rectangle (0.0f, 2.5f, 3.0f, 1.0f), { 0, 0, 128, 128, 0, 0 } },
        // Below a diagonal from (1, 1) to (2, 3): a triangle of area 1, split between two rows.
        { "a diagonal edge", Points { { 1.0f, 1.0f }, { 2.0f, 3.0f }, { 1.0f, 3.0f } }, { 0, 64, 192, 0, 0, 0 } },
        // Two overlapping squares count once (non-zero winding saturates).
        { "overlap", Points { { 0.0f, 1.0f }, { 3.0f, 1.0f }, { 3.0f, 2.0f }, { 0.0f, 2.0f },
                              { 0.0f, 1.0f }, { 3.0f, 1.0f }, { 3.0f, 2.0f }, { 0.0f, 2.0f } },
          { 0, 255, 0, 0, 0, 0 } },
        // Reversed orientation covers the same pixels.
        { "clockwise or not", Points { { 0.0f, 4.0f }, { 0.0f, 5.0f }, { 3.0f, 5.0f }, { 3.0f, 4.0f } },
          { 0, 0, 0, 0, 255, 0 } },
        // Above and below the grid, the rows inside are still covered.
        { "clipped by the grid", rectangle (0.0f, -3.0f, 3.0f, 12.0f), { 255, 255, 255, 255, 255, 255 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto levels = columnLevels (c.polygon, 1, 6);

        for (size_t row = 0; row < levels.size(); ++row)
            EXPECT_NEAR (levels[row], c.expected[row], 1) << "row " << row;
    }
}

TEST (ScopeRasterTest, ResolveLeavesTheRasterEmptyForTheNextPolygon)
{
    scope::CoverageRaster raster;
    raster.setGrid (4, 8, 0.0f);
    raster.addPolygon (rectangle (0.0f, 1.0f, 4.0f, 3.0f));
    raster.resolve();
    raster.addPolygon (rectangle (0.0f, 6.0f, 4.0f, 1.0f));
    raster.resolve();

    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ (raster.spanStart (column), 6);
        EXPECT_EQ (raster.spanEnd (column), 7);
        EXPECT_EQ (raster.level (column, 6), 255);
    }
}

TEST (ScopeRasterTest, StrokeMatchesTheFrameworksStroke)
{
    // Traces with one point per column like the oscilloscope's, and one point per few
    // columns: a sine, a clipped square with vertical jumps, sharp spikes whose miters are cut,
    // and noise.
    constexpr int width = 200, height = 90;
    juce::Random random (7);
    std::vector<std::pair<const char*, Points>> traces;

    auto make = [&] (const char* name, int count, auto&& valueAt)
    {
        Points points;
        const float spacing = (float) (width - 1) / (float) (count - 1);

        for (int i = 0; i < count; ++i)
            points.push_back ({ (float) i * spacing, 45.0f - 40.0f * valueAt (i) });

        traces.emplace_back (name, points);
    };

    make ("sine", width, [] (int i) { return 0.9f * std::sin ((float) i * 0.07f); });
    make ("square", width, [] (int i) { return (i / 25) % 2 == 0 ? 0.8f : -0.8f; });
    make ("spikes", width, [] (int i) { return i % 9 == 0 ? 0.95f : -0.3f; });
    make ("noise", width, [&] (int) { return random.nextFloat() * 2.0f - 1.0f; });
    make ("sparse sine", 37, [] (int i) { return 0.7f * std::sin ((float) i * 0.4f); });

    for (const auto& [name, points] : traces)
    {
        SCOPED_TRACE (name);
        const auto reference = frameworkStroke (points, width, height);

        Points outline;
        std::vector<scope::StrokeSection> sections;
        scope::strokeOutline (points, 1.0f, outline, sections);
        scope::CoverageRaster raster;
        raster.setGrid (width, height, 0.0f);
        raster.addPolygon (outline);
        raster.resolve();

        int largest = 0, litPixels = 0, offByMoreThanTwo = 0;

        for (int x = 0; x < width; ++x)
        {
            for (int y = 0; y < height; ++y)
            {
                const int ours = y >= raster.spanStart (x) && y < raster.spanEnd (x) ? raster.level (x, y) : 0;
                const int theirs = reference.getPixelAt (x, y).getAlpha();
                const int difference = std::abs (ours - theirs);
                largest = juce::jmax (largest, difference);
                litPixels += theirs > 0 ? 1 : 0;
                offByMoreThanTwo += difference > 2 ? 1 : 0;
            }
        }

        EXPECT_GT (litPixels, width);
        EXPECT_LE (largest, 2);
        EXPECT_LE (offByMoreThanTwo, litPixels / 100);
    }
}

TEST (ScopeRasterTest, BlendsAsTheFrameworkDoes)
{
    // A colour at partial coverage over an opaque pixel, then black at a band's opacity.
    const auto colour = juce::Colour (0xff40c0ff).withAlpha ((juce::uint8) 200);

    for (int level : { 0, 1, 77, 128, 254, 255 })
    {
        SCOPED_TRACE (level);
        juce::Image image (juce::Image::RGB, 1, 1, false);
        image.setPixelAt (0, 0, juce::Colour (0xff102030));
        juce::PixelRGB ours;
        ours.setARGB (255, 0x10, 0x20, 0x30);

        {
            juce::Graphics g (image);
            g.setColour (colour.withMultipliedAlpha ((float) level / 255.0f));
            g.fillRect (0, 0, 1, 1);
        }

        scope::blendOver (ours, colour.getPixelARGB(), level);
        const auto theirs = image.getPixelAt (0, 0);
        EXPECT_NEAR (ours.getRed(), theirs.getRed(), 2);
        EXPECT_NEAR (ours.getGreen(), theirs.getGreen(), 2);
        EXPECT_NEAR (ours.getBlue(), theirs.getBlue(), 2);
    }

    juce::PixelRGB grey;
    grey.setARGB (255, 200, 100, 0);
    scope::darken (grey, 0xc0);
    EXPECT_EQ (grey.getRed(), (200 * 64) >> 8);
    EXPECT_EQ (grey.getGreen(), (100 * 64) >> 8);
}

// The reworked rasteriser against the one it replaced, over many traces in every shape the
// oscilloscope draws: the same spans and exactly the same levels, frame after frame on the
// same raster (so what one polygon leaves behind is checked too), for strokes and for the two
// halves of a fill added together.
TEST (ScopeRasterTest, SameLevelsAsTheRasteriserItReplaced)
{
    constexpr int width = 331, rows = 84;
    constexpr float top = 500.0f, centre = top + 42.0f;
    juce::Random random (19);

    auto trace = [&] (int kind, int count, float spread)
    {
        Points points;
        const float spacing = count > 1 ? spread / (float) (count - 1) : 0.0f;
        const float amplitude = 5.0f + 60.0f * random.nextFloat(), period = 3.0f + 80.0f * random.nextFloat();

        for (int i = 0; i < count; ++i)
        {
            const float t = (float) i;
            float v = 0.0f;

            switch (kind)
            {
                case 0: v = std::sin (6.2831853f * t / period); break;                      // sine
                case 1: v = std::fmod (t, period) < 0.5f * period ? 0.8f : -0.8f; break;     // square
                case 2: v = random.nextFloat() * 2.0f - 1.0f; break;                         // noise
                case 3: v = i % 13 == 0 ? 1.0f : -0.2f; break;                               // spikes
                case 4: v = 0.0f; break;                                                     // flat
                case 5: v = juce::jlimit (-0.4f, 0.4f, 1.5f * std::sin (t / period)); break; // clipped
                default: v = 2.5f * (random.nextFloat() - 0.5f); break;                      // past the bar
            }

            points.push_back ({ (float) i * spacing, centre - amplitude * v });
        }

        return points;
    };

    scope::CoverageRaster raster;
    scope_reference::CoverageRaster reference;
    raster.setGrid (width, rows, top);
    reference.setGrid (width, rows, top);
    Points outline;
    std::vector<scope::StrokeSection> sections;
    int litPixels = 0;

    auto compare = [&] (const char* what)
    {
        for (int x = 0; x < width; ++x)
        {
            ASSERT_EQ (raster.spanStart (x), reference.spanStart (x)) << what << ", column " << x;
            ASSERT_EQ (raster.spanEnd (x), reference.spanEnd (x)) << what << ", column " << x;

            for (int y = raster.spanStart (x); y < raster.spanEnd (x); ++y)
            {
                ASSERT_EQ (raster.level (x, y), reference.level (x, y)) << what << ", column " << x << ", row " << y;
                litPixels += raster.level (x, y) != 0 ? 1 : 0;
            }
        }
    };

    for (int round = 0; round < 60; ++round)
    {
        const int kind = round % 7;
        // One point per column, one per sample over fewer columns, and a trace wider than the grid.
        const int count = round % 3 == 0 ? width : round % 3 == 1 ? 5 + random.nextInt (150) : width + 40;
        const float spread = round % 3 == 2 ? (float) width + 60.0f : (float) width - 1.0f;
        const auto points = trace (kind, count, spread);
        const auto* what = round % 2 == 0 ? "stroke" : "fill";

        if (round % 2 == 0)
        {
            scope::strokeOutline (points, 1.0f, outline, sections);
            raster.addPolygon (outline);
            reference.addPolygon (outline);
            raster.resolve();
            reference.resolve();
        }
        else
        {
            for (const bool above : { true, false })
            {
                scope::fillOutline (points, centre, (float) width, above, outline);
                raster.addPolygon (outline);
                reference.addPolygon (outline);
                raster.resolve (! above);
                reference.resolve (! above);
            }
        }

        compare (what);

        if (HasFatalFailure())
            return;
    }

    EXPECT_GT (litPixels, 60 * width);
}

// A point that is not a number, or lies absurdly far off, is held at a margin around the grid:
// the polygon covers what it would with the point there, and nothing lands outside the grid.
TEST (ScopeRasterTest, PointsThatAreNotNumbersOrFarOffStayAroundTheGrid)
{
    constexpr int columns = 8, rows = 10;
    constexpr float margin = 64.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        Points polygon, sameAs;
    };

    const Case cases[] = {
        { "a spike far below", { { 0, 4 }, { 3, 1.0e30f }, { 6, 4 } }, { { 0, 4 }, { 3, rows + margin }, { 6, 4 } } },
        { "a spike far above", { { 0, 4 }, { 3, -1.0e30f }, { 6, 4 } }, { { 0, 4 }, { 3, -margin }, { 6, 4 } } },
        { "infinities", { { -inf, 2 }, { inf, 2 }, { inf, inf }, { -inf, inf } },
          { { -margin, 2 }, { columns + margin, 2 }, { columns + margin, rows + margin }, { -margin, rows + margin } } },
        { "a corner that is not a number", { { 1, 1 }, { nan, 3 }, { 5, 6 } }, { { 1, 1 }, { 0, 3 }, { 5, 6 } } },
        { "nothing but NaN", { { nan, nan }, { nan, 1 }, { 1, nan } }, { { 0, 0 }, { 0, 1 }, { 1, 0 } } },
    };

    auto levelsOf = [&] (const Points& polygon)
    {
        scope::CoverageRaster raster;
        raster.setGrid (columns, rows, 0.0f);
        raster.addPolygon (polygon);
        raster.resolve();
        std::vector<int> levels ((size_t) (columns * rows), 0);

        for (int column = 0; column < columns; ++column)
        {
            EXPECT_LE (0, raster.spanStart (column));
            EXPECT_LE (raster.spanEnd (column), rows);

            for (int row = raster.spanStart (column); row < raster.spanEnd (column); ++row)
                levels[(size_t) (column * rows + row)] = raster.level (column, row);
        }

        return levels;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (levelsOf (c.polygon), levelsOf (c.sameAs));
    }
}

// Edges in the shapes the rasteriser's steep walk singles out, against the rasteriser it
// replaced: vertical and near-vertical edges on and beside column boundaries, edges that end
// on row boundaries or span exactly one row, flat and horizontal edges, and edges beyond the
// grid on every side, alone and mixed at random on coordinates snapped to whole, half and
// 1/256 pixels.
TEST (ScopeRasterTest, SteepAndAwkwardEdgesGiveTheLevelsOfTheRasteriserItReplaced)
{
    constexpr int width = 24, rows = 20;
    constexpr float top = 100.0f;

    auto at = [] (float x, float y) { return juce::Point<float> (x, top + y); };

    std::vector<std::pair<const char*, Points>> polygons = {
        { "vertical edges on column boundaries", { at (3, 2), at (4, 2), at (4, 15), at (3, 15) } },
        { "vertical edges inside columns", { at (3.25f, 2.5f), at (5.75f, 2.5f), at (5.75f, 15.5f), at (3.25f, 15.5f) } },
        { "near-vertical across a boundary", { at (6.9f, 1.0f), at (7.1f, 18.0f), at (8.5f, 18.0f), at (8.3f, 1.0f) } },
        { "steep edge ending exactly on a boundary", { at (2.0f, 3.0f), at (3.0f, 9.0f), at (1.0f, 9.0f) } },
        { "one row each", { at (1, 1), at (2, 2), at (3, 3), at (4, 4), at (4, 5), at (1, 5) } },
        { "a 1/256 row step", { at (5, 4), at (9, 4 + 1.0f / 256.0f), at (9, 8), at (5, 8) } },
        { "flat edges", { at (0.5f, 5.2f), at (20.5f, 7.9f), at (20.5f, 12.1f), at (0.5f, 9.3f) } },
        { "horizontal edges", { at (1, 6.5f), at (22, 6.5f), at (22, 7.25f), at (1, 7.25f) } },
        { "left of the grid", { at (-5, 2), at (2.5f, 3), at (2.5f, 10), at (-5, 11) } },
        { "right of the grid", { at (20, 2), at (30, 3), at (31, 10), at (21.5f, 11) } },
        { "above and below the grid", { at (4.4f, -30), at (5.6f, -30), at (6.2f, 45), at (3.9f, 45) } },
        { "a spike past the top", { at (0, 10), at (10, 10.5f), at (10.5f, -8), at (11, 10.5f), at (23, 10), at (23, 11), at (0, 11) } },
        { "a stroke of steep steps", {} },
    };

    // A 1 px stroke of a trace jumping many rows per column, as loud high notes draw it.
    {
        Points trace;

        for (int i = 0; i < width; ++i)
            trace.push_back (at ((float) i, i % 2 == 0 ? 2.0f + 0.37f * (float) i : 17.0f - 0.21f * (float) i));

        std::vector<scope::StrokeSection> sections;
        scope::strokeOutline (trace, 1.0f, polygons.back().second, sections);
    }

    juce::Random random (23);
    const float snaps[] = { 1.0f, 2.0f, 256.0f, 1.0e6f };

    for (int i = 0; i < 200; ++i)
    {
        Points polygon;
        const float snap = snaps[i % 4];
        const int corners = 3 + random.nextInt (6);

        for (int c = 0; c < corners; ++c)
        {
            // Mostly steep: x moves little from corner to corner while y moves far.
            const float x = c == 0 || random.nextInt (4) == 0 ? -4.0f + 32.0f * random.nextFloat()
                                                              : polygon.back().x - 1.5f + 3.0f * random.nextFloat();
            const float y = -6.0f + 32.0f * random.nextFloat();
            polygon.push_back ({ std::round (x * snap) / snap, top + std::round (y * snap) / snap });
        }

        polygons.emplace_back ("random", polygon);
    }

    scope::CoverageRaster raster;
    scope_reference::CoverageRaster reference;
    raster.setGrid (width, rows, top);
    reference.setGrid (width, rows, top);
    int litPixels = 0;

    for (size_t i = 0; i < polygons.size(); ++i)
    {
        const auto& [what, polygon] = polygons[i];
        SCOPED_TRACE (std::string (what) + " " + std::to_string (i));
        // Every third one is added onto the levels of the one before, as a fill's halves are.
        const bool onto = i % 3 == 2;
        raster.addPolygon (polygon);
        reference.addPolygon (polygon);
        raster.resolve (onto);
        reference.resolve (onto);

        for (int x = 0; x < width; ++x)
        {
            ASSERT_EQ (raster.spanStart (x), reference.spanStart (x)) << "column " << x;
            ASSERT_EQ (raster.spanEnd (x), reference.spanEnd (x)) << "column " << x;

            for (int y = raster.spanStart (x); y < raster.spanEnd (x); ++y)
            {
                ASSERT_EQ (raster.level (x, y), reference.level (x, y)) << "column " << x << ", row " << y;
                litPixels += raster.level (x, y) != 0 ? 1 : 0;
            }
        }
    }

    EXPECT_GT (litPixels, 100 * width);
}

// The looked-up blend is the framework's blend, for every coverage level, over every value a
// channel underneath can have and over black, for opaque and fading colours, and after the
// colour changes.
TEST (ScopeRasterTest, LevelBlendIsBlendOverAtEveryLevel)
{
    scope::LevelBlend blend;

    for (const juce::uint32 argb : { 0xff40c0ffu, 0xffffffffu, 0xff000000u, 0x80ff2010u, 0x01ffffffu, 0x00000000u, 0xc8123456u })
    {
        SCOPED_TRACE (juce::String::toHexString ((int) argb).toStdString());
        const auto colour = juce::Colour (argb).getPixelARGB();
        blend.setColour (colour);

        for (int level = 0; level < 256; ++level)
        {
            for (int under = 0; under < 256; ++under)
            {
                juce::PixelRGB ours, theirs;
                ours.setARGB (255, (juce::uint8) under, (juce::uint8) (255 - under), (juce::uint8) ((under * 7) & 255));
                theirs = ours;
                blend.apply (ours, level);
                scope::blendOver (theirs, colour, level);
                ASSERT_EQ (ours.getNativeARGB(), theirs.getNativeARGB()) << "level " << level << ", under " << under;
            }

            juce::PixelRGB ours, theirs;
            ours.setARGB (255, 0, 0, 0);
            theirs = ours;
            blend.applyOverBlack (ours, level);
            scope::blendOver (theirs, colour, level);
            ASSERT_EQ (ours.getNativeARGB(), theirs.getNativeARGB()) << "level " << level << " over black";
        }
    }
}
