/*
 * Runs the editor's periodic work. Audio-presence tracking runs for every timer ID, and timer 1
 * adds the analysis refresh, repaints, mono-button enabling, fades and the resync after a host
 * state restore. The processor raises atomic flags such as snapshotReady and stateRestored, and
 * this code consumes and clears them on the message thread. Fades advance one step per tick
 * through the editormath helpers and write their current alphas back to parameters.
 * resyncAfterStateRestore reads the mirrored parameters back into fields, text boxes and processor
 * values, then lays the top bar and the controls out again.
 */
#include "PluginEditor.h"

#include <cmath>

void MORVANEAudioProcessorEditor::timerCallback (int timerID)
{
    // Audio flow is tracked before the timer-1 work below reads audioFlowing.
    trackAudioFlow();

    if (timerID == 1)
    {
        auto& proc = audioProcessor;
        openDesktopReading();

        // The acquire load makes writes published before a release store of the flag visible to
        // updateAnalysis. The flag is cleared only after the update.
        if (proc.snapshotReady.load (std::memory_order_acquire))
        {
            updateAnalysis();
            proc.snapshotReady.store (false, std::memory_order_release);
            repaint();
        }

        // Without audio the display still runs, taking the spectrum as silent, so it decays.
        if (! proc.audioFlowing.load())
        {
            updateAnalysis();
            repaint (0, 0, getWidth(), getHeight());
        }

        // Mono mode is unavailable while the side panel shows. The enabled state is only changed
        // when it differs.
        if (sidePanelVisible)
        {
            if (monoModeButton.isEnabled())
                monoModeButton.setEnabled (false);
        }
        else if (! monoModeButton.isEnabled())
        {
            monoModeButton.setEnabled (true);
        }

        if (readoutFadeActive)
            stepReadoutFade();

        stepExitButtonTint();
        stepOverlayFades();

        // This hides the colour value label after the 500 ms legend hover even when the pointer
        // does not move.
        if (editormath::colourValueLabelExpired (legendHovered, legendHoverStartMs, juce::Time::currentTimeMillis()))
            colourValueLabel.setVisible (false);

        // The flag is cleared only after everything has been read back.
        if (proc.stateRestored.load (std::memory_order_relaxed))
        {
            resyncAfterStateRestore();
            proc.stateRestored.store (false, std::memory_order_relaxed);
        }
    }

    // The focus grab is repeated on each tick until focusGrabTicks reaches 5.
    if (grabFocusPending)
    {
        unfocusAllComponents();
        setWantsKeyboardFocus (true);
        grabKeyboardFocus();

        if (++focusGrabTicks >= 5)
            grabFocusPending = false;
    }
}

void MORVANEAudioProcessorEditor::trackAudioFlow()
{
    auto& proc = audioProcessor;
    // trackBlockCounter returns 1 when the block count moved since the last tick, 0 once it has
    // stood still for more than idleTickLimit ticks, and -1 otherwise. With a limit of 3, the
    // fourth unchanged tick reports silence.
    const auto flowing = editormath::trackBlockCounter (proc.blockCounter.load(), proc.lastSeenBlockCount,
                                                        proc.idleTicks, proc.idleTickLimit.load());
    // On -1, audioFlowing keeps its value.
    if (flowing >= 0)
        proc.audioFlowing.store (flowing == 1);

    proc.lastSeenBlockCount = proc.blockCounter.load();
}

