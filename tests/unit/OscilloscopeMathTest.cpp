#include <gtest/gtest.h>

#include "display/OscilloscopeMath.h"

#include <cmath>
#include <cstring>
#include <random>
#include <limits>
#include <vector>

// The oscilloscope's window arithmetic and alignment search, without an editor.
namespace
{
std::vector<float> noise (unsigned seed)
{
    std::vector<float> v ((size_t) scope::snapshotSize);
    juce::Random random ((juce::int64) seed);

    for (auto& x : v)
        x = random.nextFloat() * 2.0f - 1.0f;

    return v;
}

// What the search must find: the first offset with the highest correlation of its resampled
// window, comparing one candidate at a time.
int bestOffsetOneByOne (const std::vector<float>& source, int length, const std::vector<float>& reference)
{
    int best = 0;
    float r = -1.0f;

    for (int o = 0; o < scope::candidateCount (length); ++o)
    {
        const float c = scope::pearsonCorrelation (reference, scope::resampleWindow (source.data(), o, length, 128));

        if (c > r)
        {
            r = c;
            best = o;
        }
    }

    return best;
}

// Trace points as they were built before the column extremes went four at a time.
float buildTracePointsAsBefore (const float* values, int count, int columns, float x0, float width, float centre,
                                float amplitude, std::vector<juce::Point<float>>& points)
{
    points.clear();
    float largest = 0.0f;

    auto add = [&] (float x, float value)
    {
        const float y = centre - amplitude * value * 0.5f;
        largest = juce::jmax (largest, std::abs (y - centre));
        points.push_back ({ x, y });
    };

    if (count <= 0 || columns <= 0)
        return largest;

    if (count < columns)
    {
        const float spacing = count > 1 ? width / (float) (count - 1) : 0.0f;

        for (int i = 0; i < count; ++i)
            add (x0 + (float) i * spacing, values[i]);

        return largest;
    }

    const int perColumn = count / columns;

    for (int i = 0; i < columns; ++i)
    {
        const int first = i * perColumn, end = juce::jmin ((i + 1) * perColumn, count);
        float value = 0.0f;

        if (first < end)
        {
            float lo = values[first], hi = values[first];

            for (int s = first + 1; s < end; ++s)
            {
                lo = juce::jmin (lo, values[s]);
                hi = juce::jmax (hi, values[s]);
            }

            value = (lo + hi) * 0.5f;
        }

        add (x0 + (float) i / (float) columns * width, value);
    }

    return largest;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t u;
    std::memcpy (&u, &x, sizeof u);
    return u;
}
} // namespace

TEST (OscilloscopeMath, ResampledWindowsRoundToTheNearestSampleAndReadZeroPastTheEnd)
{
    std::vector<float> ramp ((size_t) scope::snapshotSize);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;

    const auto full = scope::resampleWindow (ramp.data(), 0, 8192, 128);
    ASSERT_EQ (full.size(), 128u);
    EXPECT_EQ (full[0], 0.0f);
    EXPECT_EQ (full[1], 64.0f);      // 8191 / 127 = 64.496
    EXPECT_EQ (full[2], 129.0f);     // 128.99
    EXPECT_EQ (full[127], 8191.0f);

    const auto shifted = scope::resampleWindow (ramp.data(), 100, 8192, 128);
    EXPECT_EQ (shifted[1], 164.0f);

    const auto pastEnd = scope::resampleWindow (ramp.data(), 16000, 1000, 128);
    EXPECT_EQ (pastEnd[0], 16000.0f);
    EXPECT_EQ (pastEnd[127], 0.0f);

    for (float v : scope::resampleWindow (ramp.data(), 77, 1, 5))
        EXPECT_EQ (v, 77.0f);
}

