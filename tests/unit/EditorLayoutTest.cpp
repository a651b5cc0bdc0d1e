/*
 * Checks the editor's geometry against fixed pixel expectations. A table of widths drives the
 * top-bar layout through both editormath::computeTopBarLayout and a live editor, and the pure
 * caption, bar-height and legend functions are probed at their thresholds. Fixture tests open an
 * editor, set flags such as settingsOpen, sidePanelVisible or colourPickerOpen directly, and then
 * call the matching layout method or resize before reading bounds and visibility. Parameters are
 * set before openEditor whenever construction must read them.
 */
#include "EditorTestSupport.h"

namespace
{
// One expected top-bar layout per window width: whether the wide form is used, the button width,
// where the Mono button starts, whether the frequency boxes show, the x of the leftmost top-bar
// control, whether the version text shows, and the three captions the buttons should carry at that
// width.
struct TopBarCase
{
    int width;
    bool wide;
    int buttonWidth;
    int monoX;
    bool boxesShown;
    int leftmostX;
    bool versionShown;
    const char* mono;
    const char* freeze;
    const char* widescreen;
};

// The widths straddle the wide/narrow switch: 540 is still wide with 59-pixel buttons, and 539 is
// narrow with 58. In the narrow rows the frequency boxes are hidden, so the leftmost control is
// the Mono button itself and leftmostX equals monoX. At 300 the 25-pixel buttons fall back to
// one-letter captions.
const TopBarCase topBarCases[] = {
    { 714, true, 80, 419, true, 239, true, "Mono", "Freeze", "Widescreen" },
    { 540, true, 59, 308, true, 170, false, "Mono", "Freeze", "Wide" },
    { 539, false, 58, 310, false, 310, true, "Mono", "Freeze", "Wide" },
    { 300, false, 25, 170, false, 170, false, "M", "F", "W" },
};
} // namespace

class EditorTopBarTest : public EditorTest, public ::testing::WithParamInterface<TopBarCase>
{
};

TEST_P (EditorTopBarTest, LaysOutTheTopBarForTheWidth)
{
    const auto& c = GetParam();
    auto& e = openEditor();
    e.setSize (c.width, 595);

    // Both the pure layout function and the editor's own topBarWideLayout flag are checked, so the
    // two must agree for the same width.
    const auto layout = editormath::computeTopBarLayout (c.width);
    EXPECT_EQ (layout.wide, c.wide);
    EXPECT_EQ (layout.buttonWidth, c.buttonWidth);
    EXPECT_EQ (e.topBarWideLayout, c.wide);

    EXPECT_EQ (e.monoModeButton.getBounds(), juce::Rectangle<int> (c.monoX, 10, c.buttonWidth, 20));
    // Buttons sit in a row with 10-pixel gaps. At 714 wide that puts Freeze at 419 + 80 + 10 = 509
    // and Widescreen at 599, while Load goes under Mono in a second row at y 38.
    EXPECT_EQ (e.freezeButton.getX(), c.monoX + c.buttonWidth + 10);
    EXPECT_EQ (e.widescreenButton.getX(), c.monoX + 2 * (c.buttonWidth + 10));
    EXPECT_EQ (e.loadButton.getBounds(), juce::Rectangle<int> (c.monoX, 38, c.buttonWidth, 20));
    EXPECT_EQ (e.minFreqTextBox.isVisible(), c.boxesShown);
    EXPECT_EQ (e.maxFreqTextBox.isVisible(), c.boxesShown);
    EXPECT_TRUE (e.monoModeButton.isVisible());

    EXPECT_EQ (e.getLeftmostTopBarControlX(), c.leftmostX);
    // The mini spectrum gets the space left of the leftmost control minus 105 pixels, e.g. 239 -
    // 105 = 134 at 714 wide.
    EXPECT_FLOAT_EQ (e.miniSpectrumWidth, (float) c.leftmostX - 105.0f);
    EXPECT_EQ (e.versionShown, c.versionShown);

    EXPECT_EQ (e.monoModeButton.getButtonText(), c.mono);
    EXPECT_EQ (e.freezeButton.getButtonText(), c.freeze);
    EXPECT_EQ (e.widescreenButton.getButtonText(), c.widescreen);

    // Resizing writes the width back to the guiWidthState parameter.
    EXPECT_EQ ((int) parameter ("guiWidthState"), c.width);
}

