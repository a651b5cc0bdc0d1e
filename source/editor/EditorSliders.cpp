/*
 * Turns slider movements into the editor's working values, right-justified value labels and stored
 * parameters, and drives the colour picker. sliderValueChanged sets Shift-dependent step sizes,
 * stores the brightness and dynamic range values, and routes the picker sliders. sliderCallback
 * updates working values and labels only when a slider's value has really changed. For
 * whole-number sliders that means a change of the truncated integer. The hue bar and the shade
 * sliders snap their values, fill the RGB byte mirrors and RGB parameters of the selected colour
 * button, and rebuild the gradient images.
 */
#include "PluginEditor.h"

#include <iostream>

// Every slider reports to the listener first (step sizes, the values that persist, the colour
// picker) and then to its own callback (working values and value texts).

namespace
{
// Range and steps for one slider: interval is the normal step and shiftInterval the step while
// Shift is held.
struct SliderStep
{
    double minimum, maximum, interval, shiftInterval;
};
} // namespace

// Re-applies the slider's range with the step for the current Shift state, and leaves a slider
// missing from the table untouched. For example, inputGainSlider steps by 1 dB normally and by 3
// dB with Shift.
void MORVANEAudioProcessorEditor::applySliderStep (juce::Slider& slider, bool shift)
{
    const std::pair<juce::Slider*, SliderStep> steps[] = {
        { &numColumnsSlider, { 5.0, 49.0, 2.0, 2.0 } },
        { &numRowsSlider, { 10.0, 90.0, 10.0, 10.0 } },
        { &alphaDecaySlider, { 0.0, 1.0, 0.05, 0.05 } },
        { &oscWindowSlider, { 512.0, 8192.0, 512.0, 512.0 } },
        { &leftAmpOscSlider, { -48.0, 48.0, 1.0, 1.0 } },
        { &stereoAmpOscSlider, { -48.0, 48.0, 1.0, 1.0 } },
        { &rightAmpOscSlider, { -48.0, 48.0, 1.0, 1.0 } },
        { &inputGainSlider, { -48.0, 48.0, 1.0, 3.0 } },
        { &slopeWeightSlider, { 3.0, 6.0, 0.1, 0.5 } },
        { &brightnessFloorSlider, { 0.0, 1.0, 0.01, 0.05 } },
        { &dynamicRangeSlider, { -16.0, -1.0, 0.125, 0.5 } },
    };

    for (const auto& [candidate, step] : steps)
        if (candidate == &slider)
            slider.setRange (step.minimum, step.maximum, shift ? step.shiftInterval : step.interval);
}

void MORVANEAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // Shift is read on each change, so the step size follows the key from the next movement on.
    const bool shift = shiftHeld();

    // Brightness floor: the gradient images are rebuilt at once, and the slider position and the
    // value, the same number here, are both stored.
    if (slider == &brightnessFloorSlider)
    {
        brightnessFloorValue = (float) slider->getValue();
        rebuildGradientImages();
        applySliderStep (*slider, shift);
        writeParameter ("brightnessFloorSliderValue", slider->getValue());
        writeParameter ("brightnessFloor", slider->getValue());
    }
    else if (slider == &dynamicRangeSlider)
    {
        // The slider position maps to a linear range, and its dB equivalent is truncated toward
        // zero (-12.7 becomes -12). Position, linear value and dB are all stored, and
        // resyncAfterStateRestore reads all three back.
        dynamicRangeValue = interaction::dynamicRangeForPosition (slider->getValue());
        dynamicRangeDbValue = std::trunc (interaction::dynamicRangeDbFor (dynamicRangeValue));
        rebuildGradientImages();
        applySliderStep (*slider, shift);
        writeParameter ("dynamicRangeSliderValue", slider->getValue());
        writeParameter ("dynamicRange", (double) dynamicRangeValue);
        writeParameter ("dynamicRangeDB", (double) dynamicRangeDbValue);
    }
    else if (slider == &colourShadeSliderLeft || slider == &colourShadeSliderRight)
    {
        // The picker sliders skip applySliderStep; their values are snapped in their own handlers.
        shadeSliderMoved (*slider);
    }
    else if (slider == &colourBarSlider)
    {
        hueBarMoved();
    }
    else if (slider != nullptr)
    {
        // Every other slider only gets its step size here; its value is handled in sliderCallback.
        applySliderStep (*slider, shift);
    }
}

void MORVANEAudioProcessorEditor::showSliderLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);

    // Right justification is enforced on each update, but set only when the label is not already
    // right-centred.
    if (label.getJustificationType() != juce::Justification (juce::Justification::centredRight))
        label.setJustificationType (juce::Justification::centredRight);
}

