/*
 * Unit tests that step the meter display's helpers without a window: decibel and RMS text,
 * glyph-width measuring, colour rings, clip glow, peak holding, marker motion, dots, fade strips,
 * the RMS text box picture and row-narrowed drawing. widths() builds one glyph-width cache that
 * every text test shares, so measured widths and fitted widths come from the same table.
 * fitDecibelTextAsStrings, noisyWindow and differingRows are plain reference code that the meters'
 * results are checked against. Many helpers take their state by reference, so each test carries
 * that state from call to call and the order of its steps matters.
 */
#include <gtest/gtest.h>

#include "display/MeterMath.h"
#include "support/CommaLocale.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

// The meters' formulas and per-paint motions, stepped without a window.
namespace
{
// The function-local static is built on the first call and then shared by every test in this file,
// so all widths come from the same 9 pt editor font.
const GlyphWidthCache& widths()
{
    static const GlyphWidthCache cache { makeEditorFont (9.0f, true) };
    return cache;
}

float widthOf (const juce::String& text)
{
    // Measures with the same cache that fitDecibelText receives, so the widths can be compared
    // exactly.
    return measureTextWidth (text, widths());
}
} // namespace

TEST (MeterMath, DecibelTextsKeepAsManyDecimalsAsFit)
{
    // Each row sets the limit so that the roomFor text just fits, after its allowance, and names
    // the text the fitting must pick.
    struct Case
    {
        float value;
        const char* roomFor;   // the widest text that fits
        float allowance;       // how far past the limit that text may run
        const char* expected;
    };

    const Case cases[] = {
        { 3.0f, "  3.00dB", 0.0f, "  3.00dB" },
        { 3.0f, "  3.0dB", 3.0f, "  3.0dB" },     // one decimal may run 3 px into the margin
        { 3.0f, "  3dB", 0.0f, "  3dB" },
        { -20.0f, "  20.0dB", 3.0f, "  20.0dB" }, // quiet levels never show two decimals
        { -20.0f, "  20dB", 0.0f, "  20dB" },
        { -9.99f, "  9.99dB", 0.0f, "  9.99dB" },
        { -10.0f, "  10.0dB", 3.0f, "  10.0dB" },
        { 12.345f, "", 0.0f, "  12dB" },          // nothing fits: no decimals, whatever the width
    };

    for (const auto& c : cases)
    {
        const float x = 100.0f;
        // For example, in the second row, w is the width of "  3.0dB" and the limit is 100 + w -
        // 3. The two-decimal trial is wider and gets no allowance, so it fails. The one-decimal
        // trial passes because 100 + w <= limit + 3. With an empty roomFor the width is 1 (see the
        // width test below), so no trial fits.
        const float limit = x + widthOf (c.roomFor) - c.allowance;
        const auto fitted = meters::fitDecibelText (c.value, x, limit, widths());
        EXPECT_EQ (fitted.text, juce::String (c.expected)) << c.value << " in room for " << c.roomFor;
        // The reported width must equal an independent measurement of the chosen text, not the
        // width of some earlier trial.
        EXPECT_FLOAT_EQ (fitted.width, widthOf (c.expected));
    }
}

// The fitting as it was first written: every trial built as a juce::String and measured.
meters::FittedText fitDecibelTextAsStrings (float valueDb, float x, float limit)
{
    // Formats the magnitude only, so -20 becomes "  20dB". The sign is never part of the text.
    auto trial = [&] (int decimals)
    {
        char number[64];
        std::snprintf (number, sizeof (number), "%.*f", decimals, (double) std::abs (valueDb));
        const auto text = juce::String ("  ") + juce::String (number) + "dB";
        return meters::FittedText { text, widthOf (text) };
    };

    // Levels at -10 dB and below skip the two-decimal trial. -9.99 is not quiet and still tries
    // two decimals. Trials run from widest to narrowest, and only the one-decimal trial may run 3
    // px past the limit.
    const bool quiet = valueDb <= -10.0f;
    const std::vector<std::pair<int, float>> trials = quiet ? std::vector<std::pair<int, float>> { { 1, 3.0f }, { 0, 0.0f } }
                                                            : std::vector<std::pair<int, float>> { { 2, 0.0f }, { 1, 3.0f }, { 0, 0.0f } };

    for (const auto& [decimals, allowance] : trials)
    {
        const auto fitted = trial (decimals);

        // The first trial whose right edge lies within the limit plus its allowance wins.
        if (x + fitted.width <= limit + allowance)
            return fitted;
    }

    // When nothing fits, the zero-decimal text is returned whatever its width.
    return trial (0);
}

