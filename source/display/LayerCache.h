#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Pictures and fills that the window would otherwise redraw identically on every paint: the
// top bar's gradient, the bar shadows, the logo over its disc, the title, the headphone
// indicator. Each is kept with the inputs it was made from and made again as soon as one of
// them differs, so no caller has to remember to invalidate anything.
namespace display
{
// A cached picture is made of device pixels; under a scaling transform (Windows hosts at
// 125-200 %) copying it would blur or shift it, so the drawers draw in place there.
inline bool scaledContext (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f;
}

// A value made from a key, kept until a different key is asked for. Key needs operator==.
template <typename Key, typename Value>
class Cached
{
public:
    template <typename Make>
    const Value& get (const Key& wanted, Make&& make)
    {
        if (! built || ! (wanted == key))
        {
            value = make();
            key = wanted;
            built = true;
            ++builds;
        }

        return value;
    }

    // How many times the value has been made; tests use it to see a rebuild or its absence.
    int buildCount() const { return builds; }

private:
    Key key {};
    Value value {};
    bool built = false;
    int builds = 0;
};

// A cleared picture with `render` drawn into it through its own Graphics.
template <typename Render>
juce::Image renderPicture (juce::Image::PixelFormat format, int width, int height, Render&& render)
{
    juce::Image picture (format, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (picture);
    render (g);
    return picture;
}

// A picture and the place of its top left corner in the window.
struct PlacedPicture
{
    juce::Image image;
    juce::Point<int> position;
};

// Only the rows and columns of `picture` that are not fully transparent, placed where they
// were: every copy pays for each pixel, margin or not. Null for a wholly transparent picture.
PlacedPicture trimmed (const juce::Image& picture, juce::Point<int> position);

// Copies `picture` at full opacity, then leaves `fillAfter` as g's fill: the fill that drawing
// the picture's contents in place would have left, so the drawers after it see no difference.
void drawPicture (juce::Graphics& g, const juce::Image& picture, int x, int y, const juce::FillType& fillAfter);

//==============================================================================
// A vertical linear gradient gives every pixel row a single colour, but the renderer works
// that colour out again for every pixel and builds a lookup table and a fill region on every
// call. Filling each run of equal rows with its solid colour puts the same pixels down for a
// fraction of the cost, provided the colours are the renderer's own: they are read back from
// a one-pixel column filled with the gradient at the same rows.
struct RowRun
{
    int y = 0, height = 0;
    juce::Colour colour;
};

// The runs of rows top..bottom - 1 under `gradient` (its points at their window positions).
// The colours round-trip exactly when the rows are opaque or black, the two cases here.
std::vector<RowRun> gradientRowRuns (const juce::ColourGradient& gradient, int top, int bottom);

// Fills each run from x across `width`; runs that are fully transparent are skipped.
void fillRowRuns (juce::Graphics& g, const std::vector<RowRun>& runs, int x, int width);
} // namespace display
