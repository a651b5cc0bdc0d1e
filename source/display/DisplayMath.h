#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The arithmetic of the window's composition: overlay positions and texts, the per-paint
// fades, the mini-spectrum box and the pointer regions. Plain values in, plain values out,
// so each rule can be checked without a window.
namespace display
{
//==============================================================================
// Alphas and pixel positions. Every float that becomes a pixel, a row or an alpha byte
// passes through here first, so NaN and out-of-range values never reach an int conversion.

// Below 0 gives 0, above 1 gives 1; NaN gives 0, since an alpha that is not a number must
// not reach Colour::withAlpha.
float clampToUnit (float value);

// Clamped in floating point before truncation toward zero; NaN gives 0.
int toClampedInt (float value, int lowest, int highest);

// Far beyond any window, far inside int: a pixel position that comes from the audio (a level,
// a marker, a trace) is held within this before it becomes an int, so a value gone wrong
// draws off screen instead of overflowing.
constexpr int pixelReach = 1 << 20;

inline int toPixel (float value) { return toClampedInt (value, -pixelReach, pixelReach); }

//==============================================================================
// Overlays: frequency labels, L/C/R labels and the two grids.

// A switched-off overlay is still drawn while its fade has not reached exactly 0.
inline bool overlayDrawn (bool on, float currentAlpha) { return on || currentAlpha != 0.0f; }

// Paint calls the grid drawers only while the grid is on or at least 1 % visible.
inline bool gridPainted (bool on, float currentAlpha) { return on || currentAlpha >= 0.01f; }

// Text of frequency label `index` (0 at the top, 9 at the bottom) for the range in log10 Hz,
// rounded to hundredths, e.g. "10023.7 Hz".
juce::String frequencyLabelText (float logMinFreq, float logMaxFreq, int index);

// Width of the box a frequency label of `textWidth` pixels is drawn in: 80 px, or as wide as
// the text when it is wider, since the framework shortens a text that overruns its box with
// an ellipsis. The labels are left-aligned, so a wider box moves nothing.
int frequencyLabelBoxWidth (float textWidth);

// Top y of the one-pixel row that frequency label `index` is centred on.
int frequencyLabelY (int topBarHeight, int displayHeight, int index);

// Rows of the nine horizontal grid lines, tenths of the display height below the top bar.
std::vector<float> horizontalGridRows (int topBarHeight, int displayHeight);

// Columns of the three vertical grid lines: the quarters of the drawn width.
std::vector<float> verticalGridColumns (int drawnWidth);

// The L/C/R labels' 20 x 20 boxes, in drawing order C, L, R.
struct LcrLabelBox
{
    const char* text;
    int x;
};

std::vector<LcrLabelBox> lcrLabelBoxes (int drawnWidth);

// The L/C/R labels need the window to reach this far above the bottom bar.
constexpr int lcrMinimumHeight = 450;

//==============================================================================
// Per-paint animations

// The tracking-band highlight grows and shrinks by 0.05 per paint up to 0.75.
inline float stepHoverBandAlpha (float alpha, bool wanted)
{
    return juce::jlimit (0.0f, 0.75f, alpha + (wanted ? 0.05f : -0.05f));
}

// Top and height of the tracking band in editor pixels; the height never runs into the
// bottom bar and is never negative.
struct BandRows
{
    int y = 0, height = 0;
};

BandRows trackingBandRows (int firstRow, int lastRow, int editorHeight, int topBarHeight, int bottomBarHeight);

// The cursor-row marks fade out over 30 points once the input shows no signal, and back in.
struct SignalFade
{
    float value = 1.0f;
    float count = 0.0f;
    float length = 30.0f;

    void step (bool signalPresent);
};

// A signal is present while either channel's running peak plus the input gain is finite and
// at or above the meters' floor.
bool signalPresent (float leftPeakDb, float rightPeakDb, double inputGainDb);

// The bottom-bar edge fades in by 0.05 per paint while hovered; returns whether it is drawn
// in this paint (before the step).
struct EdgeFade
{
    float alpha = 0.0f;

