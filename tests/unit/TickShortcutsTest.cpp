/*
 * Compares the analysis code's faster routines against slower forms and demands the same bits for
 * floats and the same characters for texts. Reference copies in this file cover the most frequent
 * note name, the stereo field span and the level and frequency readout texts. The note and octave
 * texts are compared with framework string building. RowColourRule is compared with
 * colourForLevel, and lanczosAt and lanczosAt4 with applying lanczosWindow. Inputs mix hand-picked
 * edges (zeros of both signs, infinities, NaN, denormals, rounding halfway points, switch widths)
 * with large seeded random sets, so a failure repeats on every run. The readout texts are checked
 * a second time under a comma-decimal locale.
 */
#include <gtest/gtest.h>

#include "display/AnalysisMath.h"
#include "processor/PitchHelpers.h"
#include "support/CommaLocale.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <vector>

// The analysis pass's faster forms against the forms they replaced, kept here as they were:
// every result must be the same to the bit (or the same text), over ordinary and odd inputs.
namespace
{
// Comparing bit patterns tells 0 from -0 and lets a NaN equal a NaN with the same bits. A plain
// float comparison would accept the first and reject the second.
std::uint32_t bitsOf (float x)
{
    std::uint32_t u;
    std::memcpy (&u, &x, sizeof u);
    return u;
}

// The map walks its keys in sorted order, and only a strictly greater count replaces the best, so
// a tie goes to the name that sorts first. For example, {"b", "a", "c", "b", "a"} gives "a". An
// empty history gives an empty string.
std::string mostFrequentByMap (const std::deque<std::string>& history)
{
    std::map<std::string, int> counts;

    for (const auto& entry : history)
        ++counts[entry];

    std::string best;
    int bestCount = 0;

    for (const auto& [entry, count] : counts)
    {
        if (count > bestCount)
        {
            best = entry;
            bestCount = count;
        }
    }

    return best;
}

pitch::FieldSpan stereoFieldSpanAsBefore (float magnitudeLeft, float magnitudeRight, float phaseLeft, float phaseRight,
                                          int width, float frequency)
{
    // A NaN frequency returns a value-initialised span before any of the phase or balance work.
    if (std::isnan (frequency))
        return {};

    const auto same = [] (float x) { return pitch::FieldSpan { x, x }; };
    const float W = (float) width;
    const float M = W * 0.5f;
    // M is the exact half of the width, while H is the integer half. A width of 713 gives M =
    // 356.5 and H = 356.
    const float H = (float) (width / 2);
    // The phase difference is wrapped into [-1, 1). Phases 90 and -90 give (180 + 540) mod 360 -
    // 180 = -180, so d = -1. Phases 10 and 0 give 190 - 180 = 10, so d is about 0.056.
    const float d = (std::fmod (phaseLeft - phaseRight + 540.0f, 360.0f) - 180.0f) / 180.0f;
    // The balance is 1 for left only and -1 for right only. Two zero magnitudes give NaN, which
    // fails every comparison below and ends at the final same (0.0f).
    float b = (magnitudeLeft - magnitudeRight) / (magnitudeLeft + magnitudeRight);

    if (std::abs (b) < 0.0001f)
        b = 0.0f;

    enum class Band { low, middle, high };
    Band band = Band::high;
    float g = 0.0f;

    // Below 1280 Hz is the low band. Up to 2560 Hz is the middle band, where g rises linearly from
    // 0; 1920 Hz gives g = 0.5. Above that is the high band, which ignores the phase.
    if (frequency < 1280.0f)
    {
        band = Band::low;
    }
    else if (frequency < 2560.0f)
    {
        band = Band::middle;
        g = (frequency - 1280.0f) / 1280.0f;
    }

    float p = 0.0f;

    if (band != Band::high)
    {
        // The low band shifts by |d| * W / 2. The middle band shrinks that shift by (1 - g). A
        // positive d moves the point toward 0, a negative d toward W.
        const float shift = band == Band::low ? std::abs (d) * W * 0.5f : std::abs (d) * W * (1.0f - g) * 0.5f;
        if (d > 0.0f)
            p = -shift;
        else if (d < 0.0f)
            p = shift;
    }

    if (b == 0.0f)
    {
        if (band == Band::high)
            return same (H);

        const float absD = std::abs (d);

        // Fully opposed phases with equal magnitudes spread across the whole width in the low
        // band. In the middle band the span is narrowed from both sides by H * g.
        if (absD == 1.0f)
            return band == Band::low ? pitch::FieldSpan { 0.0f, W } : pitch::FieldSpan { H * g, W - H * g };

        if (absD > 0.0f && absD < 1.0f)
            return same (M + p);

        return same (H);
    }

    if (b == 1.0f)
        return same (0.0f);

    if (b == -1.0f)
        return same (W);

    // A partly left-heavy point moves from its centre toward 0 in proportion to right / left. The
    // right-heavy branch below mirrors this from W.
    if (b > 0.0f && b < 1.0f)
        return same (band == Band::high ? M * magnitudeRight / magnitudeLeft : (M + p) * magnitudeRight / magnitudeLeft);

    if (b < 0.0f && b > -1.0f)
        return same (band == Band::high ? W - M * magnitudeLeft / magnitudeRight
                                        : W - (M - p) * magnitudeLeft / magnitudeRight);

    return same (0.0f);
}

juce::String levelReadoutTextAsBefore (float decibels, int editorWidth, bool sidePanelVisible, bool strictBelow99)
{
    // Narrow means the side panel is shown and the width is under 375. Only then do the
    // truncation, the unit without a space and the -99 cutoff apply.
    const bool narrow = sidePanelVisible && editorWidth < 375;
    const int decimals = (narrow || decibels <= -100.0f) ? 1 : 2;
    const juce::String unit = (sidePanelVisible && editorWidth < 330) ? "dB" : " dB";
    const juce::String infinity = juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")) + unit;
    const bool finite = std::isfinite (decibels);

    if (! narrow)
        return finite ? juce::String ((double) decibels, decimals) + " dB" : infinity;

    // The strict form keeps -99.0 as a number, while the other form already shows it as infinity.
    const bool belowRange = strictBelow99 ? decibels < -99.0f : decibels <= -99.0f;

    if (! finite || belowRange)
        return infinity;

    if (editorWidth >= 360)
        return juce::String ((double) decibels, 1) + " dB";

    // Narrow widths below 360 truncate toward zero. For example, -51.567 with the panel gives "-51
    // dB" at 345, and "-51dB" at 300, where the space is dropped.
    return juce::String ((int) std::trunc (decibels)) + unit;
}

// The texts as the framework formatted them, unit by unit.
juce::String frequencyReadoutTextAsBefore (float frequency, int editorWidth, bool sidePanelVisible)
{
    auto decimals = [] (double x, int places) { return juce::String (x, places); };
    // The value is clamped to the int range before the cast, so 3e38 becomes 2147483647 instead of
    // being converted outside the range.
    auto whole = [] (double x) { return juce::String ((int) std::clamp (std::trunc (x), -2147483648.0, 2147483647.0)); };
    // Infinities and NaN print as 0.
    const double f = std::isfinite (frequency) ? (double) frequency : 0.0;
    const int W = editorWidth;

    // Without the panel, or at widths of 352 and up, the frequency always shows in Hz. It gets one
    // decimal when the panel is shown and the width is under 375, otherwise two; for example,
    // 1234.5 becomes "1234.50 Hz" at 714.
    if (! sidePanelVisible || W >= 352)
        return decimals (f, (sidePanelVisible && W < 375) ? 1 : 2) + " Hz";

    const juce::String kHz = W >= 330 ? " kHz" : "kHz";
    const juce::String Hz = W >= 330 ? " Hz" : "Hz";

    if (W < 314)
        return f >= 1000.0 ? whole (f / 1000.0) + kHz : whole (f) + Hz;

    if (W < 322)
    {
        if (f >= 10000.0) return whole (f / 1000.0) + kHz;
        // For example, 1234.5 Hz at width 318 becomes "1.2kHz". There is no space because the
        // width is under 330.
        if (f >= 1000.0) return decimals (f / 1000.0, 1) + kHz;
        if (f >= 100.0) return whole (f) + Hz;
        return decimals (f, 1) + Hz;
    }

    if (f >= 10000.0) return decimals (f / 1000.0, 1) + kHz;
    if (f >= 1000.0) return decimals (f / 1000.0, 2) + kHz;
    return decimals (f, 1) + Hz;
}

// Values the readouts meet, the roundings' halfway points, and the odd ones.
std::vector<float> readoutValues (float scale)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values { 0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 0.005f, 0.015f, 0.025f,
                                0.125f, 0.375f, 0.05f, 0.95f, 9.995f, 99.995f, 999.95f, 999.995f, 9999.95f, 1.0e-30f,
                                3.0e38f, -3.0e38f, 1.0e6f, std::numeric_limits<float>::denorm_min() };

