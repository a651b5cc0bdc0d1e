/*
 * Carries out the editor's deferred layout and reset requests at one point of an analysis pass.
 * serveHeadRequests sets the tracking band's half height on its first run. It then serves, in a
 * fixed order and each only when its flag is set, a state restore, a reset to defaults, entering
 * fullscreen and leaving it. Restore and reset move each value into three places at once: an
 * editor field, the box or slider that shows it, and its stored parameter, with the audio
 * processor's shared atomics written where the audio side reads them. Each handler then lays the
 * affected controls out again against the new window size and bar heights.
 */
#include "editor/PluginEditor.h"

#include <cmath>

// Changes that reshape the layout or reset the analysis are asked for by flags and carried out
// here, at fixed points of the next analysis pass, so that the pass never sees half of one.

namespace
{
// Gives the shape button one colour for its normal, hover and pressed states, so it looks the same
// whatever the pointer does.
void setButtonColour (juce::ShapeButton& button, juce::Colour colour)
{
    button.setColours (colour, colour, colour);
}
} // namespace

void MORVANEAudioProcessorEditor::serveHeadRequests()
{
    // The half height is one eighth of the display area between the bars and is set only once; a
    // 595 px window with 90 px bars gives (595 - 180) / 8 = 51 by integer division.
    if (! trackingBandInitialised)
    {
        trackingBandHalfHeight = (getHeight() - bottomBarHeight - topBarHeight) / 8;
        trackingBandInitialised = true;
    }

    // Restore runs before reset, so when both are flagged in one pass the defaults are what
    // remain.
    if (restoreStateRequested)
        serveStateRestore();

    if (resetToDefaultsRequested)
        serveResetToDefaults();

    if (enterFullscreenRequested)
        serveEnterFullscreen();

    if (exitFullscreenRequested)
        serveExitFullscreen();
}

// Zeroes every level-text and toggle-icon fade value and stops any fade in, so the readout starts
// fully hidden instead of fading out from where it stood.
void MORVANEAudioProcessorEditor::clearLevelTextFade()
{
    levelTextAlpha = 0.0f;
    levelToggleIconAlpha = 0.0f;
    levelToggleIconSize = 0.0f;
    levelTextBoxAlpha = 0.0f;
    levelToggleIdleTicks = 0;
    levelToggleFadingIn = false;
}

// Whatever a preset or a reset held, the frequency labels come back and the other overlays go,
// each fading from where it stands, and headphone mode is on.
void MORVANEAudioProcessorEditor::applyLabelAndHeadphoneDefaults()
{
    auto& proc = audioProcessor;

    // Each overlay is touched only when it is not already in its default state, so one that is
    // keeps its alpha and no fade restarts.
    if (! readBool ("frequencyLabels"))
    {
        // The labels start at alpha 0 with a target of 1 and a fade flagged; the target is stored
        // as a parameter too, so a save holds it.
        frequencyLabelsAlpha = 0.0f;
        frequencyLabelsShown = true;
        frequencyLabelsAlphaTarget = 1.0f;
        writeParameter ("frequencyLabels", true);
        writeParameter ("targetFrequencyLabelsAlpha", (double) frequencyLabelsAlphaTarget);
        frequencyLabelsFading = true;
    }

    // The three overlays below are the opposite case: each starts at full alpha with a target of
    // 0, and its shown flag and target parameter are cleared, so it fades out.
    if (readBool ("lcrLabels"))
    {
        lcrLabelsAlpha = 1.0f;
        lcrLabelsShown = false;
        lcrLabelsAlphaTarget = 0.0f;
        writeParameter ("lcrLabels", false);
        writeParameter ("targetLCRLabelsAlpha", (double) lcrLabelsAlphaTarget);
        lcrLabelsFading = true;
    }

    if (readBool ("gridLines"))
    {
        gridLinesAlpha = 1.0f;
        gridLinesShown = false;
        writeParameter ("gridLines", false);
        gridLinesAlphaTarget = 0.0f;
        writeParameter ("targetGridLinesAlpha", 0.0);
        gridLinesFading = true;
    }

    if (readBool ("oscGridLines"))
    {
        oscGridLinesAlpha = 1.0f;
        oscGridLinesShown = false;
        writeParameter ("oscGridLines", false);
        oscGridLinesAlphaTarget = 0.0f;
        writeParameter ("targetOscGridLinesAlpha", 0.0);
        oscGridLinesFading = true;
    }

    // Headphone mode is an atomic held by the audio processor; it and its parameter are written
    // only when it was off.
    if (! proc.headphoneMode.load (std::memory_order_relaxed))
    {
        proc.headphoneMode.store (true, std::memory_order_relaxed);
        writeParameter ("headphoneModeActive", true);
    }
}