void MORVANEAudioProcessorEditor::sliderCallback (juce::Slider& slider)
{
    const auto v = slider.getValue();

    // Whole-number sliders act once per whole value, truncated toward zero.
    struct WholeSlider
    {
        juce::Slider* slider;
        int* lastValue;
        juce::Label* label;
        int* workingValue;
        const char* unit;
    };

    // Each entry names the last whole value acted on, the label, and, where the editor keeps one,
    // the working value to write. The dB sliders have none here.
    const WholeSlider wholeSliders[] = {
        { &leftAmpOscSlider, &leftAmpOscLastDb, &leftAmpOscLabel, nullptr, "dB" },
        { &rightAmpOscSlider, &rightAmpOscLastDb, &rightAmpOscLabel, nullptr, "dB" },
        { &stereoAmpOscSlider, &stereoAmpOscLastDb, &stereoAmpOscLabel, nullptr, "dB" },
        { &inputGainSlider, &inputGainLastDb, &inputGainLabel, nullptr, "dB" },
        { &oscWindowSlider, &oscWindowLastValue, &oscWindowLabel, &oscWindowValue, "" },
        { &numColumnsSlider, &numColumnsLastValue, &numColumnsLabel, &numColumnsValue, "" },
        { &numRowsSlider, &numRowsLastValue, &numRowsLabel, &numRowsValue, "" },
    };

    for (const auto& whole : wholeSliders)
    {
        if (whole.slider != &slider)
            continue;

        // The int cast truncates toward zero, so -2.7 and -2.2 both give -2 and the label does not
        // change between them.
        const auto n = (int) v;

        if (n == *whole.lastValue)
            return;

        *whole.lastValue = n;

        if (whole.workingValue != nullptr)
            *whole.workingValue = n;

        showSliderLabel (*whole.label, juce::String (n) + whole.unit);
        // The slider matched an entry, so the float sliders below are not checked.
        return;
    }

    const auto f = (float) v;
    // acts stores the new value and reports whether it differed. The exact float comparison makes
    // any movement count.
    auto acts = [f] (float& lastValue)
    {
        if (f == lastValue)
            return false;

        lastValue = f;
        return true;
    };

    if (&slider == &alphaDecaySlider && acts (alphaDecayLastValue))
    {
        // log10(9f + 1) maps the 0..1 slider onto 0..1 along a log curve: 0 gives 0, 1 gives
        // log10(10) = 1, and 0.5 gives log10(5.5) ≈ 0.74.
        cellDecayFactor = std::log10 (9.0f * f + 1.0f);
        showSliderLabel (alphaDecayLabel, juce::String (f));
    }
    else if (&slider == &slopeWeightSlider && acts (slopeWeightLastValue))
    {
        slopeWeightValue = f;
        // The label shows one decimal, for example 4.5dB.
        showSliderLabel (slopeWeightLabel, juce::String (slopeWeightValue, 1) + "dB");
    }
    else if (&slider == &brightnessFloorSlider && acts (brightnessFloorLastValue))
    {
        brightnessFloorValue = f;
        writeParameter ("brightnessFloorSliderValue", v);
        writeParameter ("brightnessFloor", v);
        showSliderLabel (brightnessFloorLabel, juce::String (brightnessFloorValue, 2));
    }
    else if (&slider == &dynamicRangeSlider && acts (dynamicRangeLastValue))
    {
        // The label uses the dB value truncated by the int cast, so -12.7 shows as -12dB.
        dynamicRangeValue = interaction::dynamicRangeForPosition (v);
        const auto d = interaction::dynamicRangeDbFor (dynamicRangeValue);
        writeParameter ("dynamicRangeSliderValue", v);
        writeParameter ("dynamicRange", (double) dynamicRangeValue);
        writeParameter ("dynamicRangeDB", (double) d);
        showSliderLabel (dynamicRangeLabel, juce::String ((int) d) + "dB");
    }
}

//==============================================================================
// Colour picker: the hue bar sets a colour button's hue, the two shade sliders (always at the
// same value) darken or lighten it into the display colour.

void MORVANEAudioProcessorEditor::snapPickerSlider (juce::Slider& slider)
{
    // The snap uses the range, the Shift state and the slider's pixel height. The snapped value is
    // set with an asynchronous notification, so listeners hear of it later on the message thread
    // rather than inside this call.
    const auto snapped = interaction::snapPickerValue (slider.getValue(), slider.getMinimum(), slider.getMaximum(),
                                                       shiftHeld(), slider.getHeight());
    slider.setValue (snapped, juce::sendNotificationAsync);
}

