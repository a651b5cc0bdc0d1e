#include "editor/PluginEditor.h"

#include <algorithm>
#include <cmath>

// The oscilloscope in the bottom bar. Each analysis pass picks, among 1024 start offsets, the
// window of the right (or mid) snapshot that best continues the shape shown last, so that a
// periodic waveform stands still; paint only draws the paths that pass left behind.

namespace
{
float parameterNow (const juce::AudioProcessorValueTreeState& apvts, const char* id)
{
    return apvts.getRawParameterValue (id)->load();
}

// The trace as a polyline, and (when filled) the region between it and its centre line: a
// sub-path at the centre line's start, then the trace closed back along the centre line.
void buildPaths (const std::vector<juce::Point<float>>& points, float centre, float width, bool filled,
                 juce::Path& trace, juce::Path& fill)
{
    if (points.empty())
        return;

    trace.preallocateSpace (3 * (int) points.size());
    trace.startNewSubPath (points.front());

    for (size_t i = 1; i < points.size(); ++i)
        trace.lineTo (points[i]);

    if (! filled)
        return;

    fill.preallocateSpace (3 * (int) points.size() + 16);
    fill.startNewSubPath (0.0f, centre);
    fill.startNewSubPath (points.front());

    for (size_t i = 1; i < points.size(); ++i)
        fill.lineTo (points[i]);

    fill.lineTo (width, centre);
    fill.lineTo (0.0f, centre);
    fill.closeSubPath();
}

// Opaque at both ends and faint in the middle (outward), or the other way round (inward).
juce::ColourGradient traceGradient (juce::Colour colour, float y1, float y2, bool outward)
{
    const auto faint = colour.withAlpha ((juce::uint8) 16);
    const auto ends = outward ? colour : faint;
    juce::ColourGradient gradient (ends, 10.0f, y1, ends, 10.0f, y2, false);
    gradient.addColour (0.5, outward ? faint : colour);
    return gradient;
}

// Shaded: dims the traces near the centre line; otherwise toward the strip's edges.
juce::ColourGradient bandGradient (float y1, float y2, bool shaded)
{
    const juce::Colour dark (0xc0000000), clear (0x00000000);
    juce::ColourGradient gradient (shaded ? clear : dark, 10.0f, y1, shaded ? clear : dark, 10.0f, y2, false);
    gradient.addColour (0.5, shaded ? dark : clear);
    return gradient;
}
} // namespace

