#include "OscilloscopeMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

#if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
 #include <xmmintrin.h>
#endif

// Eight lanes where the processor has them, chosen at run time. Not on Windows: its x64 stack
// is not kept aligned for the wide registers the compiler may spill there.
#if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS && (defined(__GNUC__) || defined(__clang__)) && ! defined(_WIN32)
 #include <immintrin.h>
 #define MORVANE_SCOPE_AVX 1
#else
 #define MORVANE_SCOPE_AVX 0
#endif

namespace scope
{
void copyFiniteSamples (const float* source, float* destination, int count) noexcept
{
    constexpr float largest = std::numeric_limits<float>::max();

    // A comparison, not std::isfinite, so that the loop vectorises; NaN fails it as well.
    for (int i = 0; i < count; ++i)
        destination[i] = std::abs (source[i]) <= largest ? source[i] : 0.0f;
}

std::vector<float> resampleWindow (const float* source, int start, int length, int n)
{
    std::vector<float> values;
    resampleWindowInto (source, start, length, n, values);
    return values;
}

void resampleWindowInto (const float* source, int start, int length, int n, std::vector<float>& values)
{
    values.resize ((size_t) juce::jmax (0, n));

    if (n == 1 || length == 1)
    {
        std::fill (values.begin(), values.end(), sampleAt (source, start));
        return;
    }

    const float step = (float) (length - 1) / (float) (n - 1);

    for (int j = 0; j < n; ++j)
        values[(size_t) j] = sampleAt (source, start + (int) ((float) j * step + 0.5f));
}

float pearsonCorrelation (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0f;

    return pearsonCorrelation (a.data(), b.data(), (int) a.size());
}

namespace
{
float correlationFromSums (float n, float sumA, float sumB, float sumAB, float sumA2, float sumB2) noexcept
{
    const float denominator = std::sqrt ((n * sumA2 - sumA * sumA) * (n * sumB2 - sumB * sumB));

    if (denominator == 0.0f)
        return 0.0f;

    return (n * sumAB - sumA * sumB) / denominator;
}
} // namespace

float pearsonCorrelation (const float* a, const float* b, int n) noexcept
{
    if (n <= 0)
        return 0.0f;

    float sumA = 0.0f, sumB = 0.0f, sumAB = 0.0f, sumA2 = 0.0f, sumB2 = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        sumA += a[i];
        sumB += b[i];
        sumAB += a[i] * b[i];
        sumA2 += a[i] * a[i];
        sumB2 += b[i] * b[i];
    }

    return correlationFromSums ((float) n, sumA, sumB, sumAB, sumA2, sumB2);
}

