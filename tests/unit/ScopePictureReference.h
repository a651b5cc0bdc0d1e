/*
 * Draws one frame of the editor's two scope traces into an RGB picture of the bottom bar's inner
 * rows. Each trace is stroked, rasterised to coverage levels and blended in its key colour.
 * Coverage that falls in the bar's margin rows, or that has no picture to land in, is kept as
 * loose pixels instead. The picture, raster and per-column lit spans persist between calls and are
 * rebuilt only when the key's look changes. Each frame, only the rows lit in the previous frame
 * are cleared back to black.
 */
#pragma once

#include "ScopeRasterReference.h"
#include "editor/PluginEditor.h"

#include <optional>
#include <vector>

// The oscilloscope's picture as the editor composed it before its blending loops were reworked,
// kept word for word (over the reference rasteriser, reading the editor's look tables instead
// of its own) so that tests can require the working one to give exactly the same pixels.
namespace scope_reference
{
class Picture
{
public:
    using Key = MORVANEAudioProcessorEditor::OscPictureKey;

    // One pixel of coverage that `render` does not draw: x and y are in the editor's coordinates,
    // and level is the coverage from 0 to 255.
    struct LoosePixel
    {
        int x, y, level;
        juce::Colour colour;
    };

    juce::Image picture;
    std::vector<LoosePixel> loosePixels;

    // One frame of `editor`'s traces for `key`, after the editor has prepared the look of it.
    void render (const MORVANEAudioProcessorEditor& editor, const Key& key)
    {
        const int columns = key.width, rows = key.bar;
        const int pictureRows = rows - 2 * pictureMargin;
        // The first call, or any change of look, rebuilds the grid, the picture and the lit spans.
        const bool newLook = ! hasKey || ! key.sameLook (lastKey);
        hasKey = true;
        lastKey = key;
        loosePixels.clear();

        // An empty bar clears the picture, but lastKey is still updated, so the next non-empty key
        // with the same look does not rebuild.
        if (columns <= 0 || rows <= 0)
        {
            picture = {};
            return;
        }

        if (newLook)
        {
            // The raster's top is the bar's first row in editor y. For example, height 300 and bar
            // 84 give top 216, so a trace point at y 216 lands on row 0.
            raster.setGrid (columns, rows, (float) (key.height - rows));
            // With a bar of 6 rows or fewer, there is no picture, and every lit pixel becomes a
            // loose pixel.
            picture = pictureRows > 0 ? juce::Image (juce::Image::RGB, columns, pictureRows, true) : juce::Image();
            // A freshly cleared picture is all black, so empty spans mean there is nothing to
            // clear.
            litStarts.assign ((size_t) columns, 0);
            litEnds.assign ((size_t) columns, 0);
        }

        std::optional<juce::Image::BitmapData> pixels;

        if (picture.isValid())
            pixels.emplace (picture, juce::Image::BitmapData::readWrite);

        juce::uint8* const firstLine = pixels ? pixels->data - pictureMargin * pixels->lineStride : nullptr;
        const int lineStride = pixels ? pixels->lineStride : 0, pixelStride = pixels ? pixels->pixelStride : 0;
        const int innerStart = pictureMargin, innerEnd = rows - pictureMargin;

        auto pixelAt = [&] (int x, int row) -> juce::PixelRGB&
        {
            return *reinterpret_cast<juce::PixelRGB*> (firstLine + row * lineStride + x * pixelStride);
        };

        // Rows outside last frame's lit spans are still black, so only those spans need clearing.
        if (pixels)
            for (int x = 0; x < columns; ++x)
                for (int row = juce::jmax (innerStart, litStarts[(size_t) x]),
                         end = juce::jmin (innerEnd, litEnds[(size_t) x]); row < end; ++row)
                    pixelAt (x, row).setARGB (255, 0, 0, 0);

        std::fill (litStarts.begin(), litStarts.end(), rows);
        std::fill (litEnds.begin(), litEnds.end(), 0);

        const juce::PixelARGB traceColours[2] = { juce::Colour (key.left).getPixelARGB(),
                                                  juce::Colour (key.right).getPixelARGB() };
        const std::vector<juce::Point<float>>* traces[2] = { &editor.leftTracePoints, &editor.rightTracePoints };

        for (int side = 0; side < 2; ++side)
        {
            strokeOutline (*traces[side], 1.0f, outline, sections);
            raster.addPolygon (outline);
            // Resolving without adding replaces the previous side's levels, so each side blends
            // only its own coverage.
            raster.resolve();

            const bool lastSide = side == 1;

            for (int x = 0; x < columns; ++x)
            {
                const int start = raster.spanStart (x), end = raster.spanEnd (x);

                for (int row = start; row < end; ++row)
                {
                    const int level = raster.level (x, row);

                    if (level == 0)
                        continue;

                    const auto colour = traceColours[side];

                    if (row < innerStart || row >= innerEnd || ! pixels)
                    {
                        loosePixels.push_back ({ x, key.height - rows + row, level, juce::Colour (colour) });
                        continue;
                    }

                    scope::blendOver (pixelAt (x, row), colour, level);
                }

                auto& litStart = litStarts[(size_t) x];
                auto& litEnd = litEnds[(size_t) x];

                if (start < end)
                {
                    litStart = juce::jmin (litStart, start);
                    litEnd = juce::jmax (litEnd, end);
                }

                // Darkening runs once, after the right trace has been blended over the left,
                // across both traces' lit span.
                if (! lastSide || ! pixels)
                    continue;

                // The shade darkens only columns from shadeX to shadeX + shadeWidth, and only
                // while shadeFolded is set.
                const int shadeIndex = x - key.shadeX;
                const int shade = key.shadeFolded && shadeIndex >= 0 && shadeIndex < key.shadeWidth
                                      ? editor.oscShadeAlpha[(size_t) shadeIndex]
                                      : 0;

                for (int row = juce::jmax (innerStart, litStart), rowEnd = juce::jmin (innerEnd, litEnd); row < rowEnd; ++row)
                {
                    auto& p = pixelAt (x, row);

                    if (editor.oscBandAlpha[(size_t) row] != 0)
                        scope::darken (p, editor.oscBandAlpha[(size_t) row]);

                    if (shade != 0)
                        scope::darken (p, shade);
                }
            }
        }
    }

private:
    // The rows the picture leaves above and below it in the bottom bar.
    static constexpr int pictureMargin = 3;

    // The stroke the outline came from; the working one is used until it changes.
    static void strokeOutline (const std::vector<juce::Point<float>>& points, float thickness,
                               std::vector<juce::Point<float>>& result, std::vector<scope::StrokeSection>& working)
    {
        scope::strokeOutline (points, thickness, result, working);
    }

    Key lastKey;
    bool hasKey = false;
    CoverageRaster raster;
    std::vector<juce::Point<float>> outline;
    std::vector<scope::StrokeSection> sections;
    // Per-column row spans lit so far. During a frame they hold the union of both traces, and at
    // the start of the next frame they say what to clear.
    std::vector<int> litStarts, litEnds;
};
} // namespace scope_reference
