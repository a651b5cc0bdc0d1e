/*
 * Opens the editor on a processor whose parameters were set beforehand and checks what
 * construction does with them. It covers the window size, text boxes, mirrored fields, slider
 * attachments, overlay and level-text state, the latency request, captions, visibility,
 * look-and-feel and the timer. The last test runs audio blocks with timer ticks, queues an
 * asynchronous slider notification, paints, and then destroys the editor while that notification
 * is still pending.
 */
#include "EditorTestSupport.h"

#include <cmath>

TEST_F (EditorTest, OpensAtTheStoredSizeWithoutOverwritingIt)
{
    auto& e = openEditor();

    EXPECT_EQ (e.getWidth(), 714);
    EXPECT_EQ (e.getHeight(), 595);
    EXPECT_EQ ((int) parameter ("guiWidthState"), 714);
    EXPECT_EQ ((int) parameter ("guiHeightState"), 595);
    // Opening at the stored 714 by 595 leaves both size parameters as they were, and
    // skipNextSizeStore is clear afterwards.
    EXPECT_FALSE (e.skipNextSizeStore);

    setParameter ("guiWidthState", 1000);
    setParameter ("guiHeightState", 800);
    // Dropping the editor and opening a new one picks up the changed size parameters.
    editor.reset();
    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getWidth(), 1000);
    EXPECT_EQ (reopened.getHeight(), 800);
}

TEST_F (EditorTest, ValueBoxesShowTheirParametersNotTheirFixedTexts)
{
    auto& e = openEditor();

    // The boxes show their parameters' default values. Only the two frequency boxes are visible
    // until settings are opened.
    EXPECT_EQ (e.minFreqTextBox.getText(), "20");
    EXPECT_EQ (e.maxFreqTextBox.getText(), "20480");
    EXPECT_EQ (e.bufferSpeedTextBox.getText(), "50");
    EXPECT_EQ (e.masterTuningTextBox.getText(), "440");
    EXPECT_EQ (e.maxWidthTextBox.getText(), "8");
    EXPECT_EQ (e.latencySamplesTextBox.getText(), "16384");

    EXPECT_TRUE (e.minFreqTextBox.isVisible());
    EXPECT_TRUE (e.maxFreqTextBox.isVisible());
    EXPECT_FALSE (e.bufferSpeedTextBox.isVisible());
    EXPECT_FALSE (e.latencySamplesTextBox.isVisible());

    // The log frequencies are cached from the same values, log10(20) and log10(20480).
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (20.0f));
    EXPECT_FLOAT_EQ (e.logMaxFreq, std::log10 (20480.0f));
}

TEST_F (EditorTest, MirrorsReadStoredValuesAtConstruction)
{
    setParameter ("minFreq", 100.0);
    setParameter ("bufferSpeed", 12);
    setParameter ("masterTuning", 432);
    setParameter ("maxWidthPixel", 40);
    setParameter ("monoButton", true);
    setParameter ("c1_r", 10);
    setParameter ("c1_g", 20);
    setParameter ("c1_b", 30);
    setParameter ("c2ButtonColor_g", 99);
    setParameter ("isMiniSpecActive", false);
    setParameter ("isOscMidSideActive", true);
    setParameter ("dynamicRangeSliderValue", -4.0);
    setParameter ("brightnessFloor", 0.25);

    auto& e = openEditor();

    EXPECT_EQ (e.minFreqTextBox.getText(), "100");
    // minFreq 100 gives log10(100) = 2.
    EXPECT_FLOAT_EQ (e.logMinFreq, 2.0f);
    EXPECT_EQ (e.bufferSpeedValue, 12);
    // Tuning and mono land in the processor rather than in editor fields.
    EXPECT_EQ (processor->masterTuningHz, 432);
    EXPECT_EQ (e.maxWidthPixelValue, 40);
    EXPECT_TRUE (processor->monoActive.load());
    EXPECT_EQ (e.colourOneRgb, (std::vector<juce::uint8> { 10, 20, 30 }));
    EXPECT_EQ (e.buttonColourTwoRgb[1], 99);
    EXPECT_FALSE (e.miniSpectrumActive);
    EXPECT_TRUE (e.oscMidSideActive);
    EXPECT_DOUBLE_EQ (e.dynamicRangeSlider.getValue(), -4.0);
    // A stored dynamic range of -4 gives a linear value of 2^-4 = 0.0625 and a dB value of
    // trunc(20 * log10(0.125) - 6) = trunc(-24.06) = -24.
    EXPECT_FLOAT_EQ (e.dynamicRangeValue, 0.0625f);
    EXPECT_FLOAT_EQ (e.dynamicRangeDbValue, std::trunc (20.0f * std::log10 (0.125f) - 6.0f));
    EXPECT_FLOAT_EQ (e.brightnessFloorValue, 0.25f);
}

TEST_F (EditorTest, AttachedSlidersShowTheirStoredParameters)
{
    setParameter ("oscWindow", 4096.0);
    setParameter ("numColumns", 13.0);
    setParameter ("inputGain", -12.0);
    setParameter ("slopeWeight", 3.0);

    auto& e = openEditor();

    EXPECT_DOUBLE_EQ (e.oscWindowSlider.getValue(), 4096.0);
    EXPECT_DOUBLE_EQ (e.numColumnsSlider.getValue(), 13.0);
    EXPECT_DOUBLE_EQ (e.inputGainSlider.getValue(), -12.0);
    EXPECT_DOUBLE_EQ (e.slopeWeightSlider.getValue(), 3.0);
    // numRows was not set, so its slider shows 50.
    EXPECT_DOUBLE_EQ (e.numRowsSlider.getValue(), 50.0);

    // And the other way: moving a slider writes its parameter.
    e.alphaDecaySlider.setValue (0.8, juce::sendNotificationSync);
    // The parameter can be read straight away because the slider was moved with
    // sendNotificationSync.
    EXPECT_NEAR (processor->apvts.getRawParameterValue ("alphaDecay")->load(), 0.8f, 1e-6f);
}

