#include "editor/PluginEditor.h"
#include "MeterMath.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

// The level meters, the control glow and the clip glow in the top bar. Every paint moves the
// markers toward the levels the processor measured and, once a peak marker has arrived, sets
// that peak hold back to 0 so the next blocks can raise it again.

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

float decibels (float linear, float gainDb)
{
    return 20.0f * std::log10 (linear) + gainDb;
}
} // namespace

// What differs between the left meter (above the glow row) and the right one (below it).
struct MORVANEAudioProcessorEditor::MeterSide
{
    MeterMotion& peak;
    MeterMotion& rms;
    float& peakDb;
    float& rmsDb;
    float& markerX;
    std::vector<float>& clipHistory;
    float& clipAverageDb;
    const char* ampParameter;
    juce::String& oscText;
    bool& oscTextNegative;
    std::vector<float>& dotAlpha;
    std::vector<float>& dotSize;
    std::vector<bool>& dotLit;
    std::vector<float>& rmsHistory;
    juce::Rectangle<float>& textArea;
    int fadeIndex;
    int markerRow;     // offset from the glow row of the peak marker, the dots and the minus strokes
    float liftSign;    // a lifted peak text moves away from the glow row
    int rmsMarkerTop;
    int rmsTextTop;
};

void MORVANEAudioProcessorEditor::drawLevelMeters (juce::Graphics& g)
{
    layoutTopBar();

    const auto span = updateGlows (g);
    stepMeterLevels();

    const bool drawn = ! settingsOpen && topBarHeight > 0;
    auto& proc = audioProcessor;

    MeterSide left { peakMeterLeft, rmsMeterLeft, peakLeftDb, rmsLeftDb, leftPeakMarkerX, leftClipHistory,
                     leftClipAverageDb, "leftAmpOsc", oscPeakTextLeft, oscPeakTextLeftNegative, leftMeterDotAlpha,
                     leftMeterDotSize, leftMeterDotLit, leftRmsHistory, leftLevelTextArea, 0, -8, -1.0f, -5, -18 };
    drawMeterSide (g, left, span.start, span.end, span.row, drawn);

    // The RMS values are not set back: the block count tells a new measurement from an old one.
    if (std::exchange (peakMeterLeft.settled, false))
        proc.peakHoldLeft.store (0.0f, relaxed);

    rmsMeterLeft.settled = false;

    MeterSide right { peakMeterRight, rmsMeterRight, peakRightDb, rmsRightDb, rightPeakMarkerX, rightClipHistory,
                      rightClipAverageDb, "rightAmpOsc", oscPeakTextRight, oscPeakTextRightNegative, rightMeterDotAlpha,
                      rightMeterDotSize, rightMeterDotLit, rightRmsHistory, rightLevelTextArea, 1, 12, 1.0f, 5, 2 };
    drawMeterSide (g, right, span.start, span.end, span.row, drawn);

    if (std::exchange (peakMeterRight.settled, false))
        proc.peakHoldRight.store (0.0f, relaxed);

    rmsMeterRight.settled = false;

    if (! oscMidSideActive)
        return;

    // Mid and side are not drawn; they only feed the oscilloscope's peak indicators.
    const auto start = (float) span.start, end = (float) span.end;
    const auto limit = (float) getWidth() - 8.0f;

    auto exportPeak = [&] (MeterMotion& meter, float& levelDb, float& markerX, juce::String& text, bool& negative)
    {
        const float raw = levelDb;
        levelDb = meter.stepPeak (raw, start, end);
        markerX = meter.position;
        const float value = raw > 0.0f ? raw : levelDb;
        text = meters::fitDecibelText (value, meter.position + 3.0f, limit, textWidths9Bold).text;
        negative = value < 0.0f;
    };

    exportPeak (peakMeterMid, peakMidDb, midPeakMarkerX, oscPeakTextMid, oscPeakTextMidNegative);
    exportPeak (peakMeterSide, peakSideDb, sidePeakMarkerX, oscPeakTextSide, oscPeakTextSideNegative);

    if (std::exchange (peakMeterMid.settled, false))
    {
        proc.peakHoldLeft.store (0.0f, relaxed);
        proc.peakHoldRight.store (0.0f, relaxed);
    }

    if (std::exchange (peakMeterSide.settled, false))
        proc.peakHoldSide.store (0.0f, relaxed);
}