TEST (MeterMath, DecibelTextsAreTheSameTextsAndWidthsAsWhenBuiltAsStrings)
{
    // A fixed seed keeps the 20000 cases the same on every run.
    juce::Random random (23);
    // The specials probe signed zero, values near the quiet threshold, levels beyond the usual
    // range and non-finite input. Both paths must agree on all of them.
    const float specials[] = { 0.0f, -0.0f, -10.0f, -9.995f, 3.0f, -48.0f, -96.0f, 120.0f, 1e30f,
                               std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };

    for (int i = 0; i < 20000; ++i)
    {
        // The first eleven iterations use the specials. The rest draw levels uniformly from -60 to
        // 10 dB.
        const float value = i < (int) std::size (specials) ? specials[i] : -60.0f + 70.0f * random.nextFloat();
        const float x = 50.0f + 200.0f * random.nextFloat();
        // The limit falls 20 to 50 px past x, from room for almost nothing to room for the widest
        // text.
        const float limit = x + 20.0f + 30.0f * random.nextFloat();   // from no room to plenty
        const auto fitted = meters::fitDecibelText (value, x, limit, widths());
        const auto expected = fitDecibelTextAsStrings (value, x, limit);
        ASSERT_EQ (fitted.text, expected.text) << value;
        // Exact float equality: the fast path's width must be the same value the string-built text
        // measures to.
        ASSERT_EQ (fitted.width, expected.width) << value;
    }
}

// The RMS text is the framework's decimal text, whose point stays a point whatever locale a host
// sets; the C library's formats would follow the locale.
TEST (MeterMath, RmsTextKeepsItsDecimalPointUnderACommaLocale)
{
    // The test fails rather than skips when the locale can't be set, so a machine without the
    // locale can't pass it silently.
    const ScopedCommaLocale comma;
    ASSERT_TRUE (comma.active()) << "no comma locale could be made (localedef and the locales package)";

    // Each magnitude is compared with the framework's one-decimal text built under the same comma
    // locale.
    for (float m : { 15.05f, 0.0f, 2.5f, 99.95f })
        EXPECT_EQ (meters::formatRmsText (m), "RMS:   " + juce::String ((double) m, 1) + "dB") << m;

    // A pinned literal, because the comparison above would still pass if both sides used a comma.
    EXPECT_EQ (meters::formatRmsText (15.05f), "RMS:   15.1dB");
}

// Only the magnitude is formatted, behind a fixed run of three spaces. The padding is the same for
// 0.0 and 48.0, whatever the digit count.
TEST (MeterMath, RmsTextLeavesRoomForTheMinusStroke)
{
    EXPECT_EQ (meters::formatRmsText (15.05f), "RMS:   15.1dB");
    EXPECT_EQ (meters::formatRmsText (0.0f), "RMS:   0.0dB");
    EXPECT_EQ (meters::formatRmsText (48.0f), "RMS:   48.0dB");
}

TEST (MeterMath, RmsTextMatchesTheFrameworksOneDecimalNumberText)
{
    // The values ending in 5 sit on rounding ties. 1234.5 lies past the meter's range and 1e-9 is
    // nearly zero.
    std::vector<float> magnitudes { 0.0f, 0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 1.25f, 2.5f, 9.95f, 47.95f, 48.0f,
                                    99.95f, 1234.5f, 1e-9f };
    juce::Random random (11);

    // Adds random magnitudes across 0..48 dB on top of the chosen ones.
    for (int i = 0; i < 20000; ++i)
        magnitudes.push_back (48.0f * random.nextFloat());

    for (float m : magnitudes)
        ASSERT_EQ (meters::formatRmsText (m), "RMS:   " + juce::String ((double) m, 1) + "dB") << m;
}

