/*
 * Tests the spectrum analysis engine by feeding it hand-built windowed buffers and checking what
 * comes out. The Fixture holds two silent buffers and the settings for one pass; run() calls
 * transform and then resolveRows, and the tests then read getRows() or ask the engine about rows,
 * spans and readouts. Known sine tones give exact bins, magnitudes and stereo positions, and an
 * order-14 reference FFT checks the spectrum bin for bin. A Lanczos sum is evaluated term by term
 * to check rows that fall between bins. Other tests cover the cursor tracking band, the readout
 * row, fine refinement and whether a warmed-up pass allocates any memory.
 */
#include <gtest/gtest.h>

#include "display/AnalysisEngine.h"
#include "processor/PitchHelpers.h"
#include "support/AllocationCounter.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

using namespace analysis;

namespace
{
constexpr double rate48k = 48000.0;
// (595 − 90 − 90) × 2 = 415 × 2 = 830 rows, two analysis rows for each pixel row.
constexpr int rows714 = (595 - 90 - 90) * 2;   // the default window's analysis rows
constexpr int spanWidth = 713;
// The display's frequency range as base-10 logarithms, 20 Hz to 20480 Hz, in the units the row
// layout takes for its low and high edges.
const float logMin = std::log10 (20.0f);
const float logMax = std::log10 (20480.0f);

// Sized to binArraySize, not fftSize, so the engine can read its full array length; every slot
// past the samples that addSine fills stays zero.
std::vector<float> silentBuffer() { return std::vector<float> ((size_t) binArraySize, 0.0f); }

// A windowed stretch of sine as the capture hands it over: 16384 samples, zeros after.
void addSine (std::vector<float>& buffer, double frequency, double amplitude, double sampleRate, double phase = 0.0)
{
    // Uses double precision so the reference tones add no rounding of their own on top of the
    // float tolerances checked below.
    const double twoPi = 6.283185307179586;

    for (int n = 0; n < fftSize; ++n)
    {
        // Dividing by fftSize − 1 makes the window symmetric, so it is zero at both ends. Its
        // coherent gain is its first coefficient, 0.355768, which the magnitude test relies on.
        const double t = twoPi * n / (fftSize - 1);
        const double window = 0.355768 - 0.487396 * std::cos (t) + 0.144232 * std::cos (2 * t) - 0.012604 * std::cos (3 * t);
        // Adds to the buffer instead of overwriting it, so several tones and noise can be stacked
        // in one buffer.
        buffer[(size_t) n] += (float) (window * amplitude * std::sin (twoPi * frequency * n / sampleRate + phase));
    }
}

// For example, bin 341 at 48 kHz is 341 × 48000 / 16384 ≈ 999.02 Hz.
double binCentre (int bin, double sampleRate) { return bin * sampleRate / fftSize; }

// One engine plus the settings for one pass; tests change a field and call run() again to make the
// next pass.
struct Fixture
{
    AnalysisEngine engine;
    std::vector<float> left = silentBuffer(), right = silentBuffer();
    double sampleRate = rate48k;
    float gain = 1.0f;
    bool flowing = true;
    int rowCount = rows714;
    float low = logMin, high = logMax;

    void run()
    {
        // The 4.5 is the same value given to slopeWeightGain and SlopeWeightTable elsewhere in
        // this file, so expected magnitudes carry the same weighting.
        engine.transform ({ left.data(), right.data(), flowing, sampleRate, gain, 4.5f }, { rowCount, low, high, spanWidth });
        // resolveRows must follow transform; the rows read afterwards come from this second step.
        engine.resolveRows();
    }

    int loudestRow() const
    {
        const auto& rows = engine.getRows();
        int best = 0;

        // Scans by the left+right sum and uses a strict comparison, so on a tie the lower row
        // index wins.
        for (int i = 1; i < rows.rowCount; ++i)
            if (rows.leftMagnitudes[(size_t) i] + rows.rightMagnitudes[(size_t) i]
                > rows.leftMagnitudes[(size_t) best] + rows.rightMagnitudes[(size_t) best])
                best = i;

        return best;
    }

