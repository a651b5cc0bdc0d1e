/*
 * Tests on the editor's sliders through the interaction fixture. They check ranges and steps set
 * before any move, label and member updates from onValueChange, the dynamic range slider's first
 * move, and the colour picker's hue and shade sliders. Each test opens an editor, moves sliders
 * with or without notification, and reads back labels, editor members and processor parameters.
 */
#include "InteractionTestSupport.h"

#include <cmath>
#include <iostream>

TEST_F (InteractionTest, AttachedSlidersHaveTheirStepsBeforeTheFirstMove)
{
    auto& e = openEditor();

    struct Case
    {
        juce::Slider* slider;
        double minimum, maximum, interval;
    };

    // Steps must already be in place before any user move. numColumns runs from 5 in steps of 2,
    // so only odd counts are reachable.
    const Case cases[] = { { &e.numColumnsSlider, 5, 49, 2 },      { &e.numRowsSlider, 10, 90, 10 },
                           { &e.alphaDecaySlider, 0, 1, 0.05 },     { &e.oscWindowSlider, 512, 8192, 512 },
                           { &e.leftAmpOscSlider, -48, 48, 1 },     { &e.inputGainSlider, -48, 48, 1 },
                           { &e.slopeWeightSlider, 3, 6, 0.1 } };

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (c.slider->getMinimum(), c.minimum);
        EXPECT_DOUBLE_EQ (c.slider->getMaximum(), c.maximum);
        EXPECT_NEAR (c.slider->getInterval(), c.interval, 1e-9);
    }

    // A first move lands on the grid and inside the parameter's range (the attachment writes
    // the parameter itself; the tree follows later).
    e.numColumnsSlider.setValue (30.2, juce::sendNotificationSync);
    EXPECT_NEAR (processor->apvts.getRawParameterValue ("numColumns")->load(), 31.0f, 1e-3f);
    EXPECT_EQ (e.numColumnsValue, 31);
    EXPECT_EQ (e.numColumnsLabel.getText(), "31");
    // Values past the maximum clamp to 90.
    e.numRowsSlider.setValue (1000.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor->apvts.getRawParameterValue ("numRows")->load(), 90.0f, 1e-3f);

    // Shift makes some steps coarser.
    e.applySliderStep (e.inputGainSlider, true);
    EXPECT_DOUBLE_EQ (e.inputGainSlider.getInterval(), 3.0);
    e.applySliderStep (e.dynamicRangeSlider, true);
    EXPECT_DOUBLE_EQ (e.dynamicRangeSlider.getInterval(), 0.5);
    e.applySliderStep (e.dynamicRangeSlider, false);
    EXPECT_DOUBLE_EQ (e.dynamicRangeSlider.getInterval(), 0.125);
}

