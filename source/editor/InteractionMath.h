#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// The arithmetic behind the window's mouse, wheel, value-box and slider handling: hit areas,
// the frequency axis moves, the bottom-bar snapping, typed-value parsing and the colour
// picker. Plain values in, plain values out, so each rule can be checked on its own.
namespace interaction
{
//==============================================================================
// Hit areas, in the editor's own coordinates.
struct Surface
{
    int width = 0, height = 0;    // W, H
    int topBar = 0, bottomBar = 0; // T, B
    int sidePanelWidth = 120;      // S
    bool sidePanelShown = false;

    // Right end of the display: the side panel's left edge while it is shown.
    int displayRight() const { return sidePanelShown ? width - sidePanelWidth : width; }
    int displayBottom() const { return height - bottomBar; }
};

// The grab zone of the bottom bar's upper edge; reaches 30 px into the side panel.
bool inBottomBarEdge (const Surface& s, int x, int y);
bool inBottomBarEdgeRows (const Surface& s, int y);
bool inLevelMeterStrip (const Surface& s, float meterSpanStartX, float fx, float fy);
bool inLevelLegend (const Surface& s, int x, int y);
bool inMiniSpectrum (juce::Rectangle<float> box, int mx, int my);
bool inHeadphoneIndicator (const Surface& s, int mx, int my);
bool inTrackingBandButton (juce::Rectangle<int> colourOneButton, float fx, float fy);
bool inReadoutPinArea (const Surface& s, int mx, int x, int y);
bool inLcrLabelStrip (const Surface& s, int mx, int my);
bool inFrequencyLabelColumn (const Surface& s, int mx, int my);
bool inLogo (int mx, int my);
bool inDisplayForDoubleClick (const Surface& s, int x, int y);
bool inOscilloscopeStrip (const Surface& s, int x, int y);
bool inOscilloscopeForWheel (const Surface& s, int x, int y);
// Index of the first rectangle holding the point (left and top edges in, right and bottom out), or -1.
int firstRectangleHit (const std::vector<juce::Rectangle<float>>& rectangles, float fx, float fy);

// Whether the pointer counts as away from the readouts (they fade out), the pointer not
// being over one of the readout labels themselves.
bool readoutsAway (const Surface& s, bool pinned, bool inTopBar, int x, int y);

// Both the press and the current position must lie where a drag pans the axis.
bool panAllowed (const Surface& s, int x, int y, float pressX, float pressY);

//==============================================================================
// The frequency axis, log10 of hertz.
constexpr float lowestMinimumHz = 20.0f, highestMinimumHz = 20450.0f;
constexpr float lowestMaximumHz = 50.0f, highestMaximumHz = 20480.0f;
constexpr float minimumSpanHz = 30.0f;
// With Shift the axis moves in tenths of the plain step.
constexpr float fineStepFactor = 0.1f;

struct Axis
{
    float lo = 0.0f, hi = 0.0f;
};

enum class AxisMove
{
    refused,  // the step is not taken at all: the handler returns before clearing the freeze
    unchanged, // nothing is stored, but the gesture still counts
    stored
};

struct AxisResult
{
    AxisMove move = AxisMove::unchanged;
    Axis axis;
};

// Zoom by wheel delta d about editor row y, for a display of the given height.
AxisResult zoomAxis (Axis axis, float d, float y, float displayHeight, float stepFactor);
// Pan by a pointer movement of a pixels (positive upward).
AxisResult panAxis (Axis axis, float a);
// Wheel on the minimum or maximum box: only that end moves.
AxisResult stepMinimumBox (Axis axis, float d, float stepFactor);
AxisResult stepMaximumBox (Axis axis, float d, float stepFactor);

// What the boxes and the parameters show for an axis end.
std::string frequencyText (float hz);
int minimumFrequencyParameter (float lo);
int maximumFrequencyParameter (float hi);
// The whole hertz that brings an axis end back as it is shown: a new editor reads the range as
// whole hertz, and the nearest one (not the one below, where a float logarithm of a whole
// number often lands) keeps it where it was.
int shownFrequencyParameter (float logValue);

//==============================================================================
// Bottom-bar resize by a drag of a pixels (positive upward), with snapping.
struct BottomBarStep
{
    int height = 0;
    std::vector<int> snapPositions;
};

BottomBarStep resizeBottomBar (int bottomBar, float a, int editorHeight, int topBar);

//==============================================================================
// Typed values. `error` is the exact line written to standard error, empty on success.
struct BoxValue
{
    float value = 0.0f;
    std::string error;
    bool ok() const { return error.empty(); }
};

// One of the four whole-number boxes: ASCII digits only, then clamped.
BoxValue parseIntegerBox (const std::string& text, int minimum, int maximum);
// A frequency box: a leading number (an infinity too), the rest ignored; NaN is refused.
BoxValue parseFrequencyBox (const std::string& text);
// The applied value of a frequency box from the two boxes' texts.
BoxValue applyMinimumBox (const std::string& minimumText, const std::string& maximumText);
BoxValue applyMaximumBox (const std::string& minimumText, const std::string& maximumText);

// Wheel steps of the whole-number boxes.
int stepBufferSpeed (int value, float d, bool shift);
int stepByWheel (int value, float d, int minimum, int maximum);
int stepLatency (int value, float d);

//==============================================================================
// Colour picker.
double snapPickerValue (double value, double minimum, double maximum, bool shift, int heightPixels);
juce::Colour hueAt (float position);
juce::Colour shadeAt (juce::Colour hue, float position);

// The dynamic-range slider's position v gives 2^v and a level in dB.
float dynamicRangeForPosition (double position);
float dynamicRangeDbFor (float dynamicRange);
} // namespace interaction
