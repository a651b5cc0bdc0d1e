/*
 * Checks how the editor's look-and-feel paints button backgrounds and icons. Pure helpers
 * (buttonGradient, peakIcon, peakIconInnerColour) are checked against exact values. The editor's
 * drawButtonBackground and drawButtonText are checked by rendering into small images through
 * lnftest and sampling pixels. Each editor test starts from openEditor(), resizes one button, sets
 * any state flags it needs, and only then renders, because the drawing reads the button's size,
 * enabled state, connected edges and the editor's flags at paint time. Parameterised cases pair
 * each icon button with the editor flag that switches its icon.
 */
#include "LookAndFeelTestSupport.h"

using lnftest::near;

//==============================================================================
// Background gradients

struct GradientCase
{
    // The colour and the two states passed to buttonGradient; top and bottom are the exact ends it
    // must return, compared with EXPECT_EQ so no rounding slack is allowed.
    juce::Colour base;
    bool highlighted, down;
    juce::Colour top, bottom;
};

TEST (LookAndFeelButtonGradient, HoverLightensAndPressDarkensTheTop)
{
    // From base 0xff282828, hover gives top 0x3b over bottom 0x24 and press gives top 0x21 over
    // bottom 0x4b, so press flips which end is lighter. The base alpha (0xa0, 0x80) passes through
    // to both ends. Idle keeps the base as the top and darkens the bottom (0xff to 0xd4). Black
    // stays black at the bottom when hovered and white stays white when pressed.
    const GradientCase cases[] = {
        { juce::Colour (0xff282828), true, false, juce::Colour (0xff3b3b3b), juce::Colour (0xff242424) },
        { juce::Colour (0xa0282828), true, true, juce::Colour (0xa0212121), juce::Colour (0xa04b4b4b) },
        { juce::Colour (0xff282828), false, true, juce::Colour (0xff212121), juce::Colour (0xff4b4b4b) },
        { juce::Colour (0x80ff0010), false, false, juce::Colour (0x80ff0010), juce::Colour (0x80d4000d) },
        { juce::Colour (0xff000000), true, false, juce::Colour (0xff171717), juce::Colour (0xff000000) },
        { juce::Colour (0xffffffff), false, true, juce::Colour (0xffd4d4d4), juce::Colour (0xffffffff) },
    };

    for (const auto& c : cases)
    {
        const auto gradient = lookandfeel::buttonGradient (c.base, c.highlighted, c.down);
        // &c - cases is the index of the failing case, printed with the colour actually returned.
        EXPECT_EQ (gradient.top, c.top) << &c - cases << ": " << gradient.top.toString();
        EXPECT_EQ (gradient.bottom, c.bottom) << &c - cases << ": " << gradient.bottom.toString();
    }
}

TEST_F (EditorTest, HoveredAndPressedButtonsShowTheFixedGradientWhateverTheirColour)
{
    auto& e = openEditor();
    auto& button = e.monoModeButton;
    button.setSize (60, 100); // tall, so the rows inside the outline sit close to the gradient's ends

    struct Case
    {
        bool highlighted, down;
        juce::Colour top, bottom;
    };

    // These ends equal the first two buttonGradient cases above, so the button's own colour must
    // play no part once it is hovered.
    const Case cases[] = { { true, false, juce::Colour (0xff3b3b3b), juce::Colour (0xff242424) },
                           { true, true, juce::Colour (0xa0212121), juce::Colour (0xa04b4b4b) } };

    // The colours cover saturated red, a fully transparent colour and a light tint; none of them
    // may change the hovered or pressed gradient.
    for (auto colour : { juce::Colour (0xffff0000), juce::Colour (0x00000000), juce::Colour (0xffe0e0ff) })
    {
        for (const auto& c : cases)
        {
            const auto image = lnftest::render (60, 100, [&] (juce::Graphics& g)
                                                { e.drawButtonBackground (g, button, colour, c.highlighted, c.down); });

            // Rows 1 and 98 sit inside the outline near its ends, where the colour is closest to
            // the gradient's end values.
            EXPECT_TRUE (near (image.getPixelAt (30, 1), c.top)) << colour.toString();
            EXPECT_TRUE (near (image.getPixelAt (30, 98), c.bottom)) << colour.toString();
        }
    }
}

TEST_F (EditorTest, DisabledButtonKeepsItsIconOverAHalfTransparentBackground)
{
    auto& e = openEditor();
    auto& button = e.oscChannelSeparatedButton;
    button.setSize (20, 26);
    // With the flag on, the icon is one bar with dots above and below, which gives the white
    // pixels checked at (10, 13) and (10, 5).
    e.oscChannelSeparated = true;

    auto draw = [&]
    {
        return lnftest::render (20, 26, [&] (juce::Graphics& g)
                                { e.drawButtonBackground (g, button, juce::Colour (0xff3060a0), false, false); });
    };

    const auto enabled = draw();
    button.setEnabled (false);
    const auto disabled = draw();

    // Enabled, the background at (10, 10) is fully opaque; disabled, its alpha drops to about 0x86
    // while the icon pixels stay white.
    EXPECT_EQ (enabled.getPixelAt (10, 10).getAlpha(), 0xff);
    EXPECT_NEAR (disabled.getPixelAt (10, 10).getAlpha(), 0x86, 2);
    EXPECT_TRUE (near (disabled.getPixelAt (10, 13), juce::Colours::white)); // the middle bar
    EXPECT_TRUE (near (disabled.getPixelAt (10, 5), juce::Colours::white));  // the upper dot
}