TEST (MeterMath, TextWidthIsOneMoreThanTheGlyphsAndNeverGrowsTheCache)
{
    // A private cache, so that its size can be checked without touching the shared one.
    GlyphWidthCache cache { makeEditorFont (9.0f, true) };
    const auto cachedCount = cache.widths.size();

    // An empty text measures 1, so every measurement is one unit more than the sum of its glyphs.
    EXPECT_FLOAT_EQ (measureTextWidth ("", cache), 1.0f);
    // The cache's widths are indexed by character code.
    EXPECT_FLOAT_EQ (measureTextWidth ("dB", cache), 1.0f + cache.widths[(int) 'd'] + cache.widths[(int) 'B']);

    // Whichever way the degree sign is measured, it must get a positive width and leave the cache
    // the same size.
    const auto degree = juce::String::charToString ((juce::juce_wchar) 0xb0);
    EXPECT_GT (measureTextWidth (degree, cache), 1.0f);
    EXPECT_EQ (cache.widths.size(), cachedCount);
}

TEST (MeterMath, ColourRingsAverageTheirLastPushes)
{
    // Five slots. Before any push, the average is opaque black.
    ColourHistory ring (5);
    EXPECT_EQ (averageColour5 (ring), juce::Colour (0xff000000));   // starts black

    for (int i = 0; i < 5; ++i)
        ring.push (juce::Colours::white);

    EXPECT_EQ (averageColour5 (ring), juce::Colours::white);

    // Four whites and one black average to 0.8 in each channel. The red channel is compared after
    // the same rounding that fromFloatRGBA applies.
    ring.push (juce::Colours::black);   // overwrites the oldest
    const auto mixed = averageColour5 (ring);
    EXPECT_EQ (mixed.getRed(), juce::Colour::fromFloatRGBA (0.8f, 0.8f, 0.8f, 1.0f).getRed());
    EXPECT_EQ (mixed.getAlpha(), 255);

    // One red push among 99 unfilled slots averages to 255 / 100, that is 0.01 of full red.
    ColourHistory long100 (100);
    long100.push (juce::Colour (255, 0, 0));
    EXPECT_EQ (averageColour100 (long100).getRed(), juce::Colour::fromFloatRGBA (0.01f, 0, 0, 1).getRed());
}

TEST (MeterMath, ClipGlowClimbsHoldsAndDecaysAHundredPaintsLater)
{
    // The glow's state lives in these three variables and is passed by reference on every paint.
    bool rising = false;
    float level = 0.0f;
    int sinceClip = 0;

    // Hot input (3 dB) adds 0.09 per paint, so eleven paints reach 0.99.
    for (int paint = 1; paint <= 11; ++paint)
    {
        meters::stepClipGlow (rising, level, sinceClip, 3.0f);
        EXPECT_NEAR (level, 0.09f * (float) paint, 1.0e-5f) << "paint " << paint;
    }

    // Further hot paints hold the level at the 0.99 ceiling.
    for (int paint = 0; paint < 50; ++paint)
    {
        meters::stepClipGlow (rising, level, sinceClip, 3.0f);
        EXPECT_NEAR (level, 0.99f, 1.0e-5f);
    }

    const float held = level;

    // After the input goes quiet, the level stays put for 99 paints. The hundredth paint starts
    // the decay, at 0.01 per paint.
    for (int quiet = 1; quiet <= 99; ++quiet)
        meters::stepClipGlow (rising, level, sinceClip, -12.0f);

    EXPECT_EQ (level, held);
    meters::stepClipGlow (rising, level, sinceClip, -12.0f);
    EXPECT_NEAR (level, held - 0.01f, 1.0e-6f);

    // From 0.98, 98 more paints would reach zero. The remaining paints show the level stops
    // exactly at 0.0 and does not go below.
    for (int quiet = 0; quiet < 200; ++quiet)
        meters::stepClipGlow (rising, level, sinceClip, -12.0f);

    EXPECT_EQ (level, 0.0f);
}

TEST (MeterMath, ClipGlowNeverPassesFullFromJustBelowTheTop)
{
    // From each start, one 0.09 step would pass 0.99, so every paint must clamp, and the level
    // must end exactly at 0.99.
    for (float start : { 0.95f, 0.98f, 0.989f, 0.98999f })
    {
        bool rising = true;
        float level = start;
        int sinceClip = 0;

        for (int paint = 0; paint < 5; ++paint)
        {
            meters::stepClipGlow (rising, level, sinceClip, 6.0f);
            EXPECT_LE (level, 0.99f) << "from " << start;
        }

        EXPECT_FLOAT_EQ (level, 0.99f);
    }
}

