#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// The numbers behind the editor's own drawing of its buttons, value boxes and slider thumbs:
// caption indents, fill colours, gradients and icon shapes. The drawers in
// EditorLookAndFeel.cpp only put these on the screen.
namespace lookandfeel
{
//==============================================================================
// Text buttons

// Captions grow with the button but stop at 16 px, so the tall side-panel buttons keep the
// same text size as the top bar.
inline float textButtonFontHeight (int buttonHeight) { return juce::jmin (0.6f * (float) buttonHeight, 16.0f); }

struct CaptionIndents
{
    int left = 0, right = 0, top = 0;
};

// The side indents are the corner size divided by the top indent (halved on a connected
// edge). Buttons of 5 px or less round their top indent to 0; they get no side indents rather
// than a division by zero.
inline CaptionIndents captionIndents (int width, int height, bool connectedLeft, bool connectedRight)
{
    CaptionIndents indents;
    indents.top = (int) std::nearbyint ((double) height / 10.0); // halves go to the even neighbour

    if (indents.top <= 0)
    {
        indents.top = 0;
        return indents;
    }

    const auto cornerSize = juce::jmin (width, height) / 2;
    indents.left = cornerSize / (connectedLeft ? 2 * indents.top : indents.top);
    indents.right = cornerSize / (connectedRight ? 2 * indents.top : indents.top);
    return indents;
}

// Where the caption is fitted; empty when the indents leave no width for it.
inline juce::Rectangle<int> captionArea (int width, int height, bool connectedLeft, bool connectedRight)
{
    const auto indents = captionIndents (width, height, connectedLeft, connectedRight);
    const auto textWidth = width - indents.left - indents.right;

    if (textWidth <= 0)
        return {};

    return { indents.left, indents.top, textWidth, height - 2 * indents.top };
}

//==============================================================================
// Fills shared by buttons and value boxes

// A focused control is a little more saturated, an idle one a little less; a disabled one
// is half transparent.
inline juce::Colour stateTint (juce::Colour colour, bool focused, bool enabled)
{
    return colour.withMultipliedSaturation (focused ? 1.3f : 0.9f).withMultipliedAlpha (enabled ? 1.0f : 0.5f);
}

// The rounded outline of a control sits on pixel centres half a pixel in from its edges.
inline juce::Rectangle<float> outlineBounds (int width, int height)
{
    return { 0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1) };
}

constexpr float cornerSize = 6.0f;
const juce::Colour bandGrey { 0xff282828 };

// A value box being typed into is band grey whatever its own colour.
inline juce::Colour valueBoxFill (juce::Colour background, bool focused, bool readOnly, bool enabled)
{
    if (focused && ! readOnly && enabled)
        return bandGrey;

    return stateTint (background, focused, enabled).contrasting (0.05f);
}

inline juce::Colour buttonBaseColour (juce::Colour background, bool focused, bool enabled, bool highlighted,
                                      bool down)
{
    if (highlighted)
        return down ? bandGrey.withAlpha ((juce::uint8) 0xa0) : bandGrey;

    return stateTint (background, focused, enabled).contrasting (0.05f);
}

struct Gradient
{
    juce::Colour top, bottom;
};

// Pressed buttons are darker at the top, hovered ones lighter at the top, idle ones darken
// toward the bottom. Channels are truncated, alpha is the base's.
inline Gradient buttonGradient (juce::Colour base, bool highlighted, bool down)
{
    auto map = [base] (auto channel)
    {
        return juce::Colour ((juce::uint8) channel (base.getRed()), (juce::uint8) channel (base.getGreen()),
                             (juce::uint8) channel (base.getBlue()), base.getAlpha());
    };

    auto darker = [] (juce::uint8 c) { return (int) ((float) c * 0.8333333f); };
    auto lighterFromDown = [] (juce::uint8 c) { return (int) (255.0f - (float) (255 - c) * 0.8333333f); };
    auto hoverTop = [] (juce::uint8 c) { return (int) (255.0f - (float) (255 - c) * 0.9090909f); };
    auto hoverBottom = [] (juce::uint8 c) { return (int) ((float) c * 0.9090909f); };

    if (down)
        return { map (darker), map (lighterFromDown) };

    if (highlighted)
        return { map (hoverTop), map (hoverBottom) };

    return { base, map (darker) };
}

//==============================================================================
// Slider thumbs

inline bool isVerticalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
        || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}

