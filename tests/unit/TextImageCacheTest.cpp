/*
 * Checks that display::TextImageCache puts text on the same pixels as a direct Graphics::drawText
 * call, allowing a difference of at most 2 in any colour channel. Each check paints a direct
 * reference and a cached version onto fresh images with the same background and transform, then
 * compares them pixel by pixel. The tests also read the cache's size after drawing. They expect
 * one entry for a text drawn twice under no scaling, and none under scaling or for boxes that
 * cannot become a picture. They expect one shared entry across a colour fade, and a capacity limit
 * that gives up the least recently used picture.
 */
#include "display/TextImageCache.h"
#include "editor/EditorTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Cached text must land on the pixels drawText itself would have drawn.
namespace
{
// Both the direct and the cached drawing go through here, so they share the image size, the
// background fill and the scale transform. The transform is added before draw runs, which means
// the box coordinates in a case are scaled too.
juce::Image paintOver (const std::function<void (juce::Graphics&)>& draw, float scale = 1.0f)
{
    juce::Image image (juce::Image::RGB, 160, 60, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff203040));
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

// Only red, green and blue are compared, since paintOver makes RGB images. Pixels (10, 20, 30) and
// (12, 19, 30) give 2, which the tests still accept. Both images must be the same size; every
// caller passes two images made by paintOver.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }

    return largest;
}

// Any pixel that differs from paintOver's background fill counts, so the result is how many pixels
// the drawing touched.
int litPixels (const juce::Image& image)
{
    int lit = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y) != juce::Colour (0xff203040) ? 1 : 0;

    return lit;
}
} // namespace

// The cases cover left, right and centred justification, box origins off the pixel grid, a
// translucent colour, a text too long for its box, a box lower than the font, and a 1.5 scale.
TEST (TextImageCacheTest, DrawsWhatDrawTextDraws)
{
    struct Case
    {
        const char* text;
        juce::Rectangle<float> box;
        juce::Justification justification;
        juce::Colour colour;
        float scale;
    };

    const Case cases[] {
        { "20480 Hz", { 10.0f, 10.0f, 80.0f, 20.0f }, juce::Justification::centredLeft, juce::Colours::white, 1.0f },
        { "  -3.00dB", { 12.3f, 7.6f, 70.0f, 12.0f }, juce::Justification::centredRight, juce::Colour (0xffd3d3d3),
          1.0f },
        { "A4", { 30.5f, 20.25f, 20.0f, 20.0f }, juce::Justification::centred, juce::Colour (0x80ffcc00), 1.0f },
        // Longer than its box: the ellipsis comes out the same.
        { "MOR-VANE v1.51 and more", { 5.0f, 5.0f, 60.0f, 20.0f }, juce::Justification::centredLeft,
          juce::Colours::white, 1.0f },
        // A box lower than the font: the glyphs still reach past it.
        { "Bgjy", { 40.0f, 30.0f, 50.0f, 4.0f }, juce::Justification::centredLeft, juce::Colours::white, 1.0f },
        { "L C R", { 10.0f, 5.0f, 60.0f, 15.0f }, juce::Justification::centredLeft, juce::Colours::white, 1.5f },
    };

    for (const auto& c : cases)
    {
        const auto font = makeEditorFont (15.0f, true);
        // Each case gets a fresh cache, so the size check at the end counts only this case's
        // entries.
        display::TextImageCache cache;

        const auto direct = paintOver ([&] (juce::Graphics& g)
        {
            g.setColour (c.colour);
            g.setFont (font);
            g.drawText (c.text, c.box, c.justification, true);
        }, c.scale);

        // Both rounds are compared with the same direct image, so a picture that is stored and
        // then reused must not shift or fade the text.
        for (int round = 0; round < 2; ++round)   // drawn, then copied from the cache
        {
            const auto cached = paintOver ([&] (juce::Graphics& g) {
                cache.drawText (g, c.text, font, c.colour, c.box, c.justification);
            }, c.scale);

            // Without this check, a cache that drew nothing would pass whenever the direct call
            // also drew nothing, because two empty images differ by 0.
            EXPECT_GT (litPixels (direct), 10) << c.text;
            EXPECT_LE (largestDifference (direct, cached), 2) << c.text << " round " << round;
        }

        // Under a scaling transform the text is drawn in place.
        EXPECT_EQ (cache.size(), c.scale == 1.0f ? 1u : 0u) << c.text;
    }
}