    int rowOwningBin (int bin) const
    {
        const auto& rows = engine.getRows();

        // Bin ranges are half-open, lo included and hi excluded. −1 means that no row owns the
        // bin.
        for (int i = 0; i < rows.rowCount; ++i)
            if (rows.ranges[(size_t) i].lo <= bin && bin < rows.ranges[(size_t) i].hi)
                return i;

        return -1;
    }

    float rowLevelDb (int row) const
    {
        const auto& rows = engine.getRows();
        // Turns the engine's combined row level into decibels.
        return 20.0f * std::log10 (rowLevel (rows.leftMagnitudes[(size_t) row], rows.rightMagnitudes[(size_t) row]));
    }
};
} // namespace

//==============================================================================
TEST (AnalysisEngine, ASineLandsInTheRowOwningItsBinWithTheWindowedMagnitude)
{
    Fixture f;
    const int bin = 341;
    const double amplitude = 0.5;
    // A tone exactly on a bin centre puts all of its main-lobe peak into that one bin, so the row
    // and the bin can be checked exactly.
    addSine (f.left, binCentre (bin, rate48k), amplitude, rate48k);
    addSine (f.right, binCentre (bin, rate48k), amplitude, rate48k);
    f.run();

    const int row = f.loudestRow();
    // The loudest row must be the row whose range holds bin 341, and that row must report 341 as
    // its left peak bin.
    EXPECT_EQ (row, f.rowOwningBin (bin));

    const auto& rows = f.engine.getRows();
    EXPECT_EQ (rows.leftBins[(size_t) row], bin);

    // Amplitude x N/2 x the window's coherent gain, weighted by the slope.
    const double expected = amplitude * fftSize / 2 * 0.355768 * pitch::slopeWeightGain ((float) binCentre (bin, rate48k), 4.5f);
    // 0.5 × 16384 / 2 × 0.355768 ≈ 1457.2 before the slope weight. Checked as a ratio so that the
    // tolerance is relative.
    EXPECT_NEAR (rows.leftMagnitudes[(size_t) row] / expected, 1.0, 1.0e-3);
    EXPECT_NEAR (rows.peakFrequencies[(size_t) row], binCentre (bin, rate48k), 1.0e-3);

    // The row's frequency and the next row's bracket the tone, so the row edges agree with the bin
    // it owns.
    EXPECT_GE (f.engine.rowFrequency (row), binCentre (bin, rate48k) - 0.01);
    EXPECT_LE (f.engine.rowFrequency (row + 1), binCentre (bin, rate48k) + 0.01);
}