TEST (MeterMath, GlowSegmentsLightTheControlsUpToTheLevel)
{
    // Five controls give five segments. A sixteenth of full level fills the first three completely
    // and leaves the last two empty.
    const auto& five = meters::glowSegmentsFor (5);
    ASSERT_EQ (five.size(), 5u);
    const float sixteenth = 1.0f / 16.0f;
    const float expected[] = { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f };

    for (size_t j = 0; j < five.size(); ++j)
        EXPECT_FLOAT_EQ (meters::glowFill (sixteenth, five[j]), expected[j]) << "segment " << j;

    EXPECT_EQ (meters::glowSegmentsFor (3).size(), 3u);
    // A level of zero fills nothing.
    EXPECT_FLOAT_EQ (meters::glowFill (0.0f, meters::glowSegmentsFor (3)[0]), 0.0f);

    // Of the counts checked, only three and five controls have segments. Every other count gets an
    // empty list.
    for (int other : { 0, 1, 2, 4, 6, 7 })
        EXPECT_TRUE (meters::glowSegmentsFor (other).empty()) << other << " controls";
}

TEST (MeterMath, MissingPeakLevelsHoldFivePaintsThenDropToTheFloor)
{
    // The count and the last valid level carry over between calls. A valid level passes straight
    // through and is remembered.
    int count = 0;
    float lastValid = -96.0f;
    EXPECT_EQ (meters::holdPeakLevel (-12.0f, count, lastValid), -12.0f);

    const float missing = -std::numeric_limits<float>::infinity();

    // Negative infinity counts as missing, and for five paints the last valid level is shown.
    for (int paint = 1; paint <= 5; ++paint)
        EXPECT_EQ (meters::holdPeakLevel (missing, count, lastValid), -12.0f) << "paint " << paint;

    // On the sixth missing paint the result drops to -96. A NaN is treated as missing too, and the
    // next valid level passes through at once.
    EXPECT_EQ (meters::holdPeakLevel (missing, count, lastValid), -96.0f);
    EXPECT_EQ (meters::holdPeakLevel (std::nanf (""), count, lastValid), -96.0f);
    EXPECT_EQ (meters::holdPeakLevel (-30.0f, count, lastValid), -30.0f);
}

TEST (MeterMath, RisingMarkerCoversAFifthOfTheDistancePerPaintAndSettles)
{
    // The factory gives the peak marker. A default-constructed MeterMotion serves as the RMS
    // marker in a later test.
    auto marker = MeterMotion::peak();
    // -12 dB maps to 36/48 = 0.75 of the span, so the target is 50 + 0.75 × 200 = 200.
    const float start = 50.0f, end = 250.0f, target = start + 0.75f * (end - start);
    float previous = marker.position;
    int paints = 0;

    // The cap of 100 paints stops the loop if the marker never settles.
    while (! marker.settled && paints < 100)
    {
        marker.stepPeak (-12.0f, start, end);
        ++paints;

        if (! marker.settled)
        {
            // Each unsettled paint covers a fifth of the remaining distance. For example, a marker
            // at 50 moves to 80, then 104, then 123.2.
            const float expected = previous + 0.2f * (target - previous);
            EXPECT_NEAR (marker.position, juce::jlimit (start, end, expected), 1.0e-3f) << "paint " << paints;
        }

        previous = marker.position;
    }

    // On settling, the marker snaps exactly to the target at full visibility. Its colour mix
    // equals the level's 0.75 share of the span.
    EXPECT_TRUE (marker.settled);
    EXPECT_FLOAT_EQ (marker.position, target);
    EXPECT_FLOAT_EQ (marker.visibility, 1.0f);
    EXPECT_NEAR (marker.colourMix, 0.75f, 1.0e-5f);
}

