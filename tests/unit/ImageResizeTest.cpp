/*
 * Tests the editor's image scaling and logo building: a resizer over packed interleaved pixels,
 * createResizedImage on framework images, and makeLogoImages from encoded bytes. Two helpers make
 * the sources: a checkerboard of alternating 0 and 255 bytes, and an antialiased white disc on a
 * transparent background. The tests check that fine detail averages out and bad arguments give
 * empty results. They also check that flat colour and pixel format survive scaling, that
 * premultiplied pixels stay legal, and that the logo and its shadow share size and outline.
 */
#include <gtest/gtest.h>

#include "editor/ImageResize.h"
#include "editor/PluginEditor.h"

#include <BinaryData.h>

#include <algorithm>

namespace
{
// Every channel of a pixel is 255 when x + y is odd and 0 otherwise, so any two side-by-side
// pixels differ; pixel (0,0) is 0 and (1,0) is 255.
std::vector<std::uint8_t> checkerboard (int size, int channels)
{
    std::vector<std::uint8_t> pixels ((size_t) (size * size * channels));

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(size_t) ((y * size + x) * channels + c)] = ((x + y) & 1) != 0 ? 255 : 0;

    return pixels;
}

// An opaque white disc on a transparent background, premultiplied as the framework stores it.
juce::Image discImage (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // The ellipse is inset by a tenth of the size on each side, so for 400 it spans 40 to 360 and
    // the corners stay transparent.
    g.fillEllipse (juce::Rectangle<float> ((float) size, (float) size).reduced ((float) size * 0.1f));
    return image;
}
} // namespace

TEST (ImageResize, FineDetailAveragesInsteadOfAliasing)
{
    for (int channels : { 1, 3, 4 })
    {
        // 1118 is no multiple of 100, so each output pixel covers about 11.18 source pixels per
        // axis; averaging gives about 127.5, while picking single source pixels would give 0 or
        // 255, which the 120 to 135 band rejects.
        const auto source = checkerboard (1118, channels);
        const auto result = morvane::resizePackedPixels (source.data(), 1118, 1118, channels, 100, 100);
        ASSERT_EQ (result.size(), (size_t) (100 * 100 * channels));

        const auto [lowest, highest] = std::minmax_element (result.begin(), result.end());
        EXPECT_GE (*lowest, 120) << channels << " channels";
        EXPECT_LE (*highest, 135) << channels << " channels";
    }
}

TEST (ImageResize, RejectsWhatItCannotScale)
{
    const std::vector<std::uint8_t> pixels (16 * 16 * 4, 0);

    // Each call breaks one input rule: a null source, zero source width, a two-channel layout,
    // zero target width or a negative target height, and each must give an empty vector.
    EXPECT_TRUE (morvane::resizePackedPixels (nullptr, 16, 16, 4, 100, 100).empty());
    EXPECT_TRUE (morvane::resizePackedPixels (pixels.data(), 0, 16, 4, 100, 100).empty());
    EXPECT_TRUE (morvane::resizePackedPixels (pixels.data(), 16, 16, 2, 100, 100).empty());
    EXPECT_TRUE (morvane::resizePackedPixels (pixels.data(), 16, 16, 4, 0, 100).empty());
    EXPECT_TRUE (morvane::resizePackedPixels (pixels.data(), 16, 16, 4, 100, -1).empty());

    EXPECT_TRUE (MORVANEAudioProcessorEditor::createResizedImage ({}, 100, 100).isNull());
    EXPECT_TRUE (MORVANEAudioProcessorEditor::createResizedImage (juce::Image (juce::Image::ARGB, 8, 8, true), 0, 100)
                     .isNull());
}

TEST (ImageResize, KeepsFlatColourAndFormat)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int width, height;
    };

    for (const auto& c : { Case { juce::Image::ARGB, 300, 200 }, Case { juce::Image::RGB, 37, 53 },
                           Case { juce::Image::SingleChannel, 500, 500 }, Case { juce::Image::ARGB, 10, 10 } })
    {
        juce::Image source (c.format, c.width, c.height, true);
        // The colour has alpha 180, and each format keeps only its own channels, so the expected
        // pixel is read back from the source rather than from the colour.
        source.clear (source.getBounds(), juce::Colour (200, 100, 50).withAlpha ((juce::uint8) 180));

        const auto result = MORVANEAudioProcessorEditor::createResizedImage (source, 100, 100);
        ASSERT_TRUE (result.isValid());
        EXPECT_EQ (result.getFormat(), c.format);
        EXPECT_EQ (result.getWidth(), 100);
        EXPECT_EQ (result.getHeight(), 100);

        for (auto point : { juce::Point<int> (0, 0), juce::Point<int> (50, 50), juce::Point<int> (99, 99) })
        {
            const auto expected = source.getPixelAt (0, 0);
            const auto actual = result.getPixelAt (point.x, point.y);
            // The tolerances of 1 for alpha and 2 for colour allow for rounding in the filter and
            // in premultiplication.
            EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), 1);
            EXPECT_NEAR (actual.getRed(), expected.getRed(), 2);
            EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2);
            EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2);
        }
    }
}