// The editor's transforms and the framework's real-only transform (the processor's) must give
// the same spectrum, bin for bin, so rows, levels and readouts do not depend on which one ran.
// Tones between bins and noise exercise every bin, phases included.
TEST (AnalysisEngine, TheSpectrumIsTheFrameworksRealTransformWithinRoundingAndTheSnapshotIsOnlyRead)
{
    Fixture f;
    juce::Random random (7);

    // Noise of ±0.01 plus three tones per channel. The right channel gets phase offsets and its
    // lowest tone moves by 3.7 Hz, so the two channels differ.
    for (auto* buffer : { &f.left, &f.right })
    {
        for (int n = 0; n < fftSize; ++n)
            (*buffer)[(size_t) n] = (random.nextFloat() - 0.5f) * 0.02f;

        const double offset = buffer == &f.left ? 0.0 : 0.37;
        addSine (*buffer, 97.3 + offset * 10.0, 0.4, rate48k, offset);
        addSine (*buffer, 1234.5, 0.2, rate48k, 1.0 + offset);
        addSine (*buffer, 15000.0, 0.1, rate48k, offset);
    }

    // Copies taken before the pass show afterwards that transform only read the buffers.
    const auto leftBefore = f.left, rightBefore = f.right;
    // A gain other than one checks that the engine's gain scaling matches weightedMagnitude's.
    f.gain = gainFromDecibels (6.0f);
    f.run();

    EXPECT_EQ (f.left, leftBefore);
    EXPECT_EQ (f.right, rightBefore);

    SlopeWeightTable weights;
    weights.prepare (rate48k, 4.5f);
    juce::dsp::FFT fft (14);
    const auto& rows = f.engine.getRows();

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel == 0 ? "left" : "right");
        // A copy, because performRealOnlyForwardTransform overwrites its input with interleaved
        // real and imaginary pairs.
        auto reference = channel == 0 ? f.left : f.right;
        fft.performRealOnlyForwardTransform (reference.data(), false);
        const float* magnitudes = channel == 0 ? f.engine.leftBinMagnitudes() : f.engine.rightBinMagnitudes();

        float loudest = 0.0f;
        for (int bin = 0; bin < usedBins; ++bin)
            loudest = std::max (loudest, magnitudes[bin]);

        for (int bin = 0; bin < usedBins; ++bin)
        {
            const float expected = weightedMagnitude (reference[(size_t) (2 * bin)], reference[(size_t) (2 * bin + 1)],
                                                      weights.data()[bin], f.gain);
            // The tolerance mixes an absolute part tied to the loudest bin with a relative part,
            // since float rounding in quiet bins scales with the loud ones.
            ASSERT_NEAR (magnitudes[bin], expected, 1.0e-5f * loudest + 1.0e-4f * expected) << "bin " << bin;
        }

        // The stereo placement reads phases at each row's louder bin; only bins well above the
        // noise have a phase worth comparing.
        float loudestUnweighted = 0.0f;
        for (int bin = 0; bin < usedBins; ++bin)
            loudestUnweighted = std::max (loudestUnweighted, std::hypot (reference[(size_t) (2 * bin)], reference[(size_t) (2 * bin + 1)]));

        int phasesCompared = 0;

        // Each row's phase is compared at whichever channel's peak bin is louder, the same bin
        // that stereo placement reads.
        for (int row = 0; row < rows.rowCount; ++row)
        {
            const int bin = rows.leftMagnitudes[(size_t) row] > rows.rightMagnitudes[(size_t) row] ? rows.leftBins[(size_t) row]
                                                                                                   : rows.rightBins[(size_t) row];
            const float re = reference[(size_t) (2 * bin)], im = reference[(size_t) (2 * bin + 1)];

            // Skips rows with no bins of their own, rows at or above 2560 Hz, and bins more than
            // 60 dB below the loudest, where noise makes the phase meaningless.
            if (rows.counts[(size_t) row] == 0 || f.engine.rowFrequency (row) >= 2560.0f || std::hypot (re, im) < 1.0e-3f * loudestUnweighted)
                continue;

            const float phase = channel == 0 ? rows.leftPhases[(size_t) row] : rows.rightPhases[(size_t) row];
            // std::remainder wraps the difference into −180 to 180 degrees, so 359.9 against −0.1
            // counts as a match.
            const float difference = std::remainder (phase - phaseDegrees (re, im), 360.0f);
            ASSERT_NEAR (difference, 0.0f, 0.05f) << "row " << row;
            ++phasesCompared;
        }

        // More than ten compared rows makes sure the phase check did not pass by skipping
        // everything.
        EXPECT_GT (phasesCompared, 10);
    }
}

