#include <gtest/gtest.h>

#include "display/DisplayMath.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST (DisplayMath, FrequencyLabelTexts)
{
    struct Case
    {
        float minHz, maxHz;
        std::vector<const char*> texts;
    };

    const Case cases[] {
        { 20.0f, 20480.0f,
          { "20480 Hz", "10240 Hz", "5120 Hz", "2560 Hz", "1280 Hz", "640 Hz", "320 Hz", "160 Hz", "80 Hz", "40 Hz" } },
        { 20.0f, 20000.0f,
          { "20000 Hz", "10023.7 Hz", "5023.78 Hz", "2517.85 Hz", "1261.92 Hz", "632.46 Hz", "316.98 Hz", "158.87 Hz",
            "79.62 Hz", "39.91 Hz" } },
        // A restored state may carry an empty range: every label names the one frequency.
        { 1000.0f, 1000.0f,
          { "1000 Hz", "1000 Hz", "1000 Hz", "1000 Hz", "1000 Hz", "1000 Hz", "1000 Hz", "1000 Hz", "1000 Hz",
            "1000 Hz" } },
    };

    for (const auto& c : cases)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (display::frequencyLabelText (std::log10 (c.minHz), std::log10 (c.maxHz), i),
                       juce::String (c.texts[(size_t) i]))
                << c.minHz << ".." << c.maxHz << " label " << i;
}

TEST (DisplayMath, OverlayPositions)
{
    // 714 x 595 with 90 px bars: 415 px of display.
    EXPECT_EQ (display::frequencyLabelY (90, 415, 0), 98);
    EXPECT_EQ (display::frequencyLabelY (90, 415, 5), 305); // 90 + 207.5 + 8, truncated
    EXPECT_EQ (display::frequencyLabelY (90, 415, 9), 471);

    // A label's box is 80 px unless its text needs more.
    EXPECT_EQ (display::frequencyLabelBoxWidth (52.3f), 80);
    EXPECT_EQ (display::frequencyLabelBoxWidth (80.0f), 80);
    EXPECT_EQ (display::frequencyLabelBoxWidth (80.2f), 81);
    EXPECT_EQ (display::frequencyLabelBoxWidth (93.0f), 93);
    EXPECT_EQ (display::frequencyLabelBoxWidth (notANumber), 80);

    const auto rows = display::horizontalGridRows (90, 415);
    ASSERT_EQ (rows.size(), 9u);
    EXPECT_FLOAT_EQ (rows.front(), 131.5f);
    EXPECT_FLOAT_EQ (rows[4], 297.5f);
    EXPECT_FLOAT_EQ (rows.back(), 463.5f);

    EXPECT_EQ (display::verticalGridColumns (714), (std::vector<float> { 178.5f, 357.0f, 535.5f }));
    EXPECT_EQ (display::verticalGridColumns (594), (std::vector<float> { 148.5f, 297.0f, 445.5f }));

    const auto boxes = display::lcrLabelBoxes (694);
    ASSERT_EQ (boxes.size(), 3u);
    EXPECT_STREQ (boxes[0].text, "C");
    EXPECT_EQ (boxes[0].x, 346);
    EXPECT_STREQ (boxes[1].text, "L");
    EXPECT_EQ (boxes[1].x, 167);
    EXPECT_STREQ (boxes[2].text, "R");
    EXPECT_EQ (boxes[2].x, 524);
}

TEST (DisplayMath, OverlayVisibilityRules)
{
    // A switched-off label is drawn until its fade reaches exactly 0; a grid until it drops
    // below 1 %, so a grid fade that stopped at 0.009 is gone.
    EXPECT_TRUE (display::overlayDrawn (true, 0.0f));
    EXPECT_TRUE (display::overlayDrawn (false, 0.004f));
    EXPECT_FALSE (display::overlayDrawn (false, 0.0f));

    EXPECT_TRUE (display::gridPainted (true, 0.0f));
    EXPECT_TRUE (display::gridPainted (false, 0.01f));
    EXPECT_FALSE (display::gridPainted (false, 0.009f));
}