MeterSpan MORVANEAudioProcessorEditor::updateGlows (juce::Graphics& g)
{
    auto& proc = audioProcessor;
    const auto gain = (float) inputGainSlider.getValue();
    const float leftDb = decibels (proc.blockPeakLeft.load (relaxed), gain);
    const float rightDb = decibels (proc.blockPeakRight.load (relaxed), gain);
    const auto b1 = editormath::opaqueColour (buttonColourOneRgb), b2 = editormath::opaqueColour (buttonColourTwoRgb);
    const juce::Colour unlit (0xff141414);

    meters::stepClipGlow (clipGlowRising, clipGlowLevel, paintsSinceClip, juce::jmax (leftDb, rightDb));
    clipGlowHistory.push (b2.interpolatedWith (unlit, 1.0f - clipGlowLevel));

    const MeterSpan fallback;

    if (settingsOpen || topBarHeight == 0)
        return fallback;

    juce::Component* candidates[] = { &minFreqTextBox, &maxFreqTextBox, &bufferSpeedTextBox, &masterTuningTextBox,
                                      &monoModeButton, &freezeButton, &widescreenButton };
    int visible = 0;

    for (auto* c : candidates)
        visible += c->isVisible() ? 1 : 0;

    // Only the layouts with five or three glowing controls have a level scale; any other count
    // lights nothing and leaves the meters where they go with the top bar hidden.
    const auto& segments = meters::glowSegmentsFor (visible);

    if (segments.empty())
        return fallback;

    const float level = juce::jmax (std::pow (10.0f, leftDb / 20.0f), std::pow (10.0f, rightDb / 20.0f));
    MeterSpan span { std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1 };
    int j = 0;

    struct GlowBar
    {
        juce::Rectangle<float> area;
        juce::Colour colour;
    };

    GlowBar bars[std::size (candidates)];
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();

    // Lights one control's bar within its segment of the level range and widens the meters'
    // span to cover it; the first glowing control gives the meters their row.
    auto lightControlGlow = [&] (const juce::Component& control, float t, ColourHistory& ring)
    {
        const float p = meters::glowFill (level, segments[(size_t) j]);
        ring.push (unlit.interpolatedWith (b2.interpolatedWith (b1, t), p));

        const auto r = control.getBounds();
        const int y = r.getBottom() + 16;
        bars[j] = { { (float) r.getX(), (float) y, (float) r.getWidth(), 4.0f }, averageColour100 (ring) };
        top = juce::jmin (top, y);
        bottom = juce::jmax (bottom, y + 4);

        span.start = juce::jmin (span.start, r.getX());
        span.end = juce::jmax (span.end, r.getRight());

        if (span.row < 0)
            span.row = y;
    };

    for (size_t k = 0; k < std::size (candidates); ++k)
    {
        if (! candidates[k]->isVisible())
            continue;

        lightControlGlow (*candidates[k], visible == 1 ? 0.0f : (float) j / (float) (visible - 1),
                          controlGlowHistories[k]);
        ++j;
    }

    // Every bar lies in the glow row, so they are all filled with the clip narrowed to it.
    meters::drawWithinRows (g, meters::rowAbove ((float) top), meters::rowBelow ((float) bottom), [&]
    {
        for (int i = 0; i < j; ++i)
        {
            g.setColour (bars[i].colour);
            g.fillRoundedRectangle (bars[i].area, 2.0f);
        }
    });

    if (j > 0)
        g.setColour (bars[j - 1].colour);

    return span;
}

void MORVANEAudioProcessorEditor::stepMeterLevels()
{
    auto& proc = audioProcessor;

    if (! levelsFrozen)
    {
        const auto gain = (float) inputGainSlider.getValue();
        const float holdLeft = proc.peakHoldLeft.load (relaxed), holdRight = proc.peakHoldRight.load (relaxed);
        peakLeftDb = decibels (holdLeft, gain);
        peakRightDb = decibels (holdRight, gain);
        peakMidDb = decibels ((holdLeft + holdRight) * 0.5f, gain);
        peakSideDb = decibels (proc.peakHoldSide.load (relaxed), gain);

        // Paints come more often than large blocks: between two blocks the last RMS measured
        // still holds, and only once the audio has stopped does the meter fall to the floor.
        const int blocks = proc.blockCounter.load();
        const bool measured = blocks != lastMeteredBlockCount;
        lastMeteredBlockCount = blocks;

        if (measured)
        {
            lastMeasuredRmsDb[0] = decibels (proc.rmsLeft.load (relaxed), gain);
            lastMeasuredRmsDb[1] = decibels (proc.rmsRight.load (relaxed), gain);
        }

        const bool holding = measured || proc.audioFlowing.load();
        rmsLeftDb = holding ? lastMeasuredRmsDb[0] : meters::floorDb;
        rmsRightDb = holding ? lastMeasuredRmsDb[1] : meters::floorDb;
    }

    if (proc.monoActive.load (relaxed))
    {
        const float peak = (peakLeftDb + peakRightDb) / 2.0f;
        peakLeftDb = peakRightDb = peakMidDb = peakSideDb = peak;
        rmsLeftDb = rmsRightDb = (rmsLeftDb + rmsRightDb) / 2.0f;
    }

    rmsLeftDb = meters::limitToFloor (rmsLeftDb);
    rmsRightDb = meters::limitToFloor (rmsRightDb);

    float* peaks[] = { &peakLeftDb, &peakRightDb, &peakMidDb, &peakSideDb };

    for (int i = 0; i < 4; ++i)
        *peaks[i] = meters::holdPeakLevel (*peaks[i], levelHoldCounts[i], lastValidLevelsDb[i]);

    levelsFrozen = frozen;
}