TEST_F (EditorTest, LevelTextsStartFadedOutWhenTheyAreSwitchedOff)
{
    setParameter ("showRMS_TextValues", false);
    auto& e = openEditor();

    EXPECT_FALSE (e.showRmsTextValues);
    // With RMS texts off, both the text alpha and the box alpha start at 0.
    EXPECT_EQ (e.levelTextAlpha, 0.0f);
    EXPECT_EQ (e.levelTextBoxAlpha, 0.0f);
}

TEST_F (EditorTest, NewEditorIgnoresStoredOverlayStateUntilARestore)
{
    setParameter ("frequencyLabels", false);
    setParameter ("gridLines", true);
    setParameter ("lcrLabels", true);
    setParameter ("currentGridLinesAlpha", 1.0);

    auto& e = openEditor();

    // Despite the stored values, a fresh editor shows frequency labels at full alpha and hides the
    // grid lines and LCR labels.
    EXPECT_TRUE (e.frequencyLabelsShown);
    EXPECT_EQ (e.frequencyLabelsAlpha, 1.0f);
    EXPECT_FALSE (e.gridLinesShown);
    EXPECT_EQ (e.gridLinesAlpha, 0.0f);
    EXPECT_FALSE (e.lcrLabelsShown);
}

TEST_F (EditorTest, AsksForTheStoredLatencyWithoutReportingItItself)
{
    const auto reported = processor->getLatencySamples();
    setParameter ("latencySamples", 1000);

    openEditor();

    // The stored latency goes into requestedLatency, while the value getLatencySamples reports
    // stays unchanged.
    EXPECT_EQ (processor->requestedLatency.load(), 1000);
    EXPECT_EQ (processor->getLatencySamples(), reported);
}

TEST_F (EditorTest, ControlsStartWithTheirCaptionsAndVisibility)
{
    auto& e = openEditor();

    EXPECT_EQ (e.monoModeButton.getButtonText(), "Mono");
    EXPECT_EQ (e.freezeButton.getButtonText(), "Freeze");
    EXPECT_EQ (e.widescreenButton.getButtonText(), "Widescreen");
    EXPECT_EQ (e.loadButton.getButtonText(), "Load");
    EXPECT_EQ (e.saveButton.getButtonText(), "Save");
    EXPECT_EQ (e.resetButton.getButtonText(), "Reset");
    EXPECT_FALSE (e.loadButton.isVisible());
    EXPECT_FALSE (e.saveButton.isVisible());
    EXPECT_FALSE (e.resetButton.isVisible());
    EXPECT_TRUE (e.settingsGearButton.isVisible());
    EXPECT_FALSE (e.exitFullscreenButton.isVisible());
    EXPECT_TRUE (e.labelArrowButton.isVisible());

    // The value labels are added but never seen.
    for (auto* label : { &e.inputGainLabel, &e.dynamicRangeLabel, &e.oscWindowLabel, &e.colourValueLabel })
        EXPECT_EQ (label->getAlpha(), 0.0f);

    // The readout labels are visible but fully transparent.
    for (auto* label : { &e.frequencyReadoutLabel, &e.levelReadoutLabel, &e.noteReadoutLabel })
    {
        EXPECT_TRUE (label->isVisible());
        EXPECT_EQ (label->getAlpha(), 0.0f);
    }

    // Text buttons, sliders and boxes use the editor's look; the shape buttons do not.
    EXPECT_EQ (&e.monoModeButton.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&e));
    EXPECT_EQ (&e.inputGainSlider.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&e));
    EXPECT_EQ (&e.minFreqTextBox.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&e));
    EXPECT_EQ (&e.colourOneButton.getLookAndFeel(), static_cast<juce::LookAndFeel*> (e.customLookAndFeel.get()));
    EXPECT_EQ (&e.getLookAndFeel(), static_cast<juce::LookAndFeel*> (e.customLookAndFeel.get()));
    // Timer id 1 runs every 8 ms once the editor is open.
    EXPECT_TRUE (e.isTimerRunning (1));
    EXPECT_EQ (e.getTimerInterval (1), 8);
}

TEST_F (EditorTest, CornerResizerDrawsNothing)
{
    CustomLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    // The corner resizer must leave every pixel of a transparent ARGB image at alpha 0.
    lookAndFeel.drawCornerResizer (g, 20, 20, true, true);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST_F (EditorTest, SurvivesTicksAudioAndClosingWithNotificationsPending)
{
    // Prepared here with 256-sample blocks to match the buffer fed below.
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    auto& e = openEditor();

    for (int i = 0; i < 50; ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
                buffer.setSample (c, s, std::sin ((float) (i * 256 + s) * 0.05f));

        processor->processBlock (buffer, midi);
        tick();
    }

    // Moving sliders leaves asynchronous notifications behind; closing must cancel them.
    e.oscWindowSlider.setValue (1024.0, juce::sendNotificationAsync);
    juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g (image);
    e.paintEntireComponent (g, true);
    // The editor is destroyed while the slider's asynchronous notification is still queued; the
    // test passes if this and the release finish without failing.
    editor.reset();
    processor->releaseResources();
}