TEST (DisplayMath, ClampsBeforeConversion)
{
    const std::pair<float, float> unit[] { { -0.5f, 0.0f }, { 0.25f, 0.25f }, { 1.5f, 1.0f }, { notANumber, 0.0f },
                                           { infinity, 1.0f },   { -infinity, 0.0f } };
    for (auto [in, out] : unit)
        EXPECT_EQ (display::clampToUnit (in), out) << in;

    EXPECT_EQ (display::toClampedInt (notANumber, 0, 714), 0);
    EXPECT_EQ (display::toClampedInt (infinity, 0, 714), 714);
    EXPECT_EQ (display::toClampedInt (-1.0e30f, 0, 714), 0);
    EXPECT_EQ (display::toClampedInt (356.9f, 0, 714), 356);
    EXPECT_EQ (display::toClampedInt (notANumber, 5, 9), 5);
}

TEST (DisplayMath, SignalFadeRampsOverThirtyPointsAndKeepsItsCount)
{
    display::SignalFade fade;

    int steps = 0;
    while (fade.value != 0.0f && steps < 100)
    {
        fade.step (false);
        ++steps;
    }

    EXPECT_EQ (steps, 31);
    EXPECT_EQ (fade.count, 0.0f);

    fade.step (true);
    EXPECT_EQ (fade.value, 0.0f); // the first step in starts from count 0
    fade.step (true);
    EXPECT_NEAR (fade.value, 1.0f / 30.0f, 1e-6f);

    // Turning back does not reset the count: the fade out resumes from where the count stands.
    fade.step (false);
    EXPECT_NEAR (fade.value, 28.0f / 30.0f, 1e-6f);
}

TEST (DisplayMath, SignalPresence)
{
    EXPECT_TRUE (display::signalPresent (-96.0f, -infinity, 0.0));
    EXPECT_FALSE (display::signalPresent (-96.5f, -infinity, 0.0));
    EXPECT_TRUE (display::signalPresent (-100.0f, -infinity, 6.0)); // the input gain counts
    EXPECT_FALSE (display::signalPresent (notANumber, -infinity, 0.0));
    EXPECT_FALSE (display::signalPresent (infinity, -infinity, 0.0));
    EXPECT_TRUE (display::signalPresent (-infinity, -20.0f, 0.0));
}

