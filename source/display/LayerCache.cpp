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

namespace
{
// The box of the pixels whose alpha is not 0. The alpha bytes are read as they are: reading
// each pixel as a colour would unpremultiply it first, a division per pixel for a test that
// only its alpha decides. A picture with no alpha channel is lit throughout.
juce::Rectangle<int> litBox (const juce::Image::BitmapData& data)
{
    if (data.pixelFormat == juce::Image::RGB)
        return { data.width, data.height };

    if (data.pixelFormat != juce::Image::ARGB && data.pixelFormat != juce::Image::SingleChannel)
        return {};

    const auto alphaOffset = data.pixelFormat == juce::Image::ARGB ? (int) juce::PixelARGB::indexA : 0;
    auto left = data.width, right = 0, top = data.height, bottom = 0;

    for (int y = 0; y < data.height; ++y)
    {
        const auto* alpha = data.getLinePointer (y) + alphaOffset;
        int first = 0, last = data.width - 1;

        while (first < data.width && alpha[first * data.pixelStride] == 0)
            ++first;

        if (first == data.width)
            continue;

        while (alpha[last * data.pixelStride] == 0)
            --last;

        left = juce::jmin (left, first);
        right = juce::jmax (right, last + 1);
        top = juce::jmin (top, y);
        bottom = y + 1;
    }

    return right > left && bottom > top ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom)
                                        : juce::Rectangle<int>();
}
} // namespace

PlacedPicture trimmed (const juce::Image& picture, juce::Point<int> position)
{
    const auto kept = litBox (juce::Image::BitmapData (picture, juce::Image::BitmapData::readOnly));

    if (kept.isEmpty())
        return {};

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