void MORVANEAudioProcessorEditor::serveStateRestore()
{
    auto& proc = audioProcessor;

    // Each setting is read from its parameter, kept in the editor's field and shown in its box;
    // the tuning goes straight into the audio processor.
    bufferSpeedValue = readInt ("bufferSpeed");
    bufferSpeedTextBox.setText (juce::String (bufferSpeedValue), false);

    proc.masterTuningHz = readInt ("masterTuning");
    masterTuningTextBox.setText (juce::String (proc.masterTuningHz), false);

    maxWidthPixelValue = readInt ("maxWidthPixel");
    maxWidthTextBox.setText (juce::String (maxWidthPixelValue), false);

    // The audio side reports the new latency to the host with its next block.
    proc.requestedLatency.store (readInt ("latencySamples"));
    latencySamplesTextBox.setText (juce::String (proc.requestedLatency.load()), false);

    // The slider tells its listeners asynchronously, so they run after this pass; the value the
    // display uses is read from its own parameter at once instead of waiting for them.
    brightnessFloorSlider.setValue (readDouble ("brightnessFloorSliderValue"), juce::sendNotificationAsync);
    brightnessFloorValue = (float) readDouble ("brightnessFloor");

    dynamicRangeSlider.setValue (readDouble ("dynamicRangeSliderValue"), juce::sendNotificationAsync);
    dynamicRangeValue = (float) readDouble ("dynamicRange");
    dynamicRangeDbValue = (float) readDouble ("dynamicRangeDB");

    proc.monoActive.store (readBool ("monoButton"), std::memory_order_relaxed);

    // The size is set before the bar heights are limited, because that limit reads getHeight() and
    // must see the restored height.
    const int height = readInt ("guiHeightState");
    const int width = readInt ("guiWidthState");
    setSize (width, height);

    // A preset may hold bar heights that do not fit this window: they are limited as at
    // construction, so the display keeps its rows.
    const auto bars = editormath::limitBarHeights (getHeight(), readIntParameter ("topBar"), readIntParameter ("bottomBar"));
    topBarHeight = bars.top;
    bottomBarHeight = bars.bottom;

    miniSpectrumActive = readBool ("isMiniSpecActive");
    widthModeEnabled = readBool ("widthModeActive");
    // A stored headphone mode of off is still switched on by applyLabelAndHeadphoneDefaults
    // further down.
    proc.headphoneMode.store (readBool ("headphoneModeActive"), std::memory_order_relaxed);

    showRmsTextValues = readBool ("showRMS_TextValues");

    // A hidden level readout also loses any fade in progress, so nothing is left half drawn.
    if (! showRmsTextValues)
        clearLevelTextFade();

    readColourMirrors();

    // The picker is closed and both buttons take colourOneRgb and colourTwoRgb, as
    // readColourMirrors left them, fully opaque.
    colourPickerOpen = false;
    setButtonColour (colourOneButton, editormath::opaqueColour (colourOneRgb));
    setButtonColour (colourTwoButton, editormath::opaqueColour (colourTwoRgb));

    updateMiniSpectrumBox();

    readOscilloscopeToggles();

    // Run after every stored flag has been read, so the label and headphone defaults win over what
    // the preset held.
    applyLabelAndHeadphoneDefaults();

    // A preset leaves the range on screen and its boxes as they are; the parameters take that
    // range back from the preset, so that the next save stores the range the user sees. A host
    // restore still waiting for this tick's resync brings a range of its own, which it reads.
    if (! proc.stateRestored.load (std::memory_order_relaxed))
    {
        writeParameter ("minFreq", interaction::shownFrequencyParameter (logMinFreq));
        writeParameter ("maxFreq", interaction::shownFrequencyParameter (logMaxFreq));
    }

    // Layout comes after the size, bar heights and toggles are all set, since each control's
    // position depends on them.
    layoutMatrixControls();
    layoutOscilloscopeControls();
    layoutAmpOscControls();
    layoutColourButtons();
    layoutColourSliders();
    rebuildGradientImages();

    writeParameter ("resetInitColorSlider", false);
    // The request is cleared only after every step above has run in this pass.
    restoreStateRequested = false;
}

