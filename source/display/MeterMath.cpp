/*
 * Holds the level meters' per-paint arithmetic and the drawing of the RMS text box. The stepping
 * functions change state that the caller owns and passes in by reference, so the same state
 * carries from one paint to the next. Dot placement, glow fill and text fitting are pure functions
 * of their arguments. `fitDecibelText` builds each candidate text with `DecibelTrial` and measures
 * it from the glyph width cache. `RmsTextBoxPicture` keeps the last box and fade image it drew and
 * repaints its two pictures only when either one changes; under a scaling transform it hands off
 * to `paintRmsTextBox`.
 */
#include "MeterMath.h"
#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <numeric>

namespace meters
{
// `rising` latches. After one peak above 0 dB, the glow climbs 0.09 per call even with no new
// peak, until it reaches 0.99. From 0 that takes twelve calls, and then `rising` clears. After 100
// paints with no peak, it decays by 0.01 per paint, so a full glow goes dark about 99 paints
// later.
void stepClipGlow (bool& rising, float& level, int& paintsSinceClip, float peakDb) noexcept
{
    if (peakDb > 0.0f || rising)
    {
        rising = true;

        // Eleven steps of 0.09 in float land a hair below 0.99; the twelfth step that this
        // allows tops the glow up to 0.99 instead of carrying it past full.
        if ((double) level < 0.99)
            level = (float) juce::jmin (0.99, (double) level + 0.09);
        else
            rising = false;
    }

    if (peakDb > 0.0f)
    {
        paintsSinceClip = 0;
    }
    else
    {
        ++paintsSinceClip;

        // The counter keeps counting after the glow is dark; only the level is guarded from going
        // below 0.
        if (paintsSinceClip >= 100 && level > 0.0f)
            level = (float) juce::jmax (0.0, (double) level - 0.01);
    }
}

// The tables are function-local statics, so the returned reference stays valid. Any count other
// than 5 or 3 gets the shared empty list. Each table's segments touch end to end and cover 0 to 1.
const std::vector<GlowSegment>& glowSegmentsFor (int visibleCount)
{
    static const std::vector<GlowSegment> glowSegmentsFive { { 0.0f, 1.0f / 256.0f }, { 1.0f / 256.0f, 1.0f / 64.0f },
                                                             { 1.0f / 64.0f, 1.0f / 16.0f }, { 1.0f / 16.0f, 0.25f },
                                                             { 0.25f, 1.0f } };
    static const std::vector<GlowSegment> glowSegmentsThree { { 0.0f, 1.0f / 256.0f }, { 1.0f / 256.0f, 1.0f / 16.0f },
                                                              { 1.0f / 16.0f, 1.0f } };
    static const std::vector<GlowSegment> none;

    return visibleCount == 5 ? glowSegmentsFive : visibleCount == 3 ? glowSegmentsThree : none;
}

float glowFill (float level, GlowSegment segment) noexcept
{
    // Maps `level` linearly across the segment and clamps. For example, 0.125 in {1/16, 0.25}
    // gives (0.125 - 0.0625) / 0.1875 ≈ 0.33.
    return juce::jlimit (0.0f, 1.0f, (level - segment.lo) / (segment.hi - segment.lo));
}

float holdPeakLevel (float level, int& holdCount, float& lastValidDb) noexcept
{
    // NaN and infinities fail `isfinite`, so they count as missing, just like levels below the
    // floor.
    if (std::isfinite (level) && level >= floorDb)
    {
        lastValidDb = level;
        holdCount = 0;
        return level;
    }

    // The count is read before it is raised. Missing calls with counts 0 to 4 show the last valid
    // value, so that is five paints; from then on the floor shows. The count stops rising at 5.
    const auto shown = holdCount >= 5 ? floorDb : lastValidDb;
    holdCount = juce::jmin (holdCount + 1, 5);
    return shown;
}

float limitToFloor (float levelDb) noexcept
{
    return std::isfinite (levelDb) && levelDb >= floorDb ? levelDb : floorDb;
}

float pushClipLevel (std::vector<float>& history, float levelDb, int length)
{
    length = juce::jmax (1, length);

    // A first level fills the whole history, so the mean equals that level at once instead of
    // being pulled toward zeros.
    if (history.empty())
    {
        history.assign ((size_t) length, levelDb);
    }
    else
    {
        history.push_back (levelDb);

        // If `length` shrank, the oldest entries are dropped. If it grew, the resize pads with the
        // new level. For example, [a, b, c] with length 2 and d pushed becomes [c, d].
        while ((int) history.size() > length)
            history.erase (history.begin());

        history.resize ((size_t) length, levelDb);
    }

    return std::accumulate (history.begin(), history.end(), 0.0f) / (float) history.size();
}

float pushRmsLevel (std::vector<float>& history, float levelDb, int length)
{
    // Growing pads with -48; shrinking cuts from the back. The left rotation moves the oldest
    // entry to the back, where the new level overwrites it. For example, [-10, -20] at length 3
    // becomes [-10, -20, -48], then [-20, -48, -10], and the -10 is replaced.
    history.resize ((size_t) juce::jmax (1, length), -48.0f);
    std::rotate (history.begin(), history.begin() + 1, history.end());
    history.back() = levelDb;
    return std::accumulate (history.begin(), history.end(), 0.0f) / (float) history.size();
}

int meterDotCount (int meterDotResolution, int editorWidth) noexcept
{
    // Below 714 px the count shrinks in proportion to the width. For example, resolution 100 at
    // width 357 gives 100 × 0.25 × 0.5 = 12.5, truncated to 12. The count is never less than 1.
    const float share = editorWidth >= 714 ? 1.0f : (float) editorWidth / 714.0f;
    return juce::jmax (1, (int) ((float) meterDotResolution * 0.25f * share));
}

float meterDotX (int index, int count, float start, float end) noexcept
{
    // Dots are 6 px wide, and the gap is chosen so that dot 0 sits at `start` and the last dot at
    // `end`. For example, 3 dots from 0 to 100 give a gap of 44 and positions 0, 50 and 100.
    const float gap = count < 2 ? 0.0f : (end - start + 6.0f - 6.0f * (float) count) / (float) (count - 1);
    return start + (float) index * (gap + 6.0f);
}

int nearestDotIndex (float x, int count, float start, float end) noexcept
{
    int nearest = 0;
    float nearestDistance = std::abs (meterDotX (0, count, start, end) - x);

    // The strict `<` keeps the first index on ties. A count of 0 or less returns 0.
    for (int i = 1; i < count; ++i)
    {
        const float distance = std::abs (meterDotX (i, count, start, end) - x);

        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }

    return nearest;
}

// `lit` is a copy, so the caller learns through the return value that a dot has reached full
// brightness; from 0 that takes 20 paints. A fading dot shrinks by 1.5 % per paint and only
// approaches 0.
bool stepMeterDot (float& alpha, float& size, bool lit, bool underMarker) noexcept
{
    if (! underMarker)
    {
        alpha = 0.0f;
        size = 0.0f;
        return false;
    }

    if (lit)
    {
        alpha += 0.05f;
        size += 0.05f;

        if (alpha >= 1.0f)
        {
            alpha = 1.0f;
            lit = false;
        }
    }
    else
    {
        alpha *= 0.985f;
        size *= 0.985f;
    }

    alpha = juce::jlimit (0.0f, 1.0f, alpha);
    size = juce::jlimit (0.0f, 1.0f, size);
    return lit;
}

float peakTextLift (float over, float room) noexcept
{
    if (over < 0.0f)
        return 0.0f;

    // No margin at all (a window just wide enough for the span): the text is fully lifted.
    if (room <= 0.0f)
        return 3.0f;

    // The lift ramps linearly and is full once the overrun reaches the margin. For example, a room
    // of 10 and an overrun of 4 give 1.2 px.
    return 3.0f * juce::jmin (room, over) / room;
}

namespace
{
// The text of a trial, in ASCII, and its width summed glyph by glyph in the order
// measureTextWidth sums them, so the width is the same float; only the trial that is kept
// becomes a juce::String.
struct DecibelTrial
{
    char text[72];
    float width = 1.0f;