TEST (OscilloscopeMath, CorrelationOfShapes)
{
    const std::vector<float> rising { 1.0f, 2.0f, 3.0f, 4.0f };
    const std::vector<float> scaled { 10.0f, 20.0f, 30.0f, 40.0f };
    const std::vector<float> falling { 4.0f, 3.0f, 2.0f, 1.0f };
    const std::vector<float> flat { 2.0f, 2.0f, 2.0f, 2.0f };

    EXPECT_NEAR (scope::pearsonCorrelation (rising, scaled), 1.0f, 1.0e-6f);
    EXPECT_NEAR (scope::pearsonCorrelation (rising, falling), -1.0f, 1.0e-6f);
    EXPECT_EQ (scope::pearsonCorrelation (rising, flat), 0.0f);
    EXPECT_EQ (scope::pearsonCorrelation (rising, { 1.0f, 2.0f }), 0.0f);
    EXPECT_EQ (scope::pearsonCorrelation ({}, {}), 0.0f);
}

TEST (OscilloscopeMath, SearchFindsWhatComparingEveryCandidateFinds)
{
    WorkerPool pool (2);
    scope::AlignmentSearch search;

    for (int length : { 512, 3000, 8192 })
    {
        SCOPED_TRACE (length);
        const auto source = noise ((unsigned) length);

        // An exact copy of one window is found; a shape from elsewhere picks the same offset
        // as the one-by-one comparison, with the pool or inline.
        const auto exact = scope::resampleWindow (source.data(), 300, length, 128);
        EXPECT_EQ (search.findBestOffset (source.data(), length, exact, &pool), 300);
        EXPECT_EQ (search.findBestOffset (source.data(), length, exact, nullptr), 300);

        const auto other = noise (99);
        const auto elsewhere = scope::resampleWindow (other.data(), 0, length, 128);
        const int expected = bestOffsetOneByOne (source, length, elsewhere);
        EXPECT_EQ (search.findBestOffset (source.data(), length, elsewhere, &pool), expected);
        EXPECT_EQ (search.findBestOffset (source.data(), length, elsewhere, nullptr), expected);
    }
}

// Periodic signals give many candidates of nearly equal correlation, where a sum formed in
// another order would pick another winner; windows near the snapshot's length leave
// candidates that read past its end; pools of several sizes split the candidates unevenly.
TEST (OscilloscopeMath, SearchPicksTheSameWinnerAsOneByOneOverManySignals)
{
    WorkerPool pool (3);
    scope::AlignmentSearch search;
    juce::Random random (23);

    for (int round = 0; round < 14; ++round)
    {
        const int length = std::vector<int> { 2, 64, 700, 4096, 8192, 15500, 16000 }[(size_t) (round % 7)];
        const float period = 20.0f + 400.0f * random.nextFloat();
        std::vector<float> source ((size_t) scope::snapshotSize);

        for (size_t n = 0; n < source.size(); ++n)
        {
            const float t = (float) n;
            const float periodic = round % 2 == 0 ? std::sin (6.2831853f * t / period)
                                                  : (std::fmod (t, period) < 0.5f * period ? 0.7f : -0.7f);
            source[n] = periodic + 0.001f * (random.nextFloat() - 0.5f);
        }

        const auto reference = scope::resampleWindow (source.data(), random.nextInt (900), length, 128);
        const int expected = bestOffsetOneByOne (source, length, reference);
        SCOPED_TRACE ("length " + std::to_string (length) + ", period " + std::to_string (period));
        EXPECT_EQ (search.findBestOffset (source.data(), length, reference, nullptr), expected);
        EXPECT_EQ (search.findBestOffset (source.data(), length, reference, &pool), expected);
    }
}

