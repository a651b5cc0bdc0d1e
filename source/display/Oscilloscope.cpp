#include "editor/PluginEditor.h"
#include "DisplayMath.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
// Only the drawing under a scaling transform goes through these paths.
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
// The bottom bar's rows that lie under the traces' picture: the strip less three rows at each
// edge. Nothing else on the window draws into these rows before the oscilloscope, so the
// picture can carry black where no trace is and be copied opaque.
constexpr int pictureMargin = 3;

juce::uint32 argbOf (juce::Colour c) { return c.getARGB(); }
} // namespace

bool MORVANEAudioProcessorEditor::OscPictureKey::sameLook (const OscPictureKey& o) const
{
    return width == o.width && height == o.height && bar == o.bar && shadeX == o.shadeX && shadeWidth == o.shadeWidth
           && shaded == o.shaded && separated == o.separated && shadeFolded == o.shadeFolded;
}

bool MORVANEAudioProcessorEditor::OscPictureKey::operator== (const OscPictureKey& o) const
{
    return sameLook (o) && left == o.left && right == o.right && preparation == o.preparation;
}

void MORVANEAudioProcessorEditor::prepareOscilloscope()
{
    leftTracePoints.clear();
    rightTracePoints.clear();
    ++oscPreparation;

    auto& proc = audioProcessor;

    const int length = juce::jlimit (1, scope::snapshotSize, oscWindowValue);

    // Only a pass with flowing audio holds the snapshot; any other shows the last copies again.
    // The search and the windows read no further than the last candidate's window, so only that
    // much is copied: as far as the longest window the parameter allows reaches, so that a
    // window lengthened while no audio flows still finds the samples it would have found.
    if (proc.audioFlowing.load())
    {
        oscCopiedLength = juce::jmax (scope::samplesReached (length), scope::samplesReached (scope::longestWindow));
        scope::copyFiniteSamples (proc.scopeSnapshotLeft, oscLeftCopy.data(), oscCopiedLength);
        scope::copyFiniteSamples (proc.scopeSnapshotRight, oscRightCopy.data(), oscCopiedLength);
        oscMidSideStale = true;
    }

    // The capture forms mid and side from left and right as (L + R) * 0.5 and (L - R) * 0.5 in
    // float; the same arithmetic on the copies gives the same values, so they are formed here
    // only when the mid/side view asks for them.
    if (oscMidSideActive && oscMidSideStale)
    {
        for (int i = 0; i < oscCopiedLength; ++i)
        {
            const float l = oscLeftCopy[(size_t) i], r = oscRightCopy[(size_t) i];
            oscMidCopy[(size_t) i] = (l + r) * 0.5f;
            oscSideCopy[(size_t) i] = (l - r) * 0.5f;
        }

        oscMidSideStale = false;
    }

    const float* aligned = oscMidSideActive ? oscMidCopy.data() : oscRightCopy.data();
    const float* other = oscMidSideActive ? oscSideCopy.data() : oscLeftCopy.data();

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

    if (best >= 0 && best + length <= scope::snapshotSize)
    {
        std::copy (aligned + best, aligned + best + length, oscRightWindow.begin());
        std::copy (other + best, other + best + length, oscLeftWindow.begin());
    }
    else
    {
        for (int i = 0; i < length; ++i)
        {
            oscRightWindow[(size_t) i] = scope::sampleAt (aligned, best + i);
            oscLeftWindow[(size_t) i] = scope::sampleAt (other, best + i);
        }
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

    auto trace = [&] (const std::vector<float>& window, float centre, std::vector<juce::Point<float>>& points)
    {
        return scope::buildTracePoints (window.data(), length, columns, 0.0f, traceWidth, centre, amplitude, points)
               >= 0.5f;
    };

    leftTraceVisible = trace (oscLeftWindow, leftCentre, leftTracePoints);
    rightTraceVisible = trace (oscRightWindow, rightCentre, rightTracePoints);
    leftTraceCentre = leftCentre;
    rightTraceCentre = rightCentre;
    oscTraceWidth = traceWidth;
}

void MORVANEAudioProcessorEditor::drawOscilloscope (juce::Graphics& g)
{
    // A single point makes no line: the framework's path of it would be empty too.
    if (leftTracePoints.size() < 2 || rightTracePoints.size() < 2)
        return;

    const int editorWidth = getWidth(), height = getHeight(), bar = bottomBarHeight;
    const int overlayWidth = sidePanelVisible ? editorWidth - sidePanelWidth + (int) sidePanelOverlap : editorWidth;

    leftTraceAlpha = scope::stepFade (leftTraceAlpha, leftTraceVisible);
    rightTraceAlpha = scope::stepFade (rightTraceAlpha, rightTraceVisible);
    const auto colourOne = editormath::opaqueColour (colourOneRgb);
    const auto colourTwo = editormath::opaqueColour (colourTwoRgb);
    const auto leftColour = colourOne.withAlpha (scope::alphaByte (leftTraceAlpha));
    const auto rightColour = colourTwo.withAlpha (scope::alphaByte (rightTraceAlpha));

    // A picture at one pixel per unit would be blurred under a scaling transform. The filled
    // look also stays with the framework: rasterising its areas here measured slower.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || oscFilledIn)
    {
        drawOscilloscopeInPlace (g, leftColour, rightColour, (float) overlayWidth);
        drawOscilloscopePeaks (g, leftColour, rightColour, (float) overlayWidth);
        drawOscilloscopeShade (g, 0, bar);
        return;
    }

    OscPictureKey key;
    key.width = overlayWidth;
    key.height = height;
    key.bar = bar;
    key.shaded = oscShaded;
    key.separated = oscChannelSeparated;
    key.left = argbOf (leftColour);
    key.right = argbOf (rightColour);
    key.preparation = oscPreparation;

    if (sidePanelVisible)
    {
        key.shadeX = editorWidth - sidePanelWidth;
        key.shadeWidth = (int) sidePanelOverlap;

        // The shade is drawn after the peak indicators; it goes into the picture only while
        // they stay clear of it (always, for any width the window allows).
        const float peaksRight = (float) overlayWidth / 2.0f + 6.0f
                                 + juce::jmax (4.0f, measureTextWidth (oscMidSideActive ? oscPeakTextMid : oscPeakTextRight,
                                                                       textWidths9Bold));
        key.shadeFolded = peaksRight <= (float) key.shadeX;
    }

    if (! (key == oscPictureKey))
        renderOscilloscopePicture (key);

    if (oscPicture.isValid())
    {
        g.setColour (juce::Colours::black);
        g.drawImageAt (oscPicture, 0, height - bar + pictureMargin);
    }

    for (const auto& p : oscLoosePixels)
    {
        g.setColour (p.colour.withMultipliedAlpha ((float) p.level / 255.0f));
        g.fillRect (p.x, p.y, 1, 1);
    }

    drawOscilloscopePeaks (g, leftColour, rightColour, (float) overlayWidth);

    if (key.shadeFolded)
    {
        drawOscilloscopeShade (g, 0, pictureMargin);
        drawOscilloscopeShade (g, bar - pictureMargin, bar);
    }
    else
    {
        drawOscilloscopeShade (g, 0, bar);
    }
}

void MORVANEAudioProcessorEditor::drawOscilloscopeShade (juce::Graphics& g, int firstRow, int endRow)
{
    if (! sidePanelVisible || endRow <= firstRow)
        return;

    const float x = (float) (getWidth() - sidePanelWidth);
    const float top = (float) (getHeight() - bottomBarHeight);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), x, 0.0f, juce::Colours::black,
                                             x + sidePanelOverlap, 0.0f, false));
    g.fillRect (x, top + (float) firstRow, sidePanelOverlap, (float) (endRow - firstRow));
}

