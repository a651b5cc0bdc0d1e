#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The oscilloscope's own rasteriser. Stroking a polyline of one point per pixel column through
// the framework costs a stroke, an edge table and its sorting every paint; the traces are
// simple enough to rasterise here, column by column, into a picture that paint copies.
//
// The outline follows the framework's own stroke of a 1 px polyline (mitered joints, butt
// ends) point for point, and its coverage is the exact area of each pixel inside it, so the
// pixels land within a step or two of what the framework draws.
namespace scope
{
// One segment of a stroke with its two offset sides: the left side runs from the segment's
// start to its end, the right side back from its end to its start.
struct StrokeSection
{
    juce::Point<float> left1, left2, right1, right2;
};

// The closed outline of `points` stroked `thickness` wide with mitered joints (a joint whose
// miter would reach more than three thicknesses beyond its segment is bevelled) and butt
// ends, as one polygon; empty for fewer than two points. `sections` is working storage that
// keeps its capacity from call to call.
void strokeOutline (const std::vector<juce::Point<float>>& points, float thickness,
                    std::vector<juce::Point<float>>& outline, std::vector<StrokeSection>& sections);

// The region between `points` and the horizontal line at `centre`, closed along that line
// from `width` back to 0: the polygon of a trace's filling, in two parts, above the line
// (`above` true) or below it. The two parts wind opposite ways, so each is rasterised on its
// own and their coverages added: where the trace crosses the line inside a pixel, the
// framework's non-zero fill covers both.
void fillOutline (const std::vector<juce::Point<float>>& points, float centre, float width, bool above,
                  std::vector<juce::Point<float>>& outline);

// A coverage level 0..255 from a covered area 0..1 of one pixel: the framework's scale, in
// which 255 means fully covered.
inline int coverageLevel (float area) noexcept
{
    const float a = std::abs (area);

    if (! (a < 1.0f))
        return a >= 1.0f ? 255 : 0;   // NaN covers nothing

    return juce::jmin (255, (int) (a * 256.0f));
}

// Pixel coverage of polygons (non-zero winding, overlaps saturating) over a grid of columns
// and rows, accumulated per column: each edge adds its signed area to the few cells of the
// columns it crosses, and a running sum down each touched column gives the coverage. The
// cost follows the lit pixels, not the grid. Allocates only when the grid grows.
class CoverageRaster
{
public:
    // A grid of `columns` x `rows` pixels whose row 0 lies at `top` in the polygons' coordinates.
    void setGrid (int columns, int rows, float top);

    void addPolygon (const std::vector<juce::Point<float>>& polygon);

    // Turns what was added into levels and clears the accumulation for the next polygon. Each
    // column's lit rows are [spanStart, spanEnd); outside them the level is 0. With
    // `addToLevels` the new coverage is added to the levels left by the last resolve.
    void resolve (bool addToLevels = false);

    int getColumns() const noexcept { return columns; }
    int getRows() const noexcept { return rows; }
    int spanStart (int column) const noexcept { return starts[(size_t) column]; }
    int spanEnd (int column) const noexcept { return ends[(size_t) column]; }
    juce::uint8 level (int column, int row) const noexcept { return levels[(size_t) (column * rows + row)]; }

    // A column's levels, indexed by row; meaningful only inside its span.
    const juce::uint8* columnLevels (int column) const noexcept { return levels.data() + (size_t) column * (size_t) rows; }

private:

    int columns = 0, rows = 0, stride = 0;
    float top = 0.0f;
    std::vector<float> cells;
    std::vector<int> touchedStart, touchedEnd, starts, ends;
    std::vector<juce::uint8> levels;
};

// The framework's blend of a premultiplied colour at coverage `level` over an opaque pixel.
inline void blendOver (juce::PixelRGB& dest, juce::PixelARGB source, int level) noexcept
{
    int r = source.getRed(), g = source.getGreen(), b = source.getBlue(), a = source.getAlpha();

    if (level < 255)
    {
        r = (r * level) >> 8;
        g = (g * level) >> 8;
        b = (b * level) >> 8;
        a = (a * level) >> 8;
    }

    const int keep = 256 - a;
    dest.setARGB (255, (juce::uint8) juce::jmin (255, r + ((dest.getRed() * keep) >> 8)),
                  (juce::uint8) juce::jmin (255, g + ((dest.getGreen() * keep) >> 8)),
                  (juce::uint8) juce::jmin (255, b + ((dest.getBlue() * keep) >> 8)));
}

// blendOver for one colour at every coverage level, worked out once for all the pixels a trace
// lights: the same integers, looked up instead of multiplied for each pixel.
class LevelBlend
{
public:
    void setColour (juce::PixelARGB source) noexcept
    {
        if (ready && source.getNativeARGB() == colour.getNativeARGB())
            return;

        ready = true;
        colour = source;
        const int r = source.getRed(), g = source.getGreen(), b = source.getBlue(), a = source.getAlpha();

        for (int level = 0; level < 256; ++level)
        {
            auto& e = entries[level];
            const bool partial = level < 255;
            e.red = (juce::uint16) (partial ? (r * level) >> 8 : r);
            e.green = (juce::uint16) (partial ? (g * level) >> 8 : g);
            e.blue = (juce::uint16) (partial ? (b * level) >> 8 : b);
            e.keep = (juce::uint16) (256 - (partial ? (a * level) >> 8 : a));
        }
    }

    void apply (juce::PixelRGB& dest, int level) const noexcept
    {
        const auto& e = entries[level];
        dest.setARGB (255, (juce::uint8) juce::jmin (255, e.red + ((dest.getRed() * e.keep) >> 8)),
                      (juce::uint8) juce::jmin (255, e.green + ((dest.getGreen() * e.keep) >> 8)),
                      (juce::uint8) juce::jmin (255, e.blue + ((dest.getBlue() * e.keep) >> 8)));
    }

    // The same over a black pixel, which keeps nothing of what was there.
    void applyOverBlack (juce::PixelRGB& dest, int level) const noexcept
    {
        const auto& e = entries[level];
        dest.setARGB (255, (juce::uint8) e.red, (juce::uint8) e.green, (juce::uint8) e.blue);
    }

private:
    struct Entry
    {
        juce::uint16 red, green, blue, keep;
    };

    Entry entries[256] {};
    juce::PixelARGB colour;
    bool ready = false;
};

// The framework's blend of black at opacity `alpha` (0..255) over an opaque pixel.
inline void darken (juce::PixelRGB& dest, int alpha) noexcept
{
    const int keep = 256 - alpha;
    dest.setARGB (255, (juce::uint8) ((dest.getRed() * keep) >> 8), (juce::uint8) ((dest.getGreen() * keep) >> 8),
                  (juce::uint8) ((dest.getBlue() * keep) >> 8));
}
} // namespace scope
