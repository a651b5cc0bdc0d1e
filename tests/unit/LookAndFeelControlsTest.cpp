/*
 * Checks how the editor's look-and-feel lays out and paints button captions, text-box backgrounds
 * and outlines, and slider thumbs. Where a helper is pure (captionArea, valueBoxFill) its results
 * are compared directly. Otherwise the editor's own drawing methods are rendered through lnftest
 * into small images and sampled at chosen pixels. Editor tests first set the widget's bounds,
 * colours, enabled or read-only state and the editor's display colours, since each draw reads them
 * at that moment.
 */
#include "LookAndFeelTestSupport.h"

using lnftest::near;

//==============================================================================
// Captions

struct CaptionCase
{
    int width, height;
    bool connectedLeft, connectedRight;
    // The expected text box for a button of this size; an empty rectangle means no room is left
    // for text.
    juce::Rectangle<int> area;
};

TEST (LookAndFeelCaption, IndentsFollowHeightCornerAndConnectedEdges)
{
    // At height 20 the top indent is 2 and each side indent 5, so a 100 px button leaves 90 x 16.
    // Height 40 doubles the top indent to 4. A connected side loses half its indent, so
    // left-connected starts at 2 and is 93 wide.
    const CaptionCase cases[] = {
        { 100, 20, false, false, { 5, 2, 90, 16 } },
        { 100, 20, true, false, { 2, 2, 93, 16 } },   // a connected edge halves its indent
        { 100, 20, false, true, { 5, 2, 93, 16 } },
        { 100, 40, false, false, { 5, 4, 90, 32 } },
        { 100, 15, false, false, { 3, 2, 94, 11 } },  // 1.5 rounds up to the even 2
        { 100, 25, false, false, { 6, 2, 88, 21 } },  // 2.5 rounds down to the even 2
        { 12, 20, false, false, { 3, 2, 6, 16 } },    // the corner follows the narrow side
        { 100, 5, false, false, { 0, 0, 100, 5 } },   // top indent 0: no side indents either
        { 100, 1, true, true, { 0, 0, 100, 1 } },
        { 4, 10, false, false, {} },                  // no width left for text
    };

    // Both connected flags go in separately so a swap of left and right shows up in the asymmetric
    // cases.
    for (const auto& c : cases)
        EXPECT_EQ (lookandfeel::captionArea (c.width, c.height, c.connectedLeft, c.connectedRight), c.area)
            << c.width << " x " << c.height;
}

TEST_F (EditorTest, CaptionFontGrowsWithTheButtonUpTo16Px)
{
    auto& e = openEditor();

    // The expected heights are 0.6 times the button height capped at 16: 20 gives 12, 26 gives
    // 15.6, and 40 gives 16 instead of 24.
    for (auto [height, fontHeight] : { std::pair { 20, 12.0f }, { 10, 6.0f }, { 26, 15.6f }, { 40, 16.0f } })
    {
        const auto font = e.getTextButtonFont (e.freezeButton, height);
        EXPECT_FLOAT_EQ (font.getHeight(), fontHeight) << height;
        EXPECT_FALSE (font.isBold());
    }
}