// Halving the amplitude should lower the level by 20·log10(2) ≈ 6.02 dB, and 12 dB of input gain
// should raise it by 12 dB.
TEST (AnalysisEngine, HalfTheAmplitudeIsSixDecibelsDownAndInputGainAddsItsDecibels)
{
    // Each call builds a fresh Fixture, so no state carries over between the levels being
    // compared.
    auto levelOf = [] (double amplitude, double gainDb)
    {
        Fixture f;
        addSine (f.left, 2000.0, amplitude, rate48k);
        addSine (f.right, 2000.0, amplitude, rate48k);
        f.gain = gainFromDecibels (gainDb);
        f.run();
        return f.rowLevelDb (f.loudestRow());
    };

    const float full = levelOf (0.5, 0.0);
    EXPECT_NEAR (full - levelOf (0.25, 0.0), 6.0206f, 0.01f);
    EXPECT_NEAR (levelOf (0.25, 12.0) - levelOf (0.25, 0.0), 12.0f, 0.01f);
}

TEST (AnalysisEngine, StereoPositionOfATone)
{
    struct Case
    {
        double leftAmplitude, rightAmplitude;
        float expected;
    };

    // With spanWidth 713, a centred tone sits at pixel 713 / 2 = 356 in integer division.
    const Case cases[] = {
        { 0.5, 0.0, 0.0f },                             // left only: the far left
        { 0.0, 0.5, (float) spanWidth },                // right only: the far right
        { 0.5, 0.5, (float) (spanWidth / 2) },          // both, in phase: the centre pixel
    };

    // Three frequencies cover low, middle and high parts of the display.
    for (double frequency : { 440.0, 1800.0, 6000.0 })
    {
        for (const auto& c : cases)
        {
            Fixture f;

            if (c.leftAmplitude > 0.0)
                addSine (f.left, frequency, c.leftAmplitude, rate48k);
            if (c.rightAmplitude > 0.0)
                addSine (f.right, frequency, c.rightAmplitude, rate48k);

            f.run();
            const int row = f.loudestRow();
            ASSERT_TRUE (f.engine.rowValid (row));
            // A single pure tone gives a span of zero width, so its start and end fall on the same
            // pixel.
            EXPECT_FLOAT_EQ (f.engine.spanStart (row), c.expected) << frequency << " Hz";
            EXPECT_FLOAT_EQ (f.engine.spanEnd (row), c.expected) << frequency << " Hz";
        }
    }
}

TEST (AnalysisEngine, WithoutAudioTheSpectrumIsSilentAndTheBuffersAreNotTouched)
{
    AnalysisEngine engine;
    auto left = silentBuffer(), right = silentBuffer();
    addSine (left, 1000.0, 0.5, rate48k);
    addSine (right, 3000.0, 0.5, rate48k);
    const auto leftBefore = left, rightBefore = right;

    // flowing is false here, so the engine must show silence even though both buffers hold tones.
    engine.transform ({ left.data(), right.data(), false, rate48k, 1.0f, 4.5f }, { rows714, logMin, logMax, spanWidth });
    engine.resolveRows();

    EXPECT_EQ (left, leftBefore);
    EXPECT_EQ (right, rightBefore);

    const auto& rows = engine.getRows();

    for (int i = 0; i < rows.rowCount; ++i)
    {
        // Rows that own bins read exactly zero. Rows between bins read interpolatedFloor, which
        // must still come out as −100 dB in the level check below.
        const float expected = rows.counts[(size_t) i] != 0 ? 0.0f : interpolatedFloor;
        ASSERT_EQ (rows.leftMagnitudes[(size_t) i], expected) << i;
        ASSERT_EQ (rows.rightMagnitudes[(size_t) i], expected) << i;
        ASSERT_EQ (rows.leftPhases[(size_t) i], 0.0f);
        ASSERT_EQ (levelDecibels (rowLevel (rows.leftMagnitudes[(size_t) i], rows.rightMagnitudes[(size_t) i])), -100.0f);
    }

    // The first and last rows are still valid when there is no audio.
    EXPECT_TRUE (engine.rowValid (0));
    EXPECT_TRUE (engine.rowValid (rows.rowCount - 1));
}

