/*
 * Builds the editor's controls once. It makes the vector shapes for the icon buttons, styles and
 * places every button, slider, label and number box, and seeds the editor's cached values from
 * stored parameters. buildControls works group by group: add and show the control, style it, give
 * it bounds through its layout method, then attach listeners. Parameter-bound sliders get their
 * SliderAttachment last, so the parameter has the final say on their value. Unbound sliders
 * restore a stored position and then recompute the values derived from it. buildValueBoxes and
 * readColourMirrors fill the number boxes and colour caches that the rest of the editor reads.
 */
#include "PluginEditor.h"

#include <cmath>

namespace
{
// Alpha 0 hides the RGB part entirely, so buttons given this background show only what the
// LookAndFeel draws for their text.
const juce::Colour transparent (juce::Colour (40, 40, 40).withAlpha ((juce::uint8) 0));
using editormath::lightGrey;

// An equilateral triangle of side 18 centred in a w x h box, turned by the given angle.
juce::Path makeArrowPath (float w, float h, float angle)
{
    const auto cx = w / 2.0f, cy = h / 2.0f;
    // s is half the height of an equilateral triangle of side 18: sqrt(3) * 18 / 2 / 2 ≈ 7.79.
    // Putting the apex at cy - s and the base at cy + s centres the triangle's bounding box
    // vertically in the w x h box.
    const auto s = std::sqrt (3.0f) * 18.0f / 4.0f;

    juce::Path triangle;
    triangle.startNewSubPath (cx, cy - s);
    triangle.lineTo (cx - 9.0f, cy + s);
    triangle.lineTo (cx + 9.0f, cy + s);
    triangle.closeSubPath();
    // The rotation is about the box centre, so the shape stays centred for any angle. The corners
    // are rounded after rotating, with radius 4.
    triangle.applyTransform (juce::AffineTransform::rotation (angle, cx, cy));
    return triangle.createPathWithRoundedCorners (4.0f);
}

juce::Path makeCrossPath()
{
    juce::Path cross;

    // Each bar is a 4 x 18 rounded rectangle turned by ±45° about its own centre (2, 9). The two
    // bars cross at that point and form an X.
    for (auto angle : { juce::MathConstants<float>::pi / 4.0f, -juce::MathConstants<float>::pi / 4.0f })
    {
        juce::Path bar;
        bar.addRoundedRectangle (0.0f, 0.0f, 4.0f, 18.0f, 2.0f);
        bar.applyTransform (juce::AffineTransform::rotation (angle, 2.0f, 9.0f));
        cross.addPath (bar);
    }

    return cross;
}

juce::Path makeGearPath (float centreX, float centreY)
{
    juce::Path gear;
    // Converts polar coordinates around the given centre to a point. Angles are in radians,
    // measured from the positive x axis.
    auto pointAt = [centreX, centreY] (float radius, float angle)
    {
        return juce::Point<float> (centreX + radius * std::cos (angle), centreY + radius * std::sin (angle));
    };

    // Six teeth, 60° apart and offset by 30°. For i = 0, a = pi/6 ≈ 0.524, so the outer corners
    // sit at 0.274 and 0.774 rad. Each tooth is a trapezoid from radius 7 to 11 that widens
    // outward (±0.15 rad inside, ±0.25 outside). The gear consists only of these six teeth, with
    // no hub.
    for (int i = 0; i < 6; ++i)
    {
        const auto a = (float) i * juce::MathConstants<float>::pi / 3.0f + juce::MathConstants<float>::pi / 6.0f;
        juce::Path tooth;
        tooth.startNewSubPath (pointAt (11.0f, a - 0.25f));
        tooth.lineTo (pointAt (7.0f, a - 0.15f));
        tooth.lineTo (pointAt (7.0f, a + 0.15f));
        tooth.lineTo (pointAt (11.0f, a + 0.25f));
        tooth.closeSubPath();
        gear.addPath (tooth);
    }

    return gear;
}

juce::Path makeRoundedSquarePath()
{
    juce::Path square;
    // A 14 x 14 square with corner radius 4, centred on the origin.
    square.addRoundedRectangle (-7.0f, -7.0f, 14.0f, 14.0f, 4.0f);
    return square;
}
} // namespace