    // The loop runs over a copy, because push_back on values itself would invalidate the range-for
    // while it runs.
    for (float v : std::vector<float> (values))
        values.push_back (-v);

    std::mt19937 random (11);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    // Every third random value is scaled by a further 0.01, which adds many small magnitudes where
    // the decimal places matter most.
    for (int i = 0; i < 20000; ++i)
        values.push_back (uniform (random) * scale * (i % 3 == 0 ? 0.01f : 1.0f));

    // Values that print as a five at the rounding place, on both sides of it.
    for (int i = 0; i < 2000; ++i)
    {
        // Each value sits 0.005 above a step of scale / 1000, together with its nearest float on
        // each side. That straddles every halfway point of a two-decimal rounding.
        const float half = (float) ((double) (i - 1000) * scale / 1000.0 + 0.005);
        values.push_back (half);
        values.push_back (std::nextafter (half, inf));
        values.push_back (std::nextafter (half, -inf));
    }

    return values;
}

// The widths come in pairs on both sides of each switch point in the readout texts: 313/314,
// 321/322, 329/330, 351/352, 359/360 and 374/375.
const int readoutWidths[] = { 300, 313, 314, 321, 322, 329, 330, 345, 351, 352, 359, 360, 374, 375, 714 };
} // namespace

TEST (TickShortcuts, MostFrequentNameMatchesCountingInAMap)
{
    std::mt19937 random (7);
    const std::vector<std::string> names { "A4", "A#4", "B3", "C-1", "C#10", "", "E2", "F#2", "G9", "D#5" };

    // Ties, one name, every name different, and histories past the in-place count.
    std::vector<std::deque<std::string>> histories { {}, { "B3" }, { "b", "a", "c", "b", "a" }, { "A4", "C4", "A4", "C4" } };

    for (int n : { 1, 2, 3, 7, 50, 100, 127, 128, 129, 300 })
    {
        for (int distinct : { 1, 2, 3, 10 })
        {
            std::deque<std::string> history;

            for (int i = 0; i < n; ++i)
                history.push_back (names[(size_t) (random() % (unsigned) distinct)]);

            histories.push_back (history);
        }

        std::deque<std::string> allDifferent;

        // 7919 mod 1000 is 919, which shares no factor with 1000. So the keys are distinct for
        // every i below 1000, and the map then picks the name that sorts first.
        for (int i = 0; i < n; ++i)
            allDifferent.push_back (std::to_string ((i * 7919) % 1000));

        histories.push_back (allDifferent);
    }

    for (const auto& history : histories)
        EXPECT_EQ (pitch::mostFrequentString (history), mostFrequentByMap (history)) << history.size() << " names";
}

