#include "editor/PluginEditor.h"

#include <cmath>

// One analysis pass: the timer calls it on the message thread for every snapshot the audio
// thread hands over, and on every tick while no audio flows (the spectrum is then silent and
// the display decays). The spectrum work is the engine's; this file puts it in order with the
// requests, the freeze snapshot, the readouts and the colours of the points.

void MORVANEAudioProcessorEditor::updateAnalysis()
{
    auto& proc = audioProcessor;

    serveHeadRequests();

    rowsPerPixel = 2;
    const int spanWidth = displayImage.getWidth() - (sidePanelVisible ? sidePanelWidth : 1);
    const int rowCount = juce::jmax (0, (getHeight() - bottomBarHeight - topBarHeight) * rowsPerPixel);
    const float analysisGain = analysis::gainFromDecibels (inputGainSlider.getValue());

    if (trackingBandWheelPending)
        serveBandHeightWheel();

    // Freeze: the first frozen pass runs in full and keeps what it showed; later frozen passes
    // only read the readouts back from that snapshot, wherever the pointer goes.
    if (frozen)
    {
        freezeCapturing = true;

        if (freezeCaptured)
        {
            const int r = readoutPinned ? readoutRow : cursorY.load() * 2;

            if (r >= 0 && r < rowCount && r < (int) frozenLeftMagnitudes.size() && r < (int) frozenRightMagnitudes.size()
                && r < (int) frozenPeakFrequencies.size())
                updateReadouts (frozenLeftMagnitudes[(size_t) r], frozenRightMagnitudes[(size_t) r],
                                frozenPeakFrequencies[(size_t) r], true);

            return;
        }
    }
    else if (freezeCapturing)
    {
        frozenLeftMagnitudes.clear();
        frozenRightMagnitudes.clear();
        frozenPeakFrequencies.clear();
        freezeCapturing = false;
        freezeCaptured = false;
    }

    analysisEngine.transform ({ proc.fftDataLeft, proc.fftDataRight, proc.audioFlowing.load(),
                                proc.currentSampleRate.load (std::memory_order_relaxed), analysisGain, slopeWeightValue },
                              { rowCount, logMinFreq, logMaxFreq, spanWidth });

    if (bottomBarHeight != 0)
        prepareOscilloscope();

    spectrumPoints.clear();
    analysisEngine.resolveRows();

    auto& rows = analysisEngine.getRows();

    // The snapshot keeps the peaks as the rows found them, before the fine window refines one.
    if (frozen && freezeCapturing)
        frozenPeakFrequencies.insert (frozenPeakFrequencies.end(), rows.peakFrequencies.begin(),
                                      rows.peakFrequencies.begin() + rowCount);

    const int y = cursorY.load();
    const int h = trackingBandHalfHeight;
    const auto band = analysis::trackingBandFor (y, h, rowCount, rowsPerPixel);
    trackingBandFirstRow = band.firstPixelRow;
    trackingBandLastRow = band.lastPixelRow;
    trackingBandChanged = readoutRow != lastTrackedReadoutRow;

    if (trackingBandChanged)
        lastTrackedReadoutRow = readoutRow;

    if (rowCount >= 1)
    {
        // Filled in place: a point assembled aside and then appended went through memory
        // twice, and its parts were written narrower than they were read back.
        spectrumPoints.resize ((size_t) rowCount);

        for (int m = 0; m < rowCount; ++m)
        {
            auto& point = spectrumPoints[(size_t) m];
            point.frequency = analysisEngine.rowFrequency (m);
            point.valid = analysisEngine.rowValid (m);
            point.xStart = analysisEngine.spanStart (m);
            point.xEnd = analysisEngine.spanEnd (m);
        }

        const auto choice = analysisEngine.chooseReadoutRow (band, y, h, rowsPerPixel);
        readoutRow = choice.row;

        if (readoutRow >= 0 && choice.isPeak)
            analysisEngine.refineReadoutFrequency (readoutRow);

        if (readoutRow != readoutLayoutRow)
        {
            const auto pointer = desktopPointer() - getScreenPosition();
            layoutReadouts (pointer.x, pointer.y, false);
            readoutLayoutRow = readoutRow;
        }

        const bool colourRulesApply = colourOneRgb.size() == 3 && colourTwoRgb.size() == 3;
        analysis::ColourRamp ramp;

        if (colourRulesApply)
        {
            ramp.one = { colourOneRgb[0], colourOneRgb[1], colourOneRgb[2] };
            ramp.two = { colourTwoRgb[0], colourTwoRgb[1], colourTwoRgb[2] };
            ramp.dynamicRange = dynamicRangeValue;
            ramp.dynamicRangeDb = dynamicRangeDbValue;
            ramp.brightnessFloor = brightnessFloorValue;
        }

        const analysis::RowColourRule colourOf (ramp);

        for (int m = 0; m < rowCount; ++m)
        {
            const float L = rows.leftMagnitudes[(size_t) m];
            const float R = rows.rightMagnitudes[(size_t) m];
            auto& point = spectrumPoints[(size_t) m];
            point.level = analysis::rowLevel (L, R);

            if (frozen && freezeCapturing)
            {
                frozenLeftMagnitudes.push_back (L);
                frozenRightMagnitudes.push_back (R);
            }

            if (m == readoutRow)
                updateReadouts (L, R, rows.peakFrequencies[(size_t) m], false);

            if (m == 0 && sidePanelToggleRequested)
                serveSidePanelToggle();

            if (colourRulesApply)
                lastRowColour = colourOf (point.level);

            point.colour = juce::Colour (lastRowColour.red, lastRowColour.green, lastRowColour.blue, lastRowColour.alpha);
        }
    }

    if (frozen && freezeCapturing)
        freezeCaptured = true;

    // The logo stays pressed for as long as the button is held, over any number of passes;
    // only the request its release raised, served at the head of this pass, ends the press.
    if (enterFullscreenRequested)
        fullscreenHotspotPressed = false;

    enterFullscreenRequested = false;
    exitFullscreenRequested = false;
    trackingBandWheelPending = false;
}