// Member wrapper around the file-local arrow builder, so other editor code (updateLabelArrowShape)
// can rebuild the arrow at a new angle.
juce::Path MORVANEAudioProcessorEditor::makeLabelArrowPath (float width, float height, float angle)
{
    return makeArrowPath (width, height, angle);
}

//==============================================================================
void MORVANEAudioProcessorEditor::installSliderCallback (juce::Slider& slider)
{
    // Captures the slider's address so the shared sliderCallback learns which slider moved.
    // Assigning onValueChange replaces any handler set earlier.
    slider.onValueChange = [this, s = &slider] { sliderCallback (*s); };
}

void MORVANEAudioProcessorEditor::buildControls()
{
    addAndMakeVisible (monoModeButton);
    monoModeButton.setColour (juce::TextButton::buttonColourId, transparent);
    // Copies the stored mono flag into the processor's atomic before any caption is built. Relaxed
    // ordering only guarantees the store itself is atomic.
    audioProcessor.monoActive.store (readBool ("monoButton"), std::memory_order_relaxed);
    updateMonoAndLoadCaptions();
    monoModeButton.addListener (this);
    monoModeButton.setLookAndFeel (this);

    addAndMakeVisible (loadButton);
    loadButton.setColour (juce::TextButton::buttonColourId, transparent);
    loadButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    updateMonoAndLoadCaptions();
    loadButton.addListener (this);
    loadButton.setLookAndFeel (this);
    // Load and Save start hidden. layoutTopBar shows them only in the wide layout, with a top bar
    // and the settings open.
    loadButton.setVisible (false);

    addAndMakeVisible (saveButton);
    saveButton.setColour (juce::TextButton::buttonColourId, transparent);
    saveButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    updateFreezeAndSaveCaptions();
    saveButton.addListener (this);
    saveButton.setLookAndFeel (this);
    saveButton.setVisible (false);

    addAndMakeVisible (exitFullscreenButton);
    layoutExitFullscreenButton();
    exitFullscreenButton.setShape (makeCrossPath(), false, true, false);
    exitFullscreenButton.addListener (this);

    addAndMakeVisible (labelArrowButton);
    // The button must have bounds before its shape is built, because the arrow path is sized from
    // its current width and height. It starts at pi/6 until updateLabelArrowShape sets -halfPi or
    // pi.
    layoutLabelArrowButton();
    labelArrowButton.setShape (makeArrowPath ((float) labelArrowButton.getWidth(), (float) labelArrowButton.getHeight(),
                                              juce::MathConstants<float>::pi / 6.0f),
                               true, true, false);
    labelArrowButton.setColours (lightGrey, lightGrey, lightGrey);
    labelArrowButton.addListener (this);
    layoutLabelArrowButton();

    addAndMakeVisible (settingsGearButton);
    layoutSettingsGearButton();
    // The gear is centred 15 px in from the editor's right edge, using the width at the time of
    // building.
    settingsGearButton.setShape (makeGearPath ((float) getWidth() - 15.0f, 20.0f), false, true, false);
    settingsGearButton.addListener (this);

    // The value labels exist for their texts and bounds only; paint shows slider values.
    juce::Label* valueLabels[] = { &inputGainLabel, &slopeWeightLabel, &brightnessFloorLabel, &dynamicRangeLabel,
                                   &colourValueLabel, &numColumnsLabel, &numRowsLabel, &alphaDecayLabel,
                                   &oscWindowLabel, &leftAmpOscLabel, &stereoAmpOscLabel, &rightAmpOscLabel };
    // All twelve labels get both alpha 0 and hidden. The layout methods later move them to
    // labelSpot but keep them hidden.
    for (auto* label : valueLabels)
        label->setAlpha (0.0f);
    for (auto* label : valueLabels)
        label->setVisible (false);

    auto setUpPickerSlider = [this] (juce::Slider& slider)
    {
        addAndMakeVisible (slider);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 90, 0);
        // Interval 0 makes the picker sliders continuous over 0..1.
        slider.setRange (0.0, 1.0, 0.0);
    };

    setUpPickerSlider (colourBarSlider);
    // Called again at the end of the picker block, so the bar and both shade sliders get bounds.
    // Their visibility then follows sidePanelVisible && colourPickerOpen.
    layoutColourSliders();
    colourBarSlider.setLookAndFeel (this);
    colourBarSlider.addListener (this);

    colourValueLabel.setFont (labelFont);
    addAndMakeVisible (colourValueLabel);
    colourValueLabel.setJustificationType (juce::Justification::centredRight);

    for (auto* shade : { &colourShadeSliderLeft, &colourShadeSliderRight })
    {
        setUpPickerSlider (*shade);
        shade->setLookAndFeel (this);
        shade->addListener (this);
        // Double-clicking a shade slider returns it to the middle of its 0..1 range.
        shade->setDoubleClickReturnValue (true, 0.5);
    }

    layoutColourSliders();

    // Sliders bound to a parameter: the attachment comes last, once the slider has its range,
    // value and callback, and from then on the parameter decides the value.
    auto setUpBoundSlider = [this] (juce::Slider& slider, juce::Slider::SliderStyle style,
                                                double minimum, double maximum, double interval, double initial,
                                                juce::Label& label, const char* parameterID,
                                                std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                                std::function<void()> layout)
    {
        addAndMakeVisible (slider);
        slider.setSliderStyle (style);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 90, 0);
        slider.setRange (minimum, maximum, interval);
        // The notification is asynchronous, so it arrives from the message loop after the listener
        // and callback below are installed, not during setup.
        slider.setValue (initial, juce::sendNotificationAsync);
        slider.setDoubleClickReturnValue (true, initial);

        // Only some sliders pass a layout step. One layout method can place several sliders, so it
        // is passed with the last slider of its group.
        if (layout)
            layout();

        slider.setLookAndFeel (this);
        slider.addListener (this);
        label.setFont (labelFont);
        addAndMakeVisible (label);
        installSliderCallback (slider);
        // Once created, the attachment sets the slider from the parameter, and that replaces the
        // initial value set above.
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (audioProcessor.apvts,
                                                                                              parameterID, slider);
        // The attachment gives the slider its parameter's continuous range; the step sizes
        // apply from the first move on, not only after it.
        applySliderStep (slider, false);
    };

    const auto vertical = juce::Slider::LinearVertical;
    const auto horizontal = juce::Slider::LinearHorizontal;

    setUpBoundSlider (leftAmpOscSlider, vertical, -48.0, 48.0, 1.0, 0.0, leftAmpOscLabel, "leftAmpOsc",
                      leftAmpOscAttachment, {});
    setUpBoundSlider (rightAmpOscSlider, vertical, -48.0, 48.0, 1.0, 0.0, rightAmpOscLabel, "rightAmpOsc",
                      rightAmpOscAttachment, {});
    setUpBoundSlider (stereoAmpOscSlider, vertical, -48.0, 48.0, 1.0, 0.0, stereoAmpOscLabel, "stereoAmpOsc",
                      stereoAmpOscAttachment, [this] { layoutAmpOscControls(); });
    setUpBoundSlider (oscWindowSlider, horizontal, 512.0, 8192.0, 512.0, 8192.0, oscWindowLabel, "oscWindow",
                      oscWindowAttachment, [this] { layoutOscilloscopeControls(); });
    // Range 5..49 with step 2 allows only odd counts: 5, 7, … 49. The default is 27.
    setUpBoundSlider (numColumnsSlider, horizontal, 5.0, 49.0, 2.0, 27.0, numColumnsLabel, "numColumns",
                      numColumnsAttachment, {});
    setUpBoundSlider (numRowsSlider, horizontal, 10.0, 90.0, 10.0, 50.0, numRowsLabel, "numRows",
                      numRowsAttachment, {});
    setUpBoundSlider (alphaDecaySlider, horizontal, 0.0, 1.0, (double) 0.05f, 0.5, alphaDecayLabel, "alphaDecay",
                      alphaDecayAttachment, {});

    for (auto* button : { &miniSpectrumButton, &widthModeButton })
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, transparent);
        button->setColour (juce::TextButton::textColourOnId, transparent);
        // layoutMatrixControls places the three matrix sliders and both buttons together.
        // Repeating it on each pass gives the same bounds.
        layoutMatrixControls();
        button->addListener (this);
        button->setLookAndFeel (this);
    }

    for (auto* button : { &oscFilledInButton, &oscShadedButton, &oscNormalizedButton, &oscChannelSeparatedButton,
                          &oscPeakButton, &oscMidSideButton })
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, transparent);
        button->setColour (juce::TextButton::textColourOnId, transparent);
        layoutOscilloscopeControls();
        button->addListener (this);
        button->setLookAndFeel (this);
    }

    setUpBoundSlider (inputGainSlider, vertical, -48.0, 48.0, 1.0, 0.0, inputGainLabel, "inputGain",
                      inputGainAttachment, [this] { layoutInputGainControl(); });
    setUpBoundSlider (slopeWeightSlider, vertical, 3.0, 6.0, (double) 0.1f, 4.5, slopeWeightLabel, "slopeWeight",
                      slopeWeightAttachment, [this] { slopeWeightValue = 4.5f; layoutSlopeWeightControl(); });

    // The two sliders whose positions are stored separately from the values they produce.
    auto setUpUnboundSlider = [this] (juce::Slider& slider, double minimum, double maximum,
                                                  double interval, const char* positionID, double doubleClickValue,
                                                  juce::Label& label, std::function<void()> readMirrors,
                                                  std::function<void()> layout)
    {
        addAndMakeVisible (slider);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        slider.setRange (minimum, maximum, interval);
        // The position is restored without notification, and no listener or callback is attached
        // yet at this point. readMirrors then recomputes the cached values that depend on the
        // stored parameters.
        slider.setValue (readDouble (positionID), juce::dontSendNotification);
        readMirrors();
        slider.setDoubleClickReturnValue (true, doubleClickValue);
        layout();
        slider.setLookAndFeel (this);
        slider.addListener (this);
        label.setFont (labelFont);
        addAndMakeVisible (label);
        installSliderCallback (slider);
    };

    // The stored position and the brightness value live under separate IDs and are read
    // independently.
    setUpUnboundSlider (brightnessFloorSlider, 0.0, 1.0, 0.01, "brightnessFloorSliderValue", 0.5,
                        brightnessFloorLabel,
                        [this] { brightnessFloorValue = (float) readDouble ("brightnessFloor"); },
                        [this] { layoutBrightnessFloorControl(); });

    setUpUnboundSlider (dynamicRangeSlider, -16.0, -1.0, 0.5, "dynamicRangeSliderValue", -8.5, dynamicRangeLabel,
                        [this]
                        {
                            // The slider position is a base-2 exponent. With the default -8.5, the
                            // value is 2^-8.5 ≈ 0.00276 and 2 * value = 2^-7.5. Then 20 * log10
                            // gives ≈ -45.15, minus 6 gives ≈ -51.15, and trunc (toward zero)
                            // gives -51 dB.
                            dynamicRangeValue = std::pow (2.0f, (float) readDouble ("dynamicRangeSliderValue"));
                            dynamicRangeDbValue = std::trunc (20.0f * std::log10 (2.0f * dynamicRangeValue) - 6.0f);
                        },
                        [this] { layoutDynamicRangeControl(); });

    for (auto* button : { &widescreenButton, &resetButton })
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, transparent);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        // Sets both the widescreen and reset captions on each pass, since each caption depends on
        // both buttons' widths.
        updateWidescreenAndResetCaptions();
        button->addListener (this);
        button->setLookAndFeel (this);
    }

    resetButton.setVisible (false);

    const auto readoutFont = makeEditorFont (15.0f, true);

    for (auto* label : { &frequencyReadoutLabel, &levelReadoutLabel, &noteReadoutLabel })
    {
        addAndMakeVisible (*label);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        // The note readout reads left-aligned and the frequency and level readouts right-aligned.
        // All three start fully transparent.
        label->setJustificationType (label == &noteReadoutLabel ? juce::Justification::centredLeft
                                                                : juce::Justification::centredRight);
        label->setAlpha (0.0f);
        label->setFont (readoutFont);
    }

    addAndMakeVisible (colourOneButton);
    addAndMakeVisible (colourTwoButton);
    layoutColourButtons();
    colourOneButton.setShape (makeRoundedSquarePath(), true, true, false);
    colourTwoButton.setShape (makeRoundedSquarePath(), true, true, false);
    colourOneButton.addListener (this);
    colourTwoButton.addListener (this);

    // The RGB caches must be filled before applyButtonColours turns them into button colours.
    readColourMirrors();
    applyButtonColours();

    addAndMakeVisible (freezeButton);
    freezeButton.setColour (juce::TextButton::buttonColourId, transparent);
    freezeButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    freezeButton.addListener (this);
    freezeButton.setLookAndFeel (this);
    updateFreezeAndSaveCaptions();

    // The number boxes are built last.
    buildValueBoxes();
}