TEST (MeterMath, FallingMarkerAcceleratesAndFadesFasterEachPaint)
{
    auto marker = MeterMotion::peak();

    // Sixty paints at -6 dB bring the marker near its target of 50 + 42/48 × 200 = 225.
    for (int i = 0; i < 60; ++i)
        marker.stepPeak (-6.0f, 50.0f, 250.0f);

    std::vector<float> steps, fades, speeds;
    float position = marker.position, visibility = marker.visibility;

    for (int i = 0; i < 200; ++i)
    {
        marker.stepPeak (-96.0f, 50.0f, 250.0f);
        // Each step is the drop in position. A falling marker must never move back up.
        steps.push_back (position - marker.position);
        speeds.push_back (marker.speed);
        fades.push_back (visibility - marker.visibility);
        EXPECT_GE (steps.back(), 0.0f);
        position = marker.position;
        visibility = marker.visibility;
    }

    // It starts at rest and covers a growing share of the way; the fade step grows by 10 %
    // per paint.
    EXPECT_LT (speeds[0], 1.0e-6f);
    // The marker's speed rises as the fall goes on, and so does the distance covered per paint.
    EXPECT_GT (speeds[80], speeds[60]);
    EXPECT_GT (speeds[60], speeds[40]);
    EXPECT_GT (steps[40], steps[20]);
    EXPECT_LT (marker.position, 100.0f);
    // Consecutive fade steps differ by a factor of about 1.1, and after 200 paints visibility has
    // reached exactly zero.
    EXPECT_NEAR (fades[121] / fades[120], 1.1f, 0.01f);
    EXPECT_EQ (marker.visibility, 0.0f);
}

TEST (MeterMath, AMarkerClimbingBelowATargetThatDropsKeepsClimbingToIt)
{
    // A climb toward -6 dB on the span 50..250 is cut short after three paints by a target
    // that is lower but still above the marker (a level that dips, a span that shrinks or
    // moves as the window is resized); the level then holds. The marker goes on at a fifth
    // of the remaining distance per paint and settles on the new target, peak and RMS alike.
    // A target that drops below the marker is still followed from rest.
    struct Case
    {
        const char* name;
        float levelDb, start, end;
        // True when the new target lies above the marker's position at the moment the target
        // drops.
        bool ahead;
    };

    // New targets: -12 dB on 50..250 gives 200; -6 dB on 50..150 gives 137.5; -6 dB on 20..220
    // gives 195; -46 dB on 50..250 gives about 58.3.
    const Case cases[] { { "level dips", -12.0f, 50.0f, 250.0f, true },
                         { "span shrinks", -6.0f, 50.0f, 150.0f, true },
                         { "span moves left", -6.0f, 20.0f, 220.0f, true },
                         { "level falls below the marker", -46.0f, 50.0f, 250.0f, false } };

    for (const bool rms : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (rms ? "RMS, " : "peak, ") + c.name);

            auto marker = rms ? MeterMotion() : MeterMotion::peak();
            auto step = [&] (float levelDb, float start, float end)
            {
                if (rms)
                    marker.stepRms (levelDb, start, end);
                else
                    marker.stepPeak (levelDb, start, end);
            };

            // Three paints toward 225 start the climb without finishing it.
            for (int paint = 0; paint < 3; ++paint)
                step (-6.0f, 50.0f, 250.0f);

            // The same mapping as the marker uses: -48 dB sits at the span's start and 0 dB at its
            // end.
            const auto target = c.start + (c.levelDb + 48.0f) / 48.0f * (c.end - c.start);
            const auto before = marker.position;
            // These preconditions make sure each case truly lowers the target, and that the marker
            // lies on the side its case expects.
            ASSERT_LT (target, marker.target);
            ASSERT_EQ (target > before, c.ahead);

            step (c.levelDb, c.start, c.end);

            // A marker that is still below the new target keeps its fifth-per-paint approach. A
            // target below the marker makes it fall from rest, with a speed near zero.
            if (c.ahead)
                EXPECT_NEAR (marker.position, before + 0.2f * (target - before), 1.0e-3f);
            else
                EXPECT_LT (marker.speed, 1.0e-6f);

            // Up to 5000 paints are allowed for the marker to settle exactly on the new target.
            for (int paint = 0; paint < 5000 && ! marker.settled; ++paint)
                step (c.levelDb, c.start, c.end);

            EXPECT_TRUE (marker.settled);
            EXPECT_FLOAT_EQ (marker.position, target);
        }
    }
}