TEST_F (EditorTest, ConnectedEdgesSquareTheirCorners)
{
    auto& e = openEditor();
    auto& button = e.freezeButton;
    button.setSize (40, 20);

    struct Case
    {
        int edges;
        bool topLeft, topRight, bottomLeft, bottomRight; // square corners
    };

    const Case cases[] = {
        { 0, false, false, false, false },
        { juce::Button::ConnectedOnLeft, true, false, true, false },
        { juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop, true, true, false, true },
        { juce::Button::ConnectedOnBottom, false, false, true, true },
    };

    for (const auto& c : cases)
    {
        // The same button is reused, so each case replaces the edges left by the one before.
        button.setConnectedEdges (c.edges);
        const auto image = lnftest::render (40, 20, [&] (juce::Graphics& g)
                                            { e.drawButtonBackground (g, button, juce::Colour (0xff3060a0), false, false); });

        // A square corner covers its corner pixel; a 6 px rounded one leaves it empty.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() > 0x80, c.topLeft) << c.edges;
        EXPECT_EQ (image.getPixelAt (39, 0).getAlpha() > 0x80, c.topRight) << c.edges;
        EXPECT_EQ (image.getPixelAt (0, 19).getAlpha() > 0x80, c.bottomLeft) << c.edges;
        EXPECT_EQ (image.getPixelAt (39, 19).getAlpha() > 0x80, c.bottomRight) << c.edges;
        // The centre is opaque in every case, so a failure at a corner cannot come from an empty
        // drawing.
        EXPECT_EQ (image.getPixelAt (20, 10).getAlpha(), 0xff) << c.edges;
    }
}

//==============================================================================
// Icons

TEST (LookAndFeelIcons, PeakEllipseIsFlatterThanACircle)
{
    const auto icon = lookandfeel::peakIcon (20.0f, 20.0f);
    // For a 20 x 20 area the ellipse is 14 wide but only 8 high; the inner one is inset by 2 on
    // every side.
    EXPECT_EQ (icon.outer, juce::Rectangle<float> (3.0f, 3.0f, 14.0f, 8.0f));
    EXPECT_EQ (icon.inner, juce::Rectangle<float> (5.0f, 5.0f, 10.0f, 4.0f));
    // Both 6 x 6 dots are centred at x = 10, one above the ellipse and one below it.
    EXPECT_EQ (icon.dots[0], juce::Rectangle<float> (7.0f, 0.5f, 6.0f, 6.0f));
    EXPECT_EQ (icon.dots[1], juce::Rectangle<float> (7.0f, 10.5f, 6.0f, 6.0f));

    // Exact colours for three combinations of the two flags; (false, true) is not covered.
    EXPECT_EQ (lookandfeel::peakIconInnerColour (true, true), juce::Colour (0xff242424));
    EXPECT_EQ (lookandfeel::peakIconInnerColour (true, false), juce::Colour (0xff282828));
    EXPECT_EQ (lookandfeel::peakIconInnerColour (false, false), juce::Colour (0xff000000));
}

struct IconCase
{
    const char* name;
    // Member pointers let one test body reach any of the eight buttons and their flags on
    // whichever editor openEditor returns.
    juce::TextButton MORVANEAudioProcessorEditor::*button;
    bool MORVANEAudioProcessorEditor::*flag;
    std::vector<juce::Point<int>> litOnlyWhenOn, litOnlyWhenOff; // on a 20 x 26 button
};

// gtest calls this to print a parameter, so failures name the case instead of dumping its bytes.
void PrintTo (const IconCase& c, std::ostream* os) { *os << c.name; }

class LookAndFeelIconTest : public EditorTest, public ::testing::WithParamInterface<IconCase>
{
};

