#include "LayerCache.h"

namespace display
{
std::vector<RowRun> gradientRowRuns (const juce::ColourGradient& gradient, int top, int bottom)
{
    std::vector<RowRun> runs;

    if (bottom <= top || bottom <= 0)
        return runs;

    // The column starts at row 0 so the gradient meets the same rows as in the window.
    const auto firstRow = juce::jmax (0, top);
    juce::Image column (juce::Image::ARGB, 1, bottom, true, juce::SoftwareImageType());
    {
        juce::Graphics g (column);
        g.setGradientFill (gradient);
        g.fillRect (0, firstRow, 1, bottom - firstRow);
    }

    const juce::Image::BitmapData data (column, juce::Image::BitmapData::readOnly);

    for (int y = firstRow; y < bottom; ++y)
    {
        // Read premultiplied and unpremultiplied by hand: exact for opaque and black rows.
        auto pixel = *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (0, y));
        pixel.unpremultiply();
        const juce::Colour colour (pixel.getRed(), pixel.getGreen(), pixel.getBlue(), pixel.getAlpha());

        if (! runs.empty() && runs.back().colour == colour)
            ++runs.back().height;
        else
            runs.push_back ({ y, 1, colour });
    }

    return runs;
}

PlacedPicture trimmed (const juce::Image& picture, juce::Point<int> position)
{
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    auto left = data.width, right = 0, top = data.height, bottom = 0;

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x + 1);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y + 1);
            }

    if (right <= left || bottom <= top)
        return {};

    const auto kept = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
    return { picture.getClippedImage (kept), position + kept.getPosition() };
}

void drawPicture (juce::Graphics& g, const juce::Image& picture, int x, int y, const juce::FillType& fillAfter)
{
    g.setColour (juce::Colours::black);
    g.drawImageAt (picture, x, y);
    g.setFillType (fillAfter);
}

void fillRowRuns (juce::Graphics& g, const std::vector<RowRun>& runs, int x, int width)
{
    for (const auto& run : runs)
    {
        if (run.colour.getAlpha() == 0)
            continue;

        g.setColour (run.colour);
        g.fillRect (x, run.y, width, run.height);
    }
}
} // namespace display
