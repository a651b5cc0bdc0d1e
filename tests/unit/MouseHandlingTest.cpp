/*
 * Drives the editor's mouse handlers directly with synthetic events and checks the cursors, flags
 * and parameters that each area of the window changes. Each test opens an editor through the
 * fixture and often sets bounds or visibility fields by hand so that a known point falls on a
 * target. It then calls the move, press, release, double-click, enter or exit handlers, or the
 * click helper, and reads the editor's fields or the processor's parameters. The last test ticks
 * the timer between press and release to show that a pressed flag outlives analysis passes and
 * that the action waits for the release.
 */
#include "InteractionTestSupport.h"

#include <functional>

TEST_F (InteractionTest, CursorOverBandLabelsAndTheBottomBarEdge)
{
    auto& e = openEditor();
    e.sidePanelVisible = true;
    // A band label that also lies in the bottom bar's grab zone (rows 501 to 511).
    e.bandLabelBounds = { { 560.0f, 500.0f, 30.0f, 10.0f } };

    // The point lies on both the label and the grab zone, so the hand cursor and the edge hover
    // are expected together.
    e.mouseMove (mouseAt (570.0f, 505.0f));
    EXPECT_TRUE (e.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    EXPECT_TRUE (e.bottomBarEdgeHovered);

    // Off the label, the grab zone reaches 30 px into the side panel (x < 624).
    e.mouseMove (mouseAt (623.0f, 505.0f));
    EXPECT_TRUE (e.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);
    // One pixel decides the cursor: 623 gives the resize cursor and 624 the normal one, and the
    // edge hover is dropped as well.
    e.mouseMove (mouseAt (624.0f, 505.0f));
    EXPECT_TRUE (e.getMouseCursor() == juce::MouseCursor::NormalCursor);
    EXPECT_FALSE (e.bottomBarEdgeHovered);

    // The hand is only taken away by the band-label rule, which needs the side panel.
    e.mouseMove (mouseAt (570.0f, 505.0f));
    // The panel is hidden only after the hand was set, so the next move finds no rule that resets
    // it.
    e.sidePanelVisible = false;
    e.mouseMove (mouseAt (300.0f, 300.0f));
    EXPECT_TRUE (e.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
}

TEST_F (InteractionTest, EachPressedAreaActsOnRelease)
{
    auto& e = openEditor();
    // The press at x 100 is expected to land on the mini-spectrum, which needs some width for
    // that.
    ASSERT_GT (e.miniSpectrumWidth, 20.0f);

    // Pressed on the mini-spectrum, released far away: still leaves the mini-spectrum view.
    e.mouseDown (mouseAt (100.0f, 40.0f));
    e.mouseUp (mouseAt (400.0f, 400.0f));
    EXPECT_FALSE (e.miniSpectrumActive);
    // Leaving the view is mirrored into the isMiniSpecActive parameter as well as the editor
    // field.
    EXPECT_FALSE ((bool) parameter ("isMiniSpecActive"));

    // A press elsewhere clears a stale press.
    e.miniSpectrumPressed = true;
    e.mouseDown (mouseAt (300.0f, 300.0f));
    EXPECT_FALSE (e.miniSpectrumPressed);
    e.mouseUp (mouseAt (300.0f, 300.0f));

    // The mode is recorded first, so the check holds whichever way the mode starts.
    const bool headphone = processor->headphoneMode.load();
    click (700.0f, 45.0f);
    EXPECT_NE (processor->headphoneMode.load(), headphone);
    EXPECT_EQ ((bool) parameter ("headphoneModeActive"), processor->headphoneMode.load());

    click (44.0f, 42.0f);
    EXPECT_TRUE (e.enterFullscreenRequested);
    EXPECT_TRUE (e.fullscreenHotspotPressed); // until the analysis pass serves it

    // Slot 1 of the level text bounds is placed so that the point (305, 65) falls inside it.
    e.levelTextBounds[1] = { 300.0f, 60.0f, 20.0f, 10.0f };
    click (305.0f, 65.0f);
    EXPECT_TRUE (e.rmsReadoutToggleRequested);
    EXPECT_FALSE (e.rmsReadoutPressed);

    // The click lands on the rectangle's top-left corner, so the hit test has to count that corner
    // as inside.
    e.bandLabelsToggleBounds = { 650, 300, 20, 20 };
    const bool bandLabels = e.bandLabelsShown;
    click (650.0f, 300.0f);
    EXPECT_NE (e.bandLabelsShown, bandLabels);
    // The fade direction follows the new state: it fades in when the labels are now shown.
    EXPECT_EQ (e.bandLabelsFadeIn, e.bandLabelsShown);
    EXPECT_TRUE (e.bandLabelsFading);

    e.sidePanelVisible = true;
    const auto colourOne = e.colourOneButton.getBounds();
    // The point 12 px right of the colour-one button, level with its top, is taken as the
    // tracking-band button.
    click ((float) colourOne.getRight() + 12.0f, (float) colourOne.getY());
    EXPECT_TRUE (e.trackingBandLocked);

    e.bandLabelBounds = { { 500.0f, 200.0f, 30.0f, 10.0f } };
    click (510.0f, 205.0f);
    EXPECT_TRUE (e.noteModeSwitchFading);
}

TEST_F (InteractionTest, PinAndLabelColumnsSplitAtEightyPixels)
{
    auto& e = openEditor();
    ASSERT_TRUE ((bool) parameter ("frequencyLabels"));

    // At x 80 the click is still in the label column: it turns the labels off, sets a zero alpha
    // target and starts the fade, and it does not pin.
    click (80.0f, 200.0f);
    EXPECT_FALSE ((bool) parameter ("frequencyLabels"));
    EXPECT_FALSE (e.frequencyLabelsShown);
    EXPECT_EQ (e.frequencyLabelsAlphaTarget, 0.0f);
    EXPECT_EQ ((double) parameter ("targetFrequencyLabelsAlpha"), 0.0);
    EXPECT_TRUE (e.frequencyLabelsFading);
    EXPECT_FALSE (e.readoutPinned);

    e.frozen = true;
    // At x 81 the click pins the readout, and the freeze is remembered with the pin.
    click (81.0f, 200.0f);
    EXPECT_TRUE (e.readoutPinned);
    EXPECT_TRUE (e.pinnedWhileFrozen);
    EXPECT_FALSE ((bool) parameter ("frequencyLabels"));

    e.frozen = false;
    // Unfrozen, the same click clears the pin and the frozen mark together.
    click (81.0f, 200.0f);
    EXPECT_FALSE (e.readoutPinned);
    EXPECT_FALSE (e.pinnedWhileFrozen);
}

TEST_F (InteractionTest, LcrStripAboveAFourHundredFiftyPixelDisplay)
{
    // With this height state the display above the bottom bar is 450 px tall, as the assertion
    // checks.
    setParameter ("guiHeightState", 540);
    auto& e = openEditor();
    ASSERT_EQ (e.getHeight() - e.bottomBarHeight, 450);

    // Inside the frequency label column too: both toggle.
    click (40.0f, 435.0f);
    EXPECT_TRUE ((bool) parameter ("lcrLabels"));
    EXPECT_TRUE (e.lcrLabelsFading);
    EXPECT_FALSE ((bool) parameter ("frequencyLabels"));

    // Row 445 is outside the strip, so lcrLabels stays on; row 444 is inside and turns it off
    // again.
    click (300.0f, 445.0f);
    EXPECT_TRUE ((bool) parameter ("lcrLabels"));
    click (300.0f, 444.0f);
    EXPECT_FALSE ((bool) parameter ("lcrLabels"));
}

TEST_F (InteractionTest, DoubleClickTogglesThePinTwiceThenClearsIt)
{
    auto& e = openEditor();
    const juce::Point<float> at { 300.0f, 300.0f };

    // The framework delivers both presses and releases before the double click.
    e.mouseDown (mouseAt (at.x, at.y));
    EXPECT_TRUE (e.readoutPinned);
    e.mouseUp (mouseAt (at.x, at.y));
    // The second press of the pair toggles the pin back off before the double click arrives.
    e.mouseDown (mouseAt (at.x, at.y, at, 2));
    EXPECT_FALSE (e.readoutPinned);
    e.mouseUp (mouseAt (at.x, at.y, at, 2));
    e.readoutPinned = true; // however it stands, the double click clears it
    e.mouseDoubleClick (mouseAt (at.x, at.y, at, 2));
    EXPECT_FALSE (e.readoutPinned);
    // A double click over the spectrum toggles only gridLines.
    EXPECT_TRUE ((bool) parameter ("gridLines"));
    EXPECT_FALSE ((bool) parameter ("oscGridLines"));

    // Lower down, over the oscilloscope, only oscGridLines changes, and gridLines keeps the value
    // the first double click gave it.
    e.mouseDoubleClick (mouseAt (300.0f, 550.0f));
    EXPECT_TRUE ((bool) parameter ("oscGridLines"));
    EXPECT_TRUE ((bool) parameter ("gridLines"));
}

TEST_F (InteractionTest, FullscreenViewLabelsAndGrid)
{
    auto& e = openEditor();
    // A zero top bar is the fullscreen view, the same state that the logo case below reads.
    e.topBarHeight = 0;

    click (40.0f, 580.0f); // over the oscilloscope
    EXPECT_FALSE ((bool) parameter ("frequencyLabels"));

    // Even near the bottom edge in fullscreen, a double click toggles the spectrum grid and not
    // the oscilloscope's.
    e.mouseDoubleClick (mouseAt (10.0f, 590.0f));
    EXPECT_TRUE ((bool) parameter ("gridLines"));
    EXPECT_FALSE ((bool) parameter ("oscGridLines"));
}

TEST_F (InteractionTest, MovesFadeTheReadoutsAndHoverTheLegend)
{
    auto& e = openEditor();

    // Alphas this small are expected to snap straight to zero instead of fading out.
    e.readoutAlpha = 0.005f;
    e.secondaryReadoutAlpha = 0.005f;
    e.mouseMove (mouseAt (300.0f, 50.0f)); // into the top bar
    EXPECT_EQ (e.readoutAlphaTarget, 0.0f);
    EXPECT_EQ (e.readoutAlpha, 0.0f);
    EXPECT_TRUE (e.readoutFadeActive);

    e.mouseMove (mouseAt (300.0f, 300.0f));
    EXPECT_EQ (e.readoutAlphaTarget, 1.0f);
    EXPECT_EQ (e.secondaryReadoutAlphaTarget, 1.0f);

    // Once the side panel was toggled, every move shows the readout labels again.
    e.readoutsReshowAfterSidePanelToggle = true;
    e.levelReadoutLabel.setVisible (false);
    e.mouseMove (mouseAt (300.0f, 300.0f));
    EXPECT_TRUE (e.levelReadoutLabel.isVisible());

    // With the meter span starting at x 200, the point x 300 sits over it: row 40 hovers the level
    // readout and row 70 does not.
    e.meterSpanStartX = 200.0f;
    e.mouseMove (mouseAt (300.0f, 40.0f));
    EXPECT_TRUE (e.rmsReadoutHovered);
    e.mouseMove (mouseAt (300.0f, 70.0f));
    EXPECT_FALSE (e.rmsReadoutHovered);

    e.sidePanelVisible = true;
    // With the side panel open, x 635 is over the legend, and a non-zero hover start time is
    // recorded.
    e.mouseMove (mouseAt (635.0f, 300.0f));
    EXPECT_TRUE (e.legendHovered);
    EXPECT_NE (e.legendHoverStartMs, 0);
    e.mouseMove (mouseAt (300.0f, 300.0f));
    EXPECT_FALSE (e.legendHovered);
    // Leaving the legend resets the start time to 0, so the next hover starts timing afresh.
    EXPECT_EQ (e.legendHoverStartMs, 0);

    // Exit and enter drive both the readout alpha target and the hover colour target.
    e.mouseExit (mouseAt (-5.0f, 300.0f));
    EXPECT_EQ (e.readoutAlphaTarget, 0.0f);
    EXPECT_EQ (e.hoverColourTarget, juce::Colours::transparentBlack);
    e.mouseEnter (mouseAt (5.0f, 300.0f));
    EXPECT_EQ (e.readoutAlphaTarget, 1.0f);
    EXPECT_EQ (e.hoverColourTarget, juce::Colours::lightgrey);
}

TEST_F (InteractionTest, APressClosesTheColourPicker)
{
    auto& e = openEditor();
    // The picker is opened through the button handler, so a plain press anywhere must be what
    // closes it.
    e.buttonClicked (&e.colourOneButton);
    ASSERT_TRUE (e.colourPickerOpen);

    click (300.0f, 300.0f);
    EXPECT_FALSE (e.colourPickerOpen);
}

// A person's click lasts 20 to 120 ms, many timer ticks, each with its analysis pass: every
// press must outlive those passes and act on its release.
TEST_F (InteractionTest, APressHeldAcrossPassesActsOnRelease)
{
    using Editor = MORVANEAudioProcessorEditor;

    struct Case
    {
        const char* area;
        // The case's pressed flag is reached through a member pointer, so one loop checks each
        // area's own flag.
        bool Editor::* pressed;
        // It may change the editor's fields to place its target before returning the point.
        std::function<juce::Point<float> (Editor&)> placeTarget; // returns where to press
        std::function<bool (Editor&)> state;                       // what the release changes
    };

    const Case cases[] = {
        { "logo", &Editor::fullscreenHotspotPressed, [] (Editor&) { return juce::Point<float> { 44.0f, 42.0f }; },
          [] (Editor& e) { return e.topBarHeight == 0; } },
        { "mini-spectrum", &Editor::miniSpectrumPressed,
          [] (Editor& e) { return juce::Point<float> { e.miniSpectrumX + 5.0f, e.miniSpectrumY + 5.0f }; },
          [] (Editor& e) { return e.miniSpectrumActive; } },
        { "headphone indicator", &Editor::headphoneTogglePressed,
          [] (Editor&) { return juce::Point<float> { 700.0f, 45.0f }; },
          [] (Editor& e) { return e.audioProcessor.headphoneMode.load(); } },
        { "level text", &Editor::rmsReadoutPressed,
          [] (Editor& e)
          {
              e.levelTextBounds[1] = { 300.0f, 60.0f, 20.0f, 10.0f };
              return juce::Point<float> { 305.0f, 65.0f };
          },
          [] (Editor& e) { return e.rmsReadoutToggleRequested; } },
        { "tracking-band button", &Editor::trackingBandButtonPressed,
          [] (Editor& e)
          {
              e.sidePanelVisible = true;
              const auto button = e.colourOneButton.getBounds();
              return juce::Point<float> { (float) button.getRight() + 12.0f, (float) button.getY() };
          },
          [] (Editor& e) { return e.trackingBandLocked; } },
        { "band label", &Editor::bandLabelPressed,
          [] (Editor& e)
          {
              e.sidePanelVisible = true;
              e.bandLabelBounds = { { 500.0f, 200.0f, 30.0f, 10.0f } };
              return juce::Point<float> { 510.0f, 205.0f };
          },
          [] (Editor& e) { return e.noteModeSwitchFading; } },
        { "band-labels toggle", &Editor::bandLabelsTogglePressed,
          [] (Editor& e)
          {
              e.bandLabelsToggleBounds = { 650, 300, 20, 20 };
              return juce::Point<float> { 650.0f, 300.0f };
          },
          [] (Editor& e) { return e.bandLabelsShown; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area);
        // A fresh plug-in too: the fullscreen case leaves its view in the parameters.
        editor.reset();
        processor = std::make_unique<MORVANEAudioProcessor>();
        auto& e = openEditor();
        tick(); // the first pass's once-only set-up is behind us
        const auto at = c.placeTarget (e);
        // The state is read after placeTarget, because the set-up may itself change fields that
        // the state reads.
        const bool before = c.state (e);

        e.mouseDown (mouseAt (at.x, at.y));
        tick (15); // 120 ms of the 8 ms timer

        // After 15 ticks the flag must still be set, and the action must not yet have run.
        EXPECT_TRUE (e.*c.pressed) << "still held";
        EXPECT_EQ (c.state (e), before) << "nothing happens before the release";

        e.mouseUp (mouseAt (at.x, at.y));
        // One tick after the release lets the analysis pass carry out requests that it serves,
        // such as the fullscreen switch.
        tick();

        EXPECT_NE (c.state (e), before);
        EXPECT_FALSE (e.*c.pressed);
    }
}