TEST (AnalysisEngine, RatesAndRangesThatPlaceNoBinsGiveASilentDisplay)
{
    struct Case
    {
        const char* what;
        double sampleRate;
        float low, high;
    };

    // Each case gives either a rate that places no bins or a frequency range with no width, or one
    // that is reversed.
    const Case cases[] = {
        { "no sample rate yet", 0.0, logMin, logMax },
        { "negative rate", -44100.0, logMin, logMax },
        { "minimum above maximum", rate48k, std::log10 (5000.0f), std::log10 (400.0f) },
        { "empty range", rate48k, std::log10 (1000.0f), std::log10 (1000.0f) },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        addSine (f.left, 1000.0, 0.5, rate48k);
        addSine (f.right, 1000.0, 0.5, rate48k);
        f.sampleRate = c.sampleRate;
        f.low = c.low;
        f.high = c.high;
        f.run();

        const auto& rows = f.engine.getRows();
        // The row count stays at the requested 830 even when no bins are placed.
        ASSERT_EQ (rows.rowCount, rows714) << c.what;

        for (int i = 0; i < rows.rowCount; ++i)
        {
            // Every row must be silent, and its positions and frequency must stay finite, with no
            // NaN or infinity from dividing by a zero or negative rate.
            ASSERT_EQ (rows.leftMagnitudes[(size_t) i] + rows.rightMagnitudes[(size_t) i], 0.0f) << c.what << " row " << i;
            ASSERT_TRUE (std::isfinite (f.engine.spanStart (i)) && std::isfinite (f.engine.spanEnd (i))) << c.what;
            ASSERT_TRUE (std::isfinite (f.engine.rowFrequency (i))) << c.what;
        }

        // With nothing placed there is nothing to refine, so row 415, the middle row, must report
        // false.
        EXPECT_FALSE (f.engine.refineReadoutFrequency (rows714 / 2)) << c.what;
    }
}

TEST (AnalysisEngine, LowRatesKeepEveryBinInsideTheArrays)
{
    // At low rates much of the display lies above Nyquist, and a rate of 1 Hz pushes the
    // row-to-bin mapping to its extreme. Bin ranges must still stay inside the arrays.
    for (double sampleRate : { 8000.0, 4000.0, 1.0 })
    {
        Fixture f;
        f.sampleRate = sampleRate;
        addSine (f.left, sampleRate / 8.0, 0.5, sampleRate);
        addSine (f.right, sampleRate / 8.0, 0.5, sampleRate);
        f.run();

        const auto& rows = f.engine.getRows();

        for (int i = 0; i < rows.rowCount; ++i)
        {
            // ranges.hi is exclusive, so hi below binArraySize keeps every index read inside the
            // arrays.
            ASSERT_LT (rows.ranges[(size_t) i].hi, binArraySize);
            ASSERT_TRUE (std::isfinite (rows.leftMagnitudes[(size_t) i])) << sampleRate << " row " << i;
        }

        // Rows above Nyquist read nothing; the top row is one of them.
        EXPECT_LE (rows.leftMagnitudes[0], interpolatedFloor);
    }
}