void MORVANEAudioProcessorEditor::prepareOscilloscope()
{
    leftTracePath.clear();
    rightTracePath.clear();
    leftFillPath.clear();
    rightFillPath.clear();

    auto& proc = audioProcessor;

    // Only a pass with flowing audio holds the snapshot; any other shows the last copies again.
    if (proc.audioFlowing.load())
    {
        std::copy (proc.scopeSnapshotLeft, proc.scopeSnapshotLeft + scope::snapshotSize, oscLeftCopy.begin());
        std::copy (proc.scopeSnapshotRight, proc.scopeSnapshotRight + scope::snapshotSize, oscRightCopy.begin());
        std::copy (proc.scopeSnapshotMid, proc.scopeSnapshotMid + scope::snapshotSize, oscMidCopy.begin());
        std::copy (proc.scopeSnapshotSide, proc.scopeSnapshotSide + scope::snapshotSize, oscSideCopy.begin());
    }

    const float* aligned = oscMidSideActive ? oscMidCopy.data() : oscRightCopy.data();
    const float* other = oscMidSideActive ? oscSideCopy.data() : oscLeftCopy.data();
    const int length = juce::jlimit (1, scope::snapshotSize, oscWindowValue);

    if (oscReferenceShape.empty())
    {
        oscReferenceShape = scope::resampleWindow (aligned, 0, length, scope::shapePoints);
        return;
    }

    // The search takes about a sixth of a transform; handing it to the pool measured slower
    // than running it here (the hand-over costs more than the split saves), so it runs inline.
    const int best = oscAlignment.findBestOffset (aligned, length, oscReferenceShape, nullptr);

    oscLeftWindow.resize ((size_t) length);
    oscRightWindow.resize ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        oscRightWindow[(size_t) i] = scope::sampleAt (aligned, best + i);
        oscLeftWindow[(size_t) i] = scope::sampleAt (other, best + i);
    }

    scope::resampleWindowInto (aligned, best, length, scope::shapePoints, oscReferenceShape);

    if (oscNormalized)
    {
        auto peakOf = [] (const std::vector<float>& w)
        {
            float peak = 0.0f;

            for (auto v : w)
                peak = juce::jmax (peak, std::abs (v));

            return peak;
        };

        const float leftPeak = peakOf (oscLeftWindow), rightPeak = peakOf (oscRightWindow);
        oscLeftLouder = leftPeak >= rightPeak;
        const float loudest = juce::jmax (leftPeak, rightPeak);
        const float scale = loudest > 0.0f ? 1.0f / loudest : 1.0f;

        for (auto* w : { &oscLeftWindow, &oscRightWindow })
            for (auto& v : *w)
                v *= scale;
    }
    else
    {
        const auto& apvts = proc.apvts;
        const float input = parameterNow (apvts, "inputGain"), stereo = parameterNow (apvts, "stereoAmpOsc");
        const float leftGain = scope::traceGain (input, parameterNow (apvts, "leftAmpOsc"), stereo);
        const float rightGain = scope::traceGain (input, parameterNow (apvts, "rightAmpOsc"), stereo);

        for (auto& v : oscLeftWindow)
            v = juce::jlimit (-1.0f, 1.0f, v * leftGain);

        for (auto& v : oscRightWindow)
            v = juce::jlimit (-1.0f, 1.0f, v * rightGain);
    }

    const float h = (float) getHeight(), b = (float) bottomBarHeight;
    const float leftCentre = oscChannelSeparated ? h - 0.75f * b : h - 0.5f * b;
    const float rightCentre = oscChannelSeparated ? h - 0.25f * b : h - 0.5f * b;
    const float amplitude = oscChannelSeparated ? 0.5f * b - 10.0f : b - 10.0f;
    const float traceWidth = sidePanelVisible ? (float) (getWidth() - sidePanelWidth) + sidePanelOverlap - 1.0f
                                              : (float) getWidth();
    const int columns = juce::jmax (0, (int) traceWidth);

    auto trace = [&] (const std::vector<float>& window, float centre, juce::Path& path, juce::Path& fill)
    {
        const float largest = scope::buildTracePoints (window.data(), length, columns, 0.0f, traceWidth, centre,
                                                       amplitude, oscTracePoints);
        buildPaths (oscTracePoints, centre, traceWidth, oscFilledIn, path, fill);
        return largest >= 0.5f;
    };

    leftTraceVisible = trace (oscLeftWindow, leftCentre, leftTracePath, leftFillPath);
    rightTraceVisible = trace (oscRightWindow, rightCentre, rightTracePath, rightFillPath);
}

