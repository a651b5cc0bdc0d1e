/*
 * Handles the wheel and drag gestures that move the log-frequency axis, the bottom bar and the
 * wheel-stepped value boxes. The axis arithmetic comes from the interaction functions, which
 * return whether an axis is stored, unchanged or refused. Only a stored axis is written into
 * logMinFreq and logMaxFreq, and storeAxis then republishes both boxes and both parameters. A
 * refused zoom or box step returns before unfreeze and repaint, while an unchanged one still goes
 * through them.
 */
#include "PluginEditor.h"

// The wheel zooms the frequency axis about a row (or resizes the tracking band, or steps the
// value box under the pointer); a drag pans the axis or resizes the bottom bar.

void MORVANEAudioProcessorEditor::storeAxis (const interaction::Axis& axis)
{
    logMinFreq = axis.lo;
    logMaxFreq = axis.hi;
    publishFrequencyRange();
}

void MORVANEAudioProcessorEditor::publishFrequencyRange()
{
    minFreqTextBox.setText (interaction::frequencyText (std::pow (10.0f, logMinFreq)), false);
    maxFreqTextBox.setText (interaction::frequencyText (std::pow (10.0f, logMaxFreq)), false);
    // The boxes show whole hertz, while the parameters go through the snapping helpers, so an end
    // within a hertz of 20 or 20480 is stored as exactly that.
    writeParameter ("minFreq", interaction::minimumFrequencyParameter (logMinFreq));
    writeParameter ("maxFreq", interaction::maximumFrequencyParameter (logMaxFreq));
}

void MORVANEAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A slider that does not take the wheel (disabled, or its wheel off) hands the event back to
    // its parent, this editor, from inside the call below, which goes on to handle it anyway.
    if (wheelForwarding)
        return;

    // Ending any typing first lets a box being edited be applied before the wheel changes
    // anything.
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        unfocusAllComponents();

    const bool shift = shiftHeld();
    // A shift-wheel that arrives only as a horizontal delta is read as vertical, so the fine step
    // works either way.
    const float d = shift && wheel.deltaY == 0.0f ? wheel.deltaX : wheel.deltaY;
    const auto surface = interactionSurface();

    // The slider steps the window whether or not the side panel shows it.
    if (interaction::inOscilloscopeForWheel (surface, e.x, e.y))
    {
        // The flag stays set only for the forwarded call, so an event the slider hands back to the
        // editor stops at the guard at the top.
        const juce::ScopedValueSetter<bool> forwarding (wheelForwarding, true);
        oscWindowSlider.mouseWheelMove (e.getEventRelativeTo (&oscWindowSlider), wheel);
    }

    juce::TextEditor* const boxes[] = { &minFreqTextBox,      &maxFreqTextBox,  &bufferSpeedTextBox,
                                        &masterTuningTextBox, &maxWidthTextBox, &latencySamplesTextBox };
    juce::TextEditor* boxUnderPointer = nullptr;

    // Takes the first box in this order that the pointer is over.
    for (auto* box : boxes)
        if (boxUnderPointer == nullptr && box->isMouseOver (false))
            boxUnderPointer = box;

    // Any wheel turn releases a pinned readout.
    readoutPinned = false;

    if (topBarHeight < e.y && e.y < getHeight() - bottomBarHeight)
    {
        // Band resizing is only recorded here, as a delta and a pending flag, for the
        // tracking-band code to apply.
        if ((shift || trackingBandLocked) && trackingActive)
        {
            trackingBandWheelDelta = d;
            trackingBandWheelPending = true;
        }
        else
        {
            const auto displayHeight = displayImage.isValid() ? (float) displayImage.getHeight() : 0.0f;
            // Shift gives the fine step; with no display image the height is 0 and zoomAxis leaves
            // the axis unchanged.
            const auto zoom = interaction::zoomAxis ({ logMinFreq, logMaxFreq }, d, (float) e.y, displayHeight,
                                                     shift ? interaction::fineStepFactor : 1.0f);

            if (zoom.move == interaction::AxisMove::refused)
                return;

            if (zoom.move == interaction::AxisMove::stored)
                storeAxis (zoom.axis);
        }
    }
    else if (boxUnderPointer != nullptr && ! stepValueBox (*boxUnderPointer, d, shift))
    {
        return;
    }

    unfreeze();
    repaint();
}