void MORVANEAudioProcessorEditor::stepReadoutFade()
{
    // Pinned readouts are held at full alpha without easing.
    if (readoutPinned)
    {
        readoutAlpha = 1.0f;
        secondaryReadoutAlpha = 1.0f;
    }
    else
    {
        readoutAlpha = editormath::easeToward (readoutAlpha, readoutAlphaTarget);
        secondaryReadoutAlpha = editormath::easeToward (secondaryReadoutAlpha, secondaryReadoutAlphaTarget);
    }

    // All three labels take the primary alpha.
    frequencyReadoutLabel.setAlpha (readoutAlpha);
    noteReadoutLabel.setAlpha (readoutAlpha);
    levelReadoutLabel.setAlpha (readoutAlpha);

    // The framework's truncating interpolation never quite reaches light grey from below, so
    // while the pointer is over the editor this fade keeps running and the readouts stay up.
    hoverColour = hoverColour.interpolatedWith (hoverColourTarget, editormath::fadeRate);

    // The fade ends only when both alphas are within 0.01 of their targets and the hover colour
    // has reached its own target. It then zeroes every alpha. Pinned readouts never end their fade
    // here.
    if (! readoutPinned && std::abs (readoutAlpha - readoutAlphaTarget) < 0.01f
        && std::abs (secondaryReadoutAlpha - secondaryReadoutAlphaTarget) < 0.01f && hoverColour == hoverColourTarget)
    {
        readoutAlpha = 0.0f;
        secondaryReadoutAlpha = 0.0f;
        frequencyReadoutLabel.setAlpha (0.0f);
        noteReadoutLabel.setAlpha (0.0f);
        levelReadoutLabel.setAlpha (0.0f);
        readoutFadeActive = false;
    }
}

void MORVANEAudioProcessorEditor::stepExitButtonTint()
{
    // A red channel of 211 identifies the light-grey hover target (juce::Colours::lightgrey). The
    // tint rises while the pointer is over the editor and falls after it leaves.
    exitButtonTint = editormath::stepExitButtonTint (exitButtonTint, hoverColourTarget.getRed() == 211);
    // The tint (0 to 1) blends the idle colour toward the hover colour.
    const auto colour = exitButtonIdleColour.interpolatedWith (exitButtonHoverColour, exitButtonTint);
    exitFullscreenButton.setColours (colour, colour, colour);
}

void MORVANEAudioProcessorEditor::stepOverlayFades()
{
    // Each fading overlay takes one step and writes its current alpha back to its parameter.
    auto apply = [this] (editormath::FadeStep step, float& alpha, bool& fading, const char* parameterId)
    {
        alpha = step.alpha;
        fading = step.stillFading;
        writeParameter (parameterId, (double) alpha);
    };

    // Frequency labels ease toward their target and snap to 0 or 1 once within 0.01. From 0 toward
    // 1 that takes 29 ticks.
    if (frequencyLabelsFading)
        apply (editormath::stepLabelFade (frequencyLabelsAlpha, frequencyLabelsAlphaTarget),
               frequencyLabelsAlpha, frequencyLabelsFading, "currentFrequencyLabelsAlpha");

    if (lcrLabelsFading)
    {
        // Labels that are switched off or no longer fit fade out whatever their target says.
        const auto step = (readBool ("lcrLabels") && lcrEnabled != 0)
                              ? editormath::stepLabelFade (lcrLabelsAlpha, lcrLabelsAlphaTarget)
                              : editormath::stepFadeOut (lcrLabelsAlpha);
        apply (step, lcrLabelsAlpha, lcrLabelsFading, "currentLCRLabelsAlpha");
    }

    // Fading from 0 toward 1, a grid stops after 29 ticks at about 0.991, and that value is what
    // gets stored.
    if (gridLinesFading)
        apply (editormath::stepGridFade (gridLinesAlpha, gridLinesAlphaTarget),
               gridLinesAlpha, gridLinesFading, "currentGridLinesAlpha");

    if (oscGridLinesFading)
        apply (editormath::stepGridFade (oscGridLinesAlpha, oscGridLinesAlphaTarget),
               oscGridLinesAlpha, oscGridLinesFading, "currentOscGridLinesAlpha");
}

//==============================================================================
// A host restore changed the parameters under the editor: read back everything the editor
// mirrors. The attachment-bound sliders follow by themselves.
void MORVANEAudioProcessorEditor::readFrequencyRange()
{
    // A minFreq at or below 21 is stored back as 20, and a maxFreq above 20478 as 20480, before
    // the text boxes and log bounds read them. For example, 21 becomes 20, giving logMinFreq =
    // log10(20) ≈ 1.301.
    if (readInt ("minFreq") <= 21)
        writeParameter ("minFreq", 20);

    if (readInt ("maxFreq") > 20478)
        writeParameter ("maxFreq", 20480);

    minFreqTextBox.setText (parameterValue ("minFreq").toString(), true);
    maxFreqTextBox.setText (parameterValue ("maxFreq").toString(), true);
    logMinFreq = (float) std::log10 ((double) readInt ("minFreq"));
    logMaxFreq = (float) std::log10 ((double) readInt ("maxFreq"));
}