TEST (DisplayMath, BarsAreCutAtTheSidePanelsEdge)
{
    EXPECT_FLOAT_EQ (display::barHalfWidth (8, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ (display::barHalfWidth (8, 0.0f), 1.0f);

    // A bar of half width 5 on a display 594 wide: it starts 4 left of xStart and is cut at
    // 594 only while the side panel is shown, whatever its width left of the edge.
    struct Case
    {
        float xStart;
        bool sidePanel;
        float left, width;
    };

    const Case cases[] {
        { 300.0f, true, 296.0f, 10.0f },
        { 588.0f, true, 584.0f, 10.0f }, // ends right on the edge
        { 592.0f, true, 588.0f, 6.0f },
        { 594.0f, true, 590.0f, 4.0f },  // panned hard right
        { 700.0f, true, 696.0f, 0.0f },
        { 594.0f, false, 590.0f, 10.0f },
    };

    for (const auto& c : cases)
    {
        const auto bar = display::barSpan (5.0f, c.xStart, c.sidePanel, 594);
        EXPECT_FLOAT_EQ (bar.left, c.left) << c.xStart << (c.sidePanel ? " with" : " without") << " the panel";
        EXPECT_FLOAT_EQ (bar.width, c.width) << c.xStart << (c.sidePanel ? " with" : " without") << " the panel";
    }

    // The right cursor-row mark stands off no more than the display has left right of xEnd.
    EXPECT_FLOAT_EQ (display::rightMarkOffset (5.0f, 300.0f, true, 594), 5.0f);
    EXPECT_FLOAT_EQ (display::rightMarkOffset (5.0f, 592.0f, true, 594), 2.0f);
    EXPECT_FLOAT_EQ (display::rightMarkOffset (5.0f, 700.0f, true, 594), 0.0f);
    EXPECT_FLOAT_EQ (display::rightMarkOffset (5.0f, 700.0f, false, 594), 5.0f);

    EXPECT_FLOAT_EQ (display::stripCopyHalfWidth (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (display::stripCopyHalfWidth (20.0f), 7.0f);

    // Cursor-row marks fade over the outer quarters.
    EXPECT_FLOAT_EQ (display::rightMarkFactor (300.0f, 400), 1.0f);
    EXPECT_FLOAT_EQ (display::rightMarkFactor (350.0f, 400), 0.5f);
    EXPECT_FLOAT_EQ (display::rightMarkFactor (400.0f, 400), 0.0f);
    EXPECT_FLOAT_EQ (display::leftMarkFactor (50.0f, 400), 0.5f);
    EXPECT_FLOAT_EQ (display::leftMarkFactor (0.0f, 400), 0.0f);
    EXPECT_FLOAT_EQ (display::leftMarkFactor (200.0f, 400), 1.0f);
}

TEST (DisplayMath, MiniSpectrumBoxColumnsAndGaps)
{
    struct Case
    {
        float width, scale;
        int columns;
    };

    // floor((width + k) / 4k), odd: an even count loses one, below 2 it becomes 1.
    const Case cases[] { { 135.0f, 1.0f, 33 }, { 139.0f, 1.0f, 35 }, { 65.0f, 1.0f, 15 }, { 3.0f, 1.0f, 1 },
                         { 0.0f, 1.0f, 1 },    { 7.0f, 1.0f, 1 },    { 11.0f, 1.0f, 3 },  { 128.25f, 0.95f, 33 } };

    for (const auto& c : cases)
        EXPECT_EQ (display::miniBoxColumns (c.width, c.scale), c.columns) << c.width << " at " << c.scale;

    // At 714 px wide the first control sits at 240: the box is 135 px with 33 columns.
    const auto box = display::miniBoxGeometry (135.0f, 240, 714, 595, 1.0f, false);
    EXPECT_EQ (box.columns, 33);
    EXPECT_FLOAT_EQ (box.x, 95.0f);
    EXPECT_FLOAT_EQ (box.y, 36.0f);
    EXPECT_FLOAT_EQ (box.gap, (135.0f - 99.0f) / 32.0f);
    EXPECT_FLOAT_EQ (box.x + 32.0f * (box.cellWidth + box.gap) + box.cellWidth, 95.0f + 135.0f); // ends flush

    // Too short a box is widened to reach x = 160; one column has no gap.
    const auto narrow = display::miniBoxGeometry (20.0f, 125, 714, 595, 1.0f, false);
    EXPECT_FLOAT_EQ (narrow.width, 65.0f);
    EXPECT_EQ (narrow.columns, 15);
    EXPECT_EQ (display::miniBoxGeometry (-200.0f, 0, 40, 595, 1.0f, false).columns >= 1, true);

    // Pressed, the box shrinks about its centre.
    const auto pressed = display::miniBoxGeometry (135.0f, 240, 714, 595, 0.95f, true);
    EXPECT_FLOAT_EQ (pressed.x, 95.0f + 67.5f - 0.5f * 0.95f * 135.0f);
    EXPECT_FLOAT_EQ (pressed.y, 48.0f - 0.5f * 0.95f * 24.0f);
}

TEST (DisplayMath, MiniSpectrumGroupsAndColumns)
{
    EXPECT_EQ (display::miniBoxGroup (830, 0).first, 0);
    EXPECT_EQ (display::miniBoxGroup (830, 0).count, 83);
    EXPECT_EQ (display::miniBoxGroup (835, 9).first, 747);
    EXPECT_EQ (display::miniBoxGroup (835, 9).count, 88); // the last group takes the remainder
    EXPECT_EQ (display::miniBoxGroup (0, 4).count, 0);
    EXPECT_EQ (display::miniBoxGroup (7, 3).count, 0);
    EXPECT_EQ (display::miniBoxGroup (7, 9).count, 7);

    EXPECT_EQ (display::miniBoxColumn (0.0f, 0.0f, 714, 33), 0);
    EXPECT_EQ (display::miniBoxColumn (350.0f, 364.0f, 714, 33), 16);
    EXPECT_EQ (display::miniBoxColumn (714.0f, 714.0f, 714, 33), 32);
    EXPECT_EQ (display::miniBoxColumn (2000.0f, 3000.0f, 714, 33), 32);
    EXPECT_EQ (display::miniBoxColumn (notANumber, 10.0f, 714, 33), 0);
    EXPECT_EQ (display::miniBoxColumn (10.0f, 10.0f, 0, 33), 0);
}

TEST (DisplayMath, MiniSpectrumCellLightsAndDecays)
{
    const juce::Colour darkGrey (0xff141414);
    display::MiniCell cell;
    EXPECT_EQ (cell.fillColour(), darkGrey);

    cell.light (juce::Colour (0xffff0000));
    EXPECT_EQ (cell.level, 1.0f);
    EXPECT_EQ (cell.fillColour(), juce::Colour (0xffff0000));

    // A half-transparent point is stored part way to dark grey, and more opaque than it came.
    display::MiniCell faint;
    faint.light (juce::Colour ((juce::uint8) 255, 0, 0, (juce::uint8) 127));
    EXPECT_GT (faint.colour.getRed(), 20);
    EXPECT_LT (faint.colour.getRed(), 200);
    EXPECT_GT (faint.colour.getAlpha(), 127);

    int paints = 0;
    while (cell.level > 0.01f && paints < 1000)
    {
        EXPECT_NE (cell.fillColour(), darkGrey);
        cell.decay (0.95f);
        ++paints;
    }

    EXPECT_EQ (paints, 90); // 0.95^90 is the first power at or below 0.01
    EXPECT_EQ (cell.fillColour(), darkGrey);
    cell.decay (2.0f);
    EXPECT_LE (cell.level, 1.0f);
}

TEST (DisplayMath, TrackingBandAndPointerRegions)
{
    EXPECT_EQ (display::trackingBandRows (100, 120, 595, 90, 90).y, 190);
    EXPECT_EQ (display::trackingBandRows (100, 120, 595, 90, 90).height, 20);
    EXPECT_EQ (display::trackingBandRows (400, 450, 595, 90, 90).height, 15); // stops at the bottom bar
    EXPECT_EQ (display::trackingBandRows (120, 100, 595, 90, 90).height, 0);
    EXPECT_EQ (display::trackingBandRows (500, 520, 595, 90, 90).height, 0);

    struct Case
    {
        int mx, my;
        bool sidePanel, top, bottom;
    };

    const Case cases[] {
        { 300, 50, false, true, false },  { 300, 300, false, false, false }, { 300, 550, false, false, true },
        { 714, 50, false, false, false }, { 714, 550, false, false, false }, { 300, 505, false, false, false },
        { 300, 506, false, false, true },
        // With the side panel, everything right of its first 38 px belongs to both bars.
        { 700, 300, true, true, true },   { 632, 300, true, false, false },  { 714, 50, true, true, true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (display::pointerOverTopBar (c.mx, c.my, 714, 90, c.sidePanel, 120), c.top) << c.mx << "," << c.my;
        EXPECT_EQ (display::pointerOverBottomBar (c.mx, c.my, 714, 595, 90, c.sidePanel, 120), c.bottom)
            << c.mx << "," << c.my;
    }

    EXPECT_FLOAT_EQ (display::stepHoverBandAlpha (0.74f, true), 0.75f);
    EXPECT_FLOAT_EQ (display::stepHoverBandAlpha (0.02f, false), 0.0f);
}

TEST (DisplayMath, BottomEdgeFadesInWhileHoveredAndOutAfter)
{
    display::EdgeFade edge;
    EXPECT_FALSE (edge.step (false)); // nothing to draw at rest

    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE (edge.step (true));

    EXPECT_EQ (edge.alpha, 1.0f);

    int drawn = 0;
    while (edge.step (false))
        ++drawn;

    EXPECT_EQ (drawn, 20);
    EXPECT_EQ (edge.alpha, 0.0f);
}

TEST (DisplayMath, LevelToggleIconsGrowHoldAndToggle)
{
    display::LevelToggleFade fade;

    // Hovered: the icons reach full size in five paints, then their alpha rises.
    for (int i = 0; i < 5; ++i)
        fade.step (false, true, false);

    EXPECT_FLOAT_EQ (fade.iconSize, 1.0f);
    EXPECT_EQ (fade.iconAlpha, 0.0f);

    for (int i = 0; i < 30; ++i)
        fade.step (false, true, false);

    EXPECT_EQ (fade.iconAlpha, 1.0f);
    EXPECT_FALSE (fade.fadingIn);

    // Left alone they hold for 60 paints, then fade.
    for (int i = 0; i < 60; ++i)
        fade.step (false, false, false);

    EXPECT_EQ (fade.iconAlpha, 1.0f);
    fade.step (false, false, false);
    EXPECT_LT (fade.iconAlpha, 1.0f);

    // A click fades the icons and then the dot; the toggle completes exactly once.
    display::LevelToggleFade clicked;
    clicked.iconAlpha = 1.0f;
    clicked.iconSize = 1.0f;
    int paints = 0, completions = 0;

    for (; paints < 40 && completions == 0; ++paints)
        completions += clicked.step (true, true, true) ? 1 : 0;

    EXPECT_EQ (completions, 1);
    EXPECT_NEAR (paints, 25, 1); // 20 alpha steps, then 5 size steps

    clicked.hide (true);
    EXPECT_EQ (clicked.iconAlpha, 0.0f);
    EXPECT_EQ (clicked.boxAlpha, 1.0f);
}