void MORVANEAudioProcessorEditor::prepareOscilloscopeLook (const OscPictureKey& key)
{
    // The bands and the shade are drawn once through the framework into one-pixel strips, so
    // the picture darkens each row or column by exactly what the framework's own fills would.
    const int bar = key.bar, h = key.height;
    const float top = (float) (h - bar), b = (float) bar, hf = (float) h;
    oscBandAlpha.assign ((size_t) juce::jmax (0, bar), 0);
    oscShadeAlpha.assign ((size_t) juce::jmax (0, key.shadeWidth), 0);

    if (bar <= 0)
        return;

    auto column = [&] (auto&& fill)
    {
        juce::Image strip (juce::Image::ARGB, 1, bar, true);
        {
            juce::Graphics sg (strip);
            sg.setOrigin (0, -(h - bar));
            fill (sg);
        }
        return strip;
    };

    auto rowOf = [] (const juce::Image& strip, int x, int y)
    {
        const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
        return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
    };

    const auto bands = column ([&] (juce::Graphics& sg)
    {
        if (key.separated)
        {
            const float half = (float) (bar / 2);
            sg.setGradientFill (bandGradient (hf - b + 3.0f, hf - half - 4.0f, key.shaded));
            sg.fillRect (0.0f, hf - b + 3.0f, 1.0f, 0.5f * b - 7.0f);
            sg.setGradientFill (bandGradient (hf - half + 3.0f, hf - 4.0f, key.shaded));
            sg.fillRect (0.0f, hf - 0.5f * b + 4.0f, 1.0f, 0.5f * b - 7.0f);
        }
        else
        {
            sg.setGradientFill (bandGradient (hf - b + 3.0f, hf - 4.0f, key.shaded));
            sg.fillRect (0.0f, hf - b + 3.0f, 1.0f, b - 7.0f);
        }
    });

    for (int y = 0; y < bar; ++y)
        oscBandAlpha[(size_t) y] = rowOf (bands, 0, y).getAlpha();

    if (key.shadeFolded && key.shadeWidth > 0)
    {
        juce::Image strip (juce::Image::ARGB, key.shadeWidth, 1, true);
        {
            juce::Graphics sg (strip);
            sg.setOrigin (-key.shadeX, -(h - bar));
            const float x = (float) key.shadeX;
            sg.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), x, 0.0f, juce::Colours::black,
                                                      x + (float) key.shadeWidth, 0.0f, false));
            sg.fillRect (x, top, (float) key.shadeWidth, b);
        }

        for (int x = 0; x < key.shadeWidth; ++x)
            oscShadeAlpha[(size_t) x] = rowOf (strip, x, 0).getAlpha();
    }
}