inline juce::Point<float> thumbPoint (juce::Slider::SliderStyle style, int x, int y, int width, int height,
                                      float sliderPos)
{
    if (isVerticalStyle (style))
        return { (float) x + (float) width / 2.0f, sliderPos };

    return { sliderPos, (float) y + (float) height / 2.0f };
}

// Horizontal thumbs sit up and to the left of the thumb point.
inline juce::Rectangle<float> horizontalThumb (juce::Point<float> k) { return { k.x - 6.0f, k.y - 6.0f, 6.0f, 6.0f }; }
inline juce::Rectangle<float> amplitudeThumb (juce::Point<float> k) { return { k.x - 3.0f, k.y - 3.0f, 6.0f, 6.0f }; }
inline juce::Rectangle<float> verticalThumbBar (juce::Point<float> k) { return { k.x - 10.0f, k.y - 1.5f, 20.0f, 3.0f }; }

inline juce::Path triangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path p;
    p.addTriangle (a, b, c);
    return p;
}

// The two shade thumbs point at the hue bar between them.
inline juce::Path shadeThumb (juce::Point<float> k, bool pointsRight)
{
    if (pointsRight)
        return triangle ({ k.x - 0.75f, k.y - 5.0f }, { k.x - 0.75f, k.y + 5.0f }, { k.x + 5.25f, k.y });

    return triangle ({ k.x + 2.0f, k.y - 5.0f }, { k.x + 2.0f, k.y + 5.0f }, { k.x - 4.0f, k.y });
}

//==============================================================================
// Icons of the oscilloscope and matrix buttons. W and H are the outline's width and height
// (one less than the button's); w and h the button's own.

inline juce::Path stepLine (float W, float H, bool closed)
{
    juce::Path p;
    p.startNewSubPath (0.25f * W + 0.5f, 0.5f * H + 0.5f);
    p.lineTo (0.25f * W + 0.5f, 0.75f * H + 1.0f);
    p.lineTo (0.5f * W + 0.5f, 0.75f * H + 1.0f);
    p.lineTo (0.5f * W + 0.5f, 0.25f * H);
    p.lineTo (0.75f * W + 0.5f, 0.25f * H);
    p.lineTo (0.75f * W + 0.5f, 0.5f * H + 0.5f);

    if (closed)
        p.closeSubPath();

    return p;
}

struct ShadedBlocks
{
    juce::Rectangle<float> upper, lower;
};

inline ShadedBlocks shadedBlocks (float W, float H)
{
    const auto x = 0.25f * W + 0.5f, width = 0.5f * W, height = 0.375f * H - 0.5f;
    return { { x, 0.25f * H - 1.0f, width, height }, { x, 0.5f * H - 0.5f, width, height } };
}

// On: two triangles pointing at each other; off: pointing away from each other.
inline juce::Path normalizedTriangles (float W, float H, bool on)
{
    const auto xl = 0.25f * W + 0.5f, xm = 0.5f * W + 0.5f, xr = 0.75f * W + 0.5f;
    juce::Path p;

    if (on)
    {
        p.addTriangle (xl, 0.75f * H + 1.5f, xm, 0.5f * H + 1.5f, xr, 0.75f * H + 1.5f);
        p.addTriangle (xl, 0.25f * H - 0.5f, xm, 0.5f * H - 0.5f, xr, 0.25f * H - 0.5f);
    }
    else
    {
        p.addTriangle (xl, 0.5f * H - 1.5f, xm, 0.25f * H - 1.5f, xr, 0.5f * H - 1.5f);
        p.addTriangle (xl, 0.5f * H + 2.5f, xm, 0.75f * H + 2.5f, xr, 0.5f * H + 2.5f);
    }

    return p;
}

struct ChannelIcon
{
    std::array<juce::Rectangle<float>, 2> dots;
    std::array<juce::Rectangle<float>, 2> bars;
    int barCount = 0;
};

