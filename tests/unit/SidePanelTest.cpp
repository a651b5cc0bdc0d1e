/*
 * Tests that paint the editor's side panel into images and check chosen pixels against the legend
 * image, colour bytes, button bounds or a second drawing of the same thing. The fixture turns on
 * the mini spectrum and shows the side panel before each test. Its helpers derive the legend
 * column, the top edge and the bar bottom from the editor's current size, so they follow any
 * resize a test makes. Tests set editor fields directly, then render. Several tests draw one input
 * two ways (cached picture against fresh drawing, icons picture against icons drawn in place,
 * scaled against unscaled) and expect no pixel to differ.
 */
#include "MatrixTestSupport.h"
#include "PixelCompare.h"

#include <functional>

// The side panel's decoration, painted into an image: legend or colour-picker bars, colour
// strips, band-labels toggle and tracking-band button.
class SidePanelTest : public MatrixEditorTest
{
protected:
    // The base SetUp has to run first, because the editor it provides is used on the next lines.
    void SetUp() override
    {
        MatrixEditorTest::SetUp();
        editor->miniSpectrumActive = true;
        showSidePanel();
    }

    // The integer division runs before the float cast. With a 714-wide window and a 120-wide
    // panel, 120 * 5 / 8 = 75, so the result is 714 - 75 - 6 = 633.
    float legendX() const { return (float) (editor->getWidth() - (editor->sidePanelWidth * 5) / 8 - 6); }
    int top() const { return editor->topBarHeight; }
    // Always a whole number. A 595-high window gives 595 - 120 + 7 = 482.
    float barBottom() const { return (float) (editor->getHeight() - 12 - 12 - 6 - 90) + 7.0f; }
};

// The legend image must be copied pixel for pixel at its own size, with the cap just above it.
// Colour one is set to three bytes so the gradient images get built.
TEST_F (SidePanelTest, TheLegendImageIsDrawnUnscaledUnderItsCap)
{
    editor->colourOneRgb = { 200, 10, 10 };
    const auto image = render();
    ASSERT_TRUE (editor->gradientImagesBuilt);
    ASSERT_TRUE (editor->levelLegendImage.isValid());

    // This origin matches the reference drawing in the cap test: x at legendX - 1 truncated, y
    // four rows under the top bar.
    const auto x = (int) (legendX() - 1.0f);
    const auto y = top() + 4;

    for (const auto& p : { juce::Point<int> (5, 10), juce::Point<int> (2, 200), juce::Point<int> (12, 300) })
        EXPECT_EQ (image.getPixelAt (x + p.x, y + p.y), editor->levelLegendImage.getPixelAt (p.x, p.y)) << p.toString();

    // The cap above it in colour one.
    EXPECT_EQ (image.getPixelAt (x + 7, y - 2), juce::Colour (200, 10, 10));
}

// A colour with only two bytes must stop the legend from being built and drawn.
TEST_F (SidePanelTest, WithoutThreeColourBytesNoLegendIsDrawn)
{
    // This samples a point inside the legend while it is still drawn, so the later render can show
    // the legend is gone.
    const auto background = render().getPixelAt ((int) legendX() + 6, top() + 100);
    // The built flag and the image are cleared to force a rebuild attempt. The flag staying false
    // shows the two-byte colour blocked it.
    editor->gradientImagesBuilt = false;
    editor->levelLegendImage = {};
    editor->colourOneRgb = { 200, 10 };

    const auto image = render();
    EXPECT_FALSE (editor->gradientImagesBuilt);
    EXPECT_NE (image.getPixelAt ((int) legendX() + 6, top() + 100), background);
    // The old legend spot now matches a point 34 pixels further right, which is plain panel.
    EXPECT_EQ (image.getPixelAt ((int) legendX() + 6, top() + 100), image.getPixelAt ((int) legendX() + 40, top() + 100));
}