    DecibelTrial (float valueDb, int decimals, const GlyphWidthCache& widths)
    {
        // The absolute value is written, because the minus is drawn as a separate stroke in the
        // two leading blanks.
        std::snprintf (text, sizeof (text), "  %.*fdB", decimals, (double) std::abs (valueDb));

        for (const char* c = text; *c != 0; ++c)
        {
            const auto codePoint = (int) (unsigned char) *c;
            const auto found = widths.widths.find (codePoint);
            // Each byte's width comes from the cache, and a glyph missing from the cache is
            // measured on its own.
            width += found != widths.widths.end()
                         ? found->second
                         : measureStringWidth (widths.font, juce::String::charToString ((juce::juce_wchar) codePoint));
        }
    }

    FittedText fitted() const { return { juce::String (text), width }; }
};
} // namespace

FittedText fitDecibelText (float valueDb, float x, float limit, const GlyphWidthCache& widths)
{
    struct Trial
    {
        int decimals;
        float allowance;
    };

    // Trials run from most decimals to fewest. The one-decimal trial may overrun the limit by 3
    // px. Values at or below -10 dB are never tried at two decimals.
    static constexpr Trial quiet[] = { { 1, 3.0f }, { 0, 0.0f } };
    static constexpr Trial loud[] = { { 2, 0.0f }, { 1, 3.0f }, { 0, 0.0f } };
    const bool isQuiet = valueDb <= -10.0f;
    const auto* trials = isQuiet ? quiet : loud;
    const int numTrials = isQuiet ? 2 : 3;

    for (int i = 0; i < numTrials; ++i)
    {
        const DecibelTrial trial (valueDb, trials[i].decimals, widths);

        if (x + trial.width <= limit + trials[i].allowance)
            return trial.fitted();
    }

    // If no trial fits, the whole-number text is returned anyway, even though it overruns.
    return DecibelTrial (valueDb, 0, widths).fitted();
}

juce::String formatRmsText (float magnitude)
{
    // The framework's decimal text, which keeps its point whatever locale a host has set.
    return numbertext::fixed ((double) magnitude, 1, "dB", "RMS:   ");
}

juce::Image makeRmsFadeImage (int width, int height, juce::Colour top, juce::Colour bottom)
{
    // Zero or negative sizes would make an invalid image, so both are raised to 1.
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    juce::Image image (juce::Image::ARGB, width, height, true);

    {
        // The `Graphics` lives in its own scope so that it is destroyed before the pixels are
        // rewritten one by one.
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) height, false));
        g.fillAll();
    }

    for (int x = 0; x < width; ++x)
    {
        // Alpha falls linearly from 255 in the first column. At width 10, column 9 gets 0.1 × 255
        // = 25.5, truncated to 25.
        const auto alpha = (juce::uint8) (int) ((1.0f - (float) x / (float) width) * 255.0f);

        for (int y = 0; y < height; ++y)
            image.setPixelAt (x, y, image.getPixelAt (x, y).withAlpha (alpha));
    }

    return image;
}