TEST_P (LookAndFeelIconTest, OnAndOffIconsDifferWhereTheFlagShows)
{
    const auto& c = GetParam();
    auto& e = openEditor();
    auto& button = e.*(c.button);
    button.setSize (20, 26);

    auto draw = [&] (bool flag)
    {
        // The flag is written before rendering because the icon is chosen from it at paint time;
        // the last call leaves it false.
        e.*(c.flag) = flag;
        return lnftest::renderOverBlack (20, 26, [&] (juce::Graphics& g)
                                         { e.drawButtonBackground (g, button, juce::Colour (0x00000000), false, false); });
    };

    const auto on = draw (true), off = draw (false);

    for (auto p : c.litOnlyWhenOn)
        EXPECT_TRUE (lnftest::lit (on, p.x, p.y) && lnftest::dark (off, p.x, p.y)) << p.toString();

    for (auto p : c.litOnlyWhenOff)
        EXPECT_TRUE (lnftest::lit (off, p.x, p.y) && lnftest::dark (on, p.x, p.y)) << p.toString();

    if (c.litOnlyWhenOn.empty() && c.litOnlyWhenOff.empty()) // no off state: the same icon both ways
    {
        // Every pixel must match, not only the sampled ones, since no point is given that should
        // differ.
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (on.getPixelAt (x, y), off.getPixelAt (x, y)) << x << ", " << y;

        EXPECT_TRUE (lnftest::lit (on, 8, 12)); // the triangle is there
    }
}

using E = MORVANEAudioProcessorEditor;

// The name generator turns each case's name into the test's suffix, so the names must stay unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    EightButtons, LookAndFeelIconTest,
    ::testing::Values (
        // Filled: the step line closes into a filled shape.
        IconCase { "FilledIn", &E::oscFilledInButton, &E::oscFilledIn, { { 7, 15 }, { 12, 10 } }, {} },
        // Shaded: bright at the outer edges when on, in the middle when off.
        IconCase { "Shaded", &E::oscShadedButton, &E::oscShaded, { { 10, 6 }, { 10, 19 } }, { { 10, 12 } } },
        // Normalized: triangles pointing at each other when on, away when off.
        IconCase { "Normalized", &E::oscNormalizedButton, &E::oscNormalized, { { 6, 6 }, { 6, 19 } },
                   { { 6, 10 }, { 6, 15 } } },
        // Channels: dots above and below one bar when on, left and right of two bars when off.
        IconCase { "ChannelSeparated", &E::oscChannelSeparatedButton, &E::oscChannelSeparated,
                   { { 10, 13 }, { 10, 7 } }, { { 4, 13 }, { 15, 13 } } },
        IconCase { "Peak", &E::oscPeakButton, &E::oscPeakActive, { { 10, 4 }, { 10, 21 } }, {} },
        // "M" over "S" when on, "L" and "R" side by side when off.
        IconCase { "MidSide", &E::oscMidSideButton, &E::oscMidSideActive, { { 6, 5 } }, { { 5, 12 } } },
        IconCase { "MiniSpectrum", &E::miniSpectrumButton, &E::miniSpectrumActive, {}, {} },
        // Width mode: four bars when on, a lightning bolt when off.
        IconCase { "WidthMode", &E::widthModeButton, &E::widthModeEnabled, { { 6, 5 }, { 6, 19 } }, { { 9, 8 } } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorTest, OtherButtonsGetNoIcon)
{
    auto& e = openEditor();
    auto& button = e.freezeButton;
    button.setSize (20, 26);

    // A fully transparent base over black, neither hovered nor pressed, so anything lit inside
    // would have to be an icon.
    const auto image = lnftest::renderOverBlack (20, 26, [&] (juce::Graphics& g)
                                                 { e.drawButtonBackground (g, button, juce::Colour (0x00000000), false, false); });
    // The band 3 px in from each edge skips the outline and checks only where an icon would sit.
    for (int y = 3; y < 23; ++y)
        for (int x = 3; x < 17; ++x)
            EXPECT_TRUE (lnftest::dark (image, x, y)) << x << ", " << y;
}

// Icons and gradients shrink with the button; at sizes where a gradient has no length or an
// ellipse no height they must still draw without fault.
TEST_F (EditorTest, TinyButtonsDrawTheirBackgroundAndIcon)
{
    auto& e = openEditor();
    // Setting the flags on makes the on-state icons, including the filled and shaded shapes, draw
    // at each tiny size.
    e.oscFilledIn = e.oscShaded = e.oscNormalized = e.oscPeakActive = true;

    for (auto* button : { &e.oscFilledInButton, &e.oscShadedButton, &e.oscNormalizedButton,
                          &e.oscChannelSeparatedButton, &e.oscPeakButton, &e.oscMidSideButton, &e.miniSpectrumButton,
                          &e.widthModeButton, &e.freezeButton })
    {
        // 1 x 1 and 6 x 6 leave almost no room, 20 x 10 and 20 x 12 flatten the icons, and 3 x 40
        // makes them narrow.
        for (auto [w, h] : { std::pair { 1, 1 }, { 6, 6 }, { 20, 10 }, { 20, 12 }, { 3, 40 } })
        {
            button->setSize (w, h);
            const auto image = lnftest::render (w, h, [&] (juce::Graphics& g)
                                                {
                                                    e.drawButtonBackground (g, *button, juce::Colour (0xff3060a0), true, false);
                                                    e.drawButtonText (g, *button, true, false);
                                                });
            // The only check is that the render returns an image of the asked width; a fault while
            // drawing would stop the test before it.
            EXPECT_EQ (image.getWidth(), w);
        }
    }
}