//==============================================================================
namespace
{
// The kernel evaluated term by term, and the size of the terms (the sum can cancel to
// near nothing, so its float rounding scales with them rather than with the result).
struct Reference
{
    float sum = 0.0f;
    float magnitudeOfTerms = 0.0f;
};

Reference referenceLanczos (const float* magnitudes, double position)
{
    const int centre = (int) std::floor (position);
    Reference r;

    // Nine bins, from floor(position) − 4 to floor(position) + 4, clipped to the array bounds.
    for (int j = std::max (0, centre - 4); j < std::min (binArraySize, centre + 5); ++j)
    {
        const auto x = (float) (position - j);
        // Bins at or above usedBins count as zero, matching slots that the engine's magnitude
        // arrays leave empty.
        const float magnitude = j < usedBins ? magnitudes[j] : 0.0f;
        const float term = pitch::sinc (x) * pitch::sinc (x / 5.0f) * magnitude;
        r.sum += term;
        r.magnitudeOfTerms += std::abs (term);
    }

    return r;
}

void expectInterpolated (float actual, Reference expected, const char* when, int row)
{
    // For example, terms summing in absolute value to 1000 allow 0.004 of error, even if the sum
    // itself cancels to near zero.
    const float tolerance = 4.0e-6f * expected.magnitudeOfTerms + 1.0e-9f;

    // The engine clamps small or cancelled results to interpolatedFloor, so a floored value is
    // accepted whenever the exact sum is within the tolerance of zero or below it.
    if (actual == interpolatedFloor && expected.sum <= tolerance)
        return; // floored, as silence or cancellation should be

    ASSERT_NEAR (actual, expected.sum, tolerance) << when << " row " << row;
}

void expectInterpolatedRowsExact (const AnalysisEngine& engine, const char* when)
{
    const auto& rows = engine.getRows();
    int interpolated = 0;

    for (int i = 0; i < rows.rowCount; ++i)
    {
        // Only rows with no bins of their own are interpolated. Rows that own bins take their
        // values from those bins.
        if (rows.counts[(size_t) i] != 0)
            continue;

        ++interpolated;
        expectInterpolated (rows.leftMagnitudes[(size_t) i], referenceLanczos (engine.leftBinMagnitudes(), rows.leftPositions[(size_t) i]), when, i);
        expectInterpolated (rows.rightMagnitudes[(size_t) i], referenceLanczos (engine.rightBinMagnitudes(), rows.rightPositions[(size_t) i]), when, i);
    }

    // More than 100 interpolated rows makes sure the check covered a real stretch of the display.
    EXPECT_GT (interpolated, 100) << when;
}
} // namespace

TEST (AnalysisEngine, RowsBetweenBinsAreInterpolatedAtTheirOwnPositionPassAfterPass)
{
    Fixture f;
    f.sampleRate = 44100.0;
    juce::Random random (11);

    // Twelve tones per channel between 20 and 220 Hz, where bins are wider than rows and most rows
    // fall between bins.
    for (int tone = 0; tone < 12; ++tone)
    {
        addSine (f.left, 20.0 + random.nextDouble() * 200.0, 0.05 + random.nextDouble() * 0.2, 44100.0);
        addSine (f.right, 20.0 + random.nextDouble() * 200.0, 0.05 + random.nextDouble() * 0.2, 44100.0);
    }

    f.run();
    expectInterpolatedRowsExact (f.engine, "first pass");

    // A change on one channel only: every row must still be computed for where it is.
    addSine (f.right, 57.0, 0.4, 44100.0);
    f.run();
    expectInterpolatedRowsExact (f.engine, "right channel changed");

    addSine (f.left, 91.0, 0.4, 44100.0);
    f.run();
    expectInterpolatedRowsExact (f.engine, "left channel changed");

    // Going down to 600 rows moves every row's position, so interpolation must follow the new
    // layout.
    f.rowCount = 600;
    f.run();
    expectInterpolatedRowsExact (f.engine, "smaller window");
}

TEST (AnalysisEngine, AnchorsWithTheSamePeakBinInterpolateDownToTheBinBelow)
{
    // At 44.1 kHz the bottom row owns no bin and starts where the lowest row with bins
    // does: both anchor on bin 8.
    Fixture f;
    f.sampleRate = 44100.0;
    f.run();

    const auto& rows = f.engine.getRows();
    const int bottom = rows.rowCount - 1;
    // The bottom row's bin range is empty, so it has to be interpolated.
    ASSERT_EQ (rows.ranges[(size_t) bottom].count(), 0);

    int anchor = bottom - 1;

    // Walks up from just above the bottom row to the nearest row that owns bins; that row is the
    // anchor.
    while (rows.counts[(size_t) anchor] == 0)
        --anchor;

    // There must be at least one interpolated row between the anchor and the bottom, or the loop
    // below would test nothing.
    ASSERT_LT (anchor, bottom - 1);
    EXPECT_EQ (rows.leftBins[(size_t) anchor], 8);
    EXPECT_EQ (rows.leftBins[(size_t) bottom], 7);

    for (int i = anchor + 1; i < bottom; ++i)
    {
        // Positions run linearly from the anchor's bin 8 down to the bin below, 7. For example,
        // halfway between them a row sits at 7.5.
        const double w = (double) (i - anchor) / (double) (bottom - anchor);
        EXPECT_DOUBLE_EQ (rows.leftPositions[(size_t) i], 8.0 * (1.0 - w) + 7.0 * w) << i;
    }
}