TEST (OscilloscopeMath, SilenceAndNanNeverMoveTheWindow)
{
    WorkerPool pool (1);
    scope::AlignmentSearch search;
    const std::vector<float> silence ((size_t) scope::snapshotSize, 0.0f);
    const auto shape = scope::resampleWindow (noise (5).data(), 0, 8192, 128);
    EXPECT_EQ (search.findBestOffset (silence.data(), 8192, shape, &pool), 0);

    auto broken = noise (7);
    broken[3] = std::numeric_limits<float>::quiet_NaN();   // poisons the candidates that read it
    const auto reference = scope::resampleWindow (broken.data(), 700, 8192, 128);
    EXPECT_EQ (search.findBestOffset (broken.data(), 8192, reference, &pool), 700);

    const std::vector<float> allNan ((size_t) scope::snapshotSize, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (search.findBestOffset (allNan.data(), 8192, shape, &pool), 0);

    // A window of the whole snapshot has one place to be.
    EXPECT_EQ (search.findBestOffset (broken.data(), 16384, reference, &pool), 0);
}

TEST (OscilloscopeMath, CopiesKeepFiniteSamplesAndSilenceTheRest)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float largest = std::numeric_limits<float>::max(), subnormal = 1.0e-40f;
    const struct
    {
        float in, out;
    } cases[] = { { 0.25f, 0.25f }, { -1.0f, -1.0f }, { largest, largest }, { -largest, -largest },
                  { subnormal, subnormal }, { nan, 0.0f }, { -nan, 0.0f }, { inf, 0.0f }, { -inf, 0.0f } };

    // Enough samples that the vector path and the tail both meet every case.
    std::vector<float> source, copy;

    for (int round = 0; round < 5; ++round)
        for (const auto& c : cases)
            source.push_back (c.in);

    copy.assign (source.size(), 7.0f);
    scope::copyFiniteSamples (source.data(), copy.data(), (int) source.size() - 1);

    for (size_t i = 0; i + 1 < source.size(); ++i)
        EXPECT_EQ (copy[i], cases[i % std::size (cases)].out) << "sample " << i << ": " << source[i];

    EXPECT_EQ (copy.back(), 7.0f);
}

TEST (OscilloscopeMath, TracePointsPerColumnOrPerSample)
{
    std::vector<juce::Point<float>> points;

    // 1000 samples over 100 columns: 10 per column, each drawn at the middle of its extremes.
    std::vector<float> values (1000);

    for (int i = 0; i < 1000; ++i)
        values[(size_t) i] = (i % 10 == 3) ? 0.8f : (i % 10 == 7 ? -0.4f : 0.0f);

    const float largest = scope::buildTracePoints (values.data(), 1000, 100, 0.0f, 200.0f, 50.0f, 80.0f, points);
    ASSERT_EQ (points.size(), 100u);
    EXPECT_FLOAT_EQ (points[10].x, 20.0f);
    EXPECT_FLOAT_EQ (points[10].y, 50.0f - 80.0f * 0.2f * 0.5f);
    EXPECT_FLOAT_EQ (largest, 8.0f);

    // 10 samples over 100 columns: one point per sample across the whole width.
    scope::buildTracePoints (values.data(), 10, 100, 5.0f, 200.0f, 50.0f, 80.0f, points);
    ASSERT_EQ (points.size(), 10u);
    EXPECT_FLOAT_EQ (points.front().x, 5.0f);
    EXPECT_FLOAT_EQ (points.back().x, 205.0f);
    EXPECT_FLOAT_EQ (points[3].y, 50.0f - 80.0f * 0.8f * 0.5f);

    EXPECT_EQ (scope::buildTracePoints (values.data(), 0, 100, 0.0f, 200.0f, 50.0f, 80.0f, points), 0.0f);
    EXPECT_TRUE (points.empty());
    scope::buildTracePoints (values.data(), 1, 100, 0.0f, 200.0f, 50.0f, 80.0f, points);
    ASSERT_EQ (points.size(), 1u);
    EXPECT_TRUE (std::isfinite (points[0].x));
}

