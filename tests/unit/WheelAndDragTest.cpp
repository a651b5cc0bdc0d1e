#include "InteractionTestSupport.h"

#include <cmath>

TEST_F (InteractionTest, WheelZoomsTheAxisAndPublishesIt)
{
    auto& e = openEditor();
    e.frozen = true;
    e.readoutPinned = true;

    e.mouseWheelMove (mouseAt (300.0f, 300.0f), wheel (0.5f));
    EXPECT_GT (e.logMinFreq, std::log10 (20.0f));
    EXPECT_LT (e.logMaxFreq, std::log10 (20480.0f));
    EXPECT_FALSE (e.frozen);
    EXPECT_FALSE (e.readoutPinned);

    const auto minimum = std::pow (10.0f, e.logMinFreq);
    EXPECT_EQ (e.minFreqTextBox.getText(), juce::String (interaction::frequencyText (minimum)));
    EXPECT_EQ ((int) parameter ("minFreq"), (int) std::pow (10.0, (double) e.logMinFreq));
    EXPECT_EQ ((int) parameter ("maxFreq"), (int) std::pow (10.0, (double) e.logMaxFreq));
}

TEST_F (InteractionTest, WheelRefusalsAndTheTrackingBand)
{
    auto& e = openEditor();

    // No zoom-in below 30 Hz: the freeze stays, the pin is still cleared.
    e.logMinFreq = std::log10 (1000.0f);
    e.logMaxFreq = std::log10 (1020.0f);
    e.frozen = true;
    e.readoutPinned = true;
    e.mouseWheelMove (mouseAt (300.0f, 300.0f), wheel (1.0f));
    EXPECT_FLOAT_EQ (e.logMaxFreq, std::log10 (1020.0f));
    EXPECT_TRUE (e.frozen);
    EXPECT_FALSE (e.readoutPinned);

    // A display with no rows is not zoomed.
    e.logMinFreq = std::log10 (100.0f);
    e.logMaxFreq = std::log10 (10000.0f);
    e.displayImage = juce::Image();
    e.mouseWheelMove (mouseAt (300.0f, 300.0f), wheel (-1.0f));
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (100.0f));
    EXPECT_FLOAT_EQ (e.logMaxFreq, std::log10 (10000.0f));

    // With the band locked and tracking on, the wheel asks for a band resize instead.
    e.trackingBandLocked = true;
    e.mouseWheelMove (mouseAt (300.0f, 300.0f), wheel (-0.25f));
    EXPECT_TRUE (e.trackingBandWheelPending);
    EXPECT_FLOAT_EQ (e.trackingBandWheelDelta, -0.25f);
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (100.0f));

    // A horizontal wheel counts only with Shift.
    e.trackingBandLocked = false;
    e.displayImage = juce::Image (juce::Image::RGB, 714, 415, true);
    e.mouseWheelMove (mouseAt (300.0f, 300.0f), wheel (0.0f, 1.0f));
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (100.0f));
}

TEST_F (InteractionTest, WheelOverTheOscilloscopeReachesItsSliderOnlyWhenItTakesIt)
{
    auto& e = openEditor();
    e.sidePanelVisible = true; // the slider shows with the side panel
    e.layoutOscilloscopeControls();
    const auto before = e.oscWindowSlider.getValue();

    e.mouseWheelMove (mouseAt (300.0f, 550.0f), wheel (-1.0f));
    EXPECT_LT (e.oscWindowSlider.getValue(), before);

    // A disabled slider, or one with its wheel off, hands the wheel back to the editor, which
    // neither steps the window nor handles the event a second time.
    const auto now = e.oscWindowSlider.getValue();
    e.oscWindowSlider.setEnabled (false);
    e.mouseWheelMove (mouseAt (300.0f, 550.0f), wheel (1.0f));
    EXPECT_EQ (e.oscWindowSlider.getValue(), now);

    e.oscWindowSlider.setEnabled (true);
    e.oscWindowSlider.setScrollWheelEnabled (false);
    e.mouseWheelMove (mouseAt (300.0f, 550.0f), wheel (1.0f));
    EXPECT_EQ (e.oscWindowSlider.getValue(), now);
}

// The side panel only shows the window's slider: hidden, the whole strip steps the window as
// the strip left of the panel does while it shows. Over the panel the wheel is the panel's.
TEST_F (InteractionTest, WheelStepsTheOscilloscopeWindowWhetherOrNotTheSidePanelShows)
{
    auto& e = openEditor();
    const auto w = (float) e.getWidth(), s = (float) e.sidePanelWidth;
    const auto y = (float) (e.getHeight() - e.bottomBarHeight / 2);
    constexpr double start = 4096.0;

    struct Row
    {
        bool panelShown;
        float x;
        bool steps;
    };

    const Row rows[] = {
        { true, 0.0f, true },      { true, w - s - 1.0f, true }, { false, 0.0f, true },
        { false, w - s, true },    { false, w - 1.0f, true },     { true, w - s, false },
        { true, w - 1.0f, false },
    };

    // The slider ignores a wheel event with the time of the one before.
    auto when = juce::Time::getCurrentTime();
    auto wheelDownAt = [&] (float x)
    {
        when = when + juce::RelativeTime::milliseconds (1);
        e.mouseWheelMove (mouseAt (x, y, { x, y }, 1, when), wheel (-1.0f));
    };

    double stepped = 0.0;

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("panel " + juce::String (row.panelShown ? "shown" : "hidden") + ", x " + juce::String (row.x));
        e.sidePanelVisible = row.panelShown;
        e.layoutOscilloscopeControls();
        e.oscWindowSlider.setValue (start, juce::dontSendNotification);
        wheelDownAt (row.x);

        // The first row, left of the shown panel, is the step every other row is held to.
        if (&row == rows)
            stepped = e.oscWindowSlider.getValue();

        EXPECT_EQ (e.oscWindowSlider.getValue(), row.steps ? stepped : start);
    }

    EXPECT_LT (stepped, start);
}