// Colour two's slider position picks the hue. Mid-height on the shade bar must show that hue to
// within 3 per channel.
TEST_F (SidePanelTest, TheColourPickerShowsTheHueBarAndShadesOfTheChosenHue)
{
    editor->colourPickerOpen = true;
    // Selecting button two makes the picker follow lastSliderPositionColorTwo.
    editor->selectedColourButton = &editor->colourTwoButton;

    const auto hueX = (int) legendX() + 6;
    const auto shadeX = (int) legendX() - 6;
    // With a top of 90 and a bar bottom of 482, this samples row (90 + 482) / 2 = 286.
    const auto middleY = (int) (((float) top() + barBottom()) / 2.0f);

    struct Case { float position; juce::uint32 hue; };
    const Case cases[] = { { 1.0f, 0xffff0000 }, { 0.4f, 0xff00ffff }, { 0.0f, 0xffff00ff } };

    for (const auto& c : cases)
    {
        setParameter ("lastSliderPositionColorTwo", c.position);
        const auto image = render();
        const auto shade = image.getPixelAt (shadeX, middleY);
        const juce::Colour hue (c.hue);

        EXPECT_NEAR (shade.getRed(), hue.getRed(), 3) << c.position;
        EXPECT_NEAR (shade.getGreen(), hue.getGreen(), 3) << c.position;
        EXPECT_NEAR (shade.getBlue(), hue.getBlue(), 3) << c.position;

        // The hue bar runs red at the top to magenta at the bottom, whatever is chosen.
        const auto high = image.getPixelAt (hueX, top() + 6);
        // Both ends are sampled 6 pixels inside the bar, so rounded ends or borders stay out of
        // the check.
        const auto low = image.getPixelAt (hueX, (int) barBottom() - 6);
        EXPECT_GT (high.getRed(), 240);
        EXPECT_LT (high.getBlue(), 20);
        EXPECT_GT (low.getRed(), 200);
        EXPECT_GT (low.getBlue(), 240);

        // White above the hue on the shade bars, black below it.
        EXPECT_GT (juce::jmin (image.getPixelAt (shadeX, top() + 6).getRed(), image.getPixelAt (shadeX, top() + 6).getBlue()), 230);
        // Six rows above the bar bottom, the shade has gone nearly black, whatever the hue.
        EXPECT_LT (brightness (image.getPixelAt (shadeX, (int) barBottom() - 6)), 30);
    }
}

// Colour one's strip lies 3 pixels below its button and colour two's strip lies 5 pixels above its
// button. Each must be exactly its colour.
TEST_F (SidePanelTest, ColourStripsSitBesideTheColourButtons)
{
    editor->colourOneRgb = { 10, 200, 30 };
    editor->colourTwoRgb = { 30, 10, 200 };
    const auto image = render();
    const auto one = editor->colourOneButton.getBounds();
    const auto two = editor->colourTwoButton.getBounds();

    EXPECT_EQ (image.getPixelAt (one.getCentreX(), one.getBottom() + 3), juce::Colour (10, 200, 30));
    EXPECT_EQ (image.getPixelAt (two.getCentreX(), two.getY() - 5), juce::Colour (30, 10, 200));
}

TEST_F (SidePanelTest, TheBandLabelsToggleIsStoredWhereItIsDrawn)
{
    const auto image = render();
    // With a 714-wide window and a 120-wide panel: 120 * 7 / 8 = 105 and 714 - 105 + 4 = 613. The
    // toggle then spans 605 to 620 horizontally, from row 67.
    const auto stripX = editor->getWidth() - (editor->sidePanelWidth * 7) / 8 + 4;

    // The stored hit rectangle must equal the drawn one, so clicks land where the toggle shows.
    EXPECT_EQ (editor->bandLabelsToggleBounds, juce::Rectangle<int> (stripX - 8, 67, 16, 16));
    const auto centre = editor->bandLabelsToggleBounds.getCentre();
    EXPECT_EQ (image.getPixelAt (centre.x, centre.y), juce::Colour (0xffd3d3d3));

    // Nothing of it outside its rectangle.
    const auto outside = image.getPixelAt (centre.x + 9, centre.y);
    // The centre is 8 pixels in from the left edge, so centre + 9 is already past the right edge.
    // It must match a pixel further out, which shows nothing of the toggle reaches there.
    EXPECT_EQ (outside, image.getPixelAt (centre.x + 14, centre.y));
}

// A band highlight alone lights the button without starting its fade. Locking starts the fade,
// which moves one step per render and settles at 0.75.
TEST_F (SidePanelTest, TheTrackingBandButtonFillsWhileLockedAndNeverBelowTheBandHighlight)
{
    const auto anchor = editor->colourOneButton.getBounds();
    // Fourteen pixels right of colour one's button lands on the tracking button's face, clear of
    // its icon.
    const juce::Point<int> inside (anchor.getRight() + 14, anchor.getCentreY());   // button, not icon

    editor->hoverBandAlpha = 0.0f;
    const auto unlit = brightness (render().getPixelAt (inside.x, inside.y));

    editor->hoverBandAlpha = 0.75f;
    EXPECT_GT (brightness (render().getPixelAt (inside.x, inside.y)), unlit + 10);
    // Hover lighting must not feed the locked-state fade value.
    EXPECT_EQ (editor->trackingBandButtonAlpha, 0.0f);

    editor->hoverBandAlpha = 0.0f;
    editor->trackingBandLocked = true;

    // Fifteen renders are enough for the fade to reach its end value.
    for (int i = 0; i < 15; ++i)
        render();

    EXPECT_NEAR (editor->trackingBandButtonAlpha, 0.75f, 1.0e-6f);
    EXPECT_GT (brightness (render().getPixelAt (inside.x, inside.y)), unlit + 10);
}