//==============================================================================
TEST (AnalysisTrackingBand, PixelAndAnalysisRowsStayInTheirOwnUnits)
{
    // A cursor at pixel row 400 with radius 51 starts at pixel row 349, which is analysis row 698
    // at two rows per pixel. The bottom is clipped to the display's last pixel row, 414, and to
    // the last analysis row, 829 of 830.
    const auto band = trackingBandFor (400, 51, 830, 2);
    EXPECT_EQ (band.firstPixelRow, 349);
    EXPECT_EQ (band.lastPixelRow, 414);   // the display's last pixel row, not its last analysis row
    EXPECT_EQ (band.firstRow, 698);
    EXPECT_EQ (band.lastRow, 829);

    // Near the top, 10 − 51 is clipped to 0.
    const auto top = trackingBandFor (10, 51, 830, 2);
    EXPECT_EQ (top.firstPixelRow, 0);
    EXPECT_EQ (top.firstRow, 0);
    EXPECT_EQ (top.lastRow, 122);

    EXPECT_TRUE (trackingBandFor (-100, 51, 830, 2).empty());   // above the display
    EXPECT_TRUE (trackingBandFor (500, 51, 830, 2).empty());    // below it
    // A display with zero rows has no band for any cursor.
    EXPECT_TRUE (trackingBandFor (10, 5, 0, 2).empty());        // no rows at all
}

TEST (AnalysisReadoutRow, TheLoudestBandRowIsChosenAndAPeakInsideTheBandIsRecognised)
{
    Fixture f;
    addSine (f.left, 1000.0, 0.5, rate48k);
    addSine (f.right, 1000.0, 0.5, rate48k);
    f.run();

    const int toneRow = f.loudestRow();
    // Halving the row turns an analysis row into the pixel row that the band takes as its cursor.
    const int cursor = toneRow / 2;
    const auto band = trackingBandFor (cursor, 20, rows714, 2);
    const auto choice = f.engine.chooseReadoutRow (band, cursor, 20, 2);
    EXPECT_EQ (choice.row, toneRow);
    EXPECT_TRUE (choice.isPeak);

    // A band whose last row is the tone's row: loudest, but not a peak inside the band.
    const auto edge = trackingBandFor (toneRow - 4, 4, rows714, 1);
    ASSERT_EQ (edge.lastRow, toneRow);
    const auto edgeChoice = f.engine.chooseReadoutRow (edge, toneRow - 4, 4, 1);
    EXPECT_EQ (edgeChoice.row, toneRow);
    EXPECT_FALSE (edgeChoice.isPeak);
}

TEST (AnalysisReadoutRow, SilentBandRowsAreFlooredAndAnEmptyBandReadsNothing)
{
    Fixture f;
    f.run(); // silence with audio flowing: rows with bins are 0

    const auto band = trackingBandFor (30, 10, rows714, 2);
    const auto choice = f.engine.chooseReadoutRow (band, 30, 10, 2);
    const auto& rows = f.engine.getRows();
    // In silence, the chosen row must still fall inside the band.
    EXPECT_GE (choice.row, band.firstRow);
    EXPECT_LE (choice.row, band.lastRow);

    // Every row in this band must read above zero, which shows that silent rows here hold the
    // floor and not zero.
    for (int i = band.firstRow; i <= band.lastRow; ++i)
        EXPECT_GT (rows.leftMagnitudes[(size_t) i], 0.0f) << i;

    // The pointer below the display: the row named is below the rows too.
    const auto below = trackingBandFor (500, 10, rows714, 2);
    const auto none = f.engine.chooseReadoutRow (below, 500, 10, 2);
    // With nothing to pick, the row named is the pointer's pixel row times two rows per pixel, 500
    // × 2, which lies below every row.
    EXPECT_EQ (none.row, 1000);
    EXPECT_FALSE (none.isPeak);
}