bool MORVANEAudioProcessorEditor::stepValueBox (juce::TextEditor& box, float d, bool shift)
{
    auto& proc = audioProcessor;
    const auto factor = shift ? interaction::fineStepFactor : 1.0f;

    // Only the end the box names moves; the other end is passed in so the step can keep the
    // minimum span between them.
    if (&box == &minFreqTextBox || &box == &maxFreqTextBox)
    {
        const bool minimum = &box == &minFreqTextBox;
        const interaction::Axis axis { logMinFreq, logMaxFreq };
        const auto step = minimum ? interaction::stepMinimumBox (axis, d, factor)
                                  : interaction::stepMaximumBox (axis, d, factor);

        if (step.move == interaction::AxisMove::refused)
            return false;

        if (step.move == interaction::AxisMove::stored)
        {
            const auto end = minimum ? step.axis.lo : step.axis.hi;
            (minimum ? logMinFreq : logMaxFreq) = end;
            box.setText (interaction::frequencyText (std::pow (10.0f, end)), false);

            if (minimum)
                writeParameter ("minFreq", interaction::minimumFrequencyParameter (end));
            else
                writeParameter ("maxFreq", interaction::maximumFrequencyParameter (end));
        }

        return true;
    }

    int value = 0;
    const char* parameterID = nullptr;

    if (&box == &bufferSpeedTextBox)
    {
        value = interaction::stepBufferSpeed (bufferSpeedValue, d, shift);

        // An unchanged speed, such as 100 stepping up, returns before any write, so the readout
        // history is not reset.
        if (value == bufferSpeedValue)
            return true;

        bufferSpeedValue = value;
        readoutHistoryResetRequested = true;
        parameterID = "bufferSpeed";
    }
    else if (&box == &masterTuningTextBox)
    {
        // stepByWheel moves by the whole part of |d| + 1, so a delta of 0.5 steps 1 Hz and one of
        // 1.2 steps 2 Hz.
        value = proc.masterTuningHz = interaction::stepByWheel (proc.masterTuningHz, d, 400, 500);
        parameterID = "masterTuning";
    }
    else if (&box == &maxWidthTextBox)
    {
        // The wheel may reach 6000 here, while the typed-value path allows at most 5999.
        value = maxWidthPixelValue = interaction::stepByWheel (maxWidthPixelValue, d, 1, 6000);
        parameterID = "maxWidthPixel";
    }
    else if (&box == &latencySamplesTextBox)
    {
        value = interaction::stepLatency (proc.requestedLatency.load(), d);
        proc.requestedLatency.exchange (value);
        parameterID = "latencySamples";
    }
    else
    {
        return true;
    }

    writeParameter (parameterID, value);
    box.setText (juce::String (value), false);
    // Re-applies the box through the typed-value path, which clamps again (6000 width becomes
    // 5999), repeats the working-copy and parameter writes and unfreezes the display.
    applyTextBoxValue (box);
    return true;
}

void MORVANEAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    const auto surface = interactionSurface();
    // a is positive when the pointer has moved up since the last drag event, and the delta is
    // taken per event.
    const auto a = dragLastY - (float) e.y;
    dragLastY = (float) e.y;

    // Once a resize has started, the active flag keeps it resizing even when the pointer leaves
    // the edge rows.
    if (interaction::inBottomBarEdgeRows (surface, e.y) || bottomBarDragActive)
    {
        auto step = interaction::resizeBottomBar (bottomBarHeight, a, getHeight(), topBarHeight);
        bottomBarHeight = step.height;
        bottomBarDragActive = true;
        bottomBarSnapPositions = std::move (step.snapPositions);
    }

    // The bar height is written and the controls laid out on every drag event, whether or not the
    // bar moved.
    writeParameter ("bottomBar", bottomBarHeight);
    layoutAmpOscControls();

    // A bottom-bar drag never pans; panning also needs both the press and the current position
    // inside the display.
    if (bottomBarDragActive || ! interaction::panAllowed (surface, e.x, e.y, mouseDownX, mouseDownY))
        return;

    if (e.getDistanceFromDragStart() > 0)
    {
        readoutPinned = false;
        // The cursor row is stored relative to the display's top, below the top bar.
        cursorY.exchange (e.y - topBarHeight);
    }

    // See panAxis for how many decades one pixel of drag moves the axis.
    const auto pan = interaction::panAxis ({ logMinFreq, logMaxFreq }, a);

    if (pan.move == interaction::AxisMove::stored)
        storeAxis (pan.axis);

    unfreeze();
    repaint();
}
