/*
 * Checks the analysis display's pure functions one at a time. These cover the log frequency axis
 * and how its rows map onto transform bins, the peak search within a row, slope weighting and
 * magnitude weighing, the level-to-colour ramp, Lanczos interpolation between bins, readout text,
 * and the history the readouts average. Many tests compare a fast path with a plain reference
 * written here, or trace hand-worked values case by case, including NaN, infinite, zero, negative
 * and clipped inputs. No test shares state with another; each builds its own arrays and ramps.
 */
#include <gtest/gtest.h>

#include "display/AnalysisMath.h"
#include "processor/PitchHelpers.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

using namespace analysis;

namespace
{
// Log10 ends of the default axis, 20 Hz to 20480 Hz, passed as the min and max of the axis
// functions. 20480 is 20 × 1024, ten octaves up, so the geometric middle is 20 × 32 = 640 Hz.
const float log20 = std::log10 (20.0f);
const float log20480 = std::log10 (20480.0f);
} // namespace

//==============================================================================
TEST (AnalysisAxis, RowZeroIsTheTopOfTheRangeAndTheLastEdgeItsBottom)
{
    // Rows count downward from the high end: position 0 gives the top frequency and the full
    // count, 830, gives the bottom. Position 415, half-way, gives 640 Hz, the geometric mean,
    // because the axis is linear in log frequency.
    EXPECT_NEAR (frequencyForRow (0.0f, 830.0f, log20, log20480), 20480.0f, 0.05f);
    EXPECT_NEAR (frequencyForRow (830.0f, 830.0f, log20, log20480), 20.0f, 1.0e-3f);
    EXPECT_NEAR (frequencyForRow (415.0f, 830.0f, log20, log20480), 640.0f, 0.01f); // geometric middle
}

