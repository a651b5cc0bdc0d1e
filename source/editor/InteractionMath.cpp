/*
 * Pure geometry and arithmetic behind the editor's pointer, wheel and text-box handling, with no
 * state of its own beyond fixed constants. Hit tests take a Surface snapshot of the layout and
 * answer whether a point falls in a region. The frequency axis is kept as base-10 logarithms of
 * its ends; zoomAxis, panAxis and the two box steps return an AxisResult, stored only when both
 * ends are finite and ordered and refused when a positive step meets a range already under the
 * minimum span. The rest parses box text into BoxValue results with error messages, steps integer
 * values by wheel, snaps the bottom bar and maps picker positions to colours and dynamic range.
 */
#include "InteractionMath.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace interaction
{
//==============================================================================
bool inBottomBarEdgeRows (const Surface& s, int y)
{
    const int edge = s.displayBottom();
    // An 11-row band from 4 rows above the display's bottom edge to 6 below it, both ends
    // included.
    return edge - 4 <= y && y <= edge + 6;
}

bool inBottomBarEdge (const Surface& s, int x, int y)
{
    // With the side panel open the grab zone reaches 30 px into the panel.
    const int right = s.sidePanelShown ? s.width - s.sidePanelWidth + 30 : s.width;
    return inBottomBarEdgeRows (s, y) && x < right;
}

bool inLevelMeterStrip (const Surface& s, float meterSpanStartX, float fx, float fy)
{
    // Rows 32 to 63, from the meter span's start to 34 px short of the right edge.
    return meterSpanStartX <= fx && fx < (float) (s.width - 34) && 32.0f <= fy && fy < 64.0f;
}

bool inLevelLegend (const Surface& s, int x, int y)
{
    // A 12 px column whose left edge sits five eighths of the panel width plus 6 px in from the
    // right; a 240 px panel puts it 156 px from the edge.
    const auto left = (float) (s.width - (5 * s.sidePanelWidth) / 8 - 6);
    const auto fx = (float) x, fy = (float) y;
    return s.sidePanelShown && left <= fx && fx <= left + 12.0f && (float) (s.topBar + 4) <= fy
           && fy <= (float) (s.height - 120);
}

bool inMiniSpectrum (juce::Rectangle<float> box, int mx, int my)
{
    const auto fx = (float) mx, fy = (float) my;
    return box.getX() <= fx && fx <= box.getRight() && box.getY() <= fy && fy <= box.getBottom();
}

bool inHeadphoneIndicator (const Surface& s, int mx, int my)
{
    return s.width - 24 <= mx && mx <= s.width - 6 && 40 <= my && my <= 57;
}

bool inTrackingBandButton (juce::Rectangle<int> colourOneButton, float fx, float fy)
{
    // A 52 px wide strip starting 12 px right of the colour-one button, on the button's rows.
    const auto left = (float) (colourOneButton.getRight() + 12);
    const auto right = (float) (colourOneButton.getRight() + 64);
    return left <= fx && fx < right && (float) colourOneButton.getY() <= fy && fy < (float) colourOneButton.getBottom();
}

bool inReadoutPinArea (const Surface& s, int mx, int x, int y)
{
    // Columns up to 80 belong to the frequency labels, so a pin starts only right of them.
    if (mx <= 80)
        return false;

    const int lowest = s.displayBottom() - 20;

    if (s.topBar != 0)
        return s.topBar < y && y < lowest && x < s.displayRight();

    // Without a top bar only the 20 rows above the display's bottom are excluded.
    return x < s.width && y < lowest;
}

bool inLcrLabelStrip (const Surface& s, int mx, int my)
{
    const int edge = s.displayBottom();
    // The strip exists only once the display reaches row 450: the 15 rows from 20 to 6 above its
    // bottom edge.
    return edge >= 450 && edge - 20 <= my && my < edge - 5 && (! s.sidePanelShown || mx <= s.width - s.sidePanelWidth);
}

bool inFrequencyLabelColumn (const Surface& s, int mx, int my)
{
    if (mx > 80)
        return false;

    // With a top bar the column starts at row 90.
    return s.topBar == 0 || (90 <= my && my <= s.displayBottom());
}

bool inLogo (int mx, int my)
{
    // A circle of radius 40 px centred on (44, 42).
    const auto dx = (float) (mx - 44), dy = (float) (my - 42);
    return dx * dx / 1600.0f + dy * dy / 1600.0f <= 1.0f;
}

bool inDisplayForDoubleClick (const Surface& s, int x, int y)
{
    if (s.topBar == 0)
        return x < s.width;

    return s.topBar < y && y < s.displayBottom() && x < s.displayRight();
}

bool inOscilloscopeStrip (const Surface& s, int x, int y)
{
    return s.topBar != 0 && s.displayBottom() < y && y < s.height && x < s.displayRight();
}

bool inOscilloscopeForWheel (const Surface& s, int x, int y)
{
    // Unlike inOscilloscopeStrip this needs no top bar, and with the panel hidden any x counts.
    return s.displayBottom() < y && y < s.height && (! s.sidePanelShown || (0 <= x && x < s.displayRight()));
}

int firstRectangleHit (const std::vector<juce::Rectangle<float>>& rectangles, float fx, float fy)
{
    // The lowest index wins where rectangles overlap; -1 means no hit.
    for (size_t i = 0; i < rectangles.size(); ++i)
        if (rectangles[i].contains (fx, fy))
            return (int) i;

    return -1;
}

bool readoutsAway (const Surface& s, bool pinned, bool inTopBar, int x, int y)
{
    // Pinned, the readout goes away only for a top-bar event with y above 0, and never without a
    // top bar.
    if (pinned)
        return inTopBar && s.topBar != 0 && y < 0;

    // Unpinned, it goes away above the display, below it when there is a bottom bar, or over the
    // side panel; a top-bar event gets 36 px more before the panel counts.
    return (s.topBar != 0 && y < s.topBar) || (s.bottomBar != 0 && y > s.displayBottom())
           || (s.sidePanelShown && x > s.width - s.sidePanelWidth + (inTopBar ? 36 : 0));
}

bool panAllowed (const Surface& s, int x, int y, float pressX, float pressY)
{
    if (s.topBar != 0)
    {
        const auto top = (float) s.topBar, bottom = (float) s.displayBottom();

        // Both the current row and the row of the press must lie strictly inside the display rows.
        if (! (s.topBar < y && y < s.displayBottom() && top < pressY && pressY < bottom))
            return false;
    }

    if (s.sidePanelShown)
    {
        // Panning is allowed up to 38 px into the side panel.
        const int limit = s.width - s.sidePanelWidth + 38;
        return x < limit && pressX < (float) limit;
    }

    return true;
}

//==============================================================================
namespace
{
// The axis limits in decades, computed once.
const float logLowestMinimum = std::log10 (lowestMinimumHz);
const float logHighestMinimum = std::log10 (highestMinimumHz);
const float logLowestMaximum = std::log10 (lowestMaximumHz);
const float logHighestMaximum = std::log10 (highestMaximumHz);

double hertz (float logValue)
{
    return std::pow (10.0, (double) logValue);
}

float clampMinimum (float lo)
{
    return juce::jlimit (logLowestMinimum, logHighestMinimum, lo);
}

float clampMaximum (float hi)
{
    return juce::jlimit (logLowestMaximum, logHighestMaximum, hi);
}

// The last word before anything is stored: an axis that is not finite or runs backwards is
// never kept, whatever the step before produced.
AxisResult storeIfOrdered (float lo, float hi)
{
    if (std::isfinite (lo) && std::isfinite (hi) && hi >= lo)
        return { AxisMove::stored, { lo, hi } };

    return { AxisMove::unchanged, {} };
}

// The step in decades for a wheel delta, already scaled by the span where it zooms in.
float wheelStep (float d, float stepFactor)
{
    // d = 1 with stepFactor 1 gives log10(2), about 0.301 decades.
    return std::log10 (std::abs (d) + 1.0f) * stepFactor;
}
} // namespace

AxisResult zoomAxis (Axis axis, float d, float y, float displayHeight, float stepFactor)
{
    auto lo = axis.lo, hi = axis.hi;
    const auto span = (float) (hertz (hi) - hertz (lo));

    if (! std::isfinite (d))
        return { AxisMove::unchanged, {} };

    // A zoom in is scaled by the span in decades, so a wide axis zooms faster than a narrow one; a
    // zoom out is not scaled.
    if (d > 0.0f)
        d = (hi - lo) * d;

    if (span <= minimumSpanHz && d > 0.0f)
        return { AxisMove::refused, {} };

    // With no display rows there is no row to zoom about.
    if (displayHeight <= 0.0f || d == 0.0f)
        return { AxisMove::unchanged, {} };

    // Full range 20 .. 20480 Hz is 3.01 decades; d = 1 becomes 3.01 and t = log10(4.01), about
    // 0.603, so at the middle row each end moves 0.301 decades and the axis becomes 40 .. 10240
    // Hz.
    const auto t = wheelStep (d, stepFactor);

    if (d > 0.0f)
    {
        // o is the share of t that moves lo and the rest moves hi, so the row decides which end
        // moves more: at y = 0 a zoom in moves only lo, a zoom out only hi.
        const auto o = (displayHeight - y) / displayHeight;
        lo += t * o;
        hi -= (1.0f - o) * t;
    }
    else
    {
        const auto o = y / displayHeight;
        lo -= t * o;
        hi += (1.0f - o) * t;
    }

    // A zoom that squeezes the span below the minimum rebuilds one end from the other so the span
    // is exactly the minimum before clamping.
    if (hertz (hi) - hertz (lo) < (double) minimumSpanHz)
    {
        // Below 30 Hz the subtraction has no logarithm; the clamps below bring hi up anyway.
        if (lo < hi && hertz (hi) > (double) minimumSpanHz)
            lo = (float) std::log10 (hertz (hi) - (double) minimumSpanHz);
        else if (lo >= hi)
            hi = (float) std::log10 (hertz (lo) + (double) minimumSpanHz);
    }

    return storeIfOrdered (clampMinimum (lo), clampMaximum (hi));
}

AxisResult panAxis (Axis axis, float a)
{
    if (! std::isfinite (a))
        return { AxisMove::unchanged, {} };

    // Both ends move by the same number of decades, proportional to the span, so a drag shifts the
    // view by the same share of its width at any zoom; a = 10 on a 3.01-decade axis moves both
    // ends by about -0.0756 decades.
    const auto delta = -(a * 0.001f) * (axis.hi - axis.lo) / 0.3979f;
    auto lo = clampMinimum (axis.lo + delta);
    const auto hi = clampMaximum (axis.hi + delta);

    // Clamping each end separately can shrink the span at a limit; lo is then rebuilt the minimum
    // span below hi.
    if (hertz (hi) - hertz (lo) < (double) minimumSpanHz)
        lo = (float) std::log10 (hertz (hi) - (double) minimumSpanHz);

    return storeIfOrdered (lo, hi);
}

namespace
{
// The signed step in decades of a box wheel; a step that would widen or narrow a range
// already under 30 Hz is refused.
struct BoxStep
{
    bool refused = false;
    float decades = 0.0f;
};

BoxStep boxWheelStep (Axis axis, float d, float stepFactor)
{
    const auto span = (float) (hertz (axis.hi) - hertz (axis.lo));

    if (d > 0.0f)
        d = (axis.hi - axis.lo) * d;

    // The span is truncated and given 1 Hz of slack before the check.
    if ((int) span + 1 < (int) minimumSpanHz && d > 0.0f)
        return { true, 0.0f };

    const auto t = wheelStep (d, stepFactor);
    // d = 0 gives a zero step.
    return { false, d > 0.0f ? t : (d < 0.0f ? -t : 0.0f) };
}
} // namespace

AxisResult stepMinimumBox (Axis axis, float d, float stepFactor)
{
    const auto step = boxWheelStep (axis, d, stepFactor);

    if (step.refused)
        return { AxisMove::refused, {} };

    auto lo = axis.lo + step.decades;

    // A step that would bring lo within the minimum span of hi stops lo there instead.
    if (hertz (axis.hi) - hertz (lo) <= (double) minimumSpanHz && hertz (axis.hi) > (double) minimumSpanHz)
        lo = (float) std::log10 (hertz (axis.hi) - (double) minimumSpanHz);

    lo = clampMinimum (lo);

    // The step is dropped as unchanged if lo would pass the clamped maximum.
    if (std::isfinite (lo) && lo <= clampMaximum (axis.hi))
        return { AxisMove::stored, { lo, axis.hi } };

    return { AxisMove::unchanged, {} };
}

AxisResult stepMaximumBox (Axis axis, float d, float stepFactor)
{
    const auto step = boxWheelStep (axis, d, stepFactor);

    if (step.refused)
        return { AxisMove::refused, {} };

    auto hi = axis.hi + step.decades;

    // A hi that would come within the minimum span of lo is held the minimum span above it.
    if (hertz (hi) - hertz (axis.lo) <= (double) minimumSpanHz)
        hi = (float) std::log10 (hertz (axis.lo) + (double) minimumSpanHz);

    hi = clampMaximum (hi);

    if (std::isfinite (hi) && hi >= clampMinimum (axis.lo))
        return { AxisMove::stored, { axis.lo, hi } };

    return { AxisMove::unchanged, {} };
}

std::string frequencyText (float hz)
{
    std::ostringstream stream;
    // Rounds to whole hertz: 20.6 prints as 21.
    stream << std::fixed << std::setprecision (0) << hz;
    return stream.str();
}

int minimumFrequencyParameter (float lo)
{
    const auto hz = hertz (lo);

    // Anything up to 21 Hz stores 20, so a log round trip that lands just under 20 is not
    // truncated to 19.
    if (hz <= 21.0)
        return 20;
    if (hz >= (double) highestMinimumHz)
        return (int) highestMinimumHz;
    return (int) hz;
}

int maximumFrequencyParameter (float hi)
{
    const auto hz = hertz (hi);

    // Likewise at the top: 20479 Hz and above store the highest maximum.
    if (hz >= 20479.0)
        return (int) highestMaximumHz;
    if (hz <= (double) lowestMaximumHz)
        return (int) lowestMaximumHz;
    return (int) hz;
}

int shownFrequencyParameter (float logValue)
{
    const auto hz = hertz (logValue);

    if (! (hz > (double) lowestMinimumHz)) // also a value that is not a number
        return (int) lowestMinimumHz;
    if (hz >= (double) highestMaximumHz)
        return (int) highestMaximumHz;
    // Rounds rather than truncates, unlike the two parameter helpers above.
    return (int) std::lround (hz);
}

//==============================================================================
BottomBarStep resizeBottomBar (int bottomBar, float a, int editorHeight, int topBar)
{
    BottomBarStep step;
    const int room = editorHeight - topBar;
    // The bar never takes the display's last 120 rows; highest is 0 when the room is smaller.
    const int highest = juce::jmax (0, room - 120);

    int b = (int) ((float) bottomBar + a);
    b = juce::jmin (juce::jmax (0, b), highest);

    // Eight snap rows, one eighth of the room apart, starting at 0.
    const int k = room / 8;

    for (int i = 0; i < 8; ++i)
        step.snapPositions.push_back (i * k);

    // The snap margin grows with the room left to the display: height 600 with a 90 px top bar
    // gives room 510, snaps every 63 px and m = 390 / 600 * 6 = 3.9 px.
    const auto m = editorHeight > 0 ? (float) (room - 120) / (float) editorHeight * 6.0f : 0.0f;
    const auto near = [m, &b] (int s) { return (float) s - m < (float) b && (float) b < (float) s + m; };

    // 90 is checked first and wins over any snap row near it.
    if (near (90))
    {
        step.height = juce::jmin (90, highest);
        return step;
    }

    for (auto s : step.snapPositions)
    {
        if (near (s))
        {
            b = juce::jmin (s, highest);
            break;
        }
    }

    // A bar lower than 90 px collapses when dragged down and comes back at 90 when dragged
    // up; the 90 still leaves the display its 120 rows.
    if (b < 90)
        b = a <= 0.0f ? 0 : juce::jmin (90, highest);

    // A snap row under 90 therefore never holds: it collapses to 0 or jumps to 90.
    step.height = b;
    return step;
}

//==============================================================================
namespace
{
const std::string invalidInteger = "Invalid input: invalid stoi argument";
const std::string integerOutOfRange = "Out of range: stoi argument out of range";
const std::string invalidFloat = "Invalid input: invalid stof argument";
const std::string floatOutOfRange = "Out of range: stof argument out of range";

// The other box's text can still hold an unapplied number that leaves no positive frequency,
// or an infinity that no limit bounds, and neither has a place on a log axis.
BoxValue positiveFrequency (float hz)
{
    if (hz > 0.0f && std::isfinite (hz))
        return { hz, {} };

    return { 0.0f, invalidFloat };
}
} // namespace

BoxValue parseIntegerBox (const std::string& text, int minimum, int maximum)
{
    // Any sign, space or decimal point is refused; the empty check comes after, so an empty text
    // gets the stoi message.
    for (auto c : text)
        if (c < '0' || c > '9')
            return { 0.0f, "Invalid input: non-digit characters present" };

    if (text.empty())
        return { 0.0f, invalidInteger };

    long long value = 0;

    for (auto c : text)
    {
        value = value * 10 + (c - '0');

        // Checked digit by digit, so the long long never overflows however long the text.
        if (value > INT_MAX)
            return { 0.0f, integerOutOfRange };
    }

    // A number that fits an int is clamped, not refused: 0 in a 1..100 box gives 1.
    return { (float) juce::jlimit (minimum, maximum, (int) value), {} };
}

BoxValue parseFrequencyBox (const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // errno is cleared first so only this conversion's range error counts.
    errno = 0;
    const auto value = std::strtof (start, &end);

    // strtof reads the longest numeric prefix after leading spaces; trailing text is ignored, so
    // 100 Hz gives 100.
    if (end == start)
        return { 0.0f, invalidFloat };

    if (errno == ERANGE)
        return { 0.0f, floatOutOfRange };

    // "inf" and "infinity" convert like any number and meet the box's limits; "nan" would pass
    // every comparison with them untouched.
    if (std::isnan (value))
        return { 0.0f, invalidFloat };

    return { value, {} };
}

BoxValue applyMinimumBox (const std::string& minimumText, const std::string& maximumText)
{
    const auto typed = parseFrequencyBox (minimumText);
    if (! typed.ok())
        return typed;

    const auto other = parseFrequencyBox (maximumText);
    if (! other.ok())
        return other;

    // The typed minimum is raised to the lowest allowed and held the minimum span below the other
    // box's maximum; a maximum that small leaves nothing positive and fails.
    return positiveFrequency (juce::jmin (juce::jmax (lowestMinimumHz, typed.value), other.value - minimumSpanHz));
}

BoxValue applyMaximumBox (const std::string& minimumText, const std::string& maximumText)
{
    const auto typed = parseFrequencyBox (maximumText);
    if (! typed.ok())
        return typed;

    const auto other = parseFrequencyBox (minimumText);
    if (! other.ok())
        return other;

    // An infinite maximum is capped at the highest allowed, then raised to at least the minimum
    // span above the other box's minimum.
    return positiveFrequency (juce::jmax (juce::jmin (highestMaximumHz, typed.value), other.value + minimumSpanHz));
}

int stepBufferSpeed (int value, float d, bool shift)
{
    int next = value;

    // Shift steps by 1; otherwise steps go to the next multiple of 5: 37 goes up to 40 or down to
    // 35, 40 up to 45 or down to 35.
    if (shift)
        next = d > 0.0f ? value + 1 : (d < 0.0f ? value - 1 : value);
    else if (d > 0.0f)
        next = 5 * (value / 5) + 5;
    else if (d < 0.0f)
        next = value % 5 == 0 ? value - 5 : 5 * (value / 5);

    // Clamped to 1..100, so 5 stepping down gives 1, and 1 stepping up gives 5.
    return juce::jlimit (1, 100, next);
}

int stepByWheel (int value, float d, int minimum, int maximum)
{
    // The whole part of |d| + 1, so any nonzero delta below 1 steps by 1.
    const auto amount = (int) (std::abs (d) + 1.0f);
    const int next = d > 0.0f ? value + amount : (d < 0.0f ? value - amount : value);
    return juce::jlimit (minimum, maximum, next);
}

int stepLatency (int value, float d)
{
    // Steps of 512 samples, clamped to 0..16384.
    const int next = d > 0.0f ? value + 512 : (d < 0.0f ? value - 512 : value);
    return juce::jlimit (0, 16384, next);
}

//==============================================================================
double snapPickerValue (double value, double minimum, double maximum, bool shift, int heightPixels)
{
    // A slider not yet laid out has no pixels; it then snaps like one of one pixel.
    const auto steps = shift ? (double) juce::jmax (1, heightPixels) : 20.0;
    // For a range of 0..1 without shift the step is 0.05, so 0.37 snaps to 0.35.
    const auto step = (maximum - minimum) / steps;

    // A zero, reversed or not-a-number range gives the minimum.
    if (! (step > 0.0))
        return minimum;

    return minimum + std::round ((value - minimum) / step) * step;
}

juce::Colour hueAt (float position)
{
    juce::ColourGradient scale (juce::Colour (0xffff00ff), 0.0f, 0.0f, juce::Colour (0xffff0000), 0.0f, 1.0f, false);
    scale.addColour (0.2, juce::Colour (0xff0000ff));
    scale.addColour (0.4, juce::Colour (0xff00ffff));
    scale.addColour (0.6, juce::Colour (0xff00ff00));
    scale.addColour (0.8, juce::Colour (0xffffff00));
    // Six evenly spaced stops; the position is clamped to 0..1 first.
    return scale.getColourAtPosition (juce::jlimit (0.0, 1.0, (double) position));
}

juce::Colour shadeAt (juce::Colour hue, float position)
{
    juce::ColourGradient scale (juce::Colour (0xff000000), 0.0f, 0.0f, juce::Colour (0xffffffff), 0.0f, 1.0f, false);
    // The hue sits opaque at the middle, between the two fixed end colours.
    scale.addColour (0.5, hue.withAlpha (1.0f));
    return scale.getColourAtPosition (juce::jlimit (0.0, 1.0, (double) position));
}

float dynamicRangeForPosition (double position)
{
    // Each unit of position doubles the range: position 3 gives 8.
    return (float) std::pow (2.0, position);
}

float dynamicRangeDbFor (float dynamicRange)
{
    // 20 log10(2r) - 6 is about 20 log10(r) + 0.02, so r = 8 gives about 18.1 dB; with the
    // function above, each unit of position adds about 6.02 dB.
    return 20.0f * std::log10 (2.0f * dynamicRange) - 6.0f;
}
} // namespace interaction
