#include "AnalysisMath.h"
#include "NumberText.h"

#include "processor/PitchHelpers.h"

#include <algorithm>
#include <charconv>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #include <xmmintrin.h>
 #define MORVANE_ANALYSIS_SSE2 1
#else
 #define MORVANE_ANALYSIS_SSE2 0
#endif

namespace analysis
{
namespace
{
constexpr double pi = 3.141592653589793;

// Truncation toward zero that cannot overflow: the readouts show averages that are finite
// in practice, but a value out of range must not turn into undefined behaviour.
int truncateToInt (double x) noexcept
{
    if (! std::isfinite (x))
        return 0;

    return (int) std::clamp (std::trunc (x), (double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max());
}

// Each appended unit would make another string: the unit is written in place, so one string is
// made per text.
juce::String withUnit (char* text, char* end, const char* unit)
{
    while (*unit != 0)
        *end++ = *unit++;

    *end = 0;
    return juce::String (juce::CharPointer_UTF8 (text));
}

juce::String withDecimals (double x, int decimals, const char* unit = "")
{
    return numbertext::fixed (x, decimals, unit);
}

juce::String wholeNumber (int x, const char* unit)
{
    char text[32];
    return withUnit (text, std::to_chars (text, text + 16, x).ptr, unit);
}

// The kernel sinc (x) sinc (x / 5) at x = t - d for the nine window offsets d = -4 .. 4,
// tabulated over the fractional part t of the position. Linear interpolation between entries
// 1/2048 apart stays within 1e-7 of the kernel, below the rounding of the float sums.
class KernelTable
{
public:
    static constexpr int steps = 2048;

    KernelTable()
    {
        for (int s = 0; s <= steps; ++s)
        {
            const double t = (double) s / steps;

            for (int i = 0; i < lanczosTaps; ++i)
            {
                const double x = t - (double) (i - 4);
                entries[(size_t) s][(size_t) i] = x == 0.0 ? 1.0f
                                                           : (float) ((std::sin (pi * x) / (pi * x))
                                                                      * (std::sin (pi * x / 5.0) / (pi * x / 5.0)));
            }
        }
    }

    // Weights for fractional part t (0 <= t < 1) at offsets first .. first + count - 1.
    void weights (double t, int first, int count, float* out) const noexcept
    {
        const double scaled = t * steps;
        const int s = std::min ((int) scaled, steps - 1);
        const auto f = (float) (scaled - (double) s);
        const auto& a = entries[(size_t) s];
        const auto& b = entries[(size_t) s + 1];

        for (int i = 0; i < count; ++i)
        {
            const auto k = (size_t) (first + i);
            out[i] = a[k] + f * (b[k] - a[k]);
        }
    }

    // The sum of all nine weights for fractional part t times magnitudes[0 .. 8]: the weights
    // above, then the sum in the order applyLanczos takes it.
    float apply (double t, const float* magnitudes) const noexcept
    {
        const double scaled = t * steps;
        const int s = std::min ((int) scaled, steps - 1);
        const auto f = (float) (scaled - (double) s);
        const auto& a = entries[(size_t) s];
        const auto& b = entries[(size_t) s + 1];
        float w[lanczosTaps];

        for (size_t k = 0; k < (size_t) lanczosTaps; ++k)
            w[k] = a[k] + f * (b[k] - a[k]);

        float sum = 0.0f;

        for (size_t k = 0; k < (size_t) lanczosTaps; ++k)
            sum += w[k] * magnitudes[k];

        return sum;
    }

#if MORVANE_ANALYSIS_SSE2
    // apply() for four fractional parts and four runs of magnitudes at once, one per lane, in
    // the same operations and order as apply().
    void apply4 (const double* t, const float* const* magnitudes, float* out) const noexcept
    {
        const float* a[4];
        const float* b[4];
        float f[4];

        for (int lane = 0; lane < 4; ++lane)
        {
            const double scaled = t[lane] * steps;
            const int s = std::min ((int) scaled, steps - 1);
            f[lane] = (float) (scaled - (double) s);
            a[lane] = entries[(size_t) s].data();
            b[lane] = entries[(size_t) s + 1].data();
        }

        const __m128 fraction = _mm_loadu_ps (f);
        __m128 sum = _mm_setzero_ps();

        // Offsets 0 .. 7 in two blocks of four: each lane's four values are loaded as a row
        // and turned into columns, one offset per register; offset 8 is gathered alone.
        for (size_t k = 0; k < 8; k += 4)
        {
            __m128 a0 = _mm_loadu_ps (a[0] + k), a1 = _mm_loadu_ps (a[1] + k), a2 = _mm_loadu_ps (a[2] + k), a3 = _mm_loadu_ps (a[3] + k);
            __m128 b0 = _mm_loadu_ps (b[0] + k), b1 = _mm_loadu_ps (b[1] + k), b2 = _mm_loadu_ps (b[2] + k), b3 = _mm_loadu_ps (b[3] + k);
            __m128 m0 = _mm_loadu_ps (magnitudes[0] + k), m1 = _mm_loadu_ps (magnitudes[1] + k),
                   m2 = _mm_loadu_ps (magnitudes[2] + k), m3 = _mm_loadu_ps (magnitudes[3] + k);
            _MM_TRANSPOSE4_PS (a0, a1, a2, a3);
            _MM_TRANSPOSE4_PS (b0, b1, b2, b3);
            _MM_TRANSPOSE4_PS (m0, m1, m2, m3);

            const __m128 av[4] = { a0, a1, a2, a3 }, bv[4] = { b0, b1, b2, b3 }, mv[4] = { m0, m1, m2, m3 };

            for (size_t i = 0; i < 4; ++i)
            {
                const __m128 w = _mm_add_ps (av[i], _mm_mul_ps (fraction, _mm_sub_ps (bv[i], av[i])));
                sum = _mm_add_ps (sum, _mm_mul_ps (w, mv[i]));
            }
        }

        {
            const size_t k = 8;
            const __m128 av = _mm_set_ps (a[3][k], a[2][k], a[1][k], a[0][k]);
            const __m128 bv = _mm_set_ps (b[3][k], b[2][k], b[1][k], b[0][k]);
            const __m128 mv = _mm_set_ps (magnitudes[3][k], magnitudes[2][k], magnitudes[1][k], magnitudes[0][k]);
            const __m128 w = _mm_add_ps (av, _mm_mul_ps (fraction, _mm_sub_ps (bv, av)));
            sum = _mm_add_ps (sum, _mm_mul_ps (w, mv));
        }

        _mm_storeu_ps (out, sum);
    }
#endif

private:
    std::vector<std::array<float, lanczosTaps>> entries = std::vector<std::array<float, lanczosTaps>> ((size_t) steps + 1);
};

const KernelTable& kernelTable()
{
    static const KernelTable table;
    return table;
}
} // namespace

bool isUsableSampleRate (double sampleRate) noexcept
{
    return sampleRate > 0.0 && std::isfinite (sampleRate);
}

float frequencyForRow (float a, float b, float logLow, float logHigh) noexcept
{
    return std::pow (10.0f, (1.0f - a / b) * (logHigh - logLow) + logLow);
}

float frequencyOfBin (double bin, double sampleRate) noexcept
{
    return (float) (bin * sampleRate / (double) fftSize);
}

int binOfFrequency (float frequency, double sampleRate) noexcept
{
    if (! isUsableSampleRate (sampleRate) || std::isnan (frequency))
        return 0;

    const float product = frequency * (float) -fftSize;
    const double bin = 1.0 - std::trunc ((double) product / sampleRate);

    if (! (bin > 0.0))
        return 0;

    return bin >= (double) (binArraySize - 1) ? binArraySize - 1 : (int) bin;
}

bool computeRowBinRanges (float logLow, float logHigh, int rowCount, double sampleRate, RowBinRange* out) noexcept
{
    if (rowCount < 1 || ! isUsableSampleRate (sampleRate) || ! std::isfinite (logLow) || ! std::isfinite (logHigh)
        || ! (logLow < logHigh))
        return false;

    const float step = (logHigh - logLow) / (float) rowCount;

    // Row r (counted from the bottom, 1 .. k) spans the edges r - 1 .. r; neighbouring rows
    // share an edge, so each edge is computed once, with the same expression for both.
    auto edge = [&] (int r) { return std::pow (10.0f, (float) r * step + logLow); };

    int upperBin = binOfFrequency (edge (rowCount), sampleRate);

    for (int r = rowCount; r >= 1; --r)
    {
        const int lowerBin = binOfFrequency (edge (r - 1), sampleRate);
        out[rowCount - r] = { lowerBin, upperBin };
        upperBin = lowerBin;
    }

    return true;
}

int peakBinInRange (const float* magnitudes, int lo, int hi) noexcept
{
    const int begin = std::max (lo, 0);
    const int end = std::min (hi, usedBins);

#if MORVANE_ANALYSIS_SSE2
    // The loudest value first, four bins at a time, then the first bin that holds it: the bin
    // the strict comparison below picks. The maximum keeps its running value whenever a bin is
    // not a number (the instruction returns its second operand then), so a NaN never wins, and
    // it starts from 0 like `best`, so silence still gives lo.
    if (end - begin >= 8)
    {
        __m128 running = _mm_setzero_ps();
        int bin = begin;

        for (; bin + 4 <= end; bin += 4)
            running = _mm_max_ps (_mm_loadu_ps (magnitudes + bin), running);

        running = _mm_max_ps (running, _mm_shuffle_ps (running, running, _MM_SHUFFLE (1, 0, 3, 2)));
        running = _mm_max_ps (running, _mm_shuffle_ps (running, running, _MM_SHUFFLE (2, 3, 0, 1)));
        float best = _mm_cvtss_f32 (running);

        for (; bin < end; ++bin)
            if (magnitudes[bin] > best)
                best = magnitudes[bin];

        if (! (best > 0.0f))
            return lo;

        const __m128 wanted = _mm_set1_ps (best);

        for (bin = begin; bin + 4 <= end; bin += 4)
            if (_mm_movemask_ps (_mm_cmpeq_ps (_mm_loadu_ps (magnitudes + bin), wanted)) != 0)
                break;

        while (magnitudes[bin] != best)
            ++bin;

        return bin;
    }
#endif

    int peak = lo;
    float best = 0.0f;

    for (int bin = begin; bin < end; ++bin)
    {
        if (magnitudes[bin] > best)
        {
            best = magnitudes[bin];
            peak = bin;
        }
    }

    return peak;
}

void weighMagnitudes (const float* spectrum, const float* slopeGains, float analysisGain, float* magnitudes,
                      int count) noexcept
{
    int bin = 0;

#if MORVANE_ANALYSIS_SSE2
    const __m128 gain = _mm_set1_ps (analysisGain);
    const __m128 ceiling = _mm_set1_ps (magnitudeCeiling);

    for (; bin + 4 <= count; bin += 4)
    {
        const __m128 a = _mm_loadu_ps (spectrum + 2 * bin);       // re0 im0 re1 im1
        const __m128 b = _mm_loadu_ps (spectrum + 2 * bin + 4);   // re2 im2 re3 im3
        const __m128 a2 = _mm_mul_ps (a, a), b2 = _mm_mul_ps (b, b);
        const __m128 sumOfSquares = _mm_add_ps (_mm_shuffle_ps (a2, b2, _MM_SHUFFLE (2, 0, 2, 0)),
                                                _mm_shuffle_ps (a2, b2, _MM_SHUFFLE (3, 1, 3, 1)));
        const __m128 magnitude = _mm_mul_ps (_mm_sqrt_ps (sumOfSquares), gain);
        const __m128 weighted = _mm_mul_ps (_mm_loadu_ps (slopeGains + bin), magnitude);

        // boundedMagnitude: the minimum gives the ceiling for NaN too, which the mask then clears.
        _mm_storeu_ps (magnitudes + bin, _mm_and_ps (_mm_cmpord_ps (weighted, weighted), _mm_min_ps (weighted, ceiling)));
    }
#endif

    for (; bin < count; ++bin)
        magnitudes[bin] = weightedMagnitude (spectrum[2 * bin], spectrum[2 * bin + 1], slopeGains[bin], analysisGain);
}

float gainFromDecibels (double decibels) noexcept
{
    return std::pow (10.0f, (float) (decibels / 20.0));
}

bool SlopeWeightTable::prepare (double sampleRate, float slope)
{
    if (prepared && sampleRate == preparedRate && slope == preparedSlope)
        return false;

    for (int bin = 0; bin < usedBins; ++bin)
    {
        const auto frequency = isUsableSampleRate (sampleRate) ? frequencyOfBin (bin, sampleRate) : 0.0f;
        gains[(size_t) bin] = pitch::slopeWeightGain (frequency, slope);
    }

    preparedRate = sampleRate;
    preparedSlope = slope;
    prepared = true;
    return true;
}

float phaseDegrees (float re, float im) noexcept
{
    return std::atan2 (im, re) * 57.29577791868205f;
}

float levelDecibels (float level) noexcept
{
    if (std::isnan (level))
        return -100.0f;

    return 20.0f * std::log10 (std::clamp (level, levelFloor, 1.0f));
}

namespace
{
// The colour of a level that lies on the ramp, between its bottom and full scale.
RowColour colourOnRamp (float level, const ColourRamp& ramp) noexcept
{
    // The linear and dB ends of the range are stored separately and may disagree (a state
    // written by hand, or two parameters restored from different sessions): the blend factor
    // is kept within the ramp so that it can neither leave the colours nor become NaN.
    float base = (level - ramp.dynamicRange) / (1.0f - ramp.dynamicRange);
    base = std::isnan (base) ? 0.0f : std::clamp (base, 0.0f, 1.0f);

    auto blend = [base] (std::uint8_t one, std::uint8_t two)
    {
        const float value = (float) two + base * ((float) one - (float) two);
        return (std::uint8_t) (truncateToInt (value) & 0xff);
    };

    float alpha = std::pow (base, ramp.brightnessFloor) * 255.0f;
    alpha = std::isnan (alpha) ? 0.0f : std::clamp (alpha, 0.0f, 255.0f);

    return { blend (ramp.one[0], ramp.two[0]), blend (ramp.one[1], ramp.two[1]), blend (ramp.one[2], ramp.two[2]),
             (std::uint8_t) truncateToInt (alpha) };
}
} // namespace

RowColour colourForLevel (float level, const ColourRamp& ramp) noexcept
{
    const float decibels = levelDecibels (level);

    if (decibels >= 0.0f)
        return { ramp.one[0], ramp.one[1], ramp.one[2], 255 };

    if (! (decibels >= ramp.dynamicRangeDb))
        return {};

    return colourOnRamp (level, ramp);
}

RowColourRule::RowColourRule (const ColourRamp& rampToUse) noexcept
    : ramp (rampToUse), quietest (transparentBelow (rampToUse))
{
    // 0.1 % above the bottom is 0.009 dB above it, where the logarithm's rounding cannot reach
    // back below. Levels under the level floor read as -100 dB, which is still not below a
    // bottom that low. A bottom that is not a number or not finite keeps every level on the
    // full rule.
    const float bottom = ramp.dynamicRangeDb;

    if (std::isfinite (bottom))
        insideFrom = (float) (1.001 * std::pow (10.0, (double) bottom / 20.0));
}

RowColour RowColourRule::onRampOrEnds (float level) const noexcept
{
    if (level >= insideFrom && level <= insideTo)
        return colourOnRamp (level, ramp);

    return colourForLevel (level, ramp);
}

float transparentBelow (const ColourRamp& ramp) noexcept
{
    // 0.1 % below the ramp's bottom is 0.009 dB, far more than the logarithm's rounding; the
    // bottom must lie above the floor (-100 dB, where quieter levels are clamped to) and
    // below full scale (where colour one starts), or the ruled-out levels could reach them.
    const float bottom = ramp.dynamicRangeDb;

    if (! (bottom > -99.9f && bottom <= 0.0f))
        return -std::numeric_limits<float>::infinity();

    return (float) (0.999 * std::pow (10.0, (double) bottom / 20.0));
}

LanczosWindow lanczosWindow (double position) noexcept
{
    LanczosWindow window;

    if (! std::isfinite (position) || position <= -5.0 || position >= (double) binArraySize + 4.0)
        return window;

    const double whole = std::floor (position);
    const int centre = (int) whole;
    const int first = std::max (0, centre - 4);
    const int end = std::min (binArraySize, centre + 5);

    if (end <= first)
        return window;

    window.start = first;
    window.length = end - first;
    kernelTable().weights (position - whole, first - centre + 4, window.length, window.weights.data());
    return window;
}

float applyLanczos (const LanczosWindow& window, const float* magnitudes) noexcept
{
    const int length = std::min (window.length, usedBins - window.start);
    float sum = 0.0f;

    for (int i = 0; i < length; ++i)
        sum += window.weights[(size_t) i] * magnitudes[window.start + i];

    return sum;
}

float lanczosAt (double position, const float* magnitudes) noexcept
{
    // Nine whole taps inside the used bins, the usual case, need neither the window's clipping
    // nor its copy of the weights.
    if (position >= 4.0 && position < (double) (usedBins - 4))
    {
        const double whole = std::floor (position);
        return kernelTable().apply (position - whole, magnitudes + (int) whole - 4);
    }

    return applyLanczos (lanczosWindow (position), magnitudes);
}

void lanczosAt4 (const double* positions, const float* magnitudes, float* out) noexcept
{
#if MORVANE_ANALYSIS_SSE2
    double t[4];
    const float* runs[4];
    bool inside = true;

    for (int lane = 0; lane < 4; ++lane)
    {
        const double p = positions[lane];
        inside = inside && p >= 4.0 && p < (double) (usedBins - 4);

        if (inside)
        {
            const double whole = std::floor (p);
            t[lane] = p - whole;
            runs[lane] = magnitudes + (int) whole - 4;
        }
    }

    if (inside)
    {
        kernelTable().apply4 (t, runs, out);
        return;
    }
#endif

    for (int lane = 0; lane < 4; ++lane)
        out[lane] = lanczosAt (positions[lane], magnitudes);
}

//==============================================================================
juce::String levelReadoutText (float decibels, int editorWidth, bool sidePanelVisible, bool strictBelow99)
{
    // Runs on every pass: the texts a case does not return are not built.
    const bool narrow = sidePanelVisible && editorWidth < 375;
    const char* const unit = (sidePanelVisible && editorWidth < 330) ? "dB" : " dB";
    auto infinity = [unit] { return juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")) + unit; };
    const bool finite = std::isfinite (decibels);

    if (! narrow)
        return finite ? withDecimals (decibels, decibels <= -100.0f ? 1 : 2, " dB") : infinity();

    const bool belowRange = strictBelow99 ? decibels < -99.0f : decibels <= -99.0f;

    if (! finite || belowRange)
        return infinity();

    if (editorWidth >= 360)
        return withDecimals (decibels, 1, " dB");

    return wholeNumber (truncateToInt (decibels), unit);
}

juce::String frequencyReadoutText (float frequency, int editorWidth, bool sidePanelVisible)
{
    const double f = std::isfinite (frequency) ? (double) frequency : 0.0;
    const int W = editorWidth;

    if (! sidePanelVisible || W >= 352)
        return withDecimals (f, (sidePanelVisible && W < 375) ? 1 : 2, " Hz");

    const bool spaced = W >= 330;
    const char* const kHz = spaced ? " kHz" : "kHz";
    const char* const Hz = spaced ? " Hz" : "Hz";

    if (W < 314)
        return f >= 1000.0 ? wholeNumber (truncateToInt (f / 1000.0), kHz) : wholeNumber (truncateToInt (f), Hz);

    if (W < 322)
    {
        if (f >= 10000.0)
            return wholeNumber (truncateToInt (f / 1000.0), kHz);
        if (f >= 1000.0)
            return withDecimals (f / 1000.0, 1, kHz);
        if (f >= 100.0)
            return wholeNumber (truncateToInt (f), Hz);
        return withDecimals (f, 1, Hz);
    }

    if (f >= 10000.0)
        return withDecimals (f / 1000.0, 1, kHz);
    if (f >= 1000.0)
        return withDecimals (f / 1000.0, 2, kHz);
    return withDecimals (f, 1, Hz);
}

juce::String noteReadoutText (const NoteReadout& readout)
{
    const int W = readout.editorWidth;
    const juce::String name (readout.shownNoteName);

    if (! readout.octaveMode)
    {
        // The name with its cents, made in one piece and only when it is the one shown.
        auto withCents = [&readout]
        {
            const float cents = std::isfinite (readout.averageCents) ? readout.averageCents : 0.0f;
            std::string text = readout.shownNoteName;
            text += cents >= 0.0f ? " +" : " ";
            char digits[16];
            text.append (digits, std::to_chars (digits, digits + sizeof (digits), truncateToInt (cents)).ptr);
            return juce::String (text);
        };

        if (! readout.topBarShown)
            return withCents();

        if (readout.sidePanelVisible && W < 438)
            return W < 408 ? juce::String() : name;

        return W < 326 ? name : withCents();
    }

    const float value = name.getFloatValue() + readout.averageOctaveFraction;
    const juce::String twoDecimals = withDecimals (value, 2);
    const juce::String plain (value);

    if (! readout.topBarShown)
        return plain;

    if (readout.sidePanelVisible && W < 456)
        return W < 426 ? juce::String() : twoDecimals;

    return W < 344 ? twoDecimals : plain;
}
} // namespace analysis
