#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The arithmetic of the per-frame analysis, kept free of the editor so that it can be checked
// on its own: the log frequency axis, bins and row ranges, the weighting of magnitudes, levels
// and the colour ramp, the Lanczos kernel used between bins, the readout texts and the
// readout averages.
namespace analysis
{
constexpr int fftSize = 16384;
constexpr int usedBins = fftSize / 2 + 1;   // 0 .. Nyquist
constexpr int binArraySize = 2 * fftSize;   // every bin index the analysis may name lies below this
constexpr int lanczosTaps = 9;              // kernel a = 5: bins floor(x) - 4 .. floor(x) + 4

constexpr float levelFloor = 1.0e-5f;       // -100 dB, where the level ramp bottoms out
constexpr float interpolatedFloor = 0.001f; // interpolated magnitudes never read as silence

// A rate that can turn bins into frequencies (positive and finite).
bool isUsableSampleRate (double sampleRate) noexcept;

// Frequency of position a of b on the log axis between 10^logLow and 10^logHigh; position 0
// is the top (10^logHigh), b the bottom.
float frequencyForRow (float a, float b, float logLow, float logHigh) noexcept;

// Centre frequency of an FFT bin.
float frequencyOfBin (double bin, double sampleRate) noexcept;

// First bin above f: 1 + floor (f * fftSize / rate) for f > 0, clipped to the bin arrays.
// 0 when the rate cannot place bins or f is not a number.
int binOfFrequency (float frequency, double sampleRate) noexcept;

// Bins lo .. hi - 1 belong to a row; rows narrower than a bin own none (hi == lo).
struct RowBinRange
{
    int lo = 0;
    int hi = 0;

    int count() const noexcept { return hi > lo ? hi - lo : 0; }
};

// Splits 10^logLow .. 10^logHigh into rowCount rows, top row (highest) first. Returns false,
// writing nothing, when the range, the rate or the row count cannot give rows.
bool computeRowBinRanges (float logLow, float logHigh, int rowCount, double sampleRate, RowBinRange* out) noexcept;

// The loudest bin of lo .. hi - 1 (strictly louder wins, so the first of equals); lo when every
// bin is silent. Bins at and above usedBins hold nothing and are not looked at.
int peakBinInRange (const float* magnitudes, int lo, int hi) noexcept;

// The weighted magnitude (below) of each of `count` bins of an interleaved re, im spectrum.
// Where the processor has vector units, four bins go at a time through the same operations
// in the same order, so every value is exactly what the one-bin form gives.
void weighMagnitudes (const float* spectrum, const float* slopeGains, float analysisGain, float* magnitudes,
                      int count) noexcept;

// 10^(dB / 20), the division in double.
float gainFromDecibels (double decibels) noexcept;

// Per-bin slope weighting for one sample rate and slope, rebuilt only when either changes.
class SlopeWeightTable
{
public:
    // Returns true when the table was rebuilt.
    bool prepare (double sampleRate, float slope);
    const float* data() const noexcept { return gains.data(); }

private:
    std::vector<float> gains = std::vector<float> ((size_t) usedBins, 1.0f);
    double preparedRate = -1.0;
    float preparedSlope = 0.0f;
    bool prepared = false;
};

// Magnitudes never exceed this, and one that is not a number reads as silence: a block of NaN
// or infinite samples from upstream turns every bin of its transform so, and huge samples
// overflow the squares. Far above any real signal (a full-scale sine reads about 3e3 before
// the gains), far below where the sums and products that levels, readouts and pixels make of
// a few magnitudes would overflow.
constexpr float magnitudeCeiling = 1.0e20f;

inline float boundedMagnitude (float magnitude) noexcept
{
    return magnitude < magnitudeCeiling ? magnitude : (magnitude >= magnitudeCeiling ? magnitudeCeiling : 0.0f);
}

inline float weightedMagnitude (float re, float im, float slopeGain, float analysisGain) noexcept
{
    return boundedMagnitude (slopeGain * (std::sqrt (re * re + im * im) * analysisGain));
}

// Phase in degrees, -180 .. 180.
float phaseDegrees (float re, float im) noexcept;

// Linear level of a row from its two magnitudes (the magnitudes sit 82 dB above full scale).
inline float rowLevel (float left, float right) noexcept
{
    // 10^((20 log10 (L + R) - 82) / 20), without the round trip through decibels.
    constexpr float minus82dB = 7.943282347e-5f;
    return (left + right) * minus82dB;
}

// 20 log10 of the level, limited to -100 .. 0 dB.
float levelDecibels (float level) noexcept;

struct RowColour
{
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator== (const RowColour& o) const noexcept { return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha; }
};

struct ColourRamp
{
    std::array<std::uint8_t, 3> one {}, two {};
    float dynamicRange = 0.001953125f;     // linear level where the ramp starts
    float dynamicRangeDb = -51.0f;         // the same in dB, as stored with it
    float brightnessFloor = 0.5f;          // exponent of the alpha curve
};

// Full level shows colour one, the ramp blends from colour two at the bottom of the dynamic
// range, and anything quieter is transparent black.
RowColour colourForLevel (float level, const ColourRamp& ramp) noexcept;

// A level below which colourForLevel certainly gives transparent black, a little under the
// bottom of the ramp so that the rounding of the logarithm cannot matter; minus infinity
// where no level can be ruled out that way (a range that does not lie below full scale and
// above the level floor). Lets a pass skip the logarithm for the many quiet rows.
float transparentBelow (const ColourRamp& ramp) noexcept;

// colourForLevel for one ramp over the many rows of a pass, to the bit. The logarithm only
// decides whether a level lies below, inside or above the ramp; levels a hair inside both ends
// (0.1 %, far more than its rounding) and levels below transparentBelow are settled without it.
class RowColourRule
{
public:
    explicit RowColourRule (const ColourRamp& ramp) noexcept;