void MORVANEAudioProcessorEditor::serveResetToDefaults()
{
    auto& proc = audioProcessor;

    // Each default is written both to its control or field and to its parameter, so a save made
    // straight after stores the defaults.
    inputGainSlider.setValue (0.0, juce::sendNotificationAsync);
    slopeWeightSlider.setValue (4.5, juce::sendNotificationAsync);
    brightnessFloorSlider.setValue (0.5, juce::sendNotificationAsync);
    dynamicRangeSlider.setValue (-8.5, juce::sendNotificationAsync);

    // The range is held as base-10 logarithms and the boxes convert back and round: log10(20) is
    // about 1.301, 10^1.301 is about 20.0, and llround shows 20 instead of float error.
    logMinFreq = std::log10 (20.0f);
    logMaxFreq = std::log10 (20480.0f);
    minFreqTextBox.setText (juce::String (std::llround (std::pow (10.0, (double) logMinFreq))), false);
    maxFreqTextBox.setText (juce::String (std::llround (std::pow (10.0, (double) logMaxFreq))), false);
    writeParameter ("minFreq", 20);
    writeParameter ("maxFreq", 20480);

    bufferSpeedValue = 50;
    bufferSpeedTextBox.setText ("50", false);
    writeParameter ("bufferSpeed", 50);

    proc.masterTuningHz = 440;
    masterTuningTextBox.setText ("440", false);
    writeParameter ("masterTuning", 440);

    maxWidthPixelValue = 8;
    maxWidthTextBox.setText ("8", false);
    writeParameter ("maxWidthPixel", 8);

    proc.requestedLatency.store (16384);
    latencySamplesTextBox.setText ("16384", false);
    writeParameter ("latencySamples", 16384);

    proc.monoActive.store (false, std::memory_order_relaxed);
    writeParameter ("monoButton", false);

    // Width and height are read back from the component instead of written as constants, so the
    // parameters hold whatever size setSize produced.
    setSize (714, 595);
    writeParameter ("guiWidthState", getWidth());
    writeParameter ("guiHeightState", getHeight());

    topBarHeight = 90;
    writeParameter ("topBar", 90);
    bottomBarHeight = 90;
    writeParameter ("bottomBar", 90);

    // Both colours and their button copies reset alike; each loop writes the r, g and b parameters
    // under both of its prefixes.
    colourOneRgb = { 255, 0, 255 };
    colourTwoRgb = { 255, 0, 0 };
    buttonColourOneRgb = { 255, 0, 255 };
    buttonColourTwoRgb = { 255, 0, 0 };

    for (const char* prefix : { "c1_", "c1ButtonColor_" })
    {
        writeParameter (juce::String (prefix) + "r", 255);
        writeParameter (juce::String (prefix) + "g", 0);
        writeParameter (juce::String (prefix) + "b", 255);
    }

    for (const char* prefix : { "c2_", "c2ButtonColor_" })
    {
        writeParameter (juce::String (prefix) + "r", 255);
        writeParameter (juce::String (prefix) + "g", 0);
        writeParameter (juce::String (prefix) + "b", 0);
    }

    colourPickerOpen = false;
    setButtonColour (colourOneButton, editormath::opaqueColour (colourOneRgb));
    setButtonColour (colourTwoButton, editormath::opaqueColour (colourTwoRgb));

    writeParameter ("showRMS_TextValues", false);
    showRmsTextValues = false;
    clearLevelTextFade();

    // The colour sliders are asked to return to their first positions; serveStateRestore writes
    // this parameter back to false.
    resetColourSliders = true;
    writeParameter ("resetInitColorSlider", true);

    updateMiniSpectrumBox();

    leftAmpOscSlider.setValue (0.0, juce::sendNotificationAsync);
    rightAmpOscSlider.setValue (0.0, juce::sendNotificationAsync);
    stereoAmpOscSlider.setValue (0.0, juce::sendNotificationAsync);
    oscWindowSlider.setValue (8192.0, juce::sendNotificationAsync);
    numColumnsSlider.setValue (27.0, juce::sendNotificationAsync);
    numRowsSlider.setValue (50.0, juce::sendNotificationAsync);
    alphaDecaySlider.setValue (0.5, juce::sendNotificationAsync);

    layoutMatrixControls();
    layoutOscilloscopeControls();
    layoutAmpOscControls();
    layoutColourButtons();
    layoutColourSliders();
    rebuildGradientImages();

    // The six oscilloscope display toggles are cleared in the editor and in their parameters.
    oscFilledIn = oscShaded = oscNormalized = oscChannelSeparated = oscPeakActive = oscMidSideActive = false;

    for (const char* id : { "isOscFilledIn", "isOscShaded", "isOscNormalized", "isOscChannelSeparated", "isOscPeakActive",
                            "isOscMidSideActive" })
        writeParameter (id, false);

    applyLabelAndHeadphoneDefaults();
    resetToDefaultsRequested = false;
}