    bool step (bool hovered);
};

//==============================================================================
// Mini-spectrum bars and cursor-row marks

// Half width of a bar: one pixel at level 0, growing by maxWidthPixel per unit of level.
float barHalfWidth (int maxWidthPixel, float level);

// The part of a bar centred one pixel right of xStart that is filled. With the side panel
// shown the bar is cut at the display's right edge rather than narrowed: a tone panned hard
// right sits on that edge and still shows the half of its bar left of it, and no bar reaches
// into the panel.
struct BarSpan
{
    float left = 0.0f, width = 0.0f;
};

BarSpan barSpan (float halfWidth, float xStart, bool sidePanelShown, int displayWidth);

// How far beyond xEnd + 6 the right cursor-row mark sits: the bar's half width, but with the
// side panel shown no more than the display has left right of xEnd.
float rightMarkOffset (float halfWidth, float xEnd, bool sidePanelShown, int displayWidth);

// Half width of a bar's copy beside the side panel's strip.
inline float stripCopyHalfWidth (float level) { return juce::jlimit (1.0f, 7.0f, level + 1.0f); }

// Marks fade towards the display's edges: the right one over its last quarter, the left one
// over its first quarter.
float rightMarkFactor (float xEnd, int displayWidth);
float leftMarkFactor (float xStart, int displayWidth);

//==============================================================================
// The mini-spectrum box in the top bar: ten rows of small cells.
constexpr int miniBoxRows = 10;

struct MiniBoxGeometry
{
    float x = 0, y = 0, width = 0, height = 0;
    float cellWidth = 0, cellHeight = 0;
    int columns = 1;
    float gap = 0;
};

// `boxWidth` is miniSpectrumWidth; `leftmostControlX` the clamped x of the first top-bar
// control; `scale` 0.95 while the box is pressed.
MiniBoxGeometry miniBoxGeometry (float boxWidth, int leftmostControlX, int editorWidth, int editorHeight, float scale,
                                 bool pressed);

// Columns that fit a box of this width: always odd so the centre has a column of its own.
int miniBoxColumns (float boxWidth, float scale);

// First point and number of points of group `group` of ten; the last takes the remainder.
struct IndexRange
{
    int first = 0, count = 0;
};

IndexRange miniBoxGroup (int pointCount, int group);

// Column lit by a point spanning xStart..xEnd on a display `displayWidth` wide.
int miniBoxColumn (float xStart, float xEnd, int displayWidth, int columns);

// One cell of the box: lit cells take the point's colour (weighted by its alpha) at full
// level, the others decay. Returns the colour to fill it with.
struct MiniCell
{
    float level = 0.0f;
    juce::Colour colour { 0xff141414 };

    void light (juce::Colour pointColour);
    void decay (float factor);
    juce::Colour fillColour() const;
};

//==============================================================================
// Pointer regions, with the pointer clamped into the editor.
bool pointerOverTopBar (int mx, int my, int width, int topBarHeight, bool sidePanelShown, int sidePanelWidth);
bool pointerOverBottomBar (int mx, int my, int width, int height, int bottomBarHeight, bool sidePanelShown,
                           int sidePanelWidth);

//==============================================================================
// The level-text toggle icons beside the two level texts: they grow in while the pointer is
// over the texts, hold for 60 paints after it leaves, and a click shrinks them and flips
// whether the level texts stay shown.
struct LevelToggleFade
{
    float iconAlpha = 0.0f;    // A
    float iconSize = 0.0f;     // B
    float textAlpha = 0.0f;    // T
    float boxAlpha = 0.0f;     // X
    int idleTicks = 0;         // N
    bool fadingIn = false;

    // Returns true when a requested toggle has completed and the texts' state must flip.
    bool step (bool toggleRequested, bool hovered, bool textsShown);
    void hide (bool textsShown);
};

// Perceived brightness (Rec. 709 luma) at which the coloured logo gives way to its shadow.
constexpr float logoBrightnessLimit = 0.6f;
} // namespace display