void MORVANEAudioProcessorEditor::writeRgb (std::vector<juce::uint8>& rgb, juce::Colour colour, const char* r,
                                            const char* g, const char* b)
{
    // The mirror is replaced with exactly three bytes, which opaqueColour needs to show anything
    // but black. Each channel is then written as an int parameter.
    rgb = { colour.getRed(), colour.getGreen(), colour.getBlue() };
    writeParameter (r, (int) colour.getRed());
    writeParameter (g, (int) colour.getGreen());
    writeParameter (b, (int) colour.getBlue());
}

void MORVANEAudioProcessorEditor::shadeSliderMoved (juce::Slider& moved)
{
    snapPickerSlider (moved);
    // The other shade slider takes the same value so both always read alike. From here on the left
    // one is used as the shade.
    auto& other = &moved == &colourShadeSliderLeft ? colourShadeSliderRight : colourShadeSliderLeft;
    other.setValue (moved.getValue(), juce::sendNotificationAsync);

    const auto shade = colourShadeSliderLeft.getValue();

    // The hue is taken from the stored hue-bar position of the selected colour, so each colour
    // keeps its own hue. The button mirror gets the pure hue and the display mirror the shaded
    // one.
    if (selectedColourButton == &colourOneButton)
    {
        const auto hue = interaction::hueAt ((float) readDouble ("lastSliderPositionColorOne"));
        writeRgb (buttonColourOneRgb, hue, "c1ButtonColor_r", "c1ButtonColor_g", "c1ButtonColor_b");
        writeRgb (colourOneRgb, interaction::shadeAt (hue, (float) shade), "c1_r", "c1_g", "c1_b");
        writeParameter ("lastBRGBWSliderPositionColorOne", shade);
    }
    else if (selectedColourButton == &colourTwoButton)
    {
        const auto hue = interaction::hueAt ((float) readDouble ("lastSliderPositionColorTwo"));
        writeRgb (buttonColourTwoRgb, hue, "c2ButtonColor_r", "c2ButtonColor_g", "c2ButtonColor_b");
        writeRgb (colourTwoRgb, interaction::shadeAt (hue, (float) shade), "c2_r", "c2_g", "c2_b");
        writeParameter ("lastBRGBWSliderPositionColorTwo", shade);
    }

    // Only a ShapeButton selection is recoloured. With no selection the cast yields null, and only
    // the gradients are rebuilt.
    if (auto* button = dynamic_cast<juce::ShapeButton*> (selectedColourButton))
    {
        const auto& rgb = button == &colourOneButton ? buttonColourOneRgb : buttonColourTwoRgb;
        const juce::Colour colour (rgb[0], rgb[1], rgb[2]);
        button->setColours (colour, colour, colour);
        repaint();
    }

    rebuildGradientImages();
}

void MORVANEAudioProcessorEditor::hueBarMoved()
{
    snapPickerSlider (colourBarSlider);
    const auto h = (float) colourBarSlider.getValue();
    // With neither colour button selected the bar still snaps and the gradients rebuild, but
    // nothing is stored.
    const bool one = selectedColourButton == &colourOneButton;
    const bool two = selectedColourButton == &colourTwoButton;

    if (one || two)
        writeParameter (one ? "lastSliderPositionColorOne" : "lastSliderPositionColorTwo", (double) h);

    const auto hue = interaction::hueAt (h);
    std::cout << "R: " << (int) hue.getRed() << ", G: " << (int) hue.getGreen() << ", B: " << (int) hue.getBlue()
              << std::endl;

    // The left shade slider is read; shadeSliderMoved keeps it equal to the right one.
    const auto shade = (float) colourShadeSliderLeft.getValue();

    if (one)
    {
        writeRgb (buttonColourOneRgb, hue, "c1ButtonColor_r", "c1ButtonColor_g", "c1ButtonColor_b");
        writeRgb (colourOneRgb, interaction::shadeAt (hue, shade), "c1_r", "c1_g", "c1_b");
        colourOneButton.setColours (hue, hue, hue);
        repaint();
    }
    else if (two)
    {
        writeRgb (buttonColourTwoRgb, hue, "c2ButtonColor_r", "c2ButtonColor_g", "c2ButtonColor_b");
        writeRgb (colourTwoRgb, interaction::shadeAt (hue, shade), "c2_r", "c2_g", "c2_b");
        colourTwoButton.setColours (hue, hue, hue);
        repaint();
    }

    rebuildGradientImages();
}