#if MORVANE_SCOPE_AVX
namespace
{
bool processorHasAvx() noexcept
{
    static const bool has = __builtin_cpu_supports ("avx") != 0;
    return has;
}

// The twelve-at-a-time block of the search below, twenty-four at a time in eight-lane
// registers: each lane adds exactly what the plain loop adds, in the same order (no fused
// multiply-add: only the eight-lane instructions are enabled here). Returns where it stopped.
__attribute__ ((target ("avx")))
int sumCandidatesEightWide (const float* source, const float* reference, const int* pointOffsets, int blockEnd,
                            int safeEnd, float* sumB, float* sumAB, float* sumB2) noexcept
{
    for (; blockEnd + 24 <= safeEnd; blockEnd += 24)
    {
        __m256 b0 = _mm256_setzero_ps(), b1 = _mm256_setzero_ps(), b2 = _mm256_setzero_ps();
        __m256 ab0 = _mm256_setzero_ps(), ab1 = _mm256_setzero_ps(), ab2 = _mm256_setzero_ps();
        __m256 bb0 = _mm256_setzero_ps(), bb1 = _mm256_setzero_ps(), bb2 = _mm256_setzero_ps();

        for (int j = 0; j < shapePoints; ++j)
        {
            const __m256 a = _mm256_set1_ps (reference[j]);
            const float* const column = source + pointOffsets[j] + blockEnd;
            const __m256 v0 = _mm256_loadu_ps (column), v1 = _mm256_loadu_ps (column + 8), v2 = _mm256_loadu_ps (column + 16);
            b0 = _mm256_add_ps (b0, v0);
            b1 = _mm256_add_ps (b1, v1);
            b2 = _mm256_add_ps (b2, v2);
            ab0 = _mm256_add_ps (ab0, _mm256_mul_ps (a, v0));
            ab1 = _mm256_add_ps (ab1, _mm256_mul_ps (a, v1));
            ab2 = _mm256_add_ps (ab2, _mm256_mul_ps (a, v2));
            bb0 = _mm256_add_ps (bb0, _mm256_mul_ps (v0, v0));
            bb1 = _mm256_add_ps (bb1, _mm256_mul_ps (v1, v1));
            bb2 = _mm256_add_ps (bb2, _mm256_mul_ps (v2, v2));
        }

        _mm256_storeu_ps (sumB + blockEnd, b0);
        _mm256_storeu_ps (sumB + blockEnd + 8, b1);
        _mm256_storeu_ps (sumB + blockEnd + 16, b2);
        _mm256_storeu_ps (sumAB + blockEnd, ab0);
        _mm256_storeu_ps (sumAB + blockEnd + 8, ab1);
        _mm256_storeu_ps (sumAB + blockEnd + 16, ab2);
        _mm256_storeu_ps (sumB2 + blockEnd, bb0);
        _mm256_storeu_ps (sumB2 + blockEnd + 8, bb1);
        _mm256_storeu_ps (sumB2 + blockEnd + 16, bb2);
    }

    return blockEnd;
}
} // namespace
#endif

int candidateCount (int length) noexcept
{
    return juce::jlimit (0, maxCandidates, snapshotSize + 1 - length);
}

int AlignmentSearch::findBestOffset (const float* sourceToSearch, int length, const std::vector<float>& shape,
                                     WorkerPool* pool)
{
    const int numCandidates = candidateCount (length);

    if (numCandidates <= 0 || (int) shape.size() != shapePoints)
        return 0;

    const float step = (float) (length - 1) / (float) (shapePoints - 1);

    for (int j = 0; j < shapePoints; ++j)
        pointOffsets[j] = length == 1 ? 0 : (int) ((float) j * step + 0.5f);

    // The reference's own sums are the same for every candidate.
    referenceSum = 0.0f;
    referenceSquares = 0.0f;

    for (int j = 0; j < shapePoints; ++j)
    {
        referenceSum += shape[(size_t) j];
        referenceSquares += shape[(size_t) j] * shape[(size_t) j];
    }

    source = sourceToSearch;
    reference = shape.data();

    const int numTasks = pool != nullptr ? juce::jmin (numCandidates, pool->getNumThreads() + 1) : 1;

    if ((int) results.size() != numTasks)
        results.resize ((size_t) numTasks);

    auto task = [this, numCandidates, numTasks] (int index)
    {
        // Consecutive shares, the first (numCandidates mod numTasks) one longer.
        const int share = numCandidates / numTasks, extra = numCandidates % numTasks;
        const int first = index * share + juce::jmin (index, extra);
        const int end = first + share + (index < extra ? 1 : 0);
        resampleCandidateWindows (first, end, results[(size_t) index]);
    };

    if (pool != nullptr && numTasks > 1)
        pool->run (numTasks, task);
    else
        task (0);

    // Shares are in increasing offset order, so a strict comparison keeps the first best.
    TaskResult best;

    for (const auto& r : results)
        if (r.correlation > best.correlation)
            best = r;

    source = nullptr;
    reference = nullptr;
    return best.offset;
}