TEST (MeterMath, DotsRunFromTheSpanStartToItsEnd)
{
    // The count depends on both arguments: 255 with 714 or 1920 gives 63, 255 with 357 gives 31,
    // and 2 with 300 gives a single dot.
    EXPECT_EQ (meters::meterDotCount (255, 714), 63);
    EXPECT_EQ (meters::meterDotCount (255, 1920), 63);
    EXPECT_EQ (meters::meterDotCount (255, 357), 31);
    EXPECT_EQ (meters::meterDotCount (2, 300), 1);

    // The first dot sits at the span's start and the last at its end. A lone dot sits at the
    // start.
    EXPECT_FLOAT_EQ (meters::meterDotX (0, 63, 50.0f, 250.0f), 50.0f);
    EXPECT_NEAR (meters::meterDotX (62, 63, 50.0f, 250.0f), 250.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (meters::meterDotX (0, 1, 50.0f, 250.0f), 50.0f);
    // Positions outside the span map to the nearest end's index.
    EXPECT_EQ (meters::nearestDotIndex (250.0f, 63, 50.0f, 250.0f), 62);
    EXPECT_EQ (meters::nearestDotIndex (0.0f, 63, 50.0f, 250.0f), 0);
}

TEST (MeterMath, LitDotGrowsToFullThenFades)
{
    float alpha = 0.0f, size = 0.0f;
    bool lit = true;
    int paints = 0;

    // Loops until the step reports the dot unlit. The cap of 50 paints ends a dot that never
    // finishes.
    while (lit && paints < 50)
    {
        lit = meters::stepMeterDot (alpha, size, lit, true);
        ++paints;
    }

    // A lit dot takes 20 paints to finish, ending at an alpha of exactly 1.
    EXPECT_EQ (paints, 20);
    EXPECT_EQ (alpha, 1.0f);
    // One unlit paint lowers the alpha from 1 to 0.985.
    meters::stepMeterDot (alpha, size, false, true);
    EXPECT_FLOAT_EQ (alpha, 0.985f);
    // With the last argument false, the dot is cleared at once even though lit is true: the step
    // returns false and sets both alpha and size to zero.
    EXPECT_FALSE (meters::stepMeterDot (alpha, size, true, false));
    EXPECT_EQ (alpha, 0.0f);
    EXPECT_EQ (size, 0.0f);
}

TEST (MeterMath, LiftAndFadeStripStayFiniteAtEveryTopBarSize)
{
    // A negative first argument gives no lift. Half of the second gives half the 3 px maximum, and
    // anything beyond it is capped at 3.
    EXPECT_EQ (meters::peakTextLift (-1.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ (meters::peakTextLift (50.0f, 100.0f), 1.5f);
    EXPECT_FLOAT_EQ (meters::peakTextLift (500.0f, 100.0f), 3.0f);
    // A zero or negative second argument gives the full 3, so the result stays finite.
    EXPECT_FLOAT_EQ (meters::peakTextLift (0.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ (meters::peakTextLift (5.0f, -20.0f), 3.0f);

    // Even zero and negative heights must yield a valid image at least one row tall.
    for (int height : { -10, 0, 1, 50 })
    {
        const auto image = meters::makeRmsFadeImage (10, height, juce::Colour (0xff282828), juce::Colours::black);
        ASSERT_TRUE (image.isValid()) << height;
        EXPECT_GE (image.getHeight(), 1);
    }

    const auto strip = meters::makeRmsFadeImage (10, 50, juce::Colour (0xff282828), juce::Colours::black);
    // Spot checks of the strip's alpha at the top left, the top middle and the bottom right.
    EXPECT_EQ (strip.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (strip.getPixelAt (5, 0).getAlpha(), 127);
    EXPECT_EQ (strip.getPixelAt (9, 49).getAlpha(), 25);
}

// The box behind an RMS text copied from its pictures lands on the pixels that drawing it in
// place gives (within a step of 255), over a busy background, and a change of the box (its fade, its width) is
// drawn anew rather than copied from the old picture.
TEST (MeterMath, RmsTextBoxPictureDrawsWhatTheBoxDrawsInPlace)
{
    // Separate fade images for the upper and lower boxes, built from different colours and
    // heights.
    const auto upperFade = meters::makeRmsFadeImage (10, 50, juce::Colour (0xff282828), juce::Colours::black);
    const auto lowerFade = meters::makeRmsFadeImage (10, 15, juce::Colours::black, juce::Colours::black);

    // A diagonal gradient, so that a box copied to the wrong place or with the wrong blend differs
    // from the in-place drawing.
    auto background = []
    {
        juce::Image image (juce::Image::RGB, 200, 100, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::teal, 200.0f, 100.0f,
                                                 false));
        g.fillAll();
        return image;
    };

    meters::RmsTextBox upper;
    upper.x = 53;
    upper.y = 31;
    upper.width = 97;
    upper.gradientHeight = 50;
    upper.stripX = 150;
    upper.stripHeight = 39;
    upper.sourceY = 31;
    upper.sourceHeight = 50;

    // The lower box starts as a copy of the upper one and changes only its flag and vertical
    // geometry.
    auto lower = upper;
    lower.upper = false;
    lower.y = 50;
    lower.stripHeight = 15;
    lower.sourceY = 0;
    lower.sourceHeight = 15;

    // Differs from the upper box only in width, to show that a change of width is drawn anew.
    auto narrower = upper;
    narrower.width = 40;

    struct Case
    {
        const char* name;
        meters::RmsTextBox box;
        const juce::Image* fade;
    };

    const Case cases[] = { { "upper", upper, &upperFade }, { "lower", lower, &lowerFade },
                           { "narrower", narrower, &upperFade } };
    // One picture serves every case and alpha in turn, so each change of box or fade has to
    // replace what the picture holds.
    meters::RmsTextBoxPicture picture;

    for (const auto& c : cases)
    {
        for (float alpha : { 1.0f, 0.5f, 0.0f })
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (alpha));
            auto box = c.box;
            box.alpha = alpha;

            auto inPlace = background(), copied = background();
            {
                juce::Graphics g (inPlace);
                meters::paintRmsTextBox (g, box, *c.fade);
            }

            for (int paint = 0; paint < 2; ++paint)   // the first draws the pictures, the second copies them
            {
                // The image is reset on each pass, so only the last pass's pixels are compared.
                copied = background();
                juce::Graphics g (copied);
                picture.draw (g, box, *c.fade);
            }

            // Blending a copied strip may round one step of 255 apart from blending it in place.
            for (int y = 0; y < inPlace.getHeight(); ++y)
            {
                for (int x = 0; x < inPlace.getWidth(); ++x)
                {
                    const auto a = copied.getPixelAt (x, y), b = inPlace.getPixelAt (x, y);
                    // A difference of one step of 255 per channel is allowed, no more.
                    ASSERT_NEAR (a.getRed(), b.getRed(), 1) << x << ", " << y;
                    ASSERT_NEAR (a.getGreen(), b.getGreen(), 1) << x << ", " << y;
                    ASSERT_NEAR (a.getBlue(), b.getBlue(), 1) << x << ", " << y;
                }
            }
        }
    }
}

namespace
{
// A window-sized picture with a different colour in every pixel, so that any blend that lands
// differently shows.
juce::Image noisyWindow (int width, int height)
{
    // Not cleared, since every pixel is set below.
    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Random random (17);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));

    return image;
}

int differingRows (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        differing += std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (da.pixelStride * a.getWidth())) != 0;

    return differing;
}
} // namespace

