/*
 * Checks the pitch helpers against worked numbers: the commonest note name, a frequency named as
 * note, octave and cents under a given A4 tuning, a frequency placed as a fractional octave count,
 * a stereo bin spread across a width, the normalised sinc and a per-octave gain tilt. Where the
 * processor wraps a helper, the test sets the processor's tuning or history field directly and
 * checks that the wrapper uses it.
 */
#include <gtest/gtest.h>

#include "processor/PitchHelpers.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <limits>

using namespace pitch;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

// Ties go to the smaller string, not the one seen first: {"b","a","c","b","a"} has two each of b
// and a and gives "a". An empty list gives the empty string.
TEST (MostFrequentString, PicksTheCommonestAndBreaksTiesByStringOrder)
{
    EXPECT_EQ (mostFrequentString ({ "A4", "C4", "A4", "C4" }), "A4");
    EXPECT_EQ (mostFrequentString ({ "B3" }), "B3");
    EXPECT_EQ (mostFrequentString ({}), "");
    EXPECT_EQ (mostFrequentString ({ "C4", "A4", "C4" }), "C4");
    EXPECT_EQ (mostFrequentString ({ "b", "a", "c", "b", "a" }), "a");

    // The wrapper reads the processor's own noteNameHistory, assigned directly here. With nothing
    // recorded it answers empty, like the free function.
    MORVANEAudioProcessor processor;
    EXPECT_EQ (processor.mostFrequentNoteName(), "");
    processor.noteNameHistory = { "E2", "F2", "E2" };
    EXPECT_EQ (processor.mostFrequentNoteName(), "E2");
}

// One row: a frequency, the A4 tuning in whole hertz, and the expected note name and rounded
// cents.
struct NoteCase
{
    float frequency;
    int tuning;
    const char* name;
    int cents;
};

std::ostream& operator<< (std::ostream& out, const NoteCase& c) { return out << c.frequency << " Hz at " << c.tuning << " Hz"; }

class NoteNames : public ::testing::TestWithParam<NoteCase> {};

TEST_P (NoteNames, NameOctaveAndCents)
{
    const auto c = GetParam();
    const auto info = noteInfoForFrequency (c.frequency, c.tuning);
    EXPECT_EQ (info.name, c.name) << c.frequency << " Hz at " << c.tuning << " Hz";
    EXPECT_EQ (info.cents, c.cents) << c.frequency << " Hz at " << c.tuning << " Hz";
}

// Cents are rounded. 440 Hz against a 432 Hz A4 is 1200 × log2(440/432) ≈ 31.8, so 32. 254.3 Hz
// against C4 at 261.63 Hz is about −49.2, so it stays C4 at −49 rather than becoming B3. The last
// row is the 440 Hz C10 scaled by 400/440: 16744 × 0.909 ≈ 15221.8.
INSTANTIATE_TEST_SUITE_P (
    Frequencies, NoteNames,
    ::testing::Values (NoteCase { 440.0f, 440, "A4", 0 },
                       NoteCase { 440.0f, 432, "A4", 32 },
                       NoteCase { 445.0f, 445, "A4", 0 },
                       NoteCase { 27.5f, 440, "A0", 0 },
                       NoteCase { 92.5f, 440, "F#2", 0 },
                       NoteCase { 261.63f, 440, "C4", 0 },
                       NoteCase { 259.0f, 440, "C4", -17 },
                       NoteCase { 254.3f, 440, "C4", -49 },   // a C just below its octave's start
                       NoteCase { 246.94f, 440, "B3", 0 },
                       NoteCase { 15.0f, 440, "B-1", -49 },
                       NoteCase { 8372.0f, 440, "C9", 0 },
                       // Above C9 a C keeps counting octaves like every other note.
                       NoteCase { 16744.0f, 440, "C10", 0 },
                       NoteCase { 18794.0f, 440, "D10", 0 },
                       NoteCase { 15221.9f, 400, "C10", 0 }));

// The same 440 Hz that reads A4 +32 from the free function at 432 must read the same through the
// processor's masterTuningHz field.
TEST (NoteNames, ProcessorUsesItsMasterTuning)
{
    MORVANEAudioProcessor processor;
    processor.masterTuningHz = 432;
    const auto info = processor.noteInfoForFrequency (440.0f);
    EXPECT_EQ (info.name, "A4");
    EXPECT_EQ (info.cents, 32);
}