// The icons picture must match icons drawn directly in the panel strip. The sizes go up and come
// back down, so a picture left from the larger size would show as differences.
TEST_F (SidePanelTest, TheIconPictureMatchesIconsDrawnInPlaceAndFollowsTheWindowSize)
{
    // Two colour bytes block the legend, so both drawings contain only the icons.
    editor->colourOneRgb = { 1, 2 };   // no legend: only the icons

    for (const auto size : { juce::Point<int> (714, 595), juce::Point<int> (900, 700), juce::Point<int> (714, 595) })
    {
        editor->setSize (size.x, size.y);
        editor->resized();

        // Both images are RGB and cleared to black, so any lit pixel comes from the icon drawing.
        juce::Image copied (juce::Image::RGB, size.x, size.y, true), drawn (juce::Image::RGB, size.x, size.y, true);
        {
            juce::Graphics g (copied);
            editor->drawSidePanelIconsAndLegend (g);
        }
        {
            juce::Graphics g (drawn);
            editor->drawSidePanelIcons (g);
        }

        int lit = 0, differing = 0;

        for (int y = 0; y < size.y; ++y)
        {
            for (int x = size.x - editor->sidePanelWidth; x < size.x; ++x)
            {
                const auto a = copied.getPixelAt (x, y), b = drawn.getPixelAt (x, y);
                // Requiring over 300 lit pixels makes sure a zero difference count is not two
                // blank images.
                lit += brightness (b) > 0 ? 1 : 0;
                // Only red and blue are compared, with one level of tolerance.
                differing += std::abs (a.getRed() - b.getRed()) > 1 || std::abs (a.getBlue() - b.getBlue()) > 1 ? 1 : 0;
            }
        }

        EXPECT_GT (lit, 300) << size.toString();
        EXPECT_EQ (differing, 0) << size.toString();
    }
}

// Each cached picture must be redrawn when its input changes. After each change, the panel is
// drawn once with the kept pictures and once after forgetting them, and the two must be identical.
// The changes add up from case to case.
TEST_F (SidePanelTest, EveryPictureOfThePanelFollowsItsInputs)
{
    // The panel's decoration alone over black, as a paint draws it.
    auto panel = [this]
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->drawSidePanelIconsAndLegend (g);
        editor->drawColourStrips (g);
        editor->drawSidePanelTopBarButtons (g);
        return image;
    };

    // Clears every cached picture, so the next panel drawing builds them all again.
    auto forgetPictures = [this]
    {
        for (auto* picture : { &editor->colourStripPictures[0], &editor->colourStripPictures[1],
                               &editor->bandLabelsTogglePicture, &editor->trackingButtonPicture })
            *picture = {};
    };

    editor->colourOneRgb = { 200, 10, 10 };
    editor->colourTwoRgb = { 10, 10, 200 };
    // The first drawing builds the pictures, so the first case already runs against cached ones.
    panel();

    struct Case
    {
        const char* name;
        std::function<void (MORVANEAudioProcessorEditor&)> change;
    };
    const Case cases[] = {
        { "colour one", [] (auto& e) { e.colourOneRgb = { 20, 220, 40 }; } },
        { "colour two", [] (auto& e) { e.colourTwoRgb = { 250, 250, 0 }; } },
        { "toggle pressed", [] (auto& e) { e.bandLabelsTogglePressed = true; } },
        { "tracking button pressed", [] (auto& e) { e.trackingBandButtonPressed = true; } },
        { "band highlight", [] (auto& e) { e.hoverBandAlpha = 0.6f; } },
        { "wider window", [] (auto& e) { e.setSize (900, 700); e.resized(); } },
        { "no colour bytes", [] (auto& e) { e.colourOneRgb = { 1, 2 }; } },
    };

    for (const auto& c : cases)
    {
        c.change (*editor);
        // Drawing the top bar buttons can move the tracking button's fade. The fade is saved here
        // and restored before the fresh drawing, so both drawings start from the same value.
        const auto fadeStart = editor->trackingBandButtonAlpha;
        const auto kept = panel();

        forgetPictures();
        editor->trackingBandButtonAlpha = fadeStart;
        const auto fresh = panel();

        int differing = 0;

        for (int y = 0; y < fresh.getHeight(); ++y)
            for (int x = 0; x < fresh.getWidth(); ++x)
                differing += kept.getPixelAt (x, y) != fresh.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << c.name;
    }
}