void MORVANEAudioProcessorEditor::serveEnterFullscreen()
{
    // Fullscreen drops the top bar and keeps at least 120 display rows: a 595 px window allows a
    // bottom bar up to 475, so 90 stays 90, while a 150 px one cuts it to 30. jmax keeps the limit
    // at 0 for windows under 120 px.
    topBarHeight = 0;
    bottomBarHeight = juce::jlimit (0, juce::jmax (0, getHeight() - topBarHeight - 120), bottomBarHeight);
    writeParameter ("topBar", topBarHeight);
    writeParameter ("bottomBar", bottomBarHeight);

    // Freeze, side panel and readout pin are switched off; the band lock is saved here and handed
    // back by serveExitFullscreen.
    frozen = false;
    sidePanelVisible = false;
    readoutPinned = false;
    trackingBandLockedBeforeFullscreen = trackingBandLocked;
    trackingBandLocked = false;

    // The boxes and top-bar buttons are hidden, then every control is laid out against the new bar
    // heights before the gradients are rebuilt.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &minFreqTextBox, &maxFreqTextBox, &bufferSpeedTextBox,
                                                                        &masterTuningTextBox, &maxWidthTextBox,
                                                                        &latencySamplesTextBox, &monoModeButton, &freezeButton,
                                                                        &loadButton, &saveButton, &resetButton, &widescreenButton })
        c->setVisible (false);

    layoutColourButtons();
    layoutColourSliders();
    layoutBrightnessFloorControl();
    layoutDynamicRangeControl();
    layoutInputGainControl();
    layoutSlopeWeightControl();
    layoutMatrixControls();
    layoutOscilloscopeControls();
    layoutAmpOscControls();
    rebuildGradientImages();
    layoutExitFullscreenButton();
    layoutSettingsGearButton();
    layoutLabelArrowButton();

    readoutsInTopBar = false;
    updateLabelArrowShape();
    repaint();
}