// The expected numbers fit a base of the tuning divided by 27, with a linear fraction inside each
// octave. 440/27 ≈ 16.30 Hz, so octave 4 starts at 16 × 16.30 ≈ 260.7 Hz, and 440/260.7 = 1.6875.
// That gives 4.6875, not log2(27) ≈ 4.75. The split form puts the whole octave in the text and the
// fraction in the value.
TEST (OctavePosition, CountsOctavesFromTheTwentySeventhOfA4)
{
    const auto position = octavePositionOfFrequency (440.0f, 440);
    EXPECT_EQ (position.text, "4.687500");
    EXPECT_NEAR (position.value, 4.6875f, 1.0e-5f);

    const auto split = octaveAndFractionOfFrequency (440.0f, 440);
    EXPECT_EQ (split.text, "4");
    EXPECT_NEAR (split.value, 0.6875f, 1.0e-5f);

    // At 432 Hz the base is exactly 16 Hz.
    EXPECT_EQ (octavePositionOfFrequency (48.0f, 432).text, "1.500000");
    EXPECT_EQ (octaveAndFractionOfFrequency (48.0f, 432).text, "1");
    EXPECT_EQ (octaveAndFractionOfFrequency (48.0f, 432).value, 0.5f);
    EXPECT_EQ (octavePositionOfFrequency (16.0f, 432).value, 0.0f);

    MORVANEAudioProcessor processor;
    processor.masterTuningHz = 432;
    EXPECT_EQ (processor.octavePositionOfFrequency (48.0f).text, "1.500000");
    EXPECT_EQ (processor.octaveAndFractionOfFrequency (48.0f).text, "1");
}

// None of these may hang, trap or give a number: the display asks with whatever a bin gave.
TEST (PitchHelpers, FrequenciesWithoutAPitchGiveEmptyResults)
{
    // Zero, negatives, both infinities, NaN and values below the smallest normal float must all
    // give an empty name or text and a zero value.
    for (const float f : { 0.0f, -1.0f, -infinity, infinity, notANumber, std::numeric_limits<float>::denorm_min(), 1.0e-40f,
                           std::nextafter (std::numeric_limits<float>::min(), 0.0f) })
    {
        SCOPED_TRACE (f);
        const auto note = noteInfoForFrequency (f, 440);
        EXPECT_EQ (note.name, "");
        EXPECT_EQ (note.cents, 0);

        const auto position = octavePositionOfFrequency (f, 440);
        EXPECT_EQ (position.text, "");
        EXPECT_EQ (position.value, 0.0f);

        const auto split = octaveAndFractionOfFrequency (f, 440);
        EXPECT_EQ (split.text, "");
        EXPECT_EQ (split.value, 0.0f);
    }

    // A tuning of zero counts as no pitch. The largest finite float must still get a name, so huge
    // inputs are not folded into the no-pitch case.
    EXPECT_EQ (noteInfoForFrequency (440.0f, 0).name, "");
    EXPECT_EQ (octavePositionOfFrequency (440.0f, 0).text, "");
    EXPECT_EQ (noteInfoForFrequency (std::numeric_limits<float>::max(), 440).name.empty(), false);
}

struct SpanCase
{
    const char* what;
    float magL, magR, phaseL, phaseR;
    int width;
    float frequency;
    float left, right;
};

std::ostream& operator<< (std::ostream& out, const SpanCase& c) { return out << c.what; }

class StereoField : public ::testing::TestWithParam<SpanCase> {};

TEST_P (StereoField, PlacesTheBin)
{
    const auto c = GetParam();
    const auto span = stereoFieldSpan (c.magL, c.magR, c.phaseL, c.phaseR, c.width, c.frequency);
    EXPECT_NEAR (span.left, c.left, 1.0e-3f) << c.what;
    EXPECT_NEAR (span.right, c.right, 1.0e-3f) << c.what;
}