void MORVANEAudioProcessorEditor::drawMeterSide (juce::Graphics& g, MeterSide& side, int start, int end, int row,
                                                 bool drawn)
{
    const auto s = (float) start, e = (float) end;
    const float raw = side.peakDb;
    side.peakDb = side.peak.stepPeak (raw, s, e);
    side.markerX = side.peak.position;
    meterSpanStartX = s;
    meterSpanEndX = e;

    const auto b1 = editormath::opaqueColour (buttonColourOneRgb), b2 = editormath::opaqueColour (buttonColourTwoRgb);
    const float markerY = (float) (row + side.markerRow);
    const float visibility = side.peak.visibility;

    if (drawn)
    {
        const float diameter = 2.0f * (visibility + 2.0f);
        g.setColour (b2.interpolatedWith (b1, side.peak.colourMix).withAlpha (visibility));
        meters::drawWithinRows (g, meters::rowAbove (markerY - 0.5f * diameter), meters::rowBelow (markerY + 0.5f * diameter), [&]
        {
            g.fillEllipse (side.peak.position - 0.5f * diameter, markerY - 0.5f * diameter, diameter, diameter);
        });
    }

    // A clipping peak shows the mean of the recent levels above 0 dB, so it can be read.
    if (raw > 0.0f)
        side.clipAverageDb = meters::pushClipLevel (side.clipHistory, raw, bufferSpeedValue);

    const float shown = raw > 0.0f ? side.clipAverageDb : side.peakDb;
    const float x = side.peak.position + 3.0f;
    const float limit = (float) getWidth() - 8.0f;
    const auto fitted = meters::fitDecibelText (shown, x, limit, textWidths9Bold);

    const auto& apvts = audioProcessor.apvts;
    const float oscValue = shown + apvts.getRawParameterValue (side.ampParameter)->load()
                           + apvts.getRawParameterValue ("stereoAmpOsc")->load();
    side.oscText = meters::fitDecibelText (oscValue, x, limit, textWidths9Bold).text;
    side.oscTextNegative = oscValue < 0.0f;

    if (! drawn)
        return;

    const float lift = side.liftSign * meters::peakTextLift (fitted.width + x - e, (float) getWidth() - 24.0f - e);
    const auto white = juce::Colours::white.withAlpha (visibility);
    g.setColour (white);

    if (shown < 0.0f)
    {
        const auto y = (float) display::toPixel (markerY + lift);
        meters::drawWithinRows (g, meters::rowAbove (y - 0.5f), meters::rowBelow (y + 0.5f), [&]
        {
            g.drawLine ((float) display::toPixel (x + 2.0f), y, (float) display::toPixel (x + 4.0f), y);
        });
    }

    textImages.drawText (g, fitted.text, textWidths9Bold.font, white,
                         juce::Rectangle<int> (display::toPixel (x), display::toPixel (markerY - 10.0f + lift),
                                               display::toPixel (fitted.width + 1.0f), 20),
                         juce::Justification::centredLeft, true);

    drawMeterDotsAndRms (g, side, start, end, row);
}