// Names each instance after its width, e.g. W714.
INSTANTIATE_TEST_SUITE_P (Widths, EditorTopBarTest, ::testing::ValuesIn (topBarCases),
                          [] (const auto& testInfo) { return "W" + std::to_string (testInfo.param.width); });

TEST_F (EditorTest, WideTopBarFollowsSettingsAndFullscreen)
{
    auto& e = openEditor();

    // settingsOpen is set directly, so layoutTopBar has to be called by hand. The buffer-speed box
    // then takes the min-frequency box's exact place, and the latency box sits at x 329 in the
    // second row.
    e.settingsOpen = true;
    e.layoutTopBar();
    EXPECT_FALSE (e.minFreqTextBox.isVisible());
    EXPECT_TRUE (e.bufferSpeedTextBox.isVisible());
    EXPECT_TRUE (e.latencySamplesTextBox.isVisible());
    EXPECT_TRUE (e.loadButton.isVisible());
    EXPECT_TRUE (e.resetButton.isVisible());
    EXPECT_EQ (e.bufferSpeedTextBox.getBounds(), e.minFreqTextBox.getBounds());
    EXPECT_EQ (e.latencySamplesTextBox.getBounds(), juce::Rectangle<int> (329, 38, 80, 20));

    // The narrow layout leaves the buttons as the wide one left them.
    e.setSize (300, 595);
    EXPECT_TRUE (e.loadButton.isVisible());
    EXPECT_FALSE (e.bufferSpeedTextBox.isVisible());
    EXPECT_EQ (e.loadButton.getButtonText(), "L");

    e.setSize (714, 595);
    // A top bar of zero height leaves no top-bar controls. getLeftmostTopBarControlX then reports
    // -1, so the mini-spectrum width becomes -1 - 105, and only the 20 by 20 exit-fullscreen
    // button at 689,5 stays visible.
    e.topBarHeight = 0;
    e.resized();
    EXPECT_EQ (e.getLeftmostTopBarControlX(), -1);
    EXPECT_FLOAT_EQ (e.miniSpectrumWidth, -105.0f);
    EXPECT_TRUE (e.exitFullscreenButton.isVisible());
    EXPECT_EQ (e.exitFullscreenButton.getBounds(), juce::Rectangle<int> (689, 5, 20, 20));
    EXPECT_FALSE (e.settingsGearButton.isVisible());
    EXPECT_FALSE (e.labelArrowButton.isVisible());
}

TEST (EditorCaptions, ShortenWithTheirButtons)
{
    using namespace editormath;
    // Captions switch to one letter below 58 pixels, and freeze also follows the frozen flag.
    // widescreenCaption takes two widths: the long caption needs both at 70 or more, either one
    // below 70 gives Wide or Side, and a first width below 58 gives a single letter.
    EXPECT_EQ (freezeCaption (58, false), "Freeze");
    EXPECT_EQ (freezeCaption (58, true), "Unfreeze");
    EXPECT_EQ (freezeCaption (57, false), "F");
    EXPECT_EQ (freezeCaption (57, true), "U");
    EXPECT_EQ (saveCaption (57), "S");
    EXPECT_EQ (loadCaption (58), "Load");
    EXPECT_EQ (monoCaption (57), "M");

    EXPECT_EQ (widescreenCaption (70, 70, false), "Widescreen");
    EXPECT_EQ (widescreenCaption (70, 70, true), "Sidebar");
    EXPECT_EQ (widescreenCaption (70, 69, false), "Wide");
    EXPECT_EQ (widescreenCaption (69, 70, true), "Side");
    EXPECT_EQ (widescreenCaption (57, 80, false), "W");
    EXPECT_EQ (widescreenCaption (57, 80, true), "S");
    EXPECT_EQ (resetCaption (58), "Reset");
    EXPECT_EQ (resetCaption (57), "R");
}

TEST_F (EditorTest, FreezeCaptionFollowsTheFrozenState)
{
    auto& e = openEditor();
    e.frozen = true;
    e.updateFreezeAndSaveCaptions();
    EXPECT_EQ (e.freezeButton.getButtonText(), "Unfreeze");

    // Any resize unfreezes.
    e.setSize (800, 600);
    EXPECT_FALSE (e.frozen);
}