//==============================================================================
TEST (AnalysisFineWindow, RefinesAToneOnEitherSideToWithinABin)
{
    struct Case
    {
        const char* what;
        double left, right;
    };

    const Case cases[] = { { "centre", 0.5, 0.5 }, { "hard left", 0.5, 0.0 }, { "hard right", 0.0, 0.5 } };
    const double tone = 440.0;
    // 48000 / 16384 ≈ 2.93 Hz, the tolerance for both the refined frequency and the window edge.
    const double binWidth = rate48k / fftSize;

    for (const auto& c : cases)
    {
        Fixture f;

        if (c.left > 0.0)
            addSine (f.left, tone, c.left, rate48k);
        if (c.right > 0.0)
            addSine (f.right, tone, c.right, rate48k);

        f.run();
        const int toneRow = f.loudestRow();
        const auto band = trackingBandFor (toneRow / 2, 25, rows714, 2);
        const auto choice = f.engine.chooseReadoutRow (band, toneRow / 2, 25, 2);
        // The refinement is only checked for a row that was recognised as a peak.
        ASSERT_TRUE (choice.isPeak) << c.what;

        EXPECT_TRUE (f.engine.refineReadoutFrequency (choice.row)) << c.what;
        EXPECT_NEAR (f.engine.getRows().peakFrequencies[(size_t) choice.row], tone, binWidth) << c.what;
        EXPECT_LT (f.engine.fineWindowLow(), f.engine.fineWindowHigh()) << c.what;
        // The fine window's low edge sits about 15 Hz below the tone, at 425 Hz here, give or take
        // one bin.
        EXPECT_NEAR (f.engine.fineWindowLow(), tone - 15.0, binWidth) << c.what;
    }
}

TEST (AnalysisFineWindow, RowsOutsideTheDisplayAreNotRefined)
{
    Fixture f;
    addSine (f.left, 440.0, 0.5, rate48k);
    f.run();

    // Both −1 and 830, the first index past the last row, fall outside the display.
    EXPECT_FALSE (f.engine.refineReadoutFrequency (-1));
    EXPECT_FALSE (f.engine.refineReadoutFrequency (rows714));
}

//==============================================================================
TEST (AnalysisEngine, AWarmedUpPassAllocatesNothing)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";

    Fixture f;
    addSine (f.left, 440.0, 0.5, rate48k);
    addSine (f.right, 440.0, 0.3, rate48k);

    // One full pass of every call a display update makes: transform, resolveRows, band, readout
    // choice and refinement.
    auto pass = [&] (bool flowing)
    {
        f.engine.transform ({ f.left.data(), f.right.data(), flowing, rate48k, 1.0f, 4.5f }, { rows714, logMin, logMax, spanWidth });
        f.engine.resolveRows();
        const auto band = trackingBandFor (200, 51, rows714, 2);
        const auto choice = f.engine.chooseReadoutRow (band, 200, 51, 2);
        f.engine.refineReadoutFrequency (choice.row);
    };

    // The warm-up passes cover both flowing and not flowing, so anything allocated lazily on
    // either path is done before counting starts.
    pass (true);
    pass (false);
    pass (true);

    alloc_count::ScopedAllocationCount count;

    // Six counted passes in the order flowing, flowing, silent, repeated twice, so every switch
    // between the two states is crossed while counting.
    for (int i = 0; i < 6; ++i)
        pass (i % 3 != 2);

    EXPECT_EQ (count.count(), 0u);
}