void MORVANEAudioProcessorEditor::updateReadouts (float left, float right, float peakFrequency, bool strictBelow99)
{
    auto& proc = audioProcessor;

    if (readoutHistoryResetRequested)
    {
        levelHistory.clear();
        peakFrequencyHistory.clear();
        centsHistory.clear();
        octaveFractionHistory.clear();
        proc.noteNameHistory.clear();
        readoutHistoryResetRequested = false;
    }

    levelHistory.push (analysis::rowLevel (left, right));

    if (! octaveReadoutMode)
    {
        const auto note = proc.noteInfoForFrequency (peakFrequency);
        proc.noteNameHistory.push_back (note.name);
        centsHistory.push (note.cents);
    }
    else
    {
        const auto octave = proc.octaveAndFractionOfFrequency (peakFrequency);
        proc.noteNameHistory.push_back (octave.text);
        octaveFractionHistory.push (octave.value);
    }

    peakFrequencyHistory.push (peakFrequency);

    levelHistory.trimTo (bufferSpeedValue);
    peakFrequencyHistory.trimTo (bufferSpeedValue);
    centsHistory.trimTo (bufferSpeedValue);

    if ((int) proc.noteNameHistory.size() > juce::jmax (0, bufferSpeedValue))
        proc.noteNameHistory.pop_front();

    octaveFractionHistory.trimTo (bufferSpeedValue);

    // Each average is summed afresh from its entries, so hours of loud and quiet passes leave
    // no residue in it.
    readoutLevel = levelHistory.average();
    averagePeakFrequency = peakFrequencyHistory.average();
    averageCents = centsHistory.average();
    averageOctaveFraction = octaveFractionHistory.average();
    shownNoteName = proc.mostFrequentNoteName();

    const int width = getWidth();
    levelReadoutLabel.setText (analysis::levelReadoutText (20.0f * std::log10 (readoutLevel), width, sidePanelVisible,
                                                           strictBelow99),
                               juce::dontSendNotification);
    frequencyReadoutLabel.setText (analysis::frequencyReadoutText (averagePeakFrequency, width, sidePanelVisible),
                                   juce::dontSendNotification);

    analysis::NoteReadout note;
    note.octaveMode = octaveReadoutMode;
    note.topBarShown = topBarHeight != 0;
    note.sidePanelVisible = sidePanelVisible;
    note.editorWidth = width;
    note.shownNoteName = shownNoteName;
    note.averageCents = averageCents;
    note.averageOctaveFraction = averageOctaveFraction;
    noteReadoutLabel.setText (analysis::noteReadoutText (note), juce::dontSendNotification);
}

juce::Point<int> MORVANEAudioProcessorEditor::pointerInEditor() const
{
    return juce::Desktop::getMousePosition() - getScreenPosition();
}

namespace
{
// A value of the tick's desktop reading: read once while a reading is open, every time while
// none is.
template <typename Value, typename Read>
Value readOnce (bool readingOpen, std::optional<Value>& kept, Read&& read)
{
    if (! readingOpen)
        return read();

    if (! kept.has_value())
        kept = read();

    return *kept;
}
} // namespace

juce::Point<int> MORVANEAudioProcessorEditor::desktopPointer()
{
    return readOnce (desktopReading.open, desktopReading.pointer, [] { return juce::Desktop::getMousePosition(); });
}

bool MORVANEAudioProcessorEditor::desktopShiftDown()
{
    return readOnce (desktopReading.open, desktopReading.shift,
                     [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown(); });
}