void AlignmentSearch::resampleCandidateWindows (int first, int end, TaskResult& result) noexcept
{
    result = {};

    // Candidates whose every point lies inside the snapshot (all of them for the window lengths
    // the parameter allows) are summed point by point across consecutive offsets: the loads
    // are contiguous and the loop vectorises. Each candidate's sums still run over its points
    // in order, exactly as pearsonCorrelation sums the resampled candidate.
    const int safeEnd = juce::jlimit (first, end, snapshotSize - pointOffsets[shapePoints - 1]);
    float* const sumB = candidateSums.data();
    float* const sumAB = candidateProducts.data();
    float* const sumB2 = candidateSquares.data();

    int blockEnd = first;

   #if MORVANE_SCOPE_AVX
    if (processorHasAvx())
        blockEnd = sumCandidatesEightWide (source, reference, pointOffsets, blockEnd, safeEnd, sumB, sumAB, sumB2);
   #endif

   #if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
    // Twelve consecutive candidates at a time keep their sums in registers over all the
    // points: one load per candidate and point, instead of a load and a store per sum. Each
    // lane adds exactly what the plain loop below adds, in the same order.
    for (; blockEnd + 12 <= safeEnd; blockEnd += 12)
    {
        __m128 b0 = _mm_setzero_ps(), b1 = _mm_setzero_ps(), b2 = _mm_setzero_ps();
        __m128 ab0 = _mm_setzero_ps(), ab1 = _mm_setzero_ps(), ab2 = _mm_setzero_ps();
        __m128 bb0 = _mm_setzero_ps(), bb1 = _mm_setzero_ps(), bb2 = _mm_setzero_ps();

        for (int j = 0; j < shapePoints; ++j)
        {
            const __m128 a = _mm_set1_ps (reference[j]);
            const float* const column = source + pointOffsets[j] + blockEnd;
            const __m128 v0 = _mm_loadu_ps (column), v1 = _mm_loadu_ps (column + 4), v2 = _mm_loadu_ps (column + 8);
            b0 = _mm_add_ps (b0, v0);
            b1 = _mm_add_ps (b1, v1);
            b2 = _mm_add_ps (b2, v2);
            ab0 = _mm_add_ps (ab0, _mm_mul_ps (a, v0));
            ab1 = _mm_add_ps (ab1, _mm_mul_ps (a, v1));
            ab2 = _mm_add_ps (ab2, _mm_mul_ps (a, v2));
            bb0 = _mm_add_ps (bb0, _mm_mul_ps (v0, v0));
            bb1 = _mm_add_ps (bb1, _mm_mul_ps (v1, v1));
            bb2 = _mm_add_ps (bb2, _mm_mul_ps (v2, v2));
        }

        _mm_storeu_ps (sumB + blockEnd, b0);
        _mm_storeu_ps (sumB + blockEnd + 4, b1);
        _mm_storeu_ps (sumB + blockEnd + 8, b2);
        _mm_storeu_ps (sumAB + blockEnd, ab0);
        _mm_storeu_ps (sumAB + blockEnd + 4, ab1);
        _mm_storeu_ps (sumAB + blockEnd + 8, ab2);
        _mm_storeu_ps (sumB2 + blockEnd, bb0);
        _mm_storeu_ps (sumB2 + blockEnd + 4, bb1);
        _mm_storeu_ps (sumB2 + blockEnd + 8, bb2);
    }
   #endif

    std::fill (sumB + blockEnd, sumB + safeEnd, 0.0f);
    std::fill (sumAB + blockEnd, sumAB + safeEnd, 0.0f);
    std::fill (sumB2 + blockEnd, sumB2 + safeEnd, 0.0f);

    for (int j = 0; j < shapePoints; ++j)
    {
        const float a = reference[j];
        const float* const column = source + pointOffsets[j];

        for (int o = blockEnd; o < safeEnd; ++o)
        {
            const float b = column[o];
            sumB[o] += b;
            sumAB[o] += a * b;
            sumB2[o] += b * b;
        }
    }

    // The rest read 0 past the snapshot's end.
    for (int o = safeEnd; o < end; ++o)
    {
        sumB[o] = sumAB[o] = sumB2[o] = 0.0f;

        for (int j = 0; j < shapePoints; ++j)
        {
            const float a = reference[j];
            const float b = sampleAt (source, o + pointOffsets[j]);
            sumB[o] += b;
            sumAB[o] += a * b;
            sumB2[o] += b * b;
        }
    }

    const float n = (float) shapePoints;

    for (int o = first; o < end; ++o)
    {
        const float r = correlationFromSums (n, referenceSum, sumB[o], sumAB[o], referenceSquares, sumB2[o]);

        if (r > result.correlation)
        {
            result.correlation = r;
            result.offset = o;
        }
    }
}