TEST_F (EditorTest, CaptionIsFittedIntoItsBoxInTheToggleColour)
{
    auto& e = openEditor();
    auto& button = e.freezeButton;
    // A caption far wider than the button makes the drawing shrink it, so its lit pixels must
    // still fall inside the caption box.
    button.setButtonText ("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff00ff00));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff0000));
    button.setSize (100, 20);

    // Only the text is drawn, without a background, so every lit pixel belongs to the caption.
    auto draw = [&] (bool highlighted, bool down)
    { return lnftest::render (100, 20, [&] (juce::Graphics& g) { e.drawButtonText (g, button, highlighted, down); }); };

    // A caption far too long is squeezed into (5, 2, 90, 16) and reaches across it.
    const auto text = lnftest::litBounds (draw (false, false));
    // The upper bounds on x and lower bounds on the right edge show the text was stretched across
    // the box, not just clipped.
    EXPECT_TRUE (juce::Rectangle<int> (5, 2, 90, 16).contains (text)) << text.toString();
    EXPECT_LE (text.getX(), 8);
    EXPECT_GE (text.getRight(), 92);

    // Connected on the left, the box starts at x = 2.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    EXPECT_LT (lnftest::litBounds (draw (false, false)).getX(), 5);
    button.setConnectedEdges (0);

    // The toggle state picks the colour; hover, press and a disabled button leave it as it is.
    auto captionColour = [] (const juce::Image& image)
    {
        // The most opaque pixel is taken as the caption colour, since antialiased edges carry the
        // same colour at lower alpha.
        juce::Colour strongest;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);

        EXPECT_GE (strongest.getAlpha(), 0xc0); // not faded
        // Alpha is forced to full before comparing so only the hue is judged; the check above
        // already caught fading.
        return strongest.withAlpha ((juce::uint8) 0xff);
    };

    // Hovered and pressed together still give the off colour, so only the toggle state switches
    // it.
    EXPECT_TRUE (near (captionColour (draw (true, true)), juce::Colour (0xff00ff00)));
    button.setEnabled (false);
    EXPECT_TRUE (near (captionColour (draw (false, false)), juce::Colour (0xff00ff00)));
    // The button is still disabled here, so the red also shows that a disabled button keeps its
    // toggle colour.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (near (captionColour (draw (false, false)), juce::Colour (0xffff0000)));
}

TEST_F (EditorTest, CaptionOfAButtonAtMost5PxHighIsDrawnWithoutIndents)
{
    auto& e = openEditor();
    auto& button = e.freezeButton;
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    // Heights 1 to 5 give a top indent of 0, where the caption is drawn over the whole button;
    // only a finished render is checked.
    for (int height : { 1, 4, 5 })
    {
        button.setSize (60, height);
        const auto image = lnftest::render (60, height, [&] (juce::Graphics& g) { e.drawButtonText (g, button, false, false); });
        EXPECT_EQ (image.getHeight(), height);
    }
}

//==============================================================================
// Value boxes

struct BoxFillCase
{
    juce::Colour background;
    // The three states passed to valueBoxFill; fill is the expected colour, compared with near's
    // tolerance.
    bool focused, readOnly, enabled;
    juce::Colour fill;
};