void MORVANEAudioProcessorEditor::buildValueBoxes()
{
    struct BoxSetUp
    {
        juce::TextEditor& box;
        const char* initialText;
        const char* parameterID;
        bool hidden;
    };

    // Each entry pairs a box with placeholder text, the integer parameter that replaces that text,
    // and whether the box starts hidden.
    const BoxSetUp boxes[] = { { minFreqTextBox, "20", "minFreq", false },
                               { maxFreqTextBox, "20480", "maxFreq", false },
                               { bufferSpeedTextBox, "50", "bufferSpeed", true },
                               { masterTuningTextBox, "440", "masterTuning", true },
                               { maxWidthTextBox, "12", "maxWidthPixel", true },
                               { latencySamplesTextBox, "16384", "latencySamples", true } };

    for (const auto& setUp : boxes)
    {
        auto& box = setUp.box;
        box.setLookAndFeel (this);
        addAndMakeVisible (box);
        box.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        box.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        box.setText (setUp.initialText, true);
        box.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        box.addListener (this);
        box.setJustification (juce::Justification::centredRight);
        box.setIndents (box.getLeftIndent(), 0);

        // The editor is its own LookAndFeel_V4. The qualified call sets the caret colour in the
        // LookAndFeel's colour table rather than on the component. Checking for one box makes it
        // run once.
        if (&box == &minFreqTextBox)
            juce::LookAndFeel_V4::setColour (juce::CaretComponent::caretColourId, juce::Colours::white);

        if (setUp.hidden)
            box.setVisible (false);

        const auto value = readInt (setUp.parameterID);
        // The stored parameter value overwrites the placeholder, and false means no text-change
        // message is sent.
        box.setText (juce::String (value), false);

        // Frequencies are cached as log10: for example, 20 → ≈1.301 and 20480 → ≈4.311. The other
        // boxes cache the raw integer, except latencySamples, which has no cache.
        if (&box == &minFreqTextBox)
            logMinFreq = std::log10 ((float) value);
        else if (&box == &maxFreqTextBox)
            logMaxFreq = std::log10 ((float) value);
        else if (&box == &bufferSpeedTextBox)
            bufferSpeedValue = value;
        else if (&box == &masterTuningTextBox)
            audioProcessor.masterTuningHz = value;
        else if (&box == &maxWidthTextBox)
            maxWidthPixelValue = value;
    }
}