namespace
{
struct Extremes
{
    float lo, hi;
};

// The smallest and largest of values[first .. end - 1], as jmin and jmax taken in order from
// the first value give them: a first value that is not a number stays, later ones never win.
Extremes columnExtremes (const float* values, int first, int end) noexcept
{
    float lo = values[first], hi = values[first];
    int s = first + 1;

   #if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
    // Four running extremes, each starting from the first value and taking its values with the
    // same comparison as jmin and jmax (min (v, lo) is v < lo ? v : lo), then combined. The
    // value found is the same; of a +0 and a -0 either may be kept, which the midpoint cannot
    // show: it is 0 either way unless both extremes are zeros, and a trace point's y is then
    // its centre, which is never -0, minus a zero: the same bits whatever the zero's sign.
    if (end - s >= 8)
    {
        __m128 low = _mm_set1_ps (lo), high = low;

        for (; s + 4 <= end; s += 4)
        {
            const __m128 v = _mm_loadu_ps (values + s);
            low = _mm_min_ps (v, low);
            high = _mm_max_ps (v, high);
        }

        low = _mm_min_ps (_mm_movehl_ps (low, low), low);
        high = _mm_max_ps (_mm_movehl_ps (high, high), high);
        low = _mm_min_ss (_mm_shuffle_ps (low, low, _MM_SHUFFLE (1, 1, 1, 1)), low);
        high = _mm_max_ss (_mm_shuffle_ps (high, high, _MM_SHUFFLE (1, 1, 1, 1)), high);
        lo = _mm_cvtss_f32 (low);
        hi = _mm_cvtss_f32 (high);
    }
   #endif

    for (; s < end; ++s)
    {
        lo = juce::jmin (lo, values[s]);
        hi = juce::jmax (hi, values[s]);
    }

    return { lo, hi };
}
} // namespace

float buildTracePoints (const float* values, int count, int columns, float x0, float width, float centre,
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
        // A single sample has no spread to place; it sits at the left edge.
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
            const auto extremes = columnExtremes (values, first, end);
            value = (extremes.lo + extremes.hi) * 0.5f;
        }

        add (x0 + (float) i / (float) columns * width, value);
    }

    return largest;
}

float traceGain (float inputGainDb, float channelDb, float stereoDb) noexcept
{
    return std::pow (10.0f, (inputGainDb + channelDb) / 20.0f) * std::pow (10.0f, stereoDb / 20.0f);
}

float stepFade (float alpha, bool up) noexcept
{
    return juce::jlimit (0.0f, 1.0f, alpha + (up ? 0.05f : -0.05f));
}

juce::uint8 alphaByte (float alpha) noexcept
{
    if (! (alpha > 0.0f))
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

float markerDecibels (float x, float lo, float hi) noexcept
{
    return (x - lo) * 48.0f / (hi - lo) - 48.0f;
}

PeakMarkers placePeakMarkers (float left, float right, float lo, float hi, bool normalised, bool leftLouder) noexcept
{
    PeakMarkers p { juce::jlimit (lo, hi, left), juce::jlimit (lo, hi, right) };

    if (normalised)
    {
        if (leftLouder)
        {
            p.right = juce::jlimit (lo, hi, p.right + hi - left);
            p.left = hi;
        }
        else
        {
            p.left = juce::jlimit (lo, hi, p.left + hi - right);
            p.right = hi;
        }
    }

    return p;
}
} // namespace scope