bool RmsTextBox::operator== (const RmsTextBox& other) const noexcept
{
    // Every field is compared, so any change to the box repaints the cached pictures.
    return upper == other.upper && x == other.x && y == other.y && width == other.width
           && gradientHeight == other.gradientHeight && stripX == other.stripX && stripHeight == other.stripHeight
           && sourceY == other.sourceY && sourceHeight == other.sourceHeight && alpha == other.alpha;
}

namespace
{
void paintBox (juce::Graphics& g, const RmsTextBox& box)
{
    // Truncated, so an alpha of 0.5 gives 127.
    const auto a = (juce::uint8) (int) (box.alpha * 255.0f);

    if (box.upper)
        g.setGradientFill (juce::ColourGradient (juce::Colour ((juce::uint8) 40, 40, 40, a), 0.0f, 0.0f,
                                                 juce::Colour ((juce::uint8) 0, 0, 0, a), 0.0f,
                                                 (float) box.gradientHeight, false));
    else
        g.setColour (juce::Colour ((juce::uint8) 0, 0, 0, a));

    g.fillRect (box.x, box.y, box.width, 15);
}

void paintStrip (juce::Graphics& g, const RmsTextBox& box, const juce::Image& fadeImage)
{
    if (box.stripHeight <= 0)
        return;

    g.setOpacity (box.alpha);
    // `sourceHeight` rows of the fade image are scaled into `stripHeight` rows, 10 px wide.
    g.drawImage (fadeImage, box.stripX, box.y, 10, box.stripHeight, 0, box.sourceY, 10, box.sourceHeight);
}
} // namespace

void paintRmsTextBox (juce::Graphics& g, const RmsTextBox& box, const juce::Image& fadeImage)
{
    paintBox (g, box);
    paintStrip (g, box, fadeImage);
}

void RmsTextBoxPicture::draw (juce::Graphics& g, const RmsTextBox& box, const juce::Image& fadeImage)
{
    // Under scaling the cached pictures are neither used nor updated.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        paintRmsTextBox (g, box, fadeImage);
        return;
    }

    // Drawn onto a cleared picture, each pixel is what the box or strip would blend onto the
    // window, so copying it blends the very same values. An opaque box needs no alpha at all.
    if (box != drawn || fadeImage != fadeImageDrawn)
    {
        drawn = box;
        fadeImageDrawn = fadeImage;
        boxPicture = {};
        stripPicture = {};

        if (box.width > 0)
        {
            // Uses the same truncation as `paintBox`, so only an alpha that maps to 255 counts as
            // opaque; 0.999 maps to 254 and gets an alpha channel.
            const bool opaque = (int) (box.alpha * 255.0f) == 255;
            boxPicture = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, box.width, 15, true);
            juce::Graphics pg (boxPicture);
            // Shifts the origin so that `paintBox`'s window coordinates land at the picture's
            // top-left corner.
            pg.setOrigin (-box.x, -box.y);
            paintBox (pg, box);
        }

        if (box.stripHeight > 0)
        {
            stripPicture = juce::Image (juce::Image::ARGB, 10, box.stripHeight, true);
            juce::Graphics pg (stripPicture);
            pg.setOrigin (-box.stripX, -box.y);
            paintStrip (pg, box, fadeImage);
        }
    }

    // The pictures already carry the box's alpha, so they are copied at full opacity.
    g.setOpacity (1.0f);

    if (boxPicture.isValid())
        g.drawImageAt (boxPicture, box.x, box.y);

    if (stripPicture.isValid())
        g.drawImageAt (stripPicture, box.stripX, box.y);
}
} // namespace meters