// Under a 2x transform, strips and buttons must land at doubled positions at doubled size. The
// toggle picture must also stay unused here.
TEST_F (SidePanelTest, UnderAScalingTransformThePanelIsDrawnInPlace)
{
    editor->colourOneRgb = { 10, 200, 30 };
    juce::Image image (juce::Image::RGB, editor->getWidth() * 2, editor->getHeight() * 2, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        editor->drawColourStrips (g);
        editor->drawSidePanelTopBarButtons (g);
    }

    // A copied picture would have been drawn at its own size, half of what shows here.
    const auto one = editor->colourOneButton.getBounds() * 2;
    // Six scaled pixels below the button is the same 3-pixel offset the unscaled strip test uses.
    EXPECT_EQ (image.getPixelAt (one.getCentreX(), one.getBottom() + 6), juce::Colour (10, 200, 30));
    EXPECT_EQ (image.getPixelAt (one.getX() + 2, one.getBottom() + 10), juce::Colour (10, 200, 30));
    const auto toggle = editor->bandLabelsToggleBounds.getCentre() * 2;
    // Nine scaled pixels right of the centre is 4.5 unscaled, still inside the 16-wide toggle.
    EXPECT_EQ (image.getPixelAt (toggle.x + 9, toggle.y), juce::Colour (0xffd3d3d3));
    EXPECT_FALSE (editor->bandLabelsTogglePicture.image.isValid());
}

// The legend's cap is filled with the clip narrowed to its rows. Over noise, for panel widths
// that put its edges on whole and fractional pixels, its rows must come out exactly as the
// cap, the black band and the legend drawn with the whole window as clip.
TEST_F (SidePanelTest, TheLegendCapComesOutAsWhenFilledWithTheWholeWindowAsClip)
{
    struct Case
    {
        int width, height, panelWidth, topBar;
        juce::uint8 red, green, blue;
    };

    // Window, panel width, top bar and cap colour vary. A 97-wide panel in a 714-wide window puts
    // the legend at 714 - 60 - 6 = 648. A 133-wide panel gives 133 * 5 / 8 = 83.
    const Case cases[] = {
        { 714, 595, 120, 90, 200, 10, 10 },   { 1920, 1080, 120, 90, 30, 240, 90 }, { 900, 700, 133, 90, 255, 255, 255 },
        { 714, 595, 97, 61, 1, 2, 3 },        { 1200, 800, 150, 120, 128, 64, 250 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", panel " + juce::String (c.panelWidth));
        editor->setSize (c.width, c.height);
        editor->sidePanelWidth = c.panelWidth;
        editor->topBarHeight = c.topBar;
        editor->colourOneRgb = { c.red, c.green, c.blue };
        editor->colourTwoRgb = { 10, 10, 200 };
        // Clearing the flag makes the legend be rebuilt for this case's size and colour.
        editor->gradientImagesBuilt = false;

        // Seeded noise as background exposes any pixel the cap writes or fails to cover, and makes
        // every run the same.
        const auto noise = pixelcompare::noise (c.width, c.height, 41);
        auto drawn = noise.createCopy();
        {
            juce::Graphics g (drawn);
            editor->drawSidePanelIconsAndLegend (g);
        }

        // legendX reads the editor after this case's resize and panel width. The cap is a 14 by 8
        // rounded rectangle centred on ly, with black over its lower half and the legend from ly
        // down.
        const auto lx = legendX(), ly = (float) (c.topBar + 4);
        auto reference = noise.createCopy();
        {
            juce::Graphics g (reference);
            g.setColour (juce::Colour (c.red, c.green, c.blue));
            g.fillRoundedRectangle (lx - 1.0f, ly - 4.0f, 14.0f, 8.0f, 4.0f);
            g.setColour (juce::Colours::black);
            g.fillRect (lx - 1.0f, ly, 14.0f, 4.0f);
            g.drawImageAt (editor->levelLegendImage, (int) (lx - 1.0f), (int) ly);
        }

        // Only rows from 8 above to 8 below ly are compared, which covers the cap and the top of
        // the legend.
        EXPECT_EQ (pixelcompare::differing (drawn, reference, { (int) ly - 8, (int) ly + 8 }), 0);
    }
}