void MORVANEAudioProcessorEditor::readColourMirrors()
{
    auto readRgb = [this] (const char* r, const char* g, const char* b)
    {
        // Each channel keeps only its low 8 bits, so for example 300 becomes 44. The vector holds
        // r, g, b in that order.
        return std::vector<juce::uint8> { (juce::uint8) (readInt (r) & 0xff), (juce::uint8) (readInt (g) & 0xff),
                                          (juce::uint8) (readInt (b) & 0xff) };
    };

    colourOneRgb = readRgb ("c1_r", "c1_g", "c1_b");
    colourTwoRgb = readRgb ("c2_r", "c2_g", "c2_b");
    buttonColourOneRgb = readRgb ("c1ButtonColor_r", "c1ButtonColor_g", "c1ButtonColor_b");
    buttonColourTwoRgb = readRgb ("c2ButtonColor_r", "c2ButtonColor_g", "c2ButtonColor_b");
}

void MORVANEAudioProcessorEditor::applyButtonColours()
{
    const auto one = editormath::opaqueColour (buttonColourOneRgb);
    const auto two = editormath::opaqueColour (buttonColourTwoRgb);
    // Normal, over and down share one colour, so these buttons do not change on hover or press.
    colourOneButton.setColours (one, one, one);
    colourTwoButton.setColours (two, two, two);
}