TEST (TickShortcuts, StereoSpanIsUnchangedToTheBit)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> phase (-180.0f, 180.0f), magnitude (0.0f, 4.0f), frequency (20.0f, 20480.0f);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float left, right, phaseLeft, phaseRight, frequency;
    };

    std::vector<Case> cases { { 1.0f, 1.0f, 90.0f, -90.0f, 1000.0f },  { 1.0f, 1.0f, 180.0f, 0.0f, 2000.0f },
                              { 1.0f, 0.0f, 10.0f, 0.0f, 3000.0f },    { 0.0f, 1.0f, 10.0f, 0.0f, 500.0f },
                              { 0.0f, 0.0f, 0.0f, 0.0f, 100.0f },      { 1.0f, 1.0f, nan, 0.0f, 700.0f },
                              { 1.0f, 1.0f, inf, 0.0f, 4000.0f },      { inf, 1.0f, 0.0f, 0.0f, 1500.0f },
                              { 1.0f, 2.0f, 0.0f, 0.0f, nan },         { 1.0f, 2.0f, 30.0f, 0.0f, 1280.0f },
                              { 2.0f, 1.0f, -30.0f, 0.0f, 2560.0f },   { 1.0f, 1.00001f, 45.0f, 0.0f, 2559.99f },
                              { 1.0e-40f, 0.0f, 0.0f, 0.0f, 9000.0f }, { 3.0f, 1.0f, 180.0f, -180.0f, 10.0f } };

    for (int i = 0; i < 200000; ++i)
    {
        // One case in five has equal magnitudes, so the balance snaps to 0 and the phase branches
        // decide the result.
        const bool equal = i % 5 == 0;
        const float left = magnitude (random);
        cases.push_back ({ left, equal ? left : magnitude (random), phase (random), phase (random), frequency (random) });
    }

    for (const auto& c : cases)
    {
        // Widths 0 and 1 test the degenerate spans. 713 and 1799 are odd, so M and H differ there.
        for (int width : { 0, 1, 612, 713, 1799 })
        {
            const auto now = pitch::stereoFieldSpan (c.left, c.right, c.phaseLeft, c.phaseRight, width, c.frequency);
            const auto before = stereoFieldSpanAsBefore (c.left, c.right, c.phaseLeft, c.phaseRight, width, c.frequency);
            // ASSERT stops the loop at the first mismatch instead of reporting thousands of
            // failures from 200000 cases.
            ASSERT_EQ (bitsOf (now.left), bitsOf (before.left)) << c.left << " " << c.right << " " << c.frequency;
            ASSERT_EQ (bitsOf (now.right), bitsOf (before.right)) << c.left << " " << c.right << " " << c.frequency;
        }
    }
}

