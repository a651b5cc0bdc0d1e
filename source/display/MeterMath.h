#pragma once

#include "../editor/EditorTypes.h"
#include "DisplayMath.h"
#include "LayerCache.h"

#include <cmath>
#include <vector>

// The arithmetic of the top bar's level meters and glows, kept free of the editor so that
// tests can step it without a window. The per-marker motion lives in `MeterMotion`
// (EditorTypes.h); these are the formulas around it.
namespace meters
{
// Every level the meters show has this floor; the markers span the top 48 dB of it.
constexpr float floorDb = -96.0f;
constexpr float spanDb = 48.0f;

//==============================================================================
// Clip glow: climbs while the input peaks above 0 dB, holds, and decays 100 paints after the
// last such peak. Never leaves 0..1.
void stepClipGlow (bool& rising, float& level, int& paintsSinceClip, float peakDb) noexcept;

// Glow segments as linear amplitudes, one per visible control, quietest first.
struct GlowSegment
{
    float lo = 0.0f, hi = 0.0f;
};

// The segments for `visibleCount` glowing controls, or an empty list when no table exists for
// that count (then no control glows).
const std::vector<GlowSegment>& glowSegmentsFor (int visibleCount);

// How far `level` lights its segment, 0..1.
float glowFill (float level, GlowSegment segment) noexcept;

//==============================================================================
// A peak level that may be missing (the log of a hold that was reset and not raised since):
// a valid one is kept; a missing one shows the last valid value for 5 paints, then the floor.
float holdPeakLevel (float level, int& holdCount, float& lastValidDb) noexcept;

// A level that is NaN, infinite or below the floor becomes the floor.
float limitToFloor (float levelDb) noexcept;

// Appends a level above 0 dB to a clip history kept at `length` entries and returns its mean.
float pushClipLevel (std::vector<float>& history, float levelDb, int length);

// Shifts `levelDb` into a history of `length` entries (new entries at -48) and returns its mean.
float pushRmsLevel (std::vector<float>& history, float levelDb, int length);

//==============================================================================
// Dots: how many there are at this editor width, and where dot i sits between S and E.
int meterDotCount (int meterDotResolution, int editorWidth) noexcept;
float meterDotX (int index, int count, float start, float end) noexcept;

// The dot nearest to `x`, the first on ties.
int nearestDotIndex (float x, int count, float start, float end) noexcept;

// One paint of a dot under the meter: a lit dot (the one at the RMS level) brightens and grows
// by 0.05 until it is full, the others fade by 1.5 %; dots beyond the peak marker go dark at
// once. Returns whether the dot stays lit.
bool stepMeterDot (float& alpha, float& size, bool lit, bool underMarker) noexcept;

// How far (0..3 px) a peak text is lifted off its row when it runs past the span's end into
// the margin: `over` is how far it runs past, `room` the width of that margin.
float peakTextLift (float over, float room) noexcept;

//==============================================================================
// The framework sizes the coverage table of every path it fills to the bounds of the clip,
// not of the path: with the whole window as the clip, each marker, dot, stroke and glow bar of
// a few pixels paid for setting up and sweeping every pixel row of the window. With the clip
// first narrowed to rows `top`..`bottom` - 1, around the shapes that `draw` fills, the same
// coverage comes out of a table a few rows high, so the pixels are the same. Under a scaling
// transform the clip is left alone (the rows would have to be mapped to device pixels).
// The side panel's rounded strip cells and the legend's cap are filled the same way.
// g's state, its colour included, is as before once `draw` returns: callers set the colour
// that should follow again.
template <typename Draw>
void drawWithinRows (juce::Graphics& g, int top, int bottom, Draw&& draw)
{
    if (display::scaledContext (g))
    {
        draw();
        return;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    const auto clip = g.getClipBounds();

    // Drawn even when nothing of those rows is left to show: `draw` may step state as it goes.
    g.reduceClipRegion (clip.getX(), top, clip.getWidth(), bottom - top);
    draw();
}

// The rows a shape spanning y0..y1 can touch, with one row to spare on each side.
inline int rowAbove (float y0) noexcept { return display::toPixel (std::floor (y0)) - 1; }
inline int rowBelow (float y1) noexcept { return display::toPixel (std::ceil (y1)) + 1; }

//==============================================================================
// A dB text with two leading blanks where the minus stroke is drawn, at as many decimals as
// fit between `x` and `limit`.
struct FittedText
{
    juce::String text;
    float width = 0.0f;
};

FittedText fitDecibelText (float valueDb, float x, float limit, const GlyphWidthCache& widths);

// The RMS text, with three blanks after the colon where the minus stroke is drawn.
juce::String formatRmsText (float magnitude);

//==============================================================================
// The fade strip beside an RMS text: a vertical gradient whose columns fade out to the right.
// Never smaller than 1 x 1, whatever the top bar height.
juce::Image makeRmsFadeImage (int width, int height, juce::Colour top, juce::Colour bottom);

// The box behind an RMS text and the fade strip after it. The upper meter's box is a vertical
// gradient from grey 40 at y = 0 to black at `gradientHeight`, the lower one's plain black.
// The strip shows rows `sourceY`.. of the fade image, `sourceHeight` of them squeezed into
// `stripHeight`; a strip of no height is left out.
struct RmsTextBox
{
    bool upper = true;
    int x = 0, y = 0, width = 0;   // 15 px high
    int gradientHeight = 1;
    int stripX = 0, stripHeight = 0, sourceY = 0, sourceHeight = 0;   // 10 px wide
    float alpha = 0.0f;            // the box's and the strip's opacity

    bool operator== (const RmsTextBox& other) const noexcept;
    bool operator!= (const RmsTextBox& other) const noexcept { return ! (*this == other); }
};

// Draws the box and the strip in place.
void paintRmsTextBox (juce::Graphics& g, const RmsTextBox& box, const juce::Image& fadeImage);

// The same pixels from two pictures drawn once and copied while the box, its strip and the fade
// image stay the same (a gradient and a squeezed image cost far more than a copy). Under a
// scaling transform the box is drawn in place, as a picture would be blurred.
class RmsTextBoxPicture
{
public:
    void draw (juce::Graphics& g, const RmsTextBox& box, const juce::Image& fadeImage);

private:
    RmsTextBox drawn;
    juce::Image fadeImageDrawn, boxPicture, stripPicture;
};
} // namespace meters