TEST (EditorBars, DisplayKeepsAtLeast120Pixels)
{
    struct Case
    {
        int height, top, bottom, expectedTop, expectedBottom;
    };

    // Each case is height, requested top, requested bottom, expected top and expected bottom. The
    // display keeps 120 pixels and the top bar is served first. At 595, a 500 bottom under a 90
    // top shrinks to 475 - 90 = 385, and a 10000 top takes all 475, leaving 0 below. Negative
    // requests clamp to 0, and a 100-pixel window has room for neither bar.
    const Case cases[] = {
        { 595, 90, 90, 90, 90 },    { 595, 90, 500, 90, 385 },  { 595, 10000, 90, 475, 0 },
        { 595, 0, 10000, 0, 475 },  { 300, 90, 10000, 90, 90 }, { 300, 400, 400, 180, 0 },
        { 595, -5, -5, 0, 0 },      { 100, 90, 90, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto bars = editormath::limitBarHeights (c.height, c.top, c.bottom);
        EXPECT_EQ (bars.top, c.expectedTop) << c.height << " " << c.top << " " << c.bottom;
        EXPECT_EQ (bars.bottom, c.expectedBottom) << c.height << " " << c.top << " " << c.bottom;
    }
}

TEST_F (EditorTest, StoredBarHeightsAreLimitedInTheEditorOnly)
{
    // Set before opening so construction reads the oversized value. The limited 385 lives only in
    // the editor, while the parameter keeps 500.
    setParameter ("bottomBar", 500);
    auto& e = openEditor();
    EXPECT_EQ (e.bottomBarHeight, 385);
    EXPECT_EQ ((int) parameter ("bottomBar"), 500);

    // Growing the bottom bar past the limit is undone by the next resize.
    e.bottomBarHeight = 450;
    e.resized();
    EXPECT_EQ (e.bottomBarHeight, 385);
}

TEST_F (EditorTest, HugeTopBarNeverMakesAnEmptyImage)
{
    setParameter ("topBar", 10000);
    auto& e = openEditor();

    // At the 595 height the 10000 top bar is cut to 475, which leaves exactly the 120-pixel
    // display and no bottom bar.
    EXPECT_EQ (e.topBarHeight, 595 - 120);
    EXPECT_EQ (e.bottomBarHeight, 0);
    e.resized();
    EXPECT_EQ (e.displayImage.getHeight(), 120);

    e.rebuildGradientImages();
    EXPECT_TRUE (e.levelLegendImage.isValid());

    // Shrinking the window keeps the display at 120 px too.
    e.setSize (714, 300);
    EXPECT_EQ (e.topBarHeight, 180);
    EXPECT_EQ (e.displayImage.getHeight(), 120);

    // Painting the whole component with these bars only has to finish; nothing is read back.
    juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g (image);
    e.paintEntireComponent (g, true);
}

TEST_F (EditorTest, ResizeRescalesTheDisplayImageAndStoresTheSize)
{
    auto& e = openEditor();
    EXPECT_EQ (e.displayImage.getWidth(), 714);
    // The display image spans the full width and the height left after both bars.
    EXPECT_EQ (e.displayImage.getHeight(), 595 - 180);

    // A pinned readout survives a resize that changes only the width and is cleared by one that
    // changes the height.
    e.readoutPinned = true;
    e.setSize (900, 595);
    EXPECT_TRUE (e.readoutPinned); // same height
    EXPECT_EQ (e.displayImage.getWidth(), 900);

    e.setSize (900, 700);
    EXPECT_FALSE (e.readoutPinned);
    EXPECT_EQ ((int) parameter ("guiWidthState"), 900);
    EXPECT_EQ ((int) parameter ("guiHeightState"), 700);
}

TEST_F (EditorTest, SidePanelGeometry)
{
    auto& e = openEditor();
    // Both flags are set directly, and resized lays out the side panel and the colour picker from
    // them. The expected bounds assume the 714 by 595 window.
    e.sidePanelVisible = true;
    e.colourPickerOpen = true;
    e.resized();

    using R = juce::Rectangle<int>;
    EXPECT_EQ (e.dynamicRangeSlider.getBounds(), R (659, 102, 20, 177));
    EXPECT_EQ (e.slopeWeightSlider.getBounds(), R (689, 102, 20, 177));
    EXPECT_EQ (e.brightnessFloorSlider.getBounds(), R (659, 301, 20, 186));
    EXPECT_EQ (e.inputGainSlider.getBounds(), R (689, 301, 20, 186));
    EXPECT_EQ (e.colourOneButton.getBounds(), R (632, 68, 14, 14));
    EXPECT_EQ (e.colourTwoButton.getBounds(), R (632, 486, 14, 14));
    EXPECT_EQ (e.colourBarSlider.getBounds(), R (629, 81, 20, 406));
    EXPECT_EQ (e.colourShadeSliderLeft.getBounds(), R (612, 83, 17, 402));
    EXPECT_EQ (e.colourShadeSliderRight.getBounds(), R (648, 83, 17, 402));
    EXPECT_EQ (e.oscWindowSlider.getBounds(), R (632, 505, 80, 20));
    EXPECT_EQ (e.oscFilledInButton.getBounds(), R (629, 522, 20, 26));
    EXPECT_EQ (e.oscShadedButton.getBounds(), R (659, 522, 20, 26));
    EXPECT_EQ (e.oscNormalizedButton.getBounds(), R (689, 522, 20, 26));
    EXPECT_EQ (e.oscChannelSeparatedButton.getBounds(), R (629, 556, 20, 26));
    EXPECT_EQ (e.oscMidSideButton.getBounds(), R (689, 556, 20, 26));
    EXPECT_EQ (e.leftAmpOscSlider.getBounds(), R (599, 512, 6, 77));
    EXPECT_EQ (e.rightAmpOscSlider.getBounds(), R (619, 512, 6, 77));
    EXPECT_EQ (e.labelArrowButton.getBounds(), R (576, 66, 18, 18));
    EXPECT_EQ (e.inputGainLabel.getBounds(), R (659, 86, 55, 20));

    for (juce::Component* c : { (juce::Component*) &e.dynamicRangeSlider, (juce::Component*) &e.inputGainSlider,
                                (juce::Component*) &e.colourOneButton, (juce::Component*) &e.colourBarSlider,
                                (juce::Component*) &e.oscWindowSlider, (juce::Component*) &e.oscPeakButton })
        EXPECT_TRUE (c->isVisible()) << c->getName();

    // These controls are laid out but stay hidden while the panel is open.
    for (juce::Component* c : { (juce::Component*) &e.leftAmpOscSlider, (juce::Component*) &e.inputGainLabel,
                                (juce::Component*) &e.oscWindowLabel })
        EXPECT_FALSE (c->isVisible());

    // With the side panel open, the widescreen button offers Sidebar.
    EXPECT_EQ (e.widescreenButton.getButtonText(), "Sidebar");

    // Closing the picker and then the panel hides their controls again.
    e.colourPickerOpen = false;
    // layoutColourSliders alone hides the picker's bar, while the colour buttons stay up until the
    // panel itself closes.
    e.layoutColourSliders();
    EXPECT_FALSE (e.colourBarSlider.isVisible());
    EXPECT_TRUE (e.colourOneButton.isVisible());

    e.sidePanelVisible = false;
    e.resized();
    EXPECT_FALSE (e.colourOneButton.isVisible());
    EXPECT_FALSE (e.inputGainSlider.isVisible());
    EXPECT_FALSE (e.oscWindowSlider.isVisible());
    // Without the panel the label arrow moves right, from 576 to 688.
    EXPECT_EQ (e.labelArrowButton.getBounds(), R (688, 66, 18, 18));
}

TEST_F (EditorTest, LabelArrowNeedsRoomBesideTheSidePanel)
{
    auto& e = openEditor();
    e.sidePanelVisible = true;

    // With the panel open, the arrow needs a window at least 540 wide and sits 138 pixels in from
    // the right edge (402 at 540). Without the panel the limit drops to 400.
    e.setSize (539, 595);
    EXPECT_FALSE (e.labelArrowButton.isVisible());
    e.setSize (540, 595);
    EXPECT_TRUE (e.labelArrowButton.isVisible());
    EXPECT_EQ (e.labelArrowButton.getBounds(), juce::Rectangle<int> (402, 66, 18, 18));

    e.sidePanelVisible = false;
    e.setSize (400, 595);
    EXPECT_TRUE (e.labelArrowButton.isVisible());
    e.setSize (399, 595);
    EXPECT_FALSE (e.labelArrowButton.isVisible());

    // With readoutsInTopBar off, the arrow lands at 475 in a 500-wide window.
    e.readoutsInTopBar = false;
    e.setSize (500, 595);
    EXPECT_EQ (e.labelArrowButton.getBounds(), juce::Rectangle<int> (475, 66, 18, 18));
}

TEST_F (EditorTest, MatrixControlsShareTheMiniSpectrumBox)
{
    // The mini spectrum is switched off before opening, so the matrix sliders take over its box.
    setParameter ("isMiniSpecActive", false);
    auto& e = openEditor();
    e.layoutMatrixControls();

    using R = juce::Rectangle<int>;
    // Three 98-pixel sliders are stacked 10 pixels apart, flanked by the width-mode button at 95
    // and the mini-spectrum button at 209. The rows label stays hidden.
    EXPECT_EQ (e.numColumnsSlider.getBounds(), R (116, 35, 98, 12));
    EXPECT_EQ (e.alphaDecaySlider.getBounds(), R (116, 45, 98, 12));
    EXPECT_EQ (e.numRowsSlider.getBounds(), R (116, 55, 98, 12));
    EXPECT_EQ (e.miniSpectrumButton.getBounds(), R (209, 35, 20, 26));
    EXPECT_EQ (e.widthModeButton.getBounds(), R (95, 35, 20, 26));
    EXPECT_TRUE (e.numRowsSlider.isVisible());
    EXPECT_FALSE (e.numRowsLabel.isVisible());

    // Turning the mini spectrum back on hides the sliders along with the button that switches to
    // it.
    e.miniSpectrumActive = true;
    e.layoutMatrixControls();
    EXPECT_FALSE (e.numColumnsSlider.isVisible());
    EXPECT_FALSE (e.miniSpectrumButton.isVisible());
}

TEST_F (EditorTest, LevelLegendPaintsTheUpperPartOfTheRange)
{
    auto& e = openEditor();
    e.colourOneRgb = { 255, 0, 0 };
    e.colourTwoRgb = { 0, 0, 255 };
    e.brightnessFloorValue = 0.0f; // full alpha wherever the range reaches

    // Expected legend height: the 595 window less 120 and less 90, i.e. 385 rows.
    const auto height = 595 - 120 - 90;

    // The dB value and its linear form are set together. At -96 dB the colour reaches the bottom
    // row, so the top row is pure colour one and the last row is not black.
    e.dynamicRangeDbValue = -96.0f;
    e.dynamicRangeValue = std::pow (10.0f, -96.0f / 20.0f);
    e.rebuildGradientImages();
    ASSERT_EQ (e.levelLegendImage.getHeight(), height);
    EXPECT_EQ (e.levelLegendImage.getWidth(), 14);
    EXPECT_EQ (e.levelLegendImage.getPixelAt (0, 0), juce::Colour (255, 0, 0));
    EXPECT_NE (e.levelLegendImage.getPixelAt (7, height - 1), juce::Colour (0, 0, 0));

    // At -48 dB only the upper half is lit: rows just above the middle have colour, and rows just
    // below it are black.
    e.dynamicRangeDbValue = -48.0f;
    e.dynamicRangeValue = std::pow (10.0f, -48.0f / 20.0f);
    e.rebuildGradientImages();
    EXPECT_NE (e.levelLegendImage.getPixelAt (7, height / 2 - 2), juce::Colour (0, 0, 0));
    EXPECT_EQ (e.levelLegendImage.getPixelAt (7, height / 2 + 2), juce::Colour (0, 0, 0));
}

TEST (EditorLegend, MismatchedRangesGiveColoursNotNaNs)
{
    // Colour one is white and colour two is black.
    const std::vector<juce::uint8> one { 255, 255, 255 }, two { 0, 0, 0 };

    // A dB range far wider than the linear range: the lower rows lie below the linear range.
    for (int row = 0; row < 100; ++row)
    {
        // Arguments are row, row count, dB range, linear range, brightness floor and the two
        // colours. With -96 dB against a 0.5 linear range, every row past 20 of 100 is fully
        // transparent.
        const auto colour = editormath::legendRowColour (row, 100, -96.0f, 0.5f, 0.7f, one, two);
        EXPECT_LE (colour.getAlpha(), 255);
        if (row > 20)
        {
            EXPECT_EQ (colour.getAlpha(), 0) << row;
        }
    }

    // Row 0 is opaque colour one.
    const auto top = editormath::legendRowColour (0, 100, -96.0f, 0.5f, 0.7f, one, two);
    EXPECT_EQ (top, juce::Colour (255, 255, 255));

    // A linear range of 1 leaves nothing to divide by.
    const auto degenerate = editormath::legendRowColour (5, 10, -48.0f, 1.0f, 0.5f, one, two);
    EXPECT_EQ (degenerate.getAlpha(), 0);
}