TEST_F (InteractionTest, WheelStepsTheValueBoxes)
{
    auto& e = openEditor();

    e.maxWidthPixelValue = 5999;
    ASSERT_TRUE (e.stepValueBox (e.maxWidthTextBox, 0.5f, false));
    EXPECT_EQ (e.maxWidthPixelValue, 5999); // the typed entry brings 6000 back
    EXPECT_EQ (e.maxWidthTextBox.getText(), "5999");
    EXPECT_EQ ((int) parameter ("maxWidthPixel"), 5999);

    processor->requestedLatency = 16000;
    e.stepValueBox (e.latencySamplesTextBox, 1.0f, false);
    EXPECT_EQ (processor->requestedLatency.load(), 16384);
    EXPECT_EQ ((int) parameter ("latencySamples"), 16384);

    e.stepValueBox (e.masterTuningTextBox, 1.0f, false);
    EXPECT_EQ (processor->masterTuningHz, 442);
    EXPECT_EQ (e.masterTuningTextBox.getText(), "442");

    // At 100 a step up changes nothing and applies nothing.
    e.bufferSpeedValue = 100;
    e.frozen = true;
    e.stepValueBox (e.bufferSpeedTextBox, 1.0f, false);
    EXPECT_TRUE (e.frozen);
    e.bufferSpeedValue = 47;
    e.readoutHistoryResetRequested = false;
    e.stepValueBox (e.bufferSpeedTextBox, 1.0f, false);
    EXPECT_EQ (e.bufferSpeedValue, 50);
    EXPECT_EQ ((int) parameter ("bufferSpeed"), 50);
    EXPECT_TRUE (e.readoutHistoryResetRequested);
    EXPECT_FALSE (e.frozen);

    e.logMinFreq = std::log10 (1000.0f);
    e.logMaxFreq = std::log10 (1020.0f);
    EXPECT_FALSE (e.stepValueBox (e.minFreqTextBox, 1.0f, false));

    e.logMaxFreq = std::log10 (10000.0f);
    ASSERT_TRUE (e.stepValueBox (e.maxFreqTextBox, -1.0f, false));
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (1000.0f));
    EXPECT_NEAR (e.logMaxFreq, 4.0f - std::log10 (2.0f), 1e-5f);
    EXPECT_EQ (e.maxFreqTextBox.getText(), "5000");
}

TEST_F (InteractionTest, DragPansTheAxis)
{
    auto& e = openEditor();
    e.logMinFreq = std::log10 (100.0f);
    e.logMaxFreq = std::log10 (10000.0f);
    e.frozen = true;
    e.readoutPinned = true;

    const juce::Point<float> press { 300.0f, 300.0f };
    e.mouseDown (mouseAt (press.x, press.y));
    e.mouseDrag (mouseAt (300.0f, 320.0f, press));
    EXPECT_GT (e.logMinFreq, std::log10 (100.0f)); // dragged down: both ends rise
    EXPECT_GT (e.logMaxFreq, std::log10 (10000.0f));
    EXPECT_FALSE (e.readoutPinned);
    EXPECT_EQ (e.cursorY.load(), 320 - e.topBarHeight);
    EXPECT_FALSE (e.frozen);
    EXPECT_EQ ((int) parameter ("minFreq"), (int) std::pow (10.0, (double) e.logMinFreq));
    e.mouseUp (mouseAt (300.0f, 320.0f, press));

    // A drag that starts in the top bar neither pans nor unfreezes.
    const auto lo = e.logMinFreq;
    e.frozen = true;
    const juce::Point<float> inTopBar { 300.0f, 50.0f };
    e.mouseDown (mouseAt (inTopBar.x, inTopBar.y));
    e.mouseDrag (mouseAt (300.0f, 200.0f, inTopBar));
    EXPECT_EQ (e.logMinFreq, lo);
    EXPECT_TRUE (e.frozen);
}

TEST_F (InteractionTest, DragOnTheBottomEdgeResizesTheBarWithSnapping)
{
    auto& e = openEditor();
    ASSERT_EQ (e.getHeight(), 595);
    ASSERT_EQ (e.bottomBarHeight, 90);

    const juce::Point<float> press { 300.0f, 505.0f };
    e.mouseDown (mouseAt (press.x, press.y));
    e.mouseDrag (mouseAt (300.0f, 503.0f, press)); // 92 snaps to 90
    EXPECT_TRUE (e.bottomBarDragActive);
    EXPECT_EQ (e.bottomBarHeight, 90);
    e.mouseDrag (mouseAt (300.0f, 470.0f, press)); // 123 snaps to 126
    EXPECT_EQ (e.bottomBarHeight, 126);
    EXPECT_EQ ((int) parameter ("bottomBar"), 126);

    // Once started, every drag event resizes, wherever the pointer is, and never pans.
    const auto lo = e.logMinFreq;
    e.mouseDrag (mouseAt (300.0f, 300.0f, press));
    EXPECT_EQ (e.bottomBarHeight, 296);
    EXPECT_EQ (e.logMinFreq, lo);

    e.mouseUp (mouseAt (300.0f, 300.0f, press));
    EXPECT_FALSE (e.bottomBarDragActive);
}