// The meters fill their markers, dots, strokes and glow bars with the clip narrowed to the rows
// around them; every such shape must come out exactly as filled with the whole window as clip,
// whatever its size, fractional position and colour, and also where it reaches the window's edge.
TEST (MeterMath, ShapesFilledWithinTheirRowsMatchTheWholeWindowFillExactly)
{
    struct Shape
    {
        const char* name;
        juce::Rectangle<float> area;
        // A negative corner means an ellipse, zero a plain rectangle, and a positive value a
        // rounded rectangle with that corner size.
        float corner;   // < 0: ellipse; 0: plain rectangle; otherwise rounded
        bool line;      // a 1 px stroke across the area's width at its centre row
    };

    std::vector<Shape> shapes;
    juce::Random random (3);

    for (int i = 0; i < 40; ++i)
    {
        const float x = 40.0f + 600.0f * random.nextFloat(), y = 20.0f + 60.0f * random.nextFloat();
        const float size = random.nextFloat();   // a dot's size, 0..1
        const float edge = 4.0f * size;
        // Dots under 3 px are plain rectangles. Larger ones get a corner of (size - 0.75) × 4, for
        // example 0.6 for a size of 0.9.
        shapes.push_back ({ "dot", { x - 0.5f * edge, y - 0.5f * edge, edge, edge }, edge < 3.0f ? 0.0f : (size - 0.75f) * 4.0f, false });

        // Peak marker diameters run from 4 to 6.
        const float diameter = 2.0f * (random.nextFloat() + 2.0f);   // the peak marker
        shapes.push_back ({ "peak marker", { x - 0.5f * diameter, y - 0.5f * diameter, diameter, diameter }, -1.0f, false });
        shapes.push_back ({ "RMS marker", { x - 2.0f, std::floor (y), 4.0f, 4.0f }, -1.0f, false });

        // The stroke and the glow bar start on whole pixels.
        const auto ix = (float) (int) x, iy = (float) (int) y;
        // The area is centred on row iy, so the 1 px line is drawn along iy.
        shapes.push_back ({ "minus stroke", { ix, iy - 0.5f, 2.0f, 1.0f }, 0.0f, true });
        shapes.push_back ({ "glow bar", { ix, iy, (float) (20 + random.nextInt (180)), 4.0f }, 2.0f, false });
    }

    // At the window's edges, partly outside it.
    shapes.push_back ({ "dot at the top", { 100.3f, -1.7f, 3.6f, 3.6f }, 2.4f, false });
    shapes.push_back ({ "marker at the left", { -2.2f, 40.4f, 5.4f, 5.4f }, -1.0f, false });
    shapes.push_back ({ "glow bar at the bottom", { 300.0f, 97.0f, 80.0f, 4.0f }, 2.0f, false });

    // The colours run from opaque to nearly transparent, so a blend that rounds differently shows
    // in at least one of them.
    const juce::Colour colours[] = { juce::Colour (0xff00d0ff), juce::Colour (0x80ff4000), juce::Colour (0x03ffffff),
                                     juce::Colour (0xf0102030) };
    const auto background = noisyWindow (714, 100);

    // Draws the shape the same way in both images, chosen by its line flag and its corner.
    auto fill = [] (juce::Graphics& g, const Shape& shape)
    {
        const auto& a = shape.area;

        if (shape.line)
            g.drawLine (a.getX(), a.getCentreY(), a.getRight(), a.getCentreY());
        else if (shape.corner < 0.0f)
            g.fillEllipse (a);
        else if (shape.corner == 0.0f)
            g.fillRect (a);
        else
            g.fillRoundedRectangle (a, shape.corner);
    };

    for (const auto& shape : shapes)
    {
        for (auto colour : colours)
        {
            SCOPED_TRACE (juce::String (shape.name) + " " + shape.area.toString() + " in " + colour.toDisplayString (true));
            auto wholeWindow = background.createCopy(), withinRows = background.createCopy();

            {
                juce::Graphics g (wholeWindow);
                g.setColour (colour);
                fill (g, shape);
            }

            {
                juce::Graphics g (withinRows);
                g.setColour (colour);
                // The clip runs from rowAbove of the top to rowBelow of the bottom. For the images
                // to match exactly, that band must hold every pixel the fill touches, including
                // the antialiased edges.
                meters::drawWithinRows (g, meters::rowAbove (shape.area.getY()), meters::rowBelow (shape.area.getBottom()),
                                        [&] { fill (g, shape); });
            }

            // Byte-exact: not a single row may differ.
            ASSERT_EQ (differingRows (wholeWindow, withinRows), 0);
        }
    }
}

// The narrowed clip lasts only while drawing: what follows is clipped and coloured as before,
// and the drawing runs (and steps whatever it steps) even when its rows are out of view.
TEST (MeterMath, DrawingWithinRowsLeavesTheGraphicsAsItWas)
{
    juce::Image image (juce::Image::RGB, 50, 50, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);

    int runs = 0;
    // Rows 10 to 12 give a clip of (0, 10, 50, 2), so the upper row bound is exclusive.
    meters::drawWithinRows (g, 10, 12, [&]
    {
        ++runs;
        EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (0, 10, 50, 2));
        // The colour change inside must not outlast the call.
        g.setColour (juce::Colours::blue);
    });

    // These rows lie below the 50-pixel image, yet the drawing still runs.
    meters::drawWithinRows (g, 80, 90, [&] { ++runs; });

    EXPECT_EQ (runs, 2);
    // After both calls, the clip covers the whole image again and the fill comes out red, not
    // blue.
    EXPECT_EQ (g.getClipBounds(), image.getBounds());
    g.fillRect (0, 40, 50, 10);
    EXPECT_EQ (image.getPixelAt (5, 45), juce::Colours::red);
}