TEST (ImageResize, PremultipliedEdgesStayValid)
{
    const auto result = MORVANEAudioProcessorEditor::createResizedImage (discImage (1118), 100, 100);
    ASSERT_TRUE (result.isValid());

    const juce::Image::BitmapData data (result, juce::Image::BitmapData::readOnly);
    int partial = 0;

    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            const auto* p = data.getPixelPointer (x, y);
            const auto alpha = p[juce::PixelARGB::indexA];
            // In premultiplied storage a colour byte above its alpha is no legal pixel, which a
            // filter overshooting at the disc edge would produce.
            ASSERT_LE (p[juce::PixelARGB::indexR], alpha) << x << "," << y;
            ASSERT_LE (p[juce::PixelARGB::indexG], alpha) << x << "," << y;
            ASSERT_LE (p[juce::PixelARGB::indexB], alpha) << x << "," << y;
            // Counts the softened edge pixels that are neither empty nor solid.
            partial += (alpha > 0 && alpha < 255) ? 1 : 0;
        }
    }

    // The edge is smoothed, and the corners stay empty while the centre stays solid white.
    EXPECT_GT (partial, 50);
    EXPECT_EQ (result.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (result.getPixelAt (50, 50), juce::Colours::white);
}

TEST (LogoImages, ShadowHasTheLogoOutlineInDarkGrey)
{
    juce::MemoryOutputStream png;
    // Encodes the disc as PNG so makeLogoImages receives file bytes in the same form as the
    // embedded logo.
    juce::PNGImageFormat().writeImageToStream (discImage (400), png);

    const auto [logo, shadow] = MORVANEAudioProcessorEditor::makeLogoImages (png.getData(), (int) png.getDataSize());
    ASSERT_TRUE (logo.isValid());
    ASSERT_TRUE (shadow.isValid());
    EXPECT_EQ (logo.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (shadow.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (100, 100));
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (100, 100));

    for (int y = 0; y < 100; y += 3)
    {
        for (int x = 0; x < 100; x += 3)
        {
            const auto l = logo.getPixelAt (x, y);
            const auto s = shadow.getPixelAt (x, y);
            // Equal alpha at every third pixel shows the shadow takes the logo's outline exactly.
            ASSERT_EQ (l.getAlpha(), s.getAlpha()) << x << "," << y;

            // Inside the outline the shadow is the dark grey (within the filter's overshoot).
            if (s.getAlpha() == 255)
            {
                EXPECT_NEAR (s.getRed(), 40, 1);
                EXPECT_EQ (s.getRed(), s.getGreen());
                EXPECT_EQ (s.getRed(), s.getBlue());
            }
        }
    }
}

TEST (LogoImages, MissingOrBrokenLogoGivesNoImagesAndNoCrash)
{
    const char garbage[] = "not an image at all";
    const auto [logo, shadow] = MORVANEAudioProcessorEditor::makeLogoImages (garbage, (int) sizeof (garbage));
    EXPECT_TRUE (logo.isNull());
    EXPECT_TRUE (shadow.isNull());

    // Zero bytes from a valid pointer must likewise give two null images.
    const auto [noLogo, noShadow] = MORVANEAudioProcessorEditor::makeLogoImages (garbage, 0);
    EXPECT_TRUE (noLogo.isNull());
    EXPECT_TRUE (noShadow.isNull());
}

TEST (LogoImages, EmbeddedLogoScalesToOneHundredPixels)
{
    const auto [logo, shadow] = MORVANEAudioProcessorEditor::makeLogoImages (
        BinaryData::Tandrel_Master_Logo_Large_png, BinaryData::Tandrel_Master_Logo_Large_pngSize);
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 100);
    EXPECT_EQ (shadow.getHeight(), 100);
}
