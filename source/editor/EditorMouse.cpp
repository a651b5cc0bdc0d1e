/*
 * Hit-tests the display by hand, turning pointer positions into cursor changes, readout fade
 * targets and press flags. mouseDown mostly records which target was pressed in a set of
 * ...Pressed flags, and mouseUp clears each flag and performs its action. Pinning the readouts,
 * toggling the label overlays and closing the colour picker act at once on the press. Hover, enter
 * and exit only set alpha and colour targets and raise readoutFadeActive, leaving the per-tick
 * easing to the timer. Overlay toggles go through toggleOverlay, which flips the stored parameter
 * and starts that overlay's fade.
 */
#include "PluginEditor.h"

// The display has no widgets: every clickable thing on it is hit-tested here by hand. A press
// records what was pressed; the release acts, wherever the pointer is by then.

void MORVANEAudioProcessorEditor::setCursorUnless (juce::MouseCursor::StandardCursorType wanted, bool keepPointingHand)
{
    // The call is skipped when the cursor already matches, so repeated moves do not reset it.
    const auto current = getMouseCursor();

    if (current == wanted)
        return;

    // With keepPointingHand set, a pointing hand chosen earlier in the same move wins over any
    // later request, including the resize cursor.
    if (keepPointingHand && current == juce::MouseCursor::PointingHandCursor)
        return;

    setMouseCursor (wanted);
}

void MORVANEAudioProcessorEditor::updateLegendHover (bool inside)
{
    // A start time of 0 means no hover is in progress, so the next entry restarts the hold.
    if (! inside)
    {
        legendHovered = false;
        legendHoverStartMs = 0;
        colourValueLabel.setVisible (false);
        return;
    }

    legendHovered = true;
    const auto now = juce::Time::currentTimeMillis();

    // The first move inside stamps the start. Later moves hide the colour value label once 500 ms
    // have passed, the same hold the timer checks without a move.
    if (legendHoverStartMs == 0)
        legendHoverStartMs = now;
    else if (now - legendHoverStartMs >= 500)
        colourValueLabel.setVisible (false);
}

// The toggle follows the parameter, which a host or a preset may have changed behind the mirror.
void MORVANEAudioProcessorEditor::toggleOverlay (const char* parameterID, const char* targetID, bool& shown,
                                                 float& target, bool& fading)
{
    // The parameter is read rather than the shown flag. For example, a stored true gives shown
    // false, and 0.0 is written to targetID. Setting fading hands the per-tick easing to
    // stepOverlayFades.
    shown = ! readBool (parameterID);
    target = shown ? 1.0f : 0.0f;
    writeParameter (parameterID, shown);
    writeParameter (targetID, (double) target);
    fading = true;
    repaint();
}

//==============================================================================
void MORVANEAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto surface = interactionSurface();
    const auto fx = e.position.x, fy = e.position.y;

    // Band labels are only tested while the side panel shows.
    if (sidePanelVisible)
    {
        if (interaction::firstRectangleHit (bandLabelBounds, fx, fy) >= 0)
            setCursorUnless (juce::MouseCursor::PointingHandCursor, false);
        else
            setCursorUnless (juce::MouseCursor::NormalCursor, false);
    }

    // This runs after the band-label test with keepPointingHand set, so the hand chosen just above
    // survives both the normal and the resize cursor.
    bottomBarEdgeHovered = interaction::inBottomBarEdge (surface, e.x, e.y);
    setCursorUnless (bottomBarEdgeHovered ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor, true);

    // Outside these conditions rmsReadoutHovered keeps its last value.
    if (topBarHeight != 0 && ! settingsOpen)
        rmsReadoutHovered = interaction::inLevelMeterStrip (surface, meterSpanStartX, fx, fy);

    updateLegendHover (interaction::inLevelLegend (surface, e.x, e.y));

    // Laying the readouts out first means the overlap test below sees their bounds for this
    // pointer position.
    layoutReadouts (e.x, e.y, false);

    // While either reshow flag is set, every move makes the three readout labels visible again.
    if (readoutsReshowAfterFullscreen || readoutsReshowAfterSidePanelToggle)
        for (auto* label : { &frequencyReadoutLabel, &levelReadoutLabel, &noteReadoutLabel })
            label->setVisible (true);

    const bool overLabel = frequencyReadoutLabel.getBounds().contains (e.x, e.y)
                           || levelReadoutLabel.getBounds().contains (e.x, e.y)
                           || noteReadoutLabel.getBounds().contains (e.x, e.y);

    // The readouts fade out when the pointer is on one of them or readoutsAway reports it clear of
    // them. An alpha already under 0.01 is zeroed at once, so it does not crawl toward zero.
    if (overLabel || interaction::readoutsAway (surface, readoutPinned, readoutsInTopBar, e.x, e.y))
    {
        if (readoutAlpha < 0.01f)
        {
            readoutAlpha = 0.0f;
            secondaryReadoutAlpha = 0.0f;
        }

        readoutAlphaTarget = 0.0f;
        secondaryReadoutAlphaTarget = 0.0f;
    }
    else
    {
        readoutAlphaTarget = 1.0f;
        secondaryReadoutAlphaTarget = 1.0f;
    }

    // Every move restarts the readout fade, even when the targets are unchanged.
    readoutFadeActive = true;
}

void MORVANEAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    // Entering sets a light-grey hover target, which stepExitButtonTint also reads (red 211) to
    // tint the exit button.
    readoutAlphaTarget = 1.0f;
    secondaryReadoutAlphaTarget = 1.0f;
    hoverColourTarget = juce::Colours::lightgrey;
    readoutFadeActive = true;
}

void MORVANEAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    // A pinned readout stays fully visible. The hover colour only clears when the pointer has left
    // the editor and its children, because moving onto a child also sends an exit.
    readoutAlphaTarget = readoutPinned ? 1.0f : 0.0f;
    secondaryReadoutAlphaTarget = readoutAlphaTarget;

    if (! isMouseOver (true))
        hoverColourTarget = juce::Colours::transparentBlack;

    readoutFadeActive = true;
}

void MORVANEAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto surface = interactionSurface();
    const auto fx = e.position.x, fy = e.position.y;
    const int mx = e.getMouseDownX(), my = e.getMouseDownY();

    mouseDownX = (float) e.x;
    mouseDownY = (float) e.y;

    // The mini spectrum and the headphone indicator are only tested while the top bar has height.
    if (topBarHeight != 0)
    {
        miniSpectrumPressed = interaction::inMiniSpectrum ({ miniSpectrumX, miniSpectrumY, miniSpectrumWidth,
                                                             miniSpectrumHeight },
                                                           mx, my);

        if (interaction::inHeadphoneIndicator (surface, mx, my))
            headphoneTogglePressed = true;
    }

    if (sidePanelVisible && interaction::firstRectangleHit (bandLabelBounds, fx, fy) >= 0)
        bandLabelPressed = true;

    // A press in any level text box marks the RMS readout as pressed. mouseUp turns that into a
    // toggle request.
    if (topBarHeight != 0 && ! settingsOpen)
        for (const auto& bounds : levelTextBounds)
            if (bounds.contains (fx, fy))
                rmsReadoutPressed = true;

    if (sidePanelVisible && interaction::inTrackingBandButton (colourOneButton.getBounds(), fx, fy))
    {
        trackingBandButtonPressed = true;
        repaint();
    }

    // Pinning acts on the press and records whether the display was frozen at that moment.
    if (interaction::inReadoutPinArea (surface, mx, e.x, e.y))
    {
        readoutPinned = ! readoutPinned;
        pinnedWhileFrozen = frozen;
    }

    dragLastY = (float) e.y;

    // Both label toggles act on the press itself, unlike the flags handled in mouseUp.
    if (interaction::inLcrLabelStrip (surface, mx, my))
        toggleOverlay ("lcrLabels", "targetLCRLabelsAlpha", lcrLabelsShown, lcrLabelsAlphaTarget, lcrLabelsFading);

    if (interaction::inFrequencyLabelColumn (surface, mx, my))
        toggleOverlay ("frequencyLabels", "targetFrequencyLabelsAlpha", frequencyLabelsShown,
                       frequencyLabelsAlphaTarget, frequencyLabelsFading);

    if (topBarHeight != 0 && interaction::inLogo (mx, my))
        fullscreenHotspotPressed = true;

    // Taking the focus makes a value box being edited apply its text.
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();

    // Any press closes an open colour picker and lays the colour sliders, input gain and slope
    // weight controls out again.
    if (colourPickerOpen)
    {
        colourPickerOpen = false;
        layoutColourSliders();
        layoutInputGainControl();
        layoutSlopeWeightControl();
    }

    if (bandLabelsToggleBounds.contains (e.x, e.y))
    {
        bandLabelsTogglePressed = true;
        repaint();
    }
}

void MORVANEAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    auto& proc = audioProcessor;

    // Actions happen here on release, wherever the pointer is now. Each flag is cleared before its
    // action, so one press gives one action.
    if (bandLabelPressed)
    {
        bandLabelPressed = false;
        noteModeSwitchFading = true;
    }

    bottomBarDragActive = false;

    if (rmsReadoutPressed)
    {
        rmsReadoutPressed = false;
        // Only a request flag is set here. The readout itself is not changed.
        rmsReadoutToggleRequested = true;
    }

    if (miniSpectrumPressed)
    {
        miniSpectrumPressed = false;
        // Clicking the mini spectrum switches it off, stores that state and lays out the matrix
        // controls again.
        miniSpectrumActive = false;
        writeParameter ("isMiniSpecActive", false);
        layoutMatrixControls();
    }

    if (headphoneTogglePressed)
    {
        headphoneTogglePressed = false;
        // The processor's atomic flag is flipped from its own current value, not from the
        // parameter, and the parameter is then written to match.
        const bool on = ! proc.headphoneMode.load (std::memory_order_relaxed);
        proc.headphoneMode.store (on, std::memory_order_relaxed);
        writeParameter ("headphoneModeActive", on);
    }

    if (fullscreenHotspotPressed)
        enterFullscreenRequested = true;

    if (trackingBandButtonPressed)
    {
        trackingBandButtonPressed = false;
        trackingBandLocked = ! trackingBandLocked;
    }

    if (bandLabelsTogglePressed)
    {
        bandLabelsTogglePressed = false;
        // bandLabelsFadeIn records which direction the started fade runs.
        bandLabelsShown = ! bandLabelsShown;
        bandLabelsFadeIn = bandLabelsShown;
        bandLabelsFading = true;
        repaint();
    }
}

void MORVANEAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto surface = interactionSurface();
    // A double-click unpins the readouts wherever it lands.
    readoutPinned = false;

    // The display test comes first, so a point in both areas toggles the main grid rather than the
    // oscilloscope grid.
    if (interaction::inDisplayForDoubleClick (surface, e.x, e.y))
        toggleOverlay ("gridLines", "targetGridLinesAlpha", gridLinesShown, gridLinesAlphaTarget, gridLinesFading);
    else if (interaction::inOscilloscopeStrip (surface, e.x, e.y))
        toggleOverlay ("oscGridLines", "targetOscGridLinesAlpha", oscGridLinesShown, oscGridLinesAlphaTarget,
                       oscGridLinesFading);
}