// On: dots above and below one bar (channels stacked); off: dots left and right of two bars.
inline ChannelIcon channelIcon (float w, float h, bool on)
{
    ChannelIcon icon;

    if (on)
    {
        icon.dots = { juce::Rectangle<float> { w / 2.0f - 3.0f, 3.0f, 6.0f, 6.0f },
                      juce::Rectangle<float> { w / 2.0f - 3.0f, h - 9.0f, 6.0f, 6.0f } };
        icon.bars[0] = { 6.0f, h / 2.0f - 1.5f, w - 12.0f, 3.0f };
        icon.barCount = 1;
    }
    else
    {
        icon.dots = { juce::Rectangle<float> { 3.0f, h / 2.0f - 3.0f, 6.0f, 6.0f },
                      juce::Rectangle<float> { w - 9.0f, h / 2.0f - 3.0f, 6.0f, 6.0f } };
        icon.bars = { juce::Rectangle<float> { 6.0f, h / 2.0f - 9.0f, w - 12.0f, 3.0f },
                      juce::Rectangle<float> { 6.0f, h / 2.0f + 6.0f, w - 12.0f, 3.0f } };
        icon.barCount = 2;
    }

    return icon;
}

struct LetterBox
{
    const char* letter;
    juce::Rectangle<int> area;
};

// On: "M" over "S"; off: "L" and "R" side by side. fontHeight is the letters' font height in
// whole pixels.
inline std::array<LetterBox, 2> midSideLetters (int w, int h, int fontHeight, bool on)
{
    if (on)
        return { LetterBox { "M", { 0, 2, w, fontHeight } }, LetterBox { "S", { 0, h / 2 - 1, w, fontHeight } } };

    return { LetterBox { "L", { -3, 7, w, fontHeight } }, LetterBox { "R", { 3, 7, w, fontHeight } } };
}

struct PeakIcon
{
    juce::Rectangle<float> outer, inner;
    float fadeOutTop, fadeOutBottom; // first fill: opaque at the top, clear at the bottom
    float fadeInTop, fadeInBottom;   // second fill: clear at the top, opaque at the bottom
    std::array<juce::Rectangle<float>, 2> dots;
};

// The ellipse is d wide but only h - r - 5 high, so it is flatter than a circle on square
// buttons.
inline PeakIcon peakIcon (float w, float h)
{
    const auto d = w - 6.0f, r = d / 2.0f, cx = w / 2.0f, cy = h / 2.0f, eh = h - r - 5.0f;

    PeakIcon icon;
    icon.outer = { cx - r, cy - r, d, eh };
    icon.inner = { cx - r + 2.0f, cy - r + 2.0f, d - 4.0f, eh - 4.0f };
    icon.fadeOutTop = cy - r;
    icon.fadeOutBottom = eh;
    icon.fadeInTop = cy;
    icon.fadeInBottom = h - 6.0f;
    icon.dots = { juce::Rectangle<float> { cx - r + 4.0f, cy - r - 2.5f, 6.0f, 6.0f },
                  juce::Rectangle<float> { cx - r + 4.0f, h - 9.5f, 6.0f, 6.0f } };
    return icon;
}

inline juce::Colour peakIconInnerColour (bool highlighted, bool down)
{
    if (down)
        return juce::Colour (0xff242424);

    return highlighted ? bandGrey : juce::Colour (0xff000000);
}

// An equilateral triangle with 6 px sides pointing left.
inline juce::Path miniSpectrumTriangle (float w, float h)
{
    const auto halfSide = 3.0f * std::sqrt (3.0f);
    return triangle ({ w / 4.0f - 1.0f, h / 2.0f }, { 0.75f * w - 1.0f, h / 2.0f + halfSide },
                     { 0.75f * w - 1.0f, h / 2.0f - halfSide });
}

struct WidthBars
{
    float centreX, width, height;
    std::array<float, 4> centreY;
};

inline WidthBars widthModeBars (float W, float H)
{
    const auto yc = 0.5f * H + 0.5f;
    return { 0.5f * W + 0.5f,
             0.5f * W,
             W / 5.5f,
             { yc - 2.0f * yc / 3.0f + 1.5f, yc - yc / 3.0f + 2.0f, yc + yc / 3.0f - 2.0f, yc + 2.0f * yc / 3.0f - 1.5f } };
}

inline juce::Path lightningBolt (float W, float H)
{
    const auto xm = 0.5f * W + 0.5f, q = 0.25f * (0.5f * H + 0.5f);
    juce::Path p;
    p.addTriangle (xm, q + 11.0f, xm + 2.25f, q + 2.0f, xm - 4.5f, q + 11.0f);
    p.addTriangle (xm, q + 8.75f, xm + 4.5f, q + 8.75f, xm - 2.25f, q + 17.75f);
    return p;
}

//==============================================================================
// Pictures of controls that give the very pixels of drawing in place

