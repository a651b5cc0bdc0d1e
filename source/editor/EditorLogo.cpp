/*
 * Decodes the embedded PNG logo and makes a 100 x 100 logo and a matching shadow. makeLogoImages
 * converts the logo to ARGB and builds a shadow of the same size. Each shadow pixel is a fixed
 * dark grey with the logo pixel's alpha. Both images then go through createResizedImage, which
 * copies the pixels into a tightly packed byte buffer. It passes that buffer to
 * morvane::resizePackedPixels and writes the result into a new native image of the same format.
 */
#include "PluginEditor.h"
#include "ImageResize.h"

#include <BinaryData.h>

#include <cstring>

namespace
{
// Gives the bytes per pixel of each format; 0 marks a format that createResizedImage turns down.
int channelsOf (juce::Image::PixelFormat format)
{
    switch (format)
    {
        case juce::Image::ARGB:          return 4;
        case juce::Image::RGB:           return 3;
        case juce::Image::SingleChannel: return 1;
        case juce::Image::UnknownFormat:
        default:                         return 0;
    }
}
} // namespace

void MORVANEAudioProcessorEditor::buildLogoImages()
{
    auto images = makeLogoImages (BinaryData::Tandrel_Master_Logo_Large_png,
                                  BinaryData::Tandrel_Master_Logo_Large_pngSize);
    logoImage = images.first;
    logoShadowImage = images.second;
}

std::pair<juce::Image, juce::Image> MORVANEAudioProcessorEditor::makeLogoImages (const void* pngData, int pngSize)
{
    auto logo = juce::ImageCache::getFromMemory (pngData, pngSize);

    // A logo that does not decode leaves both images null; paint then draws neither.
    if (! logo.isValid())
        return {};

    // The logo is converted to ARGB so each pixel's alpha can be read for the shadow, whatever
    // format the PNG decoded to.
    logo = logo.convertedToFormat (juce::Image::ARGB);

    // The shadow takes the logo's outline at full size, so both scale to the same shape.
    juce::Image shadow (juce::Image::ARGB, logo.getWidth(), logo.getHeight(), true);
    {
        const juce::Image::BitmapData source (logo, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData dest (shadow, juce::Image::BitmapData::writeOnly);

        // Only alpha is taken from the logo, so transparent parts of the logo stay transparent in
        // the shadow and opaque parts become solid grey.
        for (int y = 0; y < logo.getHeight(); ++y)
            for (int x = 0; x < logo.getWidth(); ++x)
                dest.setPixelColour (x, y, juce::Colour ((juce::uint8) 40, (juce::uint8) 40, (juce::uint8) 40,
                                                         source.getPixelColour (x, y).getAlpha()));
    }

    // Both images go to exactly 100 x 100, so a source that is not square is stretched rather than
    // letterboxed.
    return { createResizedImage (logo, 100, 100), createResizedImage (shadow, 100, 100) };
}

juce::Image MORVANEAudioProcessorEditor::createResizedImage (const juce::Image& source, int width, int height)
{
    // An invalid source or a target size that is not positive gives a null image instead of an
    // empty buffer.
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    const auto format = source.getFormat();
    const auto channels = channelsOf (format);

    if (channels == 0)
        return {};

    const auto sourceWidth = source.getWidth();
    const auto sourceHeight = source.getHeight();
    // The buffer has no row padding: row y starts at y * width * channels, so for a 200-wide ARGB
    // image row 3 starts at byte 2400.
    std::vector<std::uint8_t> packed ((size_t) sourceWidth * (size_t) sourceHeight * (size_t) channels);

    {
        const juce::Image::BitmapData data (source, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < sourceHeight; ++y)
        {
            auto* row = packed.data() + (size_t) y * (size_t) sourceWidth * (size_t) channels;

            for (int x = 0; x < sourceWidth; ++x)
                std::memcpy (row + (size_t) x * (size_t) channels, data.getPixelPointer (x, y), (size_t) channels);
        }
    }

    // The position of the alpha byte within a pixel is passed for ARGB only; other formats pass
    // -1.
    const auto alphaChannel = format == juce::Image::ARGB ? (int) juce::PixelARGB::indexA : -1;
    const auto resized = morvane::resizePackedPixels (packed.data(), sourceWidth, sourceHeight, channels, width,
                                                      height, alphaChannel);
    // An empty result from the resizer becomes a null image.
    if (resized.empty())
        return {};

    juce::Image result (juce::NativeImageType().create (format, width, height, true));
    juce::Image::BitmapData data (result, juce::Image::BitmapData::writeOnly);

    // Some native image types store RGB with a fourth byte; that one stays opaque.
    const auto destChannels = juce::jmin (channels, data.pixelStride);

    for (int y = 0; y < height; ++y)
    {
        const auto* row = resized.data() + (size_t) y * (size_t) width * (size_t) channels;

        for (int x = 0; x < width; ++x)
        {
            auto* pixel = data.getPixelPointer (x, y);
            // With RGB and a 4-byte native stride, 3 bytes are copied here; with ARGB all 4 are
            // copied.
            std::memcpy (pixel, row + (size_t) x * (size_t) channels, (size_t) destChannels);

            if (data.pixelStride > channels && channels == 3)
                pixel[juce::PixelARGB::indexA] = 0xff;
        }
    }

    return result;
}
