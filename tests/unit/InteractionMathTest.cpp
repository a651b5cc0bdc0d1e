/*
 * Checks the plain arithmetic behind the editor's pointer handling by calling the interaction
 * functions directly on hand-built Surfaces and Axes, with no editor or processor involved. The
 * functions cover hit areas on a Surface, zoom, pan and box-wheel steps on a frequency Axis,
 * bottom-bar resizing and snapping, typed value boxes, wheel steps, and colour-picker scales. Axis
 * ends are base-10 logarithms of hertz, and the helpers convert between hertz and that form. Calls
 * that may move an axis return an AxisMove, which says whether the new axis was stored, refused or
 * left unchanged; the tests check it before reading the axis.
 */
#include <gtest/gtest.h>

#include "editor/InteractionMath.h"

#include <cmath>
#include <limits>

using namespace interaction;

namespace
{
// The default 714 x 595 window. With the last width field at 120, the side panel that sidePanel
// switches on starts at x = 714 - 120 = 594 in the tests below.
Surface defaultWindow (bool sidePanel = false)
{
    return { 714, 595, 90, 90, 120, sidePanel };
}

// Turns an axis value back into hertz, so that hz (2) is 100.
float hz (float logValue)
{
    return std::pow (10.0f, logValue);
}

Axis axisHz (float lo, float hi)
{
    // Builds an Axis from two frequencies in hertz, so that axisHz (100, 10000) gives lo 2 and hi
    // 4.
    return { std::log10 (lo), std::log10 (hi) };
}
} // namespace