void MORVANEAudioProcessorEditor::renderOscilloscopePicture (const OscPictureKey& key)
{
    const int columns = key.width, rows = key.bar;
    const int pictureRows = rows - 2 * pictureMargin;
    const bool newLook = ! key.sameLook (oscPictureKey);
    oscPictureKey = key;
    oscLoosePixels.clear();

    if (columns <= 0 || rows <= 0)
    {
        oscPicture = {};
        return;
    }

    if (newLook)
    {
        prepareOscilloscopeLook (key);
        oscRaster.setGrid (columns, rows, (float) (key.height - rows));
        oscPicture = pictureRows > 0 ? juce::Image (juce::Image::RGB, columns, pictureRows, true) : juce::Image();
        oscLitStart.assign ((size_t) columns, 0);
        oscLitEnd.assign ((size_t) columns, 0);
    }

    std::optional<juce::Image::BitmapData> pixels;

    if (oscPicture.isValid())
        pixels.emplace (oscPicture, juce::Image::BitmapData::readWrite);

    // Rows of the bar index the picture's lines from its first inner row.
    juce::uint8* const firstLine = pixels ? pixels->data - pictureMargin * pixels->lineStride : nullptr;
    const int lineStride = pixels ? pixels->lineStride : 0, pixelStride = pixels ? pixels->pixelStride : 0;
    const int innerStart = pictureMargin, innerEnd = rows - pictureMargin;

    auto pixelIn = [lineStride] (juce::uint8* column, int row) -> juce::PixelRGB&
    {
        return *reinterpret_cast<juce::PixelRGB*> (column + row * lineStride);
    };

    // Back to black where the last frame lit.
    if (pixels)
        for (int x = 0; x < columns; ++x)
            for (int row = juce::jmax (innerStart, oscLitStart[(size_t) x]),
                     end = juce::jmin (innerEnd, oscLitEnd[(size_t) x]); row < end; ++row)
                pixelIn (firstLine + x * pixelStride, row).setARGB (255, 0, 0, 0);

    std::fill (oscLitStart.begin(), oscLitStart.end(), rows);
    std::fill (oscLitEnd.begin(), oscLitEnd.end(), 0);

    const juce::PixelARGB traceColours[2] = { juce::Colour (key.left).getPixelARGB(),
                                              juce::Colour (key.right).getPixelARGB() };
    const std::vector<juce::Point<float>>* traces[2] = { &leftTracePoints, &rightTracePoints };

    for (int side = 0; side < 2; ++side)
    {
        scope::strokeOutline (*traces[side], 1.0f, oscOutline, oscStrokeSections);
        oscRaster.addPolygon (oscOutline);
        oscRaster.resolve();

        const bool lastSide = side == 1;
        auto& blend = oscLevelBlends[side];
        blend.setColour (traceColours[side]);

        for (int x = 0; x < columns; ++x)
        {
            const int start = oscRaster.spanStart (x), end = oscRaster.spanEnd (x);
            const juce::uint8* const levels = oscRaster.columnLevels (x);

            // A miter's tip beyond the picture's rows: drawn in place over whatever is there.
            auto loose = [&] (int row)
            {
                if (levels[row] != 0)
                    oscLoosePixels.push_back ({ x, key.height - rows + row, levels[row], juce::Colour (traceColours[side]) });
            };

            const int insideStart = pixels ? juce::jlimit (start, juce::jmax (start, end), innerStart) : end;
            const int insideEnd = pixels ? juce::jlimit (insideStart, juce::jmax (insideStart, end), innerEnd) : end;

            for (int row = start; row < insideStart; ++row)
                loose (row);

            juce::uint8* const columnPixels = pixels ? firstLine + x * pixelStride : nullptr;

            if (side == 0)
            {
                // The picture is black wherever the first trace lands: outside the rows lit
                // last frame it stayed so, and those rows were just cleared.
                for (int row = insideStart; row < insideEnd; ++row)
                    if (const int level = levels[row]; level != 0)
                        blend.applyOverBlack (pixelIn (columnPixels, row), level);
            }
            else
            {
                for (int row = insideStart; row < insideEnd; ++row)
                    if (const int level = levels[row]; level != 0)
                        blend.apply (pixelIn (columnPixels, row), level);
            }

            for (int row = insideEnd; row < end; ++row)
                loose (row);

            auto& litStart = oscLitStart[(size_t) x];
            auto& litEnd = oscLitEnd[(size_t) x];

            if (start < end)
            {
                litStart = juce::jmin (litStart, start);
                litEnd = juce::jmax (litEnd, end);
            }

            // Once both traces are in this column, the bands dim its rows and the shade the
            // whole column; over black only the lit pixels change.
            if (! lastSide || ! pixels)
                continue;

            const int shadeIndex = x - key.shadeX;
            const int shade = key.shadeFolded && shadeIndex >= 0 && shadeIndex < key.shadeWidth
                                  ? oscShadeAlpha[(size_t) shadeIndex]
                                  : 0;
            const int rowStart = juce::jmax (innerStart, litStart), rowEnd = juce::jmin (innerEnd, litEnd);

            for (int row = rowStart; row < rowEnd; ++row)
                if (const int band = oscBandAlpha[(size_t) row]; band != 0)
                    scope::darken (pixelIn (columnPixels, row), band);

            if (shade != 0)
                for (int row = rowStart; row < rowEnd; ++row)
                    scope::darken (pixelIn (columnPixels, row), shade);
        }
    }
}