void MORVANEAudioProcessorEditor::drawOscilloscope (juce::Graphics& g)
{
    if (leftTracePath.isEmpty() || rightTracePath.isEmpty())
        return;

    const int editorWidth = getWidth();
    const float h = (float) getHeight();
    const int bInt = bottomBarHeight;
    const float b = (float) bInt;
    const float overlayWidth = sidePanelVisible ? (float) (editorWidth - sidePanelWidth) + sidePanelOverlap
                                                : (float) editorWidth;

    leftTraceAlpha = scope::stepFade (leftTraceAlpha, leftTraceVisible);
    rightTraceAlpha = scope::stepFade (rightTraceAlpha, rightTraceVisible);
    const juce::Colour colourOne (colourOneRgb[0], colourOneRgb[1], colourOneRgb[2]);
    const juce::Colour colourTwo (colourTwoRgb[0], colourTwoRgb[1], colourTwoRgb[2]);
    const auto leftColour = colourOne.withAlpha (scope::alphaByte (leftTraceAlpha));
    const auto rightColour = colourTwo.withAlpha (scope::alphaByte (rightTraceAlpha));
    const bool outward = oscShaded;

    if (oscFilledIn)
    {
        // The fills are drawn in full colour: a silent trace leaves no area to fill.
        const float halfway = h - (float) (bInt / 2);
        const float leftEnd = oscChannelSeparated ? halfway : h;
        const float rightStart = oscChannelSeparated ? halfway : h - b;

        if (! leftFillPath.isEmpty())
        {
            g.setGradientFill (traceGradient (colourOne, h - b, leftEnd, outward));
            g.fillPath (leftFillPath);
        }

        if (! rightFillPath.isEmpty())
        {
            g.setGradientFill (traceGradient (colourTwo, rightStart, h, outward));
            g.fillPath (rightFillPath);
        }
    }
    else
    {
        const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        g.setColour (leftColour);
        g.strokePath (leftTracePath, stroke);
        g.setColour (rightColour);
        g.strokePath (rightTracePath, stroke);

        if (oscChannelSeparated)
        {
            const float half = (float) (bInt / 2);
            g.setGradientFill (bandGradient (h - b + 3.0f, h - half - 4.0f, oscShaded));
            g.fillRect (0.0f, h - b + 3.0f, overlayWidth, 0.5f * b - 7.0f);
            g.setGradientFill (bandGradient (h - half + 3.0f, h - 4.0f, oscShaded));
            g.fillRect (0.0f, h - 0.5f * b + 4.0f, overlayWidth, 0.5f * b - 7.0f);
        }
        else
        {
            g.setGradientFill (bandGradient (h - b + 3.0f, h - 4.0f, oscShaded));
            g.fillRect (0.0f, h - b + 3.0f, overlayWidth, b - 7.0f);
        }
    }

    drawOscilloscopePeaks (g, leftColour, rightColour, overlayWidth);

    if (sidePanelVisible)
    {
        const float x = (float) (editorWidth - sidePanelWidth);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), x, 0.0f, juce::Colours::black,
                                                 x + sidePanelOverlap, 0.0f, false));
        g.fillRect (x, h - b, sidePanelOverlap, b);
    }
}