void MORVANEAudioProcessorEditor::drawMeterDotsAndRms (juce::Graphics& g, MeterSide& side, int start, int end, int row)
{
    const auto s = (float) start, e = (float) end;
    const auto b1 = editormath::opaqueColour (buttonColourOneRgb), b2 = editormath::opaqueColour (buttonColourTwoRgb);
    const float markerY = (float) (row + side.markerRow);
    const int count = meters::meterDotCount (meterDotResolution, getWidth());

    if ((int) side.dotAlpha.size() != count)
    {
        side.dotAlpha.resize ((size_t) count, 0.0f);
        side.dotSize.resize ((size_t) count, 0.0f);
        side.dotLit.resize ((size_t) count, false);
    }

    const float meanRms = meters::pushRmsLevel (side.rmsHistory, side.rmsDb, count);
    side.rmsDb = juce::jlimit (-48.0f, 0.0f, side.rmsDb);
    side.rms.stepRms (meanRms, s, e);

    const float visibility = side.peak.visibility;
    const auto rmsMarkerTop = (float) (row + side.rmsMarkerTop);
    side.dotLit[(size_t) meters::nearestDotIndex (s + ((side.rmsDb + 48.0f) / 48.0f) * (e - s), count, s, e)] = true;
    juce::Colour lastColour = b2.interpolatedWith (b1, side.rms.colourMix).withAlpha (visibility);

    // The RMS marker and the dots (at most 4 px across, centred on the marker row) share a
    // few rows of the top bar.
    const float top = juce::jmin (rmsMarkerTop, markerY - 2.0f), bottom = juce::jmax (rmsMarkerTop + 4.0f, markerY + 2.0f);

    meters::drawWithinRows (g, meters::rowAbove (top), meters::rowBelow (bottom), [&]
    {
        g.setColour (lastColour);
        g.fillEllipse (side.rms.position - 2.0f, rmsMarkerTop, 4.0f, 4.0f);

        for (int i = 0; i < count; ++i)
        {
            const float x = meters::meterDotX (i, count, s, e);
            auto& alpha = side.dotAlpha[(size_t) i];
            auto& size = side.dotSize[(size_t) i];
            side.dotLit[(size_t) i] = meters::stepMeterDot (alpha, size, side.dotLit[(size_t) i], side.peak.position >= x);

            if (alpha <= 0.01f || i == 0 || i == count - 1)
                continue;

            const float edge = 4.0f * size;
            lastColour = b2.interpolatedWith (b1, (x - s) / (e - s)).withAlpha (alpha);
            g.setColour (lastColour);

            if (edge < 3.0f)
                fillCentredRectangle (g, x, markerY, edge, edge);
            else
                fillCentredRoundedRectangle (g, x, markerY, edge, edge, (size - 0.75f) * 4.0f);
        }
    });

    g.setColour (lastColour);

    const auto text = showRmsTextValues ? meters::formatRmsText (std::abs (juce::jmax (-48.0f, meanRms)))
                                        : juce::String ("Show RMS");
    const float width = measureTextWidth (text, textWidths9Bold);
    const int areaTop = row + (side.fadeIndex == 0 ? -15 : 4);
    side.textArea = { s + 3.0f, (float) areaTop, width, 15.0f };

    // The box reaches under the toggle icons beside the text, and a strip fades it out after them.
    const float iconsRight = levelTextBounds[0].getRight();
    auto& fadeImage = rmsTextFadeImages[side.fadeIndex];
    const bool upper = side.fadeIndex == 0;

    if (! rmsTextFadeImageBuilt[side.fadeIndex])
    {
        fadeImage = upper ? meters::makeRmsFadeImage (10, topBarHeight - 40, juce::Colour (0xff282828), juce::Colours::black)
                          : meters::makeRmsFadeImage (10, 15, juce::Colours::black, juce::Colours::black);
        rmsTextFadeImageBuilt[side.fadeIndex] = true;
    }

    meters::RmsTextBox box;
    box.upper = upper;
    box.x = start + 3;
    box.y = areaTop;
    box.width = display::toPixel (juce::jmax (0.0f, iconsRight - (s + 3.0f)) + 1.0f);
    box.gradientHeight = juce::jmax (1, topBarHeight - 40);
    box.stripX = display::toPixel (juce::jmax (0.0f, iconsRight) + 1.0f);
    // The upper strip covers the top bar below the text; a bar too short for it gets none.
    box.stripHeight = upper ? topBarHeight - 51 : 15;
    box.sourceY = upper ? areaTop : 0;
    box.sourceHeight = upper ? topBarHeight - 40 : 15;
    box.alpha = levelTextBoxAlpha;
    rmsTextBoxPictures[side.fadeIndex].draw (g, box, fadeImage);

    textImages.drawText (g, text, textWidths9Bold.font, juce::Colours::white.withAlpha (juce::jmin (levelTextAlpha, visibility)),
                         juce::Rectangle<int> (start + 3, row + side.rmsTextTop, display::toPixel (width), 20),
                         juce::Justification::centredLeft, true);

    if (meanRms < 0.0f && showRmsTextValues)
        meters::drawWithinRows (g, meters::rowAbove (markerY - 0.5f), meters::rowBelow (markerY + 0.5f), [&]
        {
            g.drawLine (s + 26.0f, markerY, s + 28.0f, markerY);
        });
}