// Columns of every width the window lengths and sizes give, over windows with runs of zeros
// of both signs (where either zero may come out as an extreme), values that are not numbers
// at a column's start and inside it, infinities and clipped stretches: the same points to
// the bit as the one-value-at-a-time form, for centres and amplitudes of any sign.
TEST (OscilloscopeMath, TracePointsAreUnchangedToTheBit)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> value (-1.5f, 1.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<float> window (8192);

    for (int round = 0; round < 40; ++round)
    {
        for (size_t i = 0; i < window.size(); ++i)
        {
            const auto r = random() % 100;
            window[i] = r < 30 ? ((random() & 1) != 0 ? 0.0f : -0.0f)
                      : r < 32 ? nan
                      : r < 33 ? ((random() & 1) != 0 ? inf : -inf)
                      : r < 40 ? 1.0f
                               : value (random);
        }

        // Long silent stretches, where every extreme of a column is a zero.
        std::fill (window.begin() + 1000, window.begin() + 3000, -0.0f);
        window[1500] = 0.0f;

        const int count = std::vector<int> { 512, 713, 1111, 3000, 8192 }[(size_t) (round % 5)];
        const int columns = std::vector<int> { 100, 337, 713, 714, 1920, 13 }[(size_t) (round % 6)];
        const float centre = std::vector<float> { 550.0f, 0.0f, 12.5f, -3.0f }[(size_t) (round % 4)];
        const float amplitude = std::vector<float> { 95.0f, -4.0f, 0.0f }[(size_t) (round % 3)];

        std::vector<juce::Point<float>> now, before;
        const float largest = scope::buildTracePoints (window.data(), count, columns, 0.0f, 713.0f, centre, amplitude, now);
        const float largestBefore = buildTracePointsAsBefore (window.data(), count, columns, 0.0f, 713.0f, centre, amplitude,
                                                             before);
        SCOPED_TRACE (std::to_string (count) + " values over " + std::to_string (columns) + " columns");
        ASSERT_EQ (bitsOf (largest), bitsOf (largestBefore));
        ASSERT_EQ (now.size(), before.size());

        for (size_t i = 0; i < now.size(); ++i)
        {
            ASSERT_EQ (bitsOf (now[i].x), bitsOf (before[i].x)) << i;
            ASSERT_EQ (bitsOf (now[i].y), bitsOf (before[i].y)) << i;
        }
    }
}

// The scope copies only the start of each snapshot: whatever lies past samplesReached for
// the longest window must not change the offset the search picks, for any window length.
TEST (OscilloscopeMath, SearchReadsNoFurtherThanItsReach)
{
    scope::AlignmentSearch search;
    const auto source = noise (31);

    for (int length : { 1, 2, 512, 1000, 4096, scope::longestWindow, 12000, scope::snapshotSize })
    {
        const int reach = scope::samplesReached (length);
        ASSERT_LE (reach, scope::snapshotSize);

        auto poisoned = source;
        std::fill (poisoned.begin() + reach, poisoned.end(), std::numeric_limits<float>::quiet_NaN());

        for (int start : { 0, 77, 900 })
        {
            const auto reference = scope::resampleWindow (source.data(), start, length, scope::shapePoints);
            const int best = search.findBestOffset (source.data(), length, reference, nullptr);
            EXPECT_EQ (search.findBestOffset (poisoned.data(), length, reference, nullptr), best) << length << " " << start;

            // The window drawn from the winner lies inside the reach as well.
            EXPECT_LE (best + length, reach) << length;
        }
    }

    EXPECT_GE (scope::samplesReached (scope::longestWindow), scope::samplesReached (512));
}

TEST (OscilloscopeMath, PeakMarkersOnTheSpan)
{
    struct Case
    {
        float left, right;
        bool normalised, leftLouder;
        float expectedLeft, expectedRight;
    };

    const Case cases[] = {
        { 100.0f, 150.0f, false, false, 100.0f, 150.0f },
        { 10.0f, 400.0f, false, false, 50.0f, 250.0f },     // clamped to the span
        { 200.0f, 150.0f, true, true, 250.0f, 200.0f },     // louder side at 0 dB, the other keeps its distance
        { 150.0f, 240.0f, true, false, 160.0f, 250.0f },
        { 300.0f, 150.0f, true, true, 250.0f, 100.0f },     // measured from the unclamped marker
    };

    for (const auto& c : cases)
    {
        const auto p = scope::placePeakMarkers (c.left, c.right, 50.0f, 250.0f, c.normalised, c.leftLouder);
        EXPECT_FLOAT_EQ (p.left, c.expectedLeft);
        EXPECT_FLOAT_EQ (p.right, c.expectedRight);
    }

    EXPECT_FLOAT_EQ (scope::markerDecibels (250.0f, 50.0f, 250.0f), 0.0f);
    EXPECT_FLOAT_EQ (scope::markerDecibels (50.0f, 50.0f, 250.0f), -48.0f);
    EXPECT_EQ (scope::alphaByte (-0.1f), 0);
    EXPECT_EQ (scope::alphaByte (0.5f), 128);
    EXPECT_EQ (scope::alphaByte (1.2f), 255);
}