void MORVANEAudioProcessorEditor::drawOscilloscopePeaks (juce::Graphics& g, juce::Colour leftColour,
                                                         juce::Colour rightColour, float overlayWidth)
{
    if (oscPeakActive || oscPeakIndicatorAlpha > 0.0f)
        oscPeakIndicatorAlpha = scope::stepFade (oscPeakIndicatorAlpha, oscPeakActive);
    else
        return;

    const float lo = meterSpanStartX, hi = meterSpanEndX;

    if (lo == 0.0f || hi == 0.0f)
        return;

    const auto& apvts = audioProcessor.apvts;
    const float leftMarker = oscMidSideActive ? sidePeakMarkerX : leftPeakMarkerX;
    const float rightMarker = oscMidSideActive ? midPeakMarkerX : rightPeakMarkerX;
    const auto markers = scope::placePeakMarkers (leftMarker, rightMarker, lo, hi, oscNormalized, oscLeftLouder);
    float leftDb = scope::markerDecibels (markers.left, lo, hi);
    float rightDb = scope::markerDecibels (markers.right, lo, hi);

    if (! oscNormalized)
    {
        const float stereo = parameterNow (apvts, "stereoAmpOsc");
        leftDb += parameterNow (apvts, "leftAmpOsc") + stereo;
        rightDb += parameterNow (apvts, "rightAmpOsc") + stereo;
    }

    oscPeakClipAlphaLeft = scope::stepFade (oscPeakClipAlphaLeft, leftDb >= 0.0f);
    oscPeakClipAlphaRight = scope::stepFade (oscPeakClipAlphaRight, rightDb >= 0.0f);
    const float leftLevel = std::pow (10.0f, juce::jlimit (-48.0f, 0.0f, leftDb) / 20.0f);
    const float rightLevel = std::pow (10.0f, juce::jlimit (-48.0f, 0.0f, rightDb) / 20.0f);

    const float h = (float) getHeight(), b = (float) bottomBarHeight;
    float leftUpper = h - b + 5.0f, leftCentre = h - 0.5f * b, leftLower = h - 5.0f;
    float rightUpper = leftUpper, rightCentre = leftCentre, rightLower = leftLower;

    if (oscChannelSeparated)
    {
        leftCentre = h - 0.75f * b;
        leftLower = h - 0.5f * b - 5.5f;
        rightUpper = h - 0.5f * b + 5.5f;
        rightCentre = h - 0.25f * b;
    }

    const float yLeftUpper = scope::peakDotY (leftCentre, leftUpper, leftLevel);
    const float yLeftLower = scope::peakDotY (leftCentre, leftLower, leftLevel);
    const float yRightUpper = scope::peakDotY (rightCentre, rightUpper, rightLevel);
    const float yRightLower = scope::peakDotY (rightCentre, rightLower, rightLevel);

    const auto& leftMeter = oscMidSideActive ? peakMeterSide : peakMeterLeft;
    const auto& rightMeter = oscMidSideActive ? peakMeterMid : peakMeterRight;
    const float leftAlpha = juce::jmin (oscPeakIndicatorAlpha, leftMeter.visibility);
    const float rightAlpha = juce::jmin (oscPeakIndicatorAlpha, rightMeter.visibility);
    const float middle = overlayWidth / 2.0f;

    g.setColour (leftColour.withAlpha (1.0f).interpolatedWith (juce::Colours::white, oscPeakClipAlphaLeft)
                     .withAlpha (leftAlpha));
    g.fillEllipse (middle - 6.0f, yLeftUpper - 3.0f, 6.0f, 6.0f);
    g.fillEllipse (middle - 6.0f, yLeftLower - 3.0f, 6.0f, 6.0f);
    g.setColour (rightColour.withAlpha (1.0f).interpolatedWith (juce::Colours::white, oscPeakClipAlphaRight)
                     .withAlpha (rightAlpha));
    g.fillEllipse (middle, yRightUpper - 3.0f, 6.0f, 6.0f);
    g.fillEllipse (middle, yRightLower - 3.0f, 6.0f, 6.0f);

    g.setFont (textWidths9Bold.font);
    const int fontHeight = (int) textWidths9Bold.fontHeight;

    const auto& leftText = oscMidSideActive ? oscPeakTextSide : oscPeakTextLeft;
    const bool leftNegative = oscMidSideActive ? oscPeakTextSideNegative : oscPeakTextLeftNegative;
    const float leftWidth = measureTextWidth (leftText, textWidths9Bold);
    const float leftX = middle - 6.0f - leftWidth;
    g.setColour (juce::Colours::white.withAlpha (leftAlpha));
    g.drawText (leftText, (int) leftX, (int) (yLeftUpper - 5.0f), (int) leftWidth, fontHeight,
                juce::Justification::centredLeft, true);

    if (leftNegative)
        g.drawLine ((float) (int) (leftX + 2.0f), (float) (int) yLeftUpper, (float) (int) (leftX + 4.0f),
                    (float) (int) yLeftUpper);

    const auto& rightText = oscMidSideActive ? oscPeakTextMid : oscPeakTextRight;
    const bool rightNegative = oscMidSideActive ? oscPeakTextMidNegative : oscPeakTextRightNegative;
    const float rightWidth = measureTextWidth (rightText, textWidths9Bold);
    g.setColour (juce::Colours::white.withAlpha (rightAlpha));
    g.drawText (rightText, (int) (middle + 6.0f), (int) (yRightLower - 4.0f), (int) rightWidth, fontHeight,
                juce::Justification::centredLeft, true);

    if (rightNegative)
        g.drawLine ((float) (int) (middle + 8.0f), (float) (int) (yRightLower + 1.0f), (float) (int) (middle + 10.0f),
                    (float) (int) (yRightLower + 1.0f));
}