TEST (AnalysisAxis, BinOfFrequency)
{
    struct Case
    {
        float frequency;
        double rate;
        int bin;
    };

    // Expected bins follow 1 + floor (f × 16384 / rate). For example, 20 Hz at 44100 gives 327680
    // / 44100 = 7.43, so bin 8, and 20480 Hz gives 7608.7, so bin 7609. A bin past the arrays
    // clips to the last index. A zero, negative or infinite rate, or a NaN frequency, gives bin 0.
    const Case cases[] = {
        { 20.0f, 44100.0, 8 },                // 1 + floor (7.43)
        { 20480.0f, 44100.0, 7609 },          // the top row's last bin is 7608
        { 1000.0f, 48000.0, 342 },            // 1 + floor (341.33)
        { 20480.0f, 8000.0, binArraySize - 1 }, // beyond the bin arrays: clipped
        { 20.0f, 0.0, 0 },                    // no rate, no bins
        { 20.0f, -48000.0, 0 },
        { 20.0f, std::numeric_limits<double>::infinity(), 0 },
        { std::numeric_limits<float>::quiet_NaN(), 48000.0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (binOfFrequency (c.frequency, c.rate), c.bin) << c.frequency << " Hz at " << c.rate;
}

// At 44100 Hz with 830 rows, the ranges must join with no gap. Every row's lower edge equals the
// upper edge of the row below it, and lower edges never rise going down.
TEST (AnalysisAxis, RowRangesTileTheAxisFromTopToBottom)
{
    const int k = 830;
    std::vector<RowBinRange> ranges ((size_t) k);
    ASSERT_TRUE (computeRowBinRanges (log20, log20480, k, 44100.0, ranges.data()));

    // The outer edges are the bins binOfFrequency gives for the axis ends: 20480 Hz gives 7609 and
    // 20 Hz gives 8.
    EXPECT_EQ (ranges.front().hi, 7609);
    EXPECT_EQ (ranges.back().lo, 8);

    int rowsWithoutBins = 0;

    for (int i = 0; i + 1 < k; ++i)
    {
        EXPECT_EQ (ranges[(size_t) i].lo, ranges[(size_t) i + 1].hi) << "row " << i;
        EXPECT_LE (ranges[(size_t) i + 1].lo, ranges[(size_t) i].lo);
        rowsWithoutBins += ranges[(size_t) i].count() == 0 ? 1 : 0;
    }

    // Low rows are narrower than a bin at this size.
    EXPECT_GT (rowsWithoutBins, k / 4);
    EXPECT_EQ (ranges.back().count(), 0);
}

TEST (AnalysisAxis, RangesThatCannotGiveRowsAreRefused)
{
    // Every entry is preset to { 7, 9 }, so the closing loop can tell that a refused call wrote
    // nothing.
    std::vector<RowBinRange> ranges (4, RowBinRange { 7, 9 });

    // Each call breaks one precondition: min above max, an empty range, zero rows, zero rate, or a
    // NaN end.
    EXPECT_FALSE (computeRowBinRanges (log20480, log20, 4, 48000.0, ranges.data()));   // min above max
    EXPECT_FALSE (computeRowBinRanges (log20, log20, 4, 48000.0, ranges.data()));      // empty range
    EXPECT_FALSE (computeRowBinRanges (log20, log20480, 0, 48000.0, ranges.data()));
    EXPECT_FALSE (computeRowBinRanges (log20, log20480, 4, 0.0, ranges.data()));
    EXPECT_FALSE (computeRowBinRanges (std::numeric_limits<float>::quiet_NaN(), log20480, 4, 48000.0, ranges.data()));

    for (const auto& range : ranges)
        EXPECT_EQ (range.lo, 7); // untouched
}

TEST (AnalysisAxis, PeakBinTakesTheFirstStrictlyLoudestAndDefaultsToTheFirstBin)
{
    std::vector<float> magnitudes ((size_t) usedBins, 0.0f);
    // With every bin at 0, nothing is strictly louder than the start, so the answer is lo.
    EXPECT_EQ (peakBinInRange (magnitudes.data(), 100, 110), 100);   // silent

    magnitudes[103] = 2.0f;
    magnitudes[107] = 2.0f;
    magnitudes[105] = 1.0f;
    // Bins 103 and 107 tie at 2.0; the earlier one wins because a later value must be strictly
    // greater to move the peak.
    EXPECT_EQ (peakBinInRange (magnitudes.data(), 100, 110), 103);
    // Starting at 104 excludes 103, leaving 107. An empty range from 104 to 104 still answers lo.
    EXPECT_EQ (peakBinInRange (magnitudes.data(), 104, 110), 107);
    EXPECT_EQ (peakBinInRange (magnitudes.data(), 104, 104), 104);   // no bins

    // Ranges past the Nyquist bin read nothing there.
    EXPECT_EQ (peakBinInRange (magnitudes.data(), 9000, 12000), 9000);
}

// Wide rows go through the four-at-a-time search: it must pick the bin the one-at-a-time rule
// picks wherever the loudest value sits within or across groups of four, with equal values,
// bins that are not numbers, a silent row and rows clipped at either end of the arrays.
TEST (AnalysisAxis, PeakBinOfWideRowsIsTheFirstStrictlyLoudest)
{
    // Written as the one-bin rule that the fast search must match. best starts at 0, so only
    // strictly positive values move the peak, a NaN never compares greater, and a later equal
    // value never replaces an earlier one. Reading is clipped to [0, usedBins), but the default
    // answer stays lo even when lo is negative or past the arrays.
    auto reference = [] (const std::vector<float>& m, int lo, int hi)
    {
        int peak = lo;
        float best = 0.0f;

        for (int bin = std::max (lo, 0); bin < std::min (hi, usedBins); ++bin)
            if (m[(size_t) bin] > best)
                best = m[(size_t) (peak = bin)];

        return peak;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* what;
        int lo, hi;
        std::vector<std::pair<int, float>> values;
        int expected;
    };

    // Each case is named for where the loudest value sits. The expected bins follow the reference
    // rule, for example 224 before 231 at equal 3.0, and 230 because a NaN never beats 0.
    const Case cases[] = {
        { "silent", 200, 260, {}, 200 },
        { "first of a group", 200, 260, { { 204, 1.0f } }, 204 },
        { "last of a group", 200, 260, { { 207, 1.0f } }, 207 },
        { "in the tail after the groups", 200, 210, { { 203, 1.0f }, { 209, 1.5f } }, 209 },
        { "equal values in one group", 200, 260, { { 221, 3.0f }, { 222, 3.0f } }, 221 },
        { "equal values in different groups", 200, 260,
          { { 231, 3.0f }, { 224, 3.0f }, { 250, 2.0f } }, 224 },
        { "not a number louder than nothing", 200, 260, { { 201, nan }, { 230, 0.5f } }, 230 },
        { "only not-a-numbers", 200, 260, { { 201, nan }, { 240, nan } }, 200 },
        { "infinity wins over finite", 200, 260, { { 210, 5.0f }, { 255, inf } }, 255 },
        { "negative values never win", 200, 260, { { 210, -5.0f } }, 200 },
        { "unaligned start", 201, 230, { { 202, 1.0f }, { 229, 1.0f } }, 202 },
        { "range past the Nyquist bin", usedBins - 11, usedBins + 40, { { usedBins - 1, 1.0f } }, usedBins - 1 },
        { "negative start", -20, 12, { { 0, 1.0f }, { 11, 2.0f } }, 11 },
        { "exactly eight bins", 300, 308, { { 307, 1.0f } }, 307 },
    };

    for (const auto& c : cases)
    {
        std::vector<float> magnitudes ((size_t) usedBins, 0.0f);

        for (const auto& [bin, value] : c.values)
            magnitudes[(size_t) bin] = value;

        // The reference is checked against the hand-written answer first, so a failure on the next
        // line points at peakBinInRange rather than at the table.
        EXPECT_EQ (reference (magnitudes, c.lo, c.hi), c.expected) << c.what;
        EXPECT_EQ (peakBinInRange (magnitudes.data(), c.lo, c.hi), c.expected) << c.what;
    }

    // Noise with many near-equal values, every row width from 0 to 70 bins at every offset of
    // a group of four.
    std::vector<float> noise ((size_t) usedBins);
    // A fixed seed makes the noise, and so any failing width, repeatable.
    juce::Random random (17);

    // nextInt (6) × 0.25 gives only six levels, 0 to 1.25, so ties are frequent and the
    // earliest-of-equals rule is exercised widely.
    for (auto& value : noise)
        value = (float) random.nextInt (6) * 0.25f;

    // Starts 1000 to 1003 place the row at each of the four offsets; ASSERT stops at the first
    // width that differs.
    for (int lo = 1000; lo < 1004; ++lo)
        for (int width = 0; width <= 70; ++width)
            ASSERT_EQ (peakBinInRange (noise.data(), lo, lo + width), reference (noise, lo, lo + width)) << lo << " " << width;
}

//==============================================================================
TEST (AnalysisMagnitudes, SlopeTableMatchesTheWeightingPerBinAndIsBuiltOncePerKey)
{
    SlopeWeightTable table;
    // prepare reports true when it builds the table and false when the rate and slope are the same
    // as last time.
    EXPECT_TRUE (table.prepare (48000.0, 4.5f));
    EXPECT_FALSE (table.prepare (48000.0, 4.5f));

    // A bin's frequency is bin × rate / 16384. For example, bin 342 at 48000 is 1001.95 Hz.
    for (int bin : { 0, 1, 7, 342, 4096, usedBins - 1 })
        EXPECT_FLOAT_EQ (table.data()[bin], pitch::slopeWeightGain ((float) (bin * 48000.0 / 16384.0), 4.5f)) << bin;

    EXPECT_TRUE (table.prepare (48000.0, 3.0f));
    EXPECT_FLOAT_EQ (table.data()[342], pitch::slopeWeightGain ((float) (342 * 48000.0 / 16384.0), 3.0f));

    EXPECT_TRUE (table.prepare (44100.0, 3.0f));
    EXPECT_FLOAT_EQ (table.data()[342], pitch::slopeWeightGain ((float) (342 * 44100.0 / 16384.0), 3.0f));
}

// The pass skips the colour ramp for levels under this bound: for every kind of range, the
// ramp itself must give transparent black there, and at the bottom of the range it must not.
TEST (AnalysisColours, LevelsBelowTheTransparentBoundAreTransparent)
{
    struct Case
    {
        float bottomDb;
        bool bounded;
    };

    // Bottom ends from 0 dB down to -99.85 dB must give a finite bound. -99.95 dB and below, a
    // positive 3 dB and NaN must give none.
    const Case cases[] = { { -51.0f, true }, { -0.05f, true }, { 0.0f, true }, { -99.85f, true }, { -99.95f, false },
                           { -100.0f, false }, { -120.0f, false }, { 3.0f, false },
                           { std::numeric_limits<float>::quiet_NaN(), false } };

    for (const auto& c : cases)
    {
        ColourRamp ramp;
        ramp.one = { 255, 0, 255 };
        ramp.two = { 255, 0, 0 };
        ramp.dynamicRangeDb = c.bottomDb;
        // Keeps the linear end consistent with the dB end: 10^(dB / 20), so -51 dB gives about
        // 0.00282.
        ramp.dynamicRange = std::pow (10.0f, c.bottomDb / 20.0f);
        const float bound = transparentBelow (ramp);

        if (! c.bounded)
        {
            // Minus infinity means no level is below it, so the pass never skips the ramp for such
            // a range.
            EXPECT_EQ (bound, -std::numeric_limits<float>::infinity()) << c.bottomDb;
            continue;
        }

        // Candidate levels at and around the bound; the check that follows drops any that are not
        // strictly below it, including the bound itself.
        for (float level : { bound, std::nextafter (bound, 0.0f), bound * 0.5f, 1.0e-5f, 1.0e-9f, 0.0f, -1.0f })
        {
            if (! (level < bound))
                continue;

            EXPECT_EQ (colourForLevel (level, ramp), RowColour {}) << c.bottomDb << " dB, level " << level;
        }

        // The bottom of the range itself is lit (or black only through its zero alpha).
        const auto atBottom = colourForLevel (std::pow (10.0f, c.bottomDb / 20.0f) * 1.0001f, ramp);
        // Both ramp colours have red 255, so a lit colour has nonzero red; otherwise only a
        // nonzero alpha separates it from transparent black.
        EXPECT_TRUE (atBottom.red != 0 || atBottom.alpha != 0) << c.bottomDb;
    }
}

// The spectrum's magnitudes are weighed four bins at a time; every bin must come out exactly as
// the one-bin form gives it, for any count (the last bins go one at a time) and for values at
// the edges of the float range.
TEST (AnalysisMagnitudes, WeighingManyBinsGivesExactlyTheOneBinValues)
{
    // Edge values: signed zeros, a subnormal, values whose squares overflow, infinity and NaN.
    const float specials[] = { 0.0f, -0.0f, 1.0e-30f, 1.0e-40f, -3.5f, 1.0e20f, 3.0e38f,
                               std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
    juce::Random random (23);
    // The spectrum interleaves parts: bin b has its real part at 2b and its imaginary part at 2b +
    // 1.
    std::vector<float> spectrum (2 * 64), gains (64), magnitudes (64);

    // Every fifth float is a special value, cycling through the list; the rest are random in ±500.
    for (size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = i % 5 == 0 ? specials[(i / 5) % std::size (specials)] : (random.nextFloat() - 0.5f) * 1000.0f;

    for (auto& gain : gains)
        gain = random.nextFloat() * 40.0f;

    // Counts 0 to 64 take every remainder modulo 4, so each tail length after the four-bin groups
    // is covered.
    for (int count = 0; count <= 64; ++count)
    {
        // The -1 sentinel shows any write past count.
        std::fill (magnitudes.begin(), magnitudes.end(), -1.0f);
        weighMagnitudes (spectrum.data(), gains.data(), 1.7f, magnitudes.data(), count);

        for (int bin = 0; bin < 64; ++bin)
        {
            const float expected = bin < count ? weightedMagnitude (spectrum[(size_t) (2 * bin)], spectrum[(size_t) (2 * bin + 1)],
                                                                    gains[(size_t) bin], 1.7f)
                                               : -1.0f;
            const float actual = magnitudes[(size_t) bin];
            // memcmp demands bit-identical results, so a sign-of-zero or one-ulp difference fails.
            // NaNs are compared with isnan because their bits may differ.
            ASSERT_TRUE (std::memcmp (&actual, &expected, sizeof (float)) == 0 || (std::isnan (actual) && std::isnan (expected)))
                << "count " << count << " bin " << bin << ": " << actual << " against " << expected;
        }
    }
}

// A block of NaN or infinite samples upstream turns every bin of its transform so, and huge
// samples overflow the squares; what comes out stays a number no later sum can overflow.
TEST (AnalysisMagnitudes, BinsThatAreNotNumbersReadAsSilenceAndNoneExceedsTheCeiling)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // 3, 4 gives 5 as the plain magnitude. A NaN in either part reads as 0. Infinities and 3e38,
    // whose square overflows, give the ceiling. The square of 1e19 (1e38) still fits in a float,
    // so 1e19 comes back unchanged. The square of 1e-40 underflows to 0.
    const struct
    {
        float re, im, expected;
    } cases[] = {
        { 3.0f, 4.0f, 5.0f },
        { 0.0f, 0.0f, 0.0f },
        { nan, 1.0f, 0.0f },
        { 1.0f, nan, 0.0f },
        { inf, 0.0f, magnitudeCeiling },
        { -inf, inf, magnitudeCeiling },
        { 3.0e38f, -3.0e38f, magnitudeCeiling },
        { 1.0e19f, 0.0f, 1.0e19f },
        { 1.0e-40f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (weightedMagnitude (c.re, c.im, 1.0f, 1.0f), c.expected) << c.re << " " << c.im;

    // With a gain of 100 the same 1e19 bin is clamped to the ceiling.
    EXPECT_EQ (weightedMagnitude (1.0e19f, 0.0f, 100.0f, 1.0f), magnitudeCeiling);
}

TEST (AnalysisMagnitudes, WeightedMagnitudeAndPhase)
{
    // A gain of 2 with a last argument of 0.5 returns the plain magnitude 5 of (3, 4).
    EXPECT_FLOAT_EQ (weightedMagnitude (3.0f, 4.0f, 2.0f, 0.5f), 5.0f);
    // Decibels map to gain as 10^(dB / 20): 20 dB gives 10 and -6.0206 dB gives 0.5.
    EXPECT_FLOAT_EQ (gainFromDecibels (20.0), 10.0f);
    EXPECT_NEAR (gainFromDecibels (-6.0206), 0.5f, 1.0e-5f);

    // Phase is the angle of (re, im) in degrees: +90 for positive imaginary, -90 for negative, 180
    // for the negative real axis.
    EXPECT_NEAR (phaseDegrees (1.0f, 0.0f), 0.0f, 1.0e-5f);
    EXPECT_NEAR (phaseDegrees (0.0f, 1.0f), 90.0f, 1.0e-4f);
    EXPECT_NEAR (phaseDegrees (-1.0f, 0.0f), 180.0f, 1.0e-4f);
    EXPECT_NEAR (phaseDegrees (0.0f, -1.0f), -90.0f, 1.0e-4f);
}

TEST (AnalysisLevels, LevelIsTheSumOfBothChannels82dBDown)
{
    // Two channels at 0.5 sum to 1.0, which comes out at -82 dB.
    const float level = rowLevel (0.5f, 0.5f);
    EXPECT_NEAR (20.0f * std::log10 (level), -82.0f, 1.0e-4f);
    // Doubling one channel adds 6.02 dB, so the level is linear in the channel sum.
    EXPECT_NEAR (levelDecibels (rowLevel (6000.0f, 0.0f)) - levelDecibels (rowLevel (3000.0f, 0.0f)), 6.0206f, 1.0e-3f);

    // levelDecibels is clamped at both ends: silence and NaN give -100 dB, and 4.0, which is +12
    // dB by 20·log10, gives 0 dB.
    EXPECT_FLOAT_EQ (levelDecibels (0.0f), -100.0f);
    EXPECT_FLOAT_EQ (levelDecibels (4.0f), 0.0f);
    EXPECT_FLOAT_EQ (levelDecibels (std::numeric_limits<float>::quiet_NaN()), -100.0f);
}

TEST (AnalysisLevels, ColourRamp)
{
    ColourRamp ramp;
    ramp.one = { 255, 0, 255 };
    ramp.two = { 255, 0, 0 };

    // Full scale and above: colour one, opaque.
    EXPECT_EQ (colourForLevel (1.0f, ramp), (RowColour { 255, 0, 255, 255 }));
    // Levels above full scale clamp to opaque colour one, the same as 1.0.
    EXPECT_EQ (colourForLevel (8.0f, ramp), (RowColour { 255, 0, 255, 255 }));

    // Within the range: the blend of the formula.
    const float level = 0.25f;
    // base is where the level sits between the range bottom and 1. Blue blends from colour two's 0
    // to colour one's 255, truncated. Alpha follows the square root of base, so at base 0.25 alpha
    // is already half.
    const float base = (level - ramp.dynamicRange) / (1.0f - ramp.dynamicRange);
    const auto colour = colourForLevel (level, ramp);
    // Both colours share red 255 and green 0, so only blue shows the blend.
    EXPECT_EQ (colour.red, 255);
    EXPECT_EQ (colour.green, 0);
    EXPECT_EQ (colour.blue, (std::uint8_t) (int) (base * 255.0f));
    EXPECT_EQ (colour.alpha, (std::uint8_t) (int) (std::pow (base, 0.5f) * 255.0f));

    // Below the range, and silence: transparent black.
    EXPECT_EQ (colourForLevel (1.0e-4f, ramp), RowColour {});
    EXPECT_EQ (colourForLevel (0.0f, ramp), RowColour {});
}

TEST (AnalysisLevels, InconsistentRangeEndsStayWithinTheRamp)
{
    ColourRamp ramp;
    ramp.one = { 200, 100, 50 };
    ramp.two = { 10, 20, 30 };

    // The dB end far below the linear one: levels between them would blend with a negative
    // factor, and its square root is not a number.
    ramp.dynamicRange = 0.5f;
    ramp.dynamicRangeDb = -96.0f;
    // Levels between the two ends would give a negative base; the result is held at colour two
    // with alpha 0.
    EXPECT_EQ (colourForLevel (0.001f, ramp), (RowColour { 10, 20, 30, 0 }));

    // A linear end of 1 divides by zero.
    ramp.dynamicRange = 1.0f;
    // Here 1 - dynamicRange is zero; the result is again colour two, transparent.
    EXPECT_EQ (colourForLevel (0.5f, ramp), (RowColour { 10, 20, 30, 0 }));

    // A negative exponent cannot push alpha past opaque.
    ramp.dynamicRange = 0.001953125f;
    ramp.brightnessFloor = -2.0f;
    // The result is held at opaque 255 rather than overflowing the byte.
    EXPECT_EQ (colourForLevel (0.002f, ramp).alpha, 255);
}

//==============================================================================
namespace
{
// The Lanczos kernel with a = 5: sinc (x) · sinc (x / 5), where x is the distance from the
// position to the bin.
float referenceWeight (double position, int bin)
{
    const auto x = (float) (position - bin);
    return pitch::sinc (x) * pitch::sinc (x / 5.0f);
}
} // namespace

TEST (AnalysisLanczos, WeightsMatchTheKernelAtEveryOffset)
{
    for (double position : { 10.0, 10.25, 10.5, 10.999, 100.3, 4096.75, 8191.01 })
    {
        // The window covers 9 bins, from floor (position) - 4 to floor (position) + 4; for
        // example, 100.3 starts at bin 96.
        const auto window = lanczosWindow (position);
        ASSERT_EQ (window.length, 9) << position;
        EXPECT_EQ (window.start, (int) std::floor (position) - 4);

        for (int i = 0; i < window.length; ++i)
            EXPECT_NEAR (window.weights[(size_t) i], referenceWeight (position, window.start + i), 2.0e-6f)
                << position << " bin " << window.start + i;
    }
}

TEST (AnalysisLanczos, WeightsDependOnlyOnTheFractionalOffset)
{
    // Both positions have a fraction of .375, so their weights must match exactly although their
    // bins differ.
    const auto a = lanczosWindow (12.375);
    const auto b = lanczosWindow (3012.375);

    for (size_t i = 0; i < a.weights.size(); ++i)
        EXPECT_FLOAT_EQ (a.weights[i], b.weights[i]);
}

TEST (AnalysisLanczos, WholeBinPositionsReadTheBinExactly)
{
    std::vector<float> magnitudes ((size_t) usedBins);

    // (i × 7919) % 101 + 1 gives nonzero values that vary from bin to bin, so any weight leaking
    // from a neighbour would change the result.
    for (size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = (float) ((i * 7919) % 101) + 1.0f;

    // At a whole-bin position the centre weight is 1 and the others fall on the kernel's zeros, so
    // the output is the bin itself.
    for (int bin : { 0, 3, 500, usedBins - 1 })
        EXPECT_FLOAT_EQ (applyLanczos (lanczosWindow ((double) bin), magnitudes.data()), magnitudes[(size_t) bin]) << bin;
}

TEST (AnalysisLanczos, WindowIsClippedToTheBinArrays)
{
    // 2.5 would start at bin -2; clipping starts it at 0 and leaves 7 bins, and the first kept
    // weight is still the kernel's value for bin 0.
    const auto low = lanczosWindow (2.5);
    EXPECT_EQ (low.start, 0);
    EXPECT_EQ (low.length, 7);
    EXPECT_NEAR (low.weights[0], referenceWeight (2.5, 0), 2.0e-6f);

    // floor (binArraySize - 0.5) is the last bin, so the start is 4 below it and only 5 bins
    // remain inside the arrays.
    const auto high = lanczosWindow (binArraySize - 0.5);
    EXPECT_EQ (high.start, binArraySize - 5);
    EXPECT_EQ (high.length, 5);

    // A position wholly outside the arrays, or NaN, gives an empty window.
    for (double outside : { -6.0, (double) binArraySize + 10.0, std::numeric_limits<double>::quiet_NaN() })
    {
        const auto empty = lanczosWindow (outside);
        EXPECT_EQ (empty.length, 0);
    }

    // Bins past Nyquist hold nothing: a window there sums to 0 without reading them.
    std::vector<float> magnitudes ((size_t) usedBins, 1.0f);
    EXPECT_FLOAT_EQ (applyLanczos (lanczosWindow (20000.25), magnitudes.data()), 0.0f);
}

//==============================================================================
TEST (AnalysisReadoutText, Level)
{
    struct Case
    {
        float dB;
        int width;
        bool sidePanel;
        bool strict;
        const char* text;
    };

    // The width and side-panel flags pick the format. At 714 wide there are two decimals, and
    // floored rows show one. In the narrow side panel the text is truncated below 360 and the
    // space is dropped below 330. The strict flag moves the infinity cut from "at or below -99" to
    // "strictly below".
    const Case cases[] = {
        { -12.345f, 714, false, false, "-12.35 dB" },
        { -176.0f, 714, false, false, "-176.0 dB" },          // floored rows: 1 decimal
        { -176.0f, 370, true, false, "-\xe2\x88\x9e dB" },    // narrow: the infinity text
        { -12.7f, 329, true, false, "-12dB" },                // below 360: truncated, below 330: no space
        { -12.7f, 340, true, false, "-12 dB" },
        { -12.74f, 365, true, false, "-12.7 dB" },
        { -99.0f, 365, true, false, "-\xe2\x88\x9e dB" },     // the pass: at or below -99
        { -99.0f, 365, true, true, "-99.0 dB" },              // layout and frozen: strictly below
        { -120.0f, 320, true, true, "-\xe2\x88\x9e" "dB" },
        { -std::numeric_limits<float>::infinity(), 714, false, false, "-\xe2\x88\x9e dB" },
        { std::numeric_limits<float>::quiet_NaN(), 714, false, false, "-\xe2\x88\x9e dB" },
    };

    // The expected texts are UTF-8, so they go through CharPointer_UTF8 to compare as
    // juce::Strings.
    for (const auto& c : cases)
        EXPECT_EQ (levelReadoutText (c.dB, c.width, c.sidePanel, c.strict), juce::String (juce::CharPointer_UTF8 (c.text)))
            << c.dB << " at " << c.width;
}

TEST (AnalysisReadoutText, Frequency)
{
    struct Case
    {
        float f;
        int width;
        bool sidePanel;
        const char* text;
    };

    // Narrower side-panel widths shorten the text step by step. At 318 a decimal stays only where
    // it is not zero (15kHz, 1.5kHz, 55.3Hz). At 300 only whole units remain, and NaN reads 0Hz.
    const Case cases[] = {
        { 1234.5f, 714, false, "1234.50 Hz" },
        { 1234.5f, 340, true, "1.23 kHz" },
        { 1234.5f, 300, true, "1kHz" },
        { 1234.5f, 370, true, "1234.5 Hz" },   // narrow: one decimal
        { 15000.0f, 325, true, "15.0kHz" },
        { 15000.0f, 335, true, "15.0 kHz" },
        { 15000.0f, 318, true, "15kHz" },
        { 1500.0f, 318, true, "1.5kHz" },
        { 440.0f, 318, true, "440Hz" },
        { 55.3f, 318, true, "55.3Hz" },
        { 440.3f, 340, true, "440.3 Hz" },
        { 99.5f, 300, true, "99Hz" },
        { std::numeric_limits<float>::quiet_NaN(), 300, true, "0Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (frequencyReadoutText (c.f, c.width, c.sidePanel), juce::String (c.text)) << c.f << " at " << c.width;
}

TEST (AnalysisReadoutText, Note)
{
    NoteReadout note;
    note.shownNoteName = "A4";
    note.averageCents = -3.7f;

    // Cents are shown as a whole number with a sign: -3.7 shows as -3, and zero as +0.
    EXPECT_EQ (noteReadoutText (note), "A4 -3");
    note.averageCents = 0.0f;
    EXPECT_EQ (noteReadoutText (note), "A4 +0");

    // At 320 wide the cents are dropped. With the side panel open, 420 keeps the name and 400
    // shows nothing, unless the top bar is hidden.
    note.editorWidth = 320;
    EXPECT_EQ (noteReadoutText (note), "A4");
    note.sidePanelVisible = true;
    note.editorWidth = 420;
    EXPECT_EQ (noteReadoutText (note), "A4");
    note.editorWidth = 400;
    EXPECT_EQ (noteReadoutText (note), "");
    note.topBarShown = false;
    EXPECT_EQ (noteReadoutText (note), "A4 +0");

    // Not a number (an empty history of the other mode) shows as 0 rather than garbage.
    note.averageCents = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (noteReadoutText (note), "A4 +0");

    // In octave mode the text is the octave plus its fraction: 4 + 0.6875. Narrower widths round
    // it to two decimals (4.69), and with the side panel at 420 it is hidden.
    NoteReadout octave;
    octave.octaveMode = true;
    octave.shownNoteName = "4";
    octave.averageOctaveFraction = 0.6875f;
    EXPECT_EQ (noteReadoutText (octave), juce::String (4.6875f));
    octave.editorWidth = 340;
    EXPECT_EQ (noteReadoutText (octave), "4.69");
    octave.sidePanelVisible = true;
    octave.editorWidth = 430;
    EXPECT_EQ (noteReadoutText (octave), "4.69");
    octave.editorWidth = 420;
    EXPECT_EQ (noteReadoutText (octave), "");
}

//==============================================================================
TEST (AnalysisHistory, AverageStaysExactOverALongLoudQuietAlternation)
{
    ReadoutHistory<float> history;
    const float loud = 1.0f, quiet = 1.0e-7f;

    // Hours of passes at 125 per second, alternating between full scale and near silence.
    for (int pass = 0; pass < 2000000; ++pass)
    {
        history.push (pass % 2 == 0 ? loud : quiet);
        history.trimTo (50);
    }

    EXPECT_EQ (history.size(), 50);
    // The tolerance of 1e-7 is on the order of the quiet value itself, so any rounding drift left
    // over from the long alternation would show.
    EXPECT_NEAR (history.average(), (loud + quiet) / 2.0f, 1.0e-7f);

    for (int pass = 0; pass < 50; ++pass)
    {
        history.push (quiet);
        history.trimTo (50);
    }

    // After 50 quiet pushes every loud entry has left, and the average must equal the quiet level
    // to float precision.
    EXPECT_FLOAT_EQ (history.average(), quiet);
}

TEST (AnalysisHistory, TrimRemovesOneOldestEntryPerCallAndEmptyIsNotANumber)
{
    ReadoutHistory<int> history;
    EXPECT_TRUE (std::isnan (history.average()));

    for (int i = 1; i <= 10; ++i)
        history.push (i);

    // trimTo drops only one oldest entry per call, even when far over the limit: 10 entries become
    // 9, starting at 2.
    history.trimTo (5);
    EXPECT_EQ (history.size(), 9);
    EXPECT_EQ (history.oldest(), 2);
    EXPECT_EQ (history.newest(), 10);

    // After a second trim, 3 to 10 remain, averaging 6.5.
    history.trimTo (1);
    EXPECT_EQ (history.size(), 8);
    EXPECT_FLOAT_EQ (history.average(), 6.5f);

    history.clear();
    EXPECT_TRUE (history.empty());
}

TEST (AnalysisHistory, AFullHistoryDropsItsOldestEntry)
{
    // The second template argument is the capacity: pushes beyond 4 drop the oldest, leaving 3 to
    // 6 with an average of 4.5.
    ReadoutHistory<int, 4> history;

    for (int i = 1; i <= 6; ++i)
        history.push (i);

    EXPECT_EQ (history.size(), 4);
    EXPECT_EQ (history.oldest(), 3);
    EXPECT_FLOAT_EQ (history.average(), 4.5f);
}