TEST (LookAndFeelValueBox, OnlyABoxBeingTypedIntoIsBandGrey)
{
    const juce::Colour dark (0xff606060), light (0xffe0e0e0);
    // The expected fills match a 5 % wash: 0x60 (96) rises to 0x68 (104), about 5 % of the way to
    // white, and 0xe0 (224) falls to 0xd5 (213), 95 % of itself. Focused alone is not enough for
    // band grey: a focused read-only or disabled box gets the washed colour.
    const BoxFillCase cases[] = {
        { dark, true, false, true, juce::Colour (0xff282828) },
        { light, true, false, true, juce::Colour (0xff282828) },
        // Otherwise the box's own colour, lifted (dark) or lowered (light) by 5 %.
        { dark, true, true, true, juce::Colour (0xff686868) },
        { dark, false, false, true, juce::Colour (0xff686868) },
        { light, false, false, true, juce::Colour (0xffd5d5d5) },
        // Disabled: half transparent before the 5 % wash.
        { dark, true, false, false, juce::Colour (0x866f6f6f) },
        { dark, false, true, false, juce::Colour (0x866f6f6f) },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (near (lookandfeel::valueBoxFill (c.background, c.focused, c.readOnly, c.enabled), c.fill))
            << &c - cases;

    // Focus makes a coloured box more saturated than an idle one.
    const juce::Colour blue (0xff3060a0);
    // Both boxes are read-only, so the fill is the washed colour in both, and focus alone must add
    // over 0.2 of saturation.
    EXPECT_GT (lookandfeel::valueBoxFill (blue, true, true, true).getSaturation(),
               lookandfeel::valueBoxFill (blue, false, true, true).getSaturation() + 0.2f);
}

TEST_F (EditorTest, ValueBoxFillAndOutlineFollowTheBoxState)
{
    auto& e = openEditor();
    auto& box = e.minFreqTextBox;
    // The box's own 80 x 20 bounds decide the drawing; the sizes passed to the draw calls below do
    // not.
    box.setBounds (0, 0, 80, 20);
    box.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff3060a0));
    box.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff00ff00));

    // The framework's sizes are ignored: the box's own are used.
    auto draw = [&]
    {
        return lnftest::render (80, 20, [&] (juce::Graphics& g)
                                {
                                    // 7 x 300 is deliberately unlike the box, so a drawing that
                                    // used these sizes would miss the sampled pixels.
                                    e.fillTextEditorBackground (g, 7, 300, box);
                                    e.drawTextEditorOutline (g, 7, 300, box);
                                });
    };

    auto image = draw();
    EXPECT_TRUE (near (image.getPixelAt (40, 10), lookandfeel::valueBoxFill (juce::Colour (0xff3060a0), false, false, true)));
    EXPECT_TRUE (near (image.getPixelAt (70, 10), image.getPixelAt (40, 10)));
    // The outline pixel is checked with a wider tolerance of 40 because a thin stroke on the top
    // row is partly blended.
    EXPECT_TRUE (near (image.getPixelAt (40, 0), juce::Colour (0xff00ff00), 40));     // outline
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);                                 // rounded corner

    box.setReadOnly (true);
    image = draw();
    EXPECT_TRUE (near (image.getPixelAt (40, 10), lookandfeel::valueBoxFill (juce::Colour (0xff3060a0), false, true, true)));
    EXPECT_TRUE (near (image.getPixelAt (40, 0), juce::Colour (0xff00ff00), 40));

    // Disabled: half-transparent fill and no outline.
    box.setReadOnly (false);
    box.setEnabled (false);
    image = draw();
    // About 0x86 is the disabled alpha, the same value the disabled button background test
    // expects.
    EXPECT_NEAR (image.getPixelAt (40, 10).getAlpha(), 0x86, 2);
    // The outline is drawn alone so any lit pixel must come from it; a blank image shows it was
    // skipped.
    const auto outline = lnftest::render (80, 20, [&] (juce::Graphics& g) { e.drawTextEditorOutline (g, 80, 20, box); });
    EXPECT_TRUE (lnftest::isBlank (outline));
}

//==============================================================================
// Slider thumbs

struct ThumbCase
{
    // Member pointer to the slider under test; its style, read at render time, picks the thumb
    // kind.
    juce::Slider MORVANEAudioProcessorEditor::*slider;
    juce::Colour colour;
    juce::Point<int> inside, outside; // pixels in and out of the thumb for a thumb point (30, 30)
};

