#pragma once

#include "EditorTestSupport.h"
#include "editor/LookAndFeelMath.h"

#include <cstdlib>

// Single controls drawn by the editor's look-and-feel into images, no window.
namespace lnftest
{
// Draws into a transparent ARGB image, so fills keep their own alpha.
template <typename Draw>
juce::Image render (int width, int height, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        draw (g);
    }
    return image;
}

// Same, over black, where brightness tells lit icon pixels from the rest.
template <typename Draw>
juce::Image renderOverBlack (int width, int height, Draw&& draw)
{
    return render (width, height, [&draw] (juce::Graphics& g)
                   {
                       g.fillAll (juce::Colours::black);
                       draw (g);
                   });
}

inline bool lit (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getBrightness() > 0.8f; }
inline bool dark (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getBrightness() < 0.4f; }

inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto diff = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };

    if (diff (actual.getRed(), expected.getRed()) <= tolerance && diff (actual.getGreen(), expected.getGreen()) <= tolerance
        && diff (actual.getBlue(), expected.getBlue()) <= tolerance
        && diff (actual.getAlpha(), expected.getAlpha()) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got " << actual.toString() << ", expected " << expected.toString();
}

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

// The box around every pixel brighter than the threshold; empty when there is none.
inline juce::Rectangle<int> litBounds (const juce::Image& image, float threshold = 0.3f)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > threshold)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}
} // namespace lnftest