void MORVANEAudioProcessorEditor::drawOscilloscopeInPlace (juce::Graphics& g, juce::Colour leftColour,
                                                           juce::Colour rightColour, float overlayWidth)
{
    leftTracePath.clear();
    rightTracePath.clear();
    leftFillPath.clear();
    rightFillPath.clear();
    buildPaths (leftTracePoints, leftTraceCentre, oscTraceWidth, oscFilledIn, leftTracePath, leftFillPath);
    buildPaths (rightTracePoints, rightTraceCentre, oscTraceWidth, oscFilledIn, rightTracePath, rightFillPath);

    const float h = (float) getHeight();
    const int bInt = bottomBarHeight;
    const float b = (float) bInt;
    const auto colourOne = editormath::opaqueColour (colourOneRgb);
    const auto colourTwo = editormath::opaqueColour (colourTwoRgb);
    const bool outward = oscShaded;

    if (oscFilledIn)
    {
        // The fills are drawn in full colour: a silent trace leaves no area to fill.
        const float halfway = h - (float) (bInt / 2);
        const float leftEnd = oscChannelSeparated ? halfway : h;
        const float rightStart = oscChannelSeparated ? halfway : h - b;

        g.setGradientFill (traceGradient (colourOne, h - b, leftEnd, outward));
        g.fillPath (leftFillPath);
        g.setGradientFill (traceGradient (colourTwo, rightStart, h, outward));
        g.fillPath (rightFillPath);
        return;
    }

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

    const auto& font = textWidths9Bold.font;
    const int fontHeight = (int) textWidths9Bold.fontHeight;

    const auto& leftText = oscMidSideActive ? oscPeakTextSide : oscPeakTextLeft;
    const bool leftNegative = oscMidSideActive ? oscPeakTextSideNegative : oscPeakTextLeftNegative;
    const float leftWidth = measureTextWidth (leftText, textWidths9Bold);
    const float leftX = middle - 6.0f - leftWidth;
    textImages.drawText (g, leftText, font, juce::Colours::white.withAlpha (leftAlpha),
                         juce::Rectangle<int> (display::toPixel (leftX), display::toPixel (yLeftUpper - 5.0f),
                                              display::toPixel (leftWidth), fontHeight),
                         juce::Justification::centredLeft, true);

    if (leftNegative)
        g.drawLine ((float) display::toPixel (leftX + 2.0f), (float) display::toPixel (yLeftUpper),
                    (float) display::toPixel (leftX + 4.0f), (float) display::toPixel (yLeftUpper));

    const auto& rightText = oscMidSideActive ? oscPeakTextMid : oscPeakTextRight;
    const bool rightNegative = oscMidSideActive ? oscPeakTextMidNegative : oscPeakTextRightNegative;
    const float rightWidth = measureTextWidth (rightText, textWidths9Bold);
    textImages.drawText (g, rightText, font, juce::Colours::white.withAlpha (rightAlpha),
                         juce::Rectangle<int> (display::toPixel (middle + 6.0f), display::toPixel (yRightLower - 4.0f),
                                               display::toPixel (rightWidth), fontHeight),
                         juce::Justification::centredLeft, true);

    if (rightNegative)
        g.drawLine ((float) display::toPixel (middle + 8.0f), (float) display::toPixel (yRightLower + 1.0f),
                    (float) display::toPixel (middle + 10.0f), (float) display::toPixel (yRightLower + 1.0f));
}
