#pragma once

#include <juce_graphics/juce_graphics.h>

// Pictures for tests that compare two ways of drawing pixel for pixel: a background of opaque
// noise, so any blend that differs shows, and a count of the pixels where two images differ.
namespace pixelcompare
{
inline juce::Image noise (int width, int height, juce::int64 seed)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Random random (seed);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));

    return image;
}

// Pixels that differ within `rows` (the whole image by default).
inline int differing (const juce::Image& a, const juce::Image& b, juce::Range<int> rows = { 0, 1 << 30 })
{
    int count = 0;

    for (int y = juce::jmax (0, rows.getStart()); y < juce::jmin (a.getHeight(), rows.getEnd()); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}
} // namespace pixelcompare