    RowColour operator() (float level) const noexcept
    {
        return level < quietest ? RowColour {} : onRampOrEnds (level);
    }

private:
    RowColour onRampOrEnds (float level) const noexcept;

    ColourRamp ramp;
    float quietest = 0.0f;                                      // transparentBelow
    float insideFrom = std::numeric_limits<float>::infinity();  // at and above: certainly not below the ramp
    static constexpr float insideTo = 0.999f;                   // at and below: certainly under full scale
};

// The weights of the Lanczos kernel (a = 5) over the bins around a fractional bin position,
// clipped to the bin arrays. The weights depend only on the fractional part of the position,
// so they come from a table over that fraction and need no per-row caching.
struct LanczosWindow
{
    int start = 0;
    int length = 0;
    std::array<float, lanczosTaps> weights {};
};

LanczosWindow lanczosWindow (double position) noexcept;

// Sum of weight x magnitude over the window (bins past usedBins contribute nothing).
float applyLanczos (const LanczosWindow& window, const float* magnitudes) noexcept;

// applyLanczos (lanczosWindow (position), magnitudes), to the bit, in one step.
float lanczosAt (double position, const float* magnitudes) noexcept;

// lanczosAt of four positions into out[0 .. 3]; where the processor has vector units, four
// at a time, each exactly what lanczosAt gives.
void lanczosAt4 (const double* positions, const float* magnitudes, float* out) noexcept;

//==============================================================================
// Readout texts. W is the editor width.

// The level text; `strictBelow99` selects the narrow-layout test of the layout and frozen
// paths (dB < -99) instead of the analysis pass's (dB <= -99).
juce::String levelReadoutText (float decibels, int editorWidth, bool sidePanelVisible, bool strictBelow99);

juce::String frequencyReadoutText (float frequency, int editorWidth, bool sidePanelVisible);

struct NoteReadout
{
    bool octaveMode = false;
    bool topBarShown = true;
    bool sidePanelVisible = false;
    int editorWidth = 714;
    std::string shownNoteName;
    float averageCents = 0.0f;
    float averageOctaveFraction = 0.0f;
};

juce::String noteReadoutText (const NoteReadout& readout);

//==============================================================================
// A running average over the last few values. The average is re-summed from the entries
// every time (at most `capacity` of them), so it never drifts however long the history runs.
template <typename T, int capacity = 100>
class ReadoutHistory
{
public:
    void clear() noexcept { head = 0; used = 0; }
    int size() const noexcept { return used; }
    bool empty() const noexcept { return used == 0; }

    // Appends a value; when full, the oldest one makes room.
    void push (T value) noexcept
    {
        if (used == capacity)
            dropOldest();

        entries[(size_t) ((head + used) % capacity)] = value;
        ++used;
    }

    // Removes the oldest entry when more than `limit` are held: one per call, so a shorter
    // limit is reached over several passes.
    void trimTo (int limit) noexcept
    {
        if (used > juce::jmax (0, limit))
            dropOldest();
    }

    T oldest() const noexcept { return entries[(size_t) head]; }
    T newest() const noexcept { return entries[(size_t) ((head + used - 1) % capacity)]; }

    // Exact mean of the held entries; not a number when empty.
    float average() const noexcept
    {
        if (used == 0)
            return std::numeric_limits<float>::quiet_NaN();

        double sum = 0.0;

        for (int i = 0; i < used; ++i)
            sum += (double) entries[(size_t) ((head + i) % capacity)];

        return (float) (sum / (double) used);
    }

private:
    void dropOldest() noexcept
    {
        head = (head + 1) % capacity;
        --used;
    }

    std::array<T, (size_t) capacity> entries {};
    int head = 0, used = 0;
};
} // namespace analysis