// The renderer blends every fill onto its target pixel by pixel as
//     target = source + target * (256 - source alpha) / 256   (per channel, truncated, clamped)
// where the source (premultiplied, already scaled by the shape's coverage) does not depend on
// the target. Drawn alone onto a transparent picture a fill leaves exactly its sources, so a
// control drawn as a stack of such layers can be replayed with the same blends. An opaque
// source hides everything under it, and one partly transparent source over an opaque one
// folds into a single opaque source with the same arithmetic; only where two partly
// transparent sources meet (an antialiased outline over an antialiased corner) must both be
// blended in turn. StackedPicture keeps the fewest planes that replay exactly: the first
// covers the control, the others only the pixels that still need a second blend.
class StackedPicture
{
public:
    struct Plane
    {
        juce::Point<int> position;
        juce::Image image;
    };

    StackedPicture() = default;
    StackedPicture (int width, int height) : w (width), h (height), depth ((size_t) juce::jmax (0, width * height), 0) {}

    // A layer of the same size as the picture, drawn alone onto a transparent ARGB image.
    void addLayer (const juce::Image& layer)
    {
        jassert (layer.getFormat() == juce::Image::ARGB && layer.getWidth() == w && layer.getHeight() == h);
        const juce::Image::BitmapData source (layer, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const auto s = *reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (x, y));
                auto& n = depth[(size_t) (y * w + x)];

                if (s.getNativeARGB() == 0)
                    continue; // blends as nothing

                if (s.getAlpha() == 0xff)
                {
                    for (int k = 1; k < (int) n; ++k)
                        pixel (k, x, y) = juce::PixelARGB();

                    pixel (0, x, y) = s;
                    n = 1;
                }
                else if (n > 0 && pixel ((int) n - 1, x, y).getAlpha() == 0xff)
                {
                    pixel ((int) n - 1, x, y).blend (s);
                }
                else
                {
                    pixel ((int) n, x, y) = s;
                    ++n;
                }
            }
        }

        planes.clear();
    }

    // Each plane cut to the pixels it changes; called once the layers are in. Past the first,
    // planes hold little more than a control's corners, so each quarter is cut on its own
    // rather than blending the whole control again.
    void finish()
    {
        planes.clear();

        for (size_t i = 0; i < full.size(); ++i)
        {
            const auto& image = full[i];
            const auto whole = image.getBounds();
            std::vector<juce::Rectangle<int>> parts { whole };

            if (i > 0)
                parts = { whole.withTrimmedRight (w - w / 2).withTrimmedBottom (h - h / 2),
                          whole.withTrimmedLeft (w / 2).withTrimmedBottom (h - h / 2),
                          whole.withTrimmedRight (w - w / 2).withTrimmedTop (h / 2),
                          whole.withTrimmedLeft (w / 2).withTrimmedTop (h / 2) };

            for (const auto& part : parts)
            {
                const auto box = changedBox (image, part);

                if (! box.isEmpty())
                    planes.push_back ({ box.getPosition(), image.getClippedImage (box).createCopy() });
            }
        }

        full.clear();
        full.shrink_to_fit();
        depth.clear();
        depth.shrink_to_fit();
    }

    // Blends the planes in order at the control's origin, at full opacity. Leaves the
    // Graphics with an opaque black fill.
    void draw (juce::Graphics& g) const
    {
        g.setColour (juce::Colours::black);

        for (const auto& plane : planes)
            g.drawImageAt (plane.image, plane.position.x, plane.position.y);
    }

    const std::vector<Plane>& getPlanes() const noexcept { return planes; }

private:
    juce::PixelARGB& pixel (int plane, int x, int y)
    {
        while ((int) full.size() <= plane)
            full.push_back (juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()));

        const juce::Image::BitmapData data (full[(size_t) plane], juce::Image::BitmapData::readWrite);
        return *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
    }

    static juce::Rectangle<int> changedBox (const juce::Image& image, juce::Rectangle<int> within)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        int left = within.getRight(), right = -1, top = within.getBottom(), bottom = -1;

        for (int y = within.getY(); y < within.getBottom(); ++y)
            for (int x = within.getX(); x < within.getRight(); ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getNativeARGB() != 0)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }

        if (right < 0)
            return {};

        return { left, top, right - left + 1, bottom - top + 1 };
    }

    int w = 0, h = 0;
    std::vector<std::uint8_t> depth;
    std::vector<juce::Image> full;
    std::vector<Plane> planes;
};
} // namespace lookandfeel