TEST (TickShortcuts, LevelTextIsUnchanged)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float levels[] = { -inf, inf, std::numeric_limits<float>::quiet_NaN(), -176.0f, -100.0f, -99.999f, -99.0f,
                             -98.99f, -51.567f, -12.345f, -0.004f, 0.0f, 3.5f };

    for (float decibels : levels)
        for (int width : { 300, 329, 330, 345, 359, 360, 374, 375, 714 })
            for (bool panel : { false, true })
                for (bool strict : { false, true })
                    EXPECT_EQ (analysis::levelReadoutText (decibels, width, panel, strict),
                               levelReadoutTextAsBefore (decibels, width, panel, strict))
                        << decibels << " " << width << " " << panel << " " << strict;
}

// The texts are written without the framework's stream now: the same characters for the
// readouts' values, their halfway cases and the values that are not numbers, at every width.
// The "C" formatter would follow a locale a host sets; a German one must not give a comma.
TEST (TickShortcuts, ReadoutTextsAreUnchangedWhateverTheLocale)
{
    const auto decibels = readoutValues (120.0f);
    const auto frequencies = readoutValues (24000.0f);

    for (int pass = 0; pass < 2; ++pass)
    {
        // Pass 0 runs under the current locale and pass 1 under ScopedCommaLocale. The second pass
        // fails at once if that locale cannot be created, so it is never skipped without notice.
        std::optional<ScopedCommaLocale> comma;

        if (pass == 1)
        {
            comma.emplace();
            ASSERT_TRUE (comma->active()) << "no comma locale could be made (localedef and the locales package)";
        }

        for (int width : readoutWidths)
        {
            for (bool panel : { false, true })
            {
                // Levels in dB lie within a few hundred of 0; the reference's whole-number
                // conversion is only defined within the integers.
                for (float d : decibels)
                {
                    // The reference truncates to int, which is only defined inside the int range.
                    // Larger levels are skipped for both forms.
                    if (std::abs (d) > 1.0e6f)
                        continue;

                    for (bool strict : { false, true })
                        ASSERT_EQ (analysis::levelReadoutText (d, width, panel, strict),
                                   levelReadoutTextAsBefore (d, width, panel, strict))
                            << d << " dB at " << width << " " << panel << " " << strict;
                }

                for (float f : frequencies)
                    ASSERT_EQ (analysis::frequencyReadoutText (f, width, panel),
                               frequencyReadoutTextAsBefore (f, width, panel))
                        << f << " Hz at " << width << " " << panel;
            }
        }

        // The note with its cents, as the framework's strings joined them.
        for (float cents : readoutValues (60.0f))
        {
            for (const char* name : { "A#4", "C-1", "" })
            {
                analysis::NoteReadout note;
                note.topBarShown = false;
                note.shownNoteName = name;
                note.averageCents = cents;
                // Non-finite cents show as 0, and a non-negative value gets "+", which includes
                // -0.0. So -0.0 gives "A#4 +0" and -3.9 gives "A#4 -3".
                const float shown = std::isfinite (cents) ? cents : 0.0f;
                const int whole = (int) std::clamp (std::trunc ((double) shown), -2147483648.0, 2147483647.0);
                ASSERT_EQ (analysis::noteReadoutText (note),
                           juce::String (name) + " " + (shown >= 0.0f ? "+" : "") + juce::String (whole))
                    << cents;
            }
        }

        // The octave readout's two-decimal form.
        for (float fraction : readoutValues (1.0f))
        {
            analysis::NoteReadout note;
            note.octaveMode = true;
            note.sidePanelVisible = true;
            note.editorWidth = 430;
            note.shownNoteName = "4";
            note.averageOctaveFraction = fraction;
            // The octave text is 4 plus the fraction with two decimals. For example, 0.5 gives
            // "4.50".
            ASSERT_EQ (analysis::noteReadoutText (note), juce::String (4.0f + fraction, 2)) << fraction;
        }

    }
}