void MORVANEAudioProcessorEditor::serveExitFullscreen()
{
    // The readouts go back to the top bar and settings close; the readouts are placed at the
    // pointer and flagged to show again.
    readoutsInTopBar = true;
    updateLabelArrowShape();
    settingsOpen = false;

    readoutPinned = false;
    const auto pointer = pointerInEditor();
    layoutReadouts (pointer.x, pointer.y, true);
    readoutsReshowAfterFullscreen = true;

    // The top bar returns at 90 and the bottom bar keeps 120 display rows free below it: a 595 px
    // window allows a bottom bar up to 385.
    topBarHeight = 90;
    bottomBarHeight = juce::jlimit (0, juce::jmax (0, getHeight() - 90 - 120), bottomBarHeight);
    writeParameter ("topBar", topBarHeight);
    writeParameter ("bottomBar", bottomBarHeight);

    trackingBandLocked = trackingBandLockedBeforeFullscreen;

    layoutExitFullscreenButton();
    layoutSettingsGearButton();
    layoutLabelArrowButton();
    monoModeButton.setVisible (true);
    freezeButton.setVisible (true);
    widescreenButton.setVisible (true);
    layoutTopBar();

    // After layoutTopBar has placed them, the first visible of these controls decides the version
    // text: it shows only when that control's left edge is at x 239 or beyond.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &minFreqTextBox, &bufferSpeedTextBox, &monoModeButton })
    {
        if (c->isVisible())
        {
            versionShown = c->getX() >= 239;
            break;
        }
    }

    updateMiniSpectrumBox();
    layoutMatrixControls();
    layoutOscilloscopeControls();
    layoutAmpOscControls();
    repaint();
}

void MORVANEAudioProcessorEditor::serveBandHeightWheel()
{
    // The half height changes by the wheel delta as a fraction of itself: 51 with a delta of 0.1
    // gives 56.1, cut to 56. It stays between H / 64 and H, 9 to 595 for a 595 px window; a
    // non-finite result leaves it as it was.
    const float h = (float) trackingBandHalfHeight;
    const int H = getHeight();
    const float resized = h + h * trackingBandWheelDelta;

    if (std::isfinite (resized))
        trackingBandHalfHeight = (int) juce::jlimit ((float) (H / 64), (float) juce::jmax (H / 64, H), resized);
}

void MORVANEAudioProcessorEditor::serveSidePanelToggle()
{
    // Toggling the side panel turns mono off and unfreezes, updating the freeze and save captions
    // only when it was frozen.
    audioProcessor.monoActive.store (false, std::memory_order_relaxed);

    if (frozen)
    {
        frozen = false;
        updateFreezeAndSaveCaptions();
    }

    sidePanelVisible = ! sidePanelVisible;
    updateWidescreenAndResetCaptions();

    // The readouts are placed at the current pointer before the controls are laid out again, and
    // flagged to show again after the toggle.
    const auto pointer = pointerInEditor();
    layoutReadouts (pointer.x, pointer.y, true);
    readoutsReshowAfterSidePanelToggle = true;
    updateMonoAndLoadCaptions();

    layoutBrightnessFloorControl();
    layoutDynamicRangeControl();
    layoutColourButtons();
    layoutColourSliders();
    layoutInputGainControl();
    layoutMatrixControls();
    layoutOscilloscopeControls();
    layoutAmpOscControls();
    layoutSlopeWeightControl();
    rebuildGradientImages();
    layoutLabelArrowButton();

    // Any slider value text is dropped at once, with its fade and hold reset; the request is
    // cleared last.
    sliderValueText.clear();
    sliderValueAlpha = 0.0f;
    sliderValueHoldTicks = 0;
    sliderValueFadingIn = false;
    sidePanelToggleRequested = false;
}