TEST_F (InteractionTest, SliderCallbacksActOncePerShownValue)
{
    auto& e = openEditor();

    // The callback alone (as the framework calls it after the listener).
    e.inputGainSlider.setValue (-12.5, juce::dontSendNotification);
    // Moving without notification and then calling the callback by hand tests the callback on its
    // own.
    e.inputGainSlider.onValueChange();
    EXPECT_EQ (e.inputGainLabel.getText(), "-12dB");
    EXPECT_EQ (e.inputGainLabel.getJustificationType().getFlags(), juce::Justification::centredRight);

    // Both -12.5 and -12.2 show as -12dB. The marker surviving shows the callback rewrites the
    // label only when the shown value changes.
    e.inputGainLabel.setText ("marker", juce::dontSendNotification);
    e.inputGainSlider.setValue (-12.2, juce::dontSendNotification);
    e.inputGainSlider.onValueChange();
    EXPECT_EQ (e.inputGainLabel.getText(), "marker");

    e.alphaDecaySlider.setValue (0.25, juce::sendNotificationSync);
    // For 0.25 the factor is log10(9 * 0.25 + 1) = log10(3.25), about 0.512.
    EXPECT_FLOAT_EQ (e.cellDecayFactor, std::log10 (9.0f * 0.25f + 1.0f));
    EXPECT_EQ (e.alphaDecayLabel.getText(), "0.25");

    e.slopeWeightSlider.setValue (5.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (e.slopeWeightValue, 5.0f);
    EXPECT_EQ (e.slopeWeightLabel.getText(), "5.0dB");

    e.brightnessFloorSlider.setValue (0.333, juce::sendNotificationSync);
    // 0.333 is stored as 0.33 in both the value and its slider-position parameter.
    EXPECT_NEAR ((double) parameter ("brightnessFloor"), 0.33, 1e-6);
    EXPECT_NEAR ((double) parameter ("brightnessFloorSliderValue"), 0.33, 1e-6);
    EXPECT_EQ (e.brightnessFloorLabel.getText(), "0.33");
}

TEST_F (InteractionTest, DynamicRangeFirstMoveToTheTopLeavesTheCallbackSilent)
{
    auto& e = openEditor();
    e.dynamicRangeLabel.setText ("marker", juce::dontSendNotification);

    // A first move to -1 leaves the label alone, yet the dB parameter becomes -6 and the member
    // becomes 0.5.
    e.dynamicRangeSlider.setValue (-1.0, juce::sendNotificationSync);
    EXPECT_EQ (e.dynamicRangeLabel.getText(), "marker");
    EXPECT_FLOAT_EQ ((float) (double) parameter ("dynamicRangeDB"), -6.0f);
    EXPECT_FLOAT_EQ (e.dynamicRangeValue, 0.5f);

    e.dynamicRangeSlider.setValue (-8.5, juce::sendNotificationSync);
    EXPECT_EQ (e.dynamicRangeLabel.getText(), "-51dB");
    EXPECT_FLOAT_EQ (e.dynamicRangeDbValue, -51.0f);
    // The label and dbValue show -51, while the dB parameter keeps the fraction and the slider
    // position is stored as the raw -8.5.
    EXPECT_NEAR ((double) parameter ("dynamicRangeDB"), -51.154, 1e-3); // the callback keeps the fraction
    EXPECT_NEAR ((double) parameter ("dynamicRange"), 0.0027621, 1e-6);
    EXPECT_DOUBLE_EQ ((double) parameter ("dynamicRangeSliderValue"), -8.5);
}

TEST_F (InteractionTest, ColourPickerSetsHueAndShade)
{
    auto& e = openEditor();
    // The picker tests are given fixed sizes for both shade sliders before their values change.
    e.colourShadeSliderLeft.setSize (20, 100);
    e.colourShadeSliderRight.setSize (20, 100);

    // No colour chosen yet: the hue bar only reports its colour.
    const auto colourOneRed = (int) parameter ("c1_r");
    {
        // The capture holds std::cout only inside this block, so its text covers just this move.
        CapturedStream out (std::cout);
        e.colourBarSlider.setValue (0.41, juce::sendNotificationSync);
        EXPECT_EQ (out.text(), "R: 0, G: 255, B: 255\n");
    }
    EXPECT_EQ ((int) parameter ("c1_r"), colourOneRed);

    // Clicking colour one selects it, so later hue moves write colour one's parameters.
    e.buttonClicked (&e.colourOneButton);
    {
        CapturedStream out (std::cout);
        e.colourBarSlider.setValue (0.59, juce::sendNotificationSync); // snaps to 0.6, green
        EXPECT_EQ (out.text(), "R: 0, G: 255, B: 0\n");
    }
    EXPECT_NEAR (e.colourBarSlider.getValue(), 0.6, 1e-9);
    EXPECT_NEAR ((double) parameter ("lastSliderPositionColorOne"), 0.6, 1e-6);
    EXPECT_EQ ((int) parameter ("c1ButtonColor_g"), 255);
    EXPECT_EQ ((int) parameter ("c1ButtonColor_r"), 0);

    // The shade sliders move together and lighten the display colour, not the button's.
    e.colourShadeSliderLeft.setValue (0.76, juce::sendNotificationSync); // snaps to 0.75
    // Pending messages are delivered before the right slider is checked, because it follows the
    // left one only after this.
    deliverPendingMessages();
    EXPECT_NEAR (e.colourShadeSliderRight.getValue(), 0.75, 1e-9);
    EXPECT_NEAR ((double) parameter ("lastBRGBWSliderPositionColorOne"), 0.75, 1e-6);
    // Shade 0.75 lightens the green display colour toward white, so red comes out near 128. The
    // button's own colour keeps red at 0.
    EXPECT_NEAR ((int) parameter ("c1_r"), 128, 1);
    EXPECT_EQ ((int) parameter ("c1_g"), 255);
    EXPECT_EQ (e.colourOneRgb[1], 255);
    EXPECT_EQ ((int) parameter ("c1ButtonColor_r"), 0);

    // The button shows the pure hue.
    e.colourOneButton.setBounds (0, 0, 20, 20);
    const auto picture = e.colourOneButton.createComponentSnapshot (e.colourOneButton.getLocalBounds());
    // The snapshot's alpha is ignored, so only the hue is compared.
    EXPECT_EQ (picture.getPixelAt (10, 10).withAlpha (1.0f), juce::Colour (0, 255, 0));
}