TEST (TextImageCacheTest, AFadeReusesThePictureAndLeavesTheColourSet)
{
    display::TextImageCache cache;
    const auto font = makeEditorFont (9.0f, true);

    // The alpha rises from 0 in steps of 0.05. Each step uses a new colour for the same text, font
    // and box.
    for (float alpha = 0.0f; alpha <= 1.0f; alpha += 0.05f)
    {
        const auto colour = juce::Colours::white.withAlpha (alpha);
        const auto direct = paintOver ([&] (juce::Graphics& g)
        {
            g.setColour (colour);
            g.setFont (font);
            g.drawText ("12.0dB", 10, 10, 60, 12, juce::Justification::centredLeft, true);
            // The fillRect after the text shows whether the cached call left the Graphics colour
            // set to colour, just as setColour does before the direct drawText.
            g.fillRect (100, 10, 20, 20);
        });
        const auto cached = paintOver ([&] (juce::Graphics& g)
        {
            cache.drawText (g, "12.0dB", font, colour, juce::Rectangle<int> (10, 10, 60, 12),
                            juce::Justification::centredLeft);
            g.fillRect (100, 10, 20, 20);
        });

        EXPECT_LE (largestDifference (direct, cached), 2) << alpha;
    }

    // At most one entry means that every alpha shared a single picture instead of storing one per
    // colour.
    EXPECT_LE (cache.size(), 1u);
}

TEST (TextImageCacheTest, TheLeastRecentlyUsedPictureMakesRoom)
{
    // The capacity is 3, so a fourth distinct text must push one picture out.
    display::TextImageCache cache (3);
    const auto font = makeEditorFont (12.0f, false);
    juce::Image image (juce::Image::RGB, 100, 40, true);
    juce::Graphics g (image);

    auto draw = [&] (const char* text)
    {
        cache.drawText (g, text, font, juce::Colours::white, juce::Rectangle<int> (0, 0, 80, 20),
                        juce::Justification::centredLeft);
    };

    draw ("a");
    draw ("b");
    draw ("c");
    // Drawing "a" again makes it the most recently used, which leaves "b" as the oldest when "d"
    // needs room.
    draw ("a");
    draw ("d");   // replaces "b"
    EXPECT_EQ (cache.size(), 3u);

    // What is drawn after the replacement still comes out right.
    for (const char* text : { "a", "b", "c", "d" })
    {
        const auto direct = paintOver ([&] (juce::Graphics& dg)
        {
            dg.setColour (juce::Colours::white);
            dg.setFont (font);
            dg.drawText (text, 0, 0, 80, 20, juce::Justification::centredLeft, true);
        });
        const auto cached = paintOver ([&] (juce::Graphics& cg)
        {
            cache.drawText (cg, text, font, juce::Colours::white, juce::Rectangle<int> (0, 0, 80, 20),
                            juce::Justification::centredLeft);
        });
        EXPECT_LE (largestDifference (direct, cached), 2) << text;
    }

    EXPECT_EQ (cache.size(), 3u);
}

TEST (TextImageCacheTest, BoxesThatCannotBePicturedAreDrawnDirectly)
{
    display::TextImageCache cache;
    const auto font = makeEditorFont (12.0f, false);
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // The three boxes have a NaN origin, a width of 1e9 and an origin at -1e9. The test only
    // requires that each draw returns and that none of them leaves an entry.
    for (const auto box : { juce::Rectangle<float> (nan, 0.0f, 10.0f, 10.0f),
                            juce::Rectangle<float> (0.0f, 0.0f, 1.0e9f, 10.0f),
                            juce::Rectangle<float> (-1.0e9f, 0.0f, 10.0f, 10.0f) })
    {
        paintOver ([&] (juce::Graphics& g) {
            cache.drawText (g, "x", font, juce::Colours::white, box, juce::Justification::centredLeft);
        });
    }

    EXPECT_EQ (cache.size(), 0u);
}