// Equal bins sit at width/2, and a lone channel sits at its own edge. A quieter side at 0.5 of the
// louder lands at 25 or 75, and a 90° lead moves a centred low bin a quarter width. Phase spread
// fades between 1280 and 2560 Hz: opposite phase spans 0..100 up to 1280 Hz and 25..75 at 1920 Hz.
// At 2559.9 Hz only 0.1/1280 of it is left, about ±0.004. Silence or a NaN frequency gives 0, 0.
INSTANTIATE_TEST_SUITE_P (
    Cases, StereoField,
    ::testing::Values (
        SpanCase { "centred low", 1, 1, 30, 30, 100, 500, 50, 50 },
        SpanCase { "centred middle", 1, 1, 30, 30, 100, 2000, 50, 50 },
        SpanCase { "centred high, odd width", 1, 1, 30, 30, 101, 5000, 50, 50 },
        SpanCase { "left only", 1, 0, 0, 0, 100, 500, 0, 0 },
        SpanCase { "left only high", 1, 0, 0, 0, 100, 9000, 0, 0 },
        SpanCase { "right only", 0, 1, 0, 0, 100, 500, 100, 100 },
        SpanCase { "right only high", 0, 1, 0, 0, 100, 9000, 100, 100 },
        SpanCase { "opposite phase low", 1, 1, 180, 0, 100, 500, 0, 100 },
        SpanCase { "opposite phase at 1280 Hz", 1, 1, 90, -90, 100, 1280, 0, 100 },
        SpanCase { "opposite phase mid band", 1, 1, 180, 0, 100, 1920, 25, 75 },
        SpanCase { "opposite phase near 2560 Hz", 1, 1, 180, 0, 100, 2559.9f, 49.996f, 50.004f },
        SpanCase { "opposite phase high", 1, 1, 180, 0, 100, 3000, 50, 50 },
        SpanCase { "left leading low", 1, 1, 90, 0, 100, 500, 25, 25 },
        SpanCase { "right leading low", 1, 1, 0, 90, 100, 500, 75, 75 },
        SpanCase { "left leading mid band", 1, 1, 90, 0, 100, 1920, 37.5f, 37.5f },
        SpanCase { "left leading high", 1, 1, 90, 0, 100, 3000, 50, 50 },
        SpanCase { "left louder", 1, 0.5f, 0, 0, 100, 500, 25, 25 },
        SpanCase { "left louder high", 1, 0.5f, 0, 0, 100, 5000, 25, 25 },
        SpanCase { "left louder and leading", 1, 0.5f, 90, 0, 100, 500, 12.5f, 12.5f },
        SpanCase { "right louder", 0.5f, 1, 0, 0, 100, 500, 75, 75 },
        SpanCase { "right louder and left leading", 0.5f, 1, 90, 0, 100, 500, 62.5f, 62.5f },
        SpanCase { "silent bin", 0, 0, 0, 0, 100, 500, 0, 0 },
        SpanCase { "no frequency", 1, 1, 0, 0, 100, notANumber, 0, 0 }));

// sin(πx)/(πx), defined as 1 at zero rather than computed as 0/0. It is zero at non-zero integers,
// and sinc(±0.5) = 2/π ≈ 0.63662.
TEST (Sinc, IsNormalised)
{
    EXPECT_EQ (sinc (0.0f), 1.0f);
    EXPECT_NEAR (sinc (1.0f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (sinc (0.5f), 0.63662f, 1.0e-5f);
    EXPECT_NEAR (sinc (-0.5f), 0.63662f, 1.0e-5f);
}

// Frequencies at or below zero give unity gain. Otherwise the gain rises by the slope in dB per
// octave: 20 → 40 Hz at slope 6 adds 6 dB. At slope 4.5, 1000 Hz is 9 dB plus 4.5 × log2(50) ≈
// 25.397 dB.
TEST (SlopeWeightGain, TiltsBySlopePerOctaveAboveTwentyHertz)
{
    EXPECT_EQ (slopeWeightGain (0.0f, 4.5f), 1.0f);
    EXPECT_EQ (slopeWeightGain (-5.0f, 4.5f), 1.0f);
    EXPECT_NEAR (slopeWeightGain (20.0f, 3.0f), std::pow (10.0f, 0.9f), 1.0e-4f);
    EXPECT_NEAR (20.0f * std::log10 (slopeWeightGain (20.0f, 4.5f)), 9.0f, 1.0e-4f);
    EXPECT_NEAR (20.0f * std::log10 (slopeWeightGain (1000.0f, 4.5f)), 34.397f, 1.0e-3f);
    EXPECT_NEAR (20.0f * std::log10 (slopeWeightGain (40.0f, 6.0f)) - 20.0f * std::log10 (slopeWeightGain (20.0f, 6.0f)), 6.0f, 1.0e-4f);
}