//==============================================================================
TEST (InteractionHitAreas, PressAreasAtTheirEdges)
{
    const auto normal = defaultWindow();
    const Surface lcrWindow { 714, 540, 90, 90, 120, false }; // H - B = 450
    // This window is one row shorter than lcrWindow, so 539 - 90 falls just under 450 and the LCR
    // strip is expected to vanish.
    const Surface shortWindow { 714, 539, 90, 90, 120, false };
    // The third field is zero here. The tests treat this as fullscreen: the label column and the
    // double-click area reach down over rows the oscilloscope would use.
    const Surface fullscreen { 714, 595, 0, 90, 120, false };

    // Each hit test runs when the array is built, so the loop below only compares. `what` names
    // the case in a failure message.
    struct Case
    {
        const char* what;
        bool hit;
        bool expected;
    };

    // Edges are probed in pairs one pixel apart. Mouse x 80 is in the label column and 81 is in
    // the pin area, so the two areas meet without overlapping.
    const Case cases[] = {
        { "column at mx 80", inFrequencyLabelColumn (normal, 80, 200), true },
        { "pin at mx 80", inReadoutPinArea (normal, 80, 80, 200), false },
        { "column at mx 81", inFrequencyLabelColumn (normal, 81, 200), false },
        { "pin at mx 81", inReadoutPinArea (normal, 81, 81, 200), true },
        { "pin stops 20 px above the bottom bar", inReadoutPinArea (normal, 300, 300, 485), false },
        { "column above 90 px", inFrequencyLabelColumn (normal, 40, 89), false },
        { "column over the oscilloscope, fullscreen", inFrequencyLabelColumn (fullscreen, 40, 580), true },
        { "strip first row 430", inLcrLabelStrip (lcrWindow, 300, 430), true },
        { "strip last row 444", inLcrLabelStrip (lcrWindow, 300, 444), true },
        { "strip row 429", inLcrLabelStrip (lcrWindow, 300, 429), false },
        { "strip row 445", inLcrLabelStrip (lcrWindow, 300, 445), false },
        { "no strip below 450 px", inLcrLabelStrip (shortWindow, 300, 430), false },
        { "logo edge", inLogo (44, 2), true },
        { "beyond the logo", inLogo (44, 1), false },
        { "headphone corner", inHeadphoneIndicator (normal, 690, 57), true },
        { "below the headphone", inHeadphoneIndicator (normal, 690, 58), false },
        { "mini-spectrum right edge included", inMiniSpectrum ({ 95.0f, 36.0f, 100.0f, 24.0f }, 195, 60), true },
        { "double click anywhere, fullscreen", inDisplayForDoubleClick (fullscreen, 10, 590), true },
        { "no oscilloscope grid fullscreen", inOscilloscopeStrip (fullscreen, 10, 590), false },
        { "oscilloscope grid", inOscilloscopeStrip (normal, 10, 590), true },
        { "display double click stops at the bar", inDisplayForDoubleClick (normal, 10, 505), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.hit, c.expected) << c.what;
}

TEST (InteractionHitAreas, PointerAreasWithTheSidePanel)
{
    const auto panel = defaultWindow (true);

    // The resize grab reaches 30 px into the side panel (which starts at 594).
    EXPECT_TRUE (inBottomBarEdge (panel, 623, 505));
    // The grab covers x 594 through 623, which is 30 columns, so 624 is the first column outside
    // it.
    EXPECT_FALSE (inBottomBarEdge (panel, 624, 505));
    // Vertically the grab spans rows 501 through 511, both included.
    EXPECT_TRUE (inBottomBarEdge (panel, 100, 501));
    EXPECT_TRUE (inBottomBarEdge (panel, 100, 511));
    EXPECT_FALSE (inBottomBarEdge (panel, 100, 512));

    // Legend strip: L = 714 - 75 - 6 = 633, both ends included, from T + 4 to H - 120.
    EXPECT_TRUE (inLevelLegend (panel, 633, 94));
    EXPECT_TRUE (inLevelLegend (panel, 645, 475));
    EXPECT_FALSE (inLevelLegend (panel, 646, 300));
    // Without the side panel there is no legend at all.
    EXPECT_FALSE (inLevelLegend (defaultWindow(), 633, 300));

    // The oscilloscope's wheel area ends where the side panel begins.
    EXPECT_TRUE (inOscilloscopeForWheel (panel, 593, 550));
    EXPECT_FALSE (inOscilloscopeForWheel (panel, 594, 550));

    // Both rectangles contain 14.5, 14.5, and the lower index wins. At 15, 15 the first
    // rectangle's right and bottom edges (10 + 5) are excluded, so only index 1 is hit.
    EXPECT_EQ (firstRectangleHit ({ { 10, 10, 5, 5 }, { 12, 12, 5, 5 } }, 14.5f, 14.5f), 0);
    EXPECT_EQ (firstRectangleHit ({ { 10, 10, 5, 5 }, { 12, 12, 5, 5 } }, 15.0f, 15.0f), 1);
    // The point lies on the only rectangle's excluded right edge, so the result is -1.
    EXPECT_EQ (firstRectangleHit ({ { 10, 10, 5, 5 } }, 15.0f, 12.0f), -1);
}

TEST (InteractionHitAreas, ReadoutsAwayByPlacementMode)
{
    const auto panel = defaultWindow (true);

    // The two flags select a placement mode. The cases probe each mode's borders one pixel apart:
    // 594/595 in one mode and 630/631 in another.
    EXPECT_FALSE (readoutsAway (panel, true, false, 700, -5));
    EXPECT_TRUE (readoutsAway (panel, true, true, 300, -1));
    EXPECT_FALSE (readoutsAway (panel, true, true, 300, 50));
    EXPECT_TRUE (readoutsAway (panel, false, false, 300, 89));
    EXPECT_TRUE (readoutsAway (panel, false, false, 300, 506));
    EXPECT_FALSE (readoutsAway (panel, false, false, 594, 300));
    EXPECT_TRUE (readoutsAway (panel, false, false, 595, 300));
    EXPECT_FALSE (readoutsAway (panel, false, true, 630, 300));
    EXPECT_TRUE (readoutsAway (panel, false, true, 631, 300));
}

TEST (InteractionHitAreas, PanNeedsPressAndPointerInTheDisplay)
{
    const auto panel = defaultWindow (true);

    // Both the press point and the current pointer must lie in the display for a pan.
    EXPECT_TRUE (panAllowed (panel, 300, 300, 300.0f, 200.0f));
    EXPECT_FALSE (panAllowed (panel, 300, 300, 300.0f, 90.0f)); // pressed in the top bar
    // The pointer at row 505 is in the bottom bar, so the pan is refused even though the press was
    // inside.
    EXPECT_FALSE (panAllowed (panel, 300, 505, 300.0f, 200.0f));
    EXPECT_FALSE (panAllowed (panel, 300, 300, 632.0f, 200.0f)); // pressed beyond W - S + 38
    // With the top bar at zero, a press on row 0 is allowed.
    EXPECT_TRUE (panAllowed ({ 714, 595, 0, 90, 120, false }, 300, 2, 300.0f, 0.0f));
}

//==============================================================================
TEST (InteractionAxis, ZoomAboutARow)
{
    const auto mid = axisHz (100.0f, 10000.0f);

    // Fullscreen, pointer at the top: zooming in keeps the top, zooming out keeps the bottom.
    auto in = zoomAxis (mid, 1.0f, 0.0f, 400.0f, 1.0f);
    // The ASSERT stops the test before it reads an axis that was not stored.
    ASSERT_EQ (in.move, AxisMove::stored);
    EXPECT_GT (in.axis.lo, mid.lo);
    EXPECT_FLOAT_EQ (in.axis.hi, mid.hi);

    auto out = zoomAxis (mid, -1.0f, 0.0f, 400.0f, 1.0f);
    ASSERT_EQ (out.move, AxisMove::stored);
    EXPECT_FLOAT_EQ (out.axis.lo, mid.lo);
    EXPECT_GT (out.axis.hi, mid.hi);

    // A pointer below the display's height (the lowest T rows with the top bar shown): lo
    // moves down and hi moves down further.
    auto low = zoomAxis (mid, 1.0f, 450.0f, 400.0f, 1.0f);
    ASSERT_EQ (low.move, AxisMove::stored);
    EXPECT_LT (low.axis.lo, mid.lo);
    // Both ends move down, and hi moves further: its difference is the more negative one.
    EXPECT_LT (low.axis.hi - mid.hi, low.axis.lo - mid.lo);

    // Shift makes the step finer in the same direction.
    auto fine = zoomAxis (mid, 1.0f, 0.0f, 400.0f, fineStepFactor);
    EXPECT_GT (fine.axis.lo, mid.lo);
    // The finer factor moves lo in the same direction as a normal step, but less far.
    EXPECT_LT (fine.axis.lo, in.axis.lo);
}

TEST (InteractionAxis, ZoomLimits)
{
    const auto narrow = axisHz (1000.0f, 1030.0f);
    // The range is 30 Hz wide. Zooming in further is refused, while zooming out is still stored.
    EXPECT_EQ (zoomAxis (narrow, 1.0f, 100.0f, 400.0f, 1.0f).move, AxisMove::refused);
    EXPECT_EQ (zoomAxis (narrow, -1.0f, 100.0f, 400.0f, 1.0f).move, AxisMove::stored);

    // No rows, no zoom (and nothing divides by zero).
    EXPECT_EQ (zoomAxis (axisHz (100.0f, 10000.0f), 1.0f, 100.0f, 0.0f, 1.0f).move, AxisMove::unchanged);

    // A large outward delta stops at the full 20 to 20480 Hz range instead of passing it.
    const auto full = zoomAxis (axisHz (20.0f, 20480.0f), -50.0f, 200.0f, 400.0f, 1.0f);
    ASSERT_EQ (full.move, AxisMove::stored);
    EXPECT_NEAR (hz (full.axis.lo), 20.0f, 0.01f);
    EXPECT_NEAR (hz (full.axis.hi), 20480.0f, 0.5f);

    // Whatever the delta and the row, a stored axis is finite and in order.
    for (float d : { 1.0e30f, -1.0e30f, 1000.0f, 0.5f })
        for (float y : { -500.0f, 0.0f, 200.0f, 400.0f, 5000.0f })
        {
            // Deltas of plus or minus 1e30 and rows outside 0..400 probe the clamping. Refused or
            // unchanged results are not checked.
            const auto r = zoomAxis (axisHz (25.0f, 20000.0f), d, y, 400.0f, 1.0f);
            if (r.move == AxisMove::stored)
            {
                EXPECT_TRUE (std::isfinite (r.axis.lo) && std::isfinite (r.axis.hi)) << d << " " << y;
                EXPECT_GE (r.axis.hi, r.axis.lo) << d << " " << y;
                EXPECT_GE (hz (r.axis.lo), 19.99f);
                EXPECT_LE (hz (r.axis.hi), 20481.0f);
            }
        }
}

TEST (InteractionAxis, PanKeepsTheClampsAndThirtyHertz)
{
    const auto mid = axisHz (100.0f, 10000.0f);

    // A drag downward (a < 0) raises both ends by the same number of decades.
    const auto down = panAxis (mid, -20.0f);
    ASSERT_EQ (down.move, AxisMove::stored);
    // Both ends move by the same log amount, so the ratio between the frequencies is kept.
    EXPECT_NEAR (down.axis.lo - mid.lo, down.axis.hi - mid.hi, 1e-5f);
    EXPECT_GT (down.axis.lo, mid.lo);

    // Pushed past the top, the maximum stops at 20480 while the minimum goes on.
    const auto top = panAxis (axisHz (5000.0f, 20000.0f), -2000.0f);
    ASSERT_EQ (top.move, AxisMove::stored);
    EXPECT_NEAR (hz (top.axis.hi), 20480.0f, 1.0f);
    // The span in hertz is worked out in double and must stay at about 30 Hz or more.
    EXPECT_GE (std::pow (10.0, (double) top.axis.hi) - std::pow (10.0, (double) top.axis.lo), 29.9);
    // The log span shrinks because the top end stopped at 20480 while the bottom end kept rising.
    EXPECT_LT (top.axis.hi - top.axis.lo, std::log10 (20000.0f / 5000.0f));
}

TEST (InteractionAxis, PublishedTextsAndParameters)
{
    // The text is rounded to the nearest hertz, so 999.6 gives "1000" and 20.4 gives "20".
    EXPECT_EQ (frequencyText (999.6f), "1000");
    EXPECT_EQ (frequencyText (20.4f), "20");

    // The minimum drops the fraction (1000.7 gives 1000, 20450.5 gives 20450), and 21 Hz becomes
    // 20. The maximum gives 20480 for 20479.2 but 1000 for 1000.7.
    EXPECT_EQ (minimumFrequencyParameter (std::log10 (21.0f)), 20);
    EXPECT_EQ (minimumFrequencyParameter (std::log10 (1000.7f)), 1000);
    EXPECT_EQ (minimumFrequencyParameter (std::log10 (20450.5f)), 20450);
    EXPECT_EQ (maximumFrequencyParameter (std::log10 (20479.2f)), 20480);
    EXPECT_EQ (maximumFrequencyParameter (std::log10 (1000.7f)), 1000);
    EXPECT_EQ (maximumFrequencyParameter (std::log10 (50.0f)), 50);
}

TEST (InteractionAxis, ShownRangeAsWholeHertz)
{
    // The shown value clamps to 20..20480, and NaN or minus infinity gives 20.
    struct Case
    {
        float logValue;
        int expected;
    };

    const Case cases[] = {
        { std::log10 (38.0f), 38 },      // the float logarithm lands just below 38
        { std::log10 (9000.0f), 9000 },  // and just below 9000
        { std::log10 (21.0f), 21 },      // the minimum's 21 Hz rule is not applied here
        { std::log10 (153.7f), 154 },    // as the box shows a zoomed end
        { std::log10 (20479.6f), 20480 },
        { std::log10 (25000.0f), 20480 },
        { std::log10 (10.0f), 20 },
        { -std::numeric_limits<float>::infinity(), 20 },
        { std::numeric_limits<float>::infinity(), 20480 },
        { std::numeric_limits<float>::quiet_NaN(), 20 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (shownFrequencyParameter (c.logValue), c.expected) << c.logValue;
}

TEST (InteractionAxis, BoxWheelSteps)
{
    // Below a 30 Hz range neither end steps inward (nor, for the maximum, outward).
    const auto narrow = axisHz (1000.0f, 1028.0f);
    EXPECT_EQ (stepMinimumBox (narrow, 1.0f, 1.0f).move, AxisMove::refused);
    EXPECT_EQ (stepMaximumBox (narrow, 1.0f, 1.0f).move, AxisMove::refused);

    const auto mid = axisHz (100.0f, 10000.0f);
    const auto up = stepMinimumBox (mid, 1.0f, 1.0f);
    ASSERT_EQ (up.move, AxisMove::stored);
    EXPECT_GT (up.axis.lo, mid.lo);
    EXPECT_FLOAT_EQ (up.axis.hi, mid.hi);

    const auto down = stepMaximumBox (mid, -5.0f, 1.0f);
    ASSERT_EQ (down.move, AxisMove::stored);
    // A delta of -5 lowers hi by log10 (6), which divides the maximum frequency by 6.
    EXPECT_NEAR (down.axis.hi, mid.hi - std::log10 (6.0f), 1e-5f);

    // The minimum never climbs to within 30 Hz of the maximum.
    const auto close = stepMinimumBox (axisHz (1000.0f, 1100.0f), 1000.0f, 1.0f);
    ASSERT_EQ (close.move, AxisMove::stored);
    // A step of 1000 would overshoot, so the minimum stops at 1100 - 30 = 1070 Hz.
    EXPECT_NEAR (hz (close.axis.lo), 1070.0f, 0.1f);
}

//==============================================================================
TEST (InteractionBottomBar, ResizeAndSnapInTheDefaultWindow)
{
    // H = 595, T = 90: m = 385 / 595 * 6 = 3.88 px, the eighths are multiples of 63.
    struct Case
    {
        int bar;
        float a;
        int expected;
    };

    const Case cases[] = {
        { 90, 2.0f, 90 },     // within m of 90
        { 90, 37.0f, 126 },   // 127 snaps to 2 x 63
        { 90, 40.0f, 130 },   // 130 is more than m from 126
        { 80, -1.0f, 0 },     // below 90 and dragged down: collapses
        { 80, 0.0f, 0 },      // not moved vertically: collapses too
        { 50, 1.0f, 90 },     // below 90 and dragged up: back at 90
        { 300, 200.0f, 385 }, // at most H - T - 120
        { 10, -50.0f, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resizeBottomBar (c.bar, c.a, 595, 90).height, c.expected) << c.bar << " + " << c.a;

    // There are eight snap positions, 0 through 7 x 63 = 441.
    EXPECT_EQ (resizeBottomBar (90, 0.0f, 595, 90).snapPositions, (std::vector<int> { 0, 63, 126, 189, 252, 315, 378, 441 }));
}

//==============================================================================
TEST (InteractionValueBoxes, TypedTexts)
{
    struct Case
    {
        const char* text;
        int minimum, maximum;
        float value;
        const char* error;
    };

    // Out-of-range numbers clamp: 0 becomes the minimum 1 and 6000 becomes the maximum 5999.
    // Leading zeros are accepted. Signs, spaces, letters and empty text give the error texts
    // shown.
    const Case cases[] = {
        { "0", 1, 5999, 1.0f, "" },
        { "6000", 1, 5999, 5999.0f, "" },
        { "0042", 1, 100, 42.0f, "" },
        { "99999999999", 1, 5999, 0.0f, "Out of range: stoi argument out of range" },
        { "-5", 1, 100, 0.0f, "Invalid input: non-digit characters present" },
        { "4 2", 1, 100, 0.0f, "Invalid input: non-digit characters present" },
        { "nan", 1, 100, 0.0f, "Invalid input: non-digit characters present" },
        { "", 1, 100, 0.0f, "Invalid input: invalid stoi argument" },
    };

    for (const auto& c : cases)
    {
        const auto r = parseIntegerBox (c.text, c.minimum, c.maximum);
        EXPECT_EQ (r.error, c.error) << c.text;
        // The value is compared only when parsing succeeded. A failed result is checked by its
        // error text alone.
        if (r.ok())
        {
            EXPECT_EQ (r.value, c.value) << c.text;
        }
    }
}

TEST (InteractionValueBoxes, FrequencyTexts)
{
    struct Case
    {
        const char* minimum;
        const char* maximum;
        bool applyMinimum;
        float value;
        const char* error;
    };

    // Leading spaces are skipped and trailing text after the number is ignored. The applied value
    // keeps 30 Hz from the other box: 990 against a maximum of 1000 gives 970, and a maximum of
    // 20010 above 20000 gives 20030. Values are clamped at the ends, so 5 gives 20.
    const Case cases[] = {
        { "1000abc", "20480", true, 1000.0f, "" },
        { "  440", "20480", true, 440.0f, "" },
        { "990", "1000", true, 970.0f, "" },
        { "5", "1000", true, 20.0f, "" },
        { "20000", "20010", false, 20030.0f, "" },
        { "20000", "30000", false, 20480.0f, "" },
        { "20470", "100", false, 20500.0f, "" },
        { "abc", "20480", true, 0.0f, "Invalid input: invalid stof argument" },
        { "100", "xyz", true, 0.0f, "Invalid input: invalid stof argument" }, // the other box counts too
        { "nan", "20480", true, 0.0f, "Invalid input: invalid stof argument" },
        { "20", "-nan", false, 0.0f, "Invalid input: invalid stof argument" },
        { "100", "nan(1)", true, 0.0f, "Invalid input: invalid stof argument" },
        // An infinity is a number like any other: the box's limits and the 30 Hz rule bound it.
        { "inf", "20480", true, 20450.0f, "" },
        { "-inf", "20480", true, 20.0f, "" },
        { " INFINITY", "1000", true, 970.0f, "" },
        { "20", "infinity", false, 20480.0f, "" },
        { "20", "-inf", false, 50.0f, "" },
        { "1000", "-Infinityx", false, 1030.0f, "" },
        { "100", "inf", true, 100.0f, "" },  // the other box's unapplied infinity
        { "-inf", "100", false, 100.0f, "" },
        // Unless the other box's infinity leaves no finite frequency to show.
        { "inf", "inf", true, 0.0f, "Invalid input: invalid stof argument" },
        { "inf", "100", false, 0.0f, "Invalid input: invalid stof argument" },
        { "100", "-inf", true, 0.0f, "Invalid input: invalid stof argument" },
        { "1e99", "20480", true, 0.0f, "Out of range: stof argument out of range" },
        { "20", "1e99", false, 0.0f, "Out of range: stof argument out of range" },
        { "100", "10", true, 0.0f, "Invalid input: invalid stof argument" }, // no positive minimum left
    };

    for (const auto& c : cases)
    {
        // Both texts are parsed whichever box is applied, so a bad text in the other box also
        // fails.
        const auto r = c.applyMinimum ? applyMinimumBox (c.minimum, c.maximum) : applyMaximumBox (c.minimum, c.maximum);
        EXPECT_EQ (r.error, c.error) << c.minimum << " / " << c.maximum;
        if (r.ok())
        {
            EXPECT_FLOAT_EQ (r.value, c.value) << c.minimum << " / " << c.maximum;
        }
    }
}

TEST (InteractionValueBoxes, WheelSteps)
{
    struct Case
    {
        int value;
        float d;
        bool shift;
        int expected;
    };

    // Without shift the speed moves to the next multiple of 5 in the wheel's direction (47 gives
    // 50 or 45, and 50 gives 55 or 45). The result stays within 1..100. With shift it moves by
    // one, and a zero delta leaves it alone.
    const Case bufferSpeed[] = { { 47, 1.0f, false, 50 }, { 47, -1.0f, false, 45 }, { 50, 1.0f, false, 55 },
                                 { 50, -1.0f, false, 45 }, { 1, 1.0f, false, 5 },    { 100, 1.0f, false, 100 },
                                 { 1, -1.0f, false, 1 },   { 47, 1.0f, true, 48 },   { 47, 0.0f, false, 47 } };

    for (const auto& c : bufferSpeed)
        EXPECT_EQ (stepBufferSpeed (c.value, c.d, c.shift), c.expected) << c.value << " " << c.d;

    // In these cases the latency goes to its ends: 16000 stepped up gives 16384, and 300 stepped
    // down gives 0.
    EXPECT_EQ (stepLatency (16000, 1.0f), 16384);
    EXPECT_EQ (stepLatency (300, -1.0f), 0);
    // Fractional deltas still move the value: 0.5 adds one and 2.3 adds three. The result is
    // clamped to the range, so 402 - 3 gives 400.
    EXPECT_EQ (stepByWheel (5999, 0.5f, 1, 6000), 6000);
    EXPECT_EQ (stepByWheel (440, 2.3f, 400, 500), 443);
    EXPECT_EQ (stepByWheel (402, -3.0f, 400, 500), 400);
    EXPECT_EQ (stepByWheel (440, 0.0f, 400, 500), 440);
}

//==============================================================================
TEST (InteractionColourPicker, SnappingAndScales)
{
    // The normal step is 0.05, so 0.52 snaps to 0.5 and 0.53 to 0.55. With the fine flag the step
    // is 0.01.
    EXPECT_DOUBLE_EQ (snapPickerValue (0.52, 0.0, 1.0, false, 100), 0.5);
    EXPECT_NEAR (snapPickerValue (0.53, 0.0, 1.0, false, 100), 0.55, 1e-12);
    EXPECT_NEAR (snapPickerValue (0.523, 0.0, 1.0, true, 100), 0.52, 1e-12);
    EXPECT_NEAR (snapPickerValue (0.025, 0.0, 1.0, false, 100), 0.05, 1e-12); // halves away from zero
    // A last argument of zero must still give a finite value.
    EXPECT_TRUE (std::isfinite (snapPickerValue (0.3, 0.0, 1.0, true, 0)));

    EXPECT_EQ (hueAt (0.0f), juce::Colour (0xffff00ff));
    EXPECT_EQ (hueAt (0.2f), juce::Colour (0xff0000ff));
    EXPECT_EQ (hueAt (1.0f), juce::Colour (0xffff0000));
    // Positions past 1 clamp to the colour at 1.
    EXPECT_EQ (hueAt (7.0f), juce::Colour (0xffff0000));
    // Position 0.1 lies halfway between the colours at 0 and 0.2, so red is about 128.
    EXPECT_NEAR (hueAt (0.1f).getRed(), 128, 1);

    const juce::Colour cyan (0xff00ffff);
    EXPECT_EQ (shadeAt (cyan, 0.0f), juce::Colour (0xff000000));
    // Shade 0 gives black, 0.5 gives the colour itself and 1 gives white. The test at 0.25 expects
    // green halfway between black and the colour.
    EXPECT_EQ (shadeAt (cyan, 0.5f), cyan);
    EXPECT_EQ (shadeAt (cyan, 1.0f), juce::Colour (0xffffffff));
    EXPECT_NEAR (shadeAt (cyan, 0.25f).getGreen(), 128, 1);
}

TEST (InteractionColourPicker, DynamicRangeLevels)
{
    EXPECT_NEAR (dynamicRangeForPosition (-8.5), 0.0027621f, 1e-6f);
    EXPECT_NEAR (dynamicRangeDbFor (dynamicRangeForPosition (-8.5)), -51.154f, 1e-3f);
    // Each position unit is about 6 dB: -1 gives -6 and -16 gives -96 once cast to int.
    EXPECT_EQ ((int) dynamicRangeDbFor (dynamicRangeForPosition (-16.0)), -96);
    EXPECT_EQ ((int) dynamicRangeDbFor (dynamicRangeForPosition (-1.0)), -6);
}