void MORVANEAudioProcessorEditor::resyncAfterStateRestore()
{
    auto& proc = audioProcessor;

    // setBounds runs first so that getHeight below reflects the restored size. For example, height
    // 400 with topBar 5000 limits the bars to top 280 and bottom 0.
    const auto height = readInt ("guiHeightState");
    const auto width = readInt ("guiWidthState");
    setBounds (getX(), getY(), width, height);

    const auto bars = editormath::limitBarHeights (getHeight(), readIntParameter ("topBar"),
                                                   readIntParameter ("bottomBar"));
    topBarHeight = bars.top;
    bottomBarHeight = bars.bottom;

    readColourMirrors();
    applyButtonColours();

    readFrequencyRange();

    bufferSpeedValue = readInt ("bufferSpeed");
    proc.masterTuningHz = readInt ("masterTuning");
    maxWidthPixelValue = readInt ("maxWidthPixel");

    // The next audio block reports the restored latency to the host.
    proc.requestedLatency.exchange (readInt ("latencySamples"));

    bufferSpeedTextBox.setText (juce::String (bufferSpeedValue), true);
    masterTuningTextBox.setText (juce::String (proc.masterTuningHz), true);
    maxWidthTextBox.setText (juce::String (maxWidthPixelValue), true);
    // The text box shows the latency value just placed in requestedLatency.
    latencySamplesTextBox.setText (juce::String (proc.requestedLatency.load()), true);

    proc.monoActive.store (readBool ("monoButton"), std::memory_order_relaxed);

    // Slider positions are set without notification, so sliderValueChanged does not rewrite the
    // parameters. The working values are read from their own parameters instead of being derived
    // from the positions.
    brightnessFloorSlider.setValue (readDouble ("brightnessFloorSliderValue"), juce::dontSendNotification);
    brightnessFloorValue = (float) readDouble ("brightnessFloor");
    dynamicRangeSlider.setValue (readDouble ("dynamicRangeSliderValue"), juce::dontSendNotification);
    dynamicRangeValue = (float) readDouble ("dynamicRange");
    dynamicRangeDbValue = (float) readDouble ("dynamicRangeDB");
    rebuildGradientImages();

    // Both the target and the current alpha are restored, so a fade that was in progress resumes
    // from its saved point.
    frequencyLabelsShown = readBool ("frequencyLabels");
    frequencyLabelsAlphaTarget = (float) readDouble ("targetFrequencyLabelsAlpha");
    frequencyLabelsAlpha = (float) readDouble ("currentFrequencyLabelsAlpha");

    lcrLabelsShown = readBool ("lcrLabels");
    lcrLabelsAlphaTarget = (float) readDouble ("targetLCRLabelsAlpha");
    lcrLabelsAlpha = (float) readDouble ("currentLCRLabelsAlpha");
    lcrEnabled = readInt ("lcrActive");

    gridLinesShown = readBool ("gridLines");
    gridLinesAlphaTarget = (float) readDouble ("targetGridLinesAlpha");
    gridLinesAlpha = (float) readDouble ("currentGridLinesAlpha");

    oscGridLinesShown = readBool ("oscGridLines");
    oscGridLinesAlphaTarget = (float) readDouble ("targetOscGridLinesAlpha");
    oscGridLinesAlpha = (float) readDouble ("currentOscGridLinesAlpha");

    proc.headphoneMode.store (readBool ("headphoneModeActive"), std::memory_order_relaxed);

    // Layout runs last, once bar heights, mirrors and values are in place.
    layoutTopBar();
    updateMiniSpectrumBox();
    layoutMatrixControls();
}