// The pass settles most rows' colours without the logarithm: every level, near both ends of
// the ramp and away from them, gets exactly the colour of the full rule, for ramps of every
// kind, including ends that disagree, lie outside the level range or are not numbers.
TEST (TickShortcuts, RowColourRuleMatchesTheFullRule)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float bottoms[] = { -51.0f, -60.0f, -34.0f, -99.95f, -100.0f, -120.0f, -0.0f, -0.001f, 0.0f, 3.0f,
                              -inf, inf, nan, -1000.0f };
    const float brightness[] = { 0.5f, 0.25f, 0.7f, 1.0f, 0.0f };

    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (float bottom : bottoms)
    {
        for (float floorExponent : brightness)
        {
            analysis::ColourRamp ramp;
            ramp.one = { 250, 40, 200 };
            ramp.two = { 10, 180, 90 };
            ramp.dynamicRangeDb = bottom;
            // The linear end usually agrees with the dB end, sometimes not.
            ramp.dynamicRange = floorExponent == 0.7f ? 0.02f : std::pow (10.0f, bottom / 20.0f);
            ramp.brightnessFloor = floorExponent;

            const analysis::RowColourRule rule (ramp);
            std::vector<float> levels { 0.0f, -0.0f, -1.0f, 1.0f, 8.0f, inf, nan, analysis::levelFloor, 0.999f,
                                        std::nextafter (0.999f, 1.0f), std::nextafter (1.0f, 0.0f) };

            // The four edges are the dB bottom as a level, 0.1% above it, the transparency
            // threshold and levelFloor. The code steps 200 floats up and 200 floats down from each
            // edge.
            for (float edge : { std::pow (10.0f, bottom / 20.0f), (float) (1.001 * std::pow (10.0, bottom / 20.0)),
                                analysis::transparentBelow (ramp), analysis::levelFloor })
            {
                float up = edge, down = edge;

                for (int i = 0; i < 200; ++i)
                {
                    levels.push_back (up = std::nextafter (up, inf));
                    levels.push_back (down = std::nextafter (down, -inf));
                }
            }

            // The levels are log-spaced between 1e-6 and 1, and every 50th is doubled so that some
            // rise above 1.
            for (int i = 0; i < 20000; ++i)
                levels.push_back (std::pow (10.0f, -6.0f * unit (random)) * (i % 50 == 0 ? 2.0f : 1.0f));

            for (float level : levels)
                ASSERT_EQ (rule (level), analysis::colourForLevel (level, ramp))
                    << "level " << level << ", ramp from " << bottom << " dB, exponent " << floorExponent;
        }
    }
}

TEST (TickShortcuts, LanczosInOneStepMatchesTheWindowToTheBit)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> value (0.0f, 10.0f);
    std::vector<float> magnitudes ((size_t) analysis::binArraySize, 0.0f);

    for (int bin = 0; bin < analysis::usedBins; ++bin)
        magnitudes[(size_t) bin] = bin % 97 == 0 ? 0.0f : (bin % 101 == 0 ? 1.0e-42f : value (random));

    const double top = (double) analysis::usedBins, arrays = (double) analysis::binArraySize;
    // The positions lie around 0, the used-bin top and the array's end. They also include the next
    // floats after 4 and before top - 4, plus NaN and both infinities.
    std::vector<double> positions { -6.0, -5.0, -4.999, -0.5, 0.0, 0.25, 3.0, 3.999999, 4.0, std::nextafter (4.0, 5.0),
                                    4.5, 100.0, 100.99999999, top - 6.0, top - 5.0, std::nextafter (top - 4.0, 0.0),
                                    top - 4.0, top - 3.5, top, top + 3.0, arrays - 1.0, arrays + 3.9, arrays + 4.0,
                                    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity() };

    std::uniform_real_distribution<double> position (-10.0, arrays + 10.0), low (0.0, 400.0);

    // Half of the random positions span the whole range with 10 bins to spare on each side. The
    // other half fall in the low bins, from 0 to 400.
    for (int i = 0; i < 100000; ++i)
        positions.push_back (i % 2 == 0 ? position (random) : low (random));

    for (double p : positions)
        ASSERT_EQ (bitsOf (analysis::lanczosAt (p, magnitudes.data())),
                   bitsOf (analysis::applyLanczos (analysis::lanczosWindow (p), magnitudes.data())))
            << p;

    // Four at a time, with the odd positions among ordinary ones in every lane.
    for (size_t i = 0; i + 4 <= positions.size(); ++i)
    {
        float four[4];
        analysis::lanczosAt4 (positions.data() + i, magnitudes.data(), four);

        for (size_t lane = 0; lane < 4; ++lane)
            ASSERT_EQ (bitsOf (four[lane]), bitsOf (analysis::lanczosAt (positions[i + lane], magnitudes.data())))
                << positions[i + lane];
    }
}