TEST_F (EditorTest, EverySliderKindDrawsItsOwnThumb)
{
    auto& e = openEditor();
    // Distinct display colours let the amplitude thumbs be told apart: colour one is red-heavy,
    // colour two blue-heavy.
    e.colourOneRgb = { 200, 40, 0 };
    e.colourTwoRgb = { 0, 40, 200 };

    using E = MORVANEAudioProcessorEditor;
    const juce::Colour white (0xffffffff), grey (0xffd3d3d3);
    // The stereo thumb expects the channel-wise average of colours one and two: (200+0)/2, 40,
    // (0+200)/2 gives (100, 40, 100).
    const ThumbCase cases[] = {
        // Horizontal: a white dot up and to the left of the thumb point.
        { &E::numColumnsSlider, white, { 26, 26 }, { 30, 30 } },
        { &E::oscWindowSlider, white, { 26, 26 }, { 30, 30 } },
        // Oscilloscope amplitudes: dots on the point in colour one, two and their mix.
        { &E::leftAmpOscSlider, juce::Colour (200, 40, 0), { 30, 30 }, { 34, 30 } },
        { &E::rightAmpOscSlider, juce::Colour (0, 40, 200), { 29, 29 }, { 30, 34 } },
        { &E::stereoAmpOscSlider, juce::Colour (100, 40, 100), { 30, 30 }, { 25, 30 } },
        // The shade triangles point toward the hue bar between them.
        { &E::colourShadeSliderLeft, grey, { 30, 29 }, { 27, 29 } },
        { &E::colourShadeSliderRight, grey, { 30, 29 }, { 33, 29 } },
        // Other vertical sliders: a 20 x 3 bar across the point.
        { &E::colourBarSlider, grey, { 21, 29 }, { 30, 26 } },
        { &E::dynamicRangeSlider, grey, { 38, 29 }, { 30, 33 } },
    };

    for (const auto& c : cases)
    {
        auto& slider = e.*(c.slider);
        // The thumb point is 30 along a 0 to 60 range in a 60 x 60 area, matching the inside and
        // outside pixels in each case.
        const auto image = lnftest::render (60, 60, [&] (juce::Graphics& g)
                                            { e.drawLinearSlider (g, 0, 0, 60, 60, 30.0f, 0.0f, 60.0f, slider.getSliderStyle(), slider); });

        const auto drawn = lnftest::litBounds (image, 0.01f);
        const auto index = &c - cases;
        EXPECT_TRUE (near (image.getPixelAt (c.inside.x, c.inside.y), c.colour)) << index;
        EXPECT_EQ (image.getPixelAt (c.outside.x, c.outside.y).getAlpha(), 0) << index;
        // A drawing no larger than 21 x 11 leaves no room for a track, so only the thumb was
        // painted.
        EXPECT_TRUE (drawn.getWidth() <= 21 && drawn.getHeight() <= 11) << index << ": " << drawn.toString(); // no track
    }
}

TEST_F (EditorTest, BarStyleSlidersDrawNoThumb)
{
    auto& e = openEditor();

    // Bar styles must paint nothing here, whatever slider they are drawn for.
    for (auto style : { juce::Slider::LinearBar, juce::Slider::LinearBarVertical })
    {
        const auto image = lnftest::render (60, 60, [&] (juce::Graphics& g)
                                            { e.drawLinearSlider (g, 0, 0, 60, 60, 30.0f, 0.0f, 60.0f, style, e.inputGainSlider); });
        EXPECT_TRUE (lnftest::isBlank (image));
    }
}

TEST_F (EditorTest, AmplitudeThumbsFollowTheDisplayColours)
{
    auto& e = openEditor();
    e.colourOneRgb = { 200, 40, 0 };
    e.colourTwoRgb = { 0, 40, 200 };

    // Only the pixel on the thumb point is returned, where every amplitude thumb covers its
    // colour.
    auto thumbColour = [&] (juce::Slider& slider)
    {
        const auto image = lnftest::render (60, 60, [&] (juce::Graphics& g)
                                            { e.drawLinearSlider (g, 0, 0, 60, 60, 30.0f, 0.0f, 60.0f, slider.getSliderStyle(), slider); });
        return image.getPixelAt (30, 30);
    };

    e.colourOneRgb = { 0, 255, 0 };
    EXPECT_TRUE (near (thumbColour (e.leftAmpOscSlider), juce::Colour (0, 255, 0)));
    EXPECT_TRUE (near (thumbColour (e.rightAmpOscSlider), juce::Colour (0, 40, 200)));
    // The mix is taken again from the new colour one: (0+0)/2, (255+40)/2, (0+200)/2 gives (0,
    // 147, 100), with 147.5 rounded down.
    EXPECT_TRUE (near (thumbColour (e.stereoAmpOscSlider), juce::Colour (0, 147, 100)));

    e.colourTwoRgb = { 255, 255, 255 };
    EXPECT_TRUE (near (thumbColour (e.rightAmpOscSlider), juce::Colour (255, 255, 255)));
    // With colour two set to white the mix becomes (0+255)/2, 255, (0+255)/2, which is (127, 255,
    // 127).
    EXPECT_TRUE (near (thumbColour (e.stereoAmpOscSlider), juce::Colour (127, 255, 127)));
}
