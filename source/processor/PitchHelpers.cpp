#include "PitchHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pitch
{
namespace
{
const char* const noteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Subnormals are refused too: a ratio to them can round to a finite number of octaves that
// means nothing (1e-40 Hz would be named a note).
bool isPositiveFinite (float x) { return x > 0.0f && std::isnormal (x); }

struct OctaveSplit
{
    int octave = 0;
    float fraction = 0.0f;
};

// Octaves are counted from A4 / 27 (16.296 Hz at 440 Hz), a little below C0. Returns false
// where the logarithm would not give a finite octave, so no cast below sees NaN or infinity.
bool splitIntoOctave (float frequency, int tuningHz, OctaveSplit& split)
{
    if (! isPositiveFinite (frequency) || tuningHz <= 0)
        return false;

    const float base = (float) tuningHz / 27.0f;
    const float x = frequency / base;

    if (! isPositiveFinite (x))
        return false;

    split.octave = (int) std::log2 (x);
    const auto r = (float) ((double) x / std::pow (2.0, split.octave));
    split.fraction = r - std::floor (r);
    return true;
}
} // namespace

std::string mostFrequentString (const std::deque<std::string>& history)
{
    // The readouts ask for this on every analysis pass, over up to a hundred short note names:
    // a sorted list of pointers into the history counts them without a node and a copy per
    // name (on the stack for histories of usual length). It walks the names in sorted order,
    // so ties go to the smallest.
    constexpr size_t countedInPlace = 128;
    const std::string* namesInPlace[countedInPlace];
    int countsInPlace[countedInPlace];
    std::vector<const std::string*> moreNames;
    std::vector<int> moreCounts;

    if (history.size() > countedInPlace)
    {
        moreNames.resize (history.size());
        moreCounts.resize (history.size());
    }

    const std::string** names = moreNames.empty() ? namesInPlace : moreNames.data();
    int* counts = moreCounts.empty() ? countsInPlace : moreCounts.data();
    size_t distinct = 0;

    for (const auto& entry : history)
    {
        const auto at = (size_t) (std::lower_bound (names, names + distinct, &entry,
                                                    [] (const std::string* a, const std::string* b) { return *a < *b; })
                                  - names);

        if (at == distinct || *names[at] != entry)
        {
            std::copy_backward (names + at, names + distinct, names + distinct + 1);
            std::copy_backward (counts + at, counts + distinct, counts + distinct + 1);
            names[at] = &entry;
            counts[at] = 0;
            ++distinct;
        }

        ++counts[at];
    }

    const std::string* best = nullptr;
    int bestCount = 0;

    for (size_t i = 0; i < distinct; ++i)
    {
        if (counts[i] > bestCount)
        {
            best = names[i];
            bestCount = counts[i];
        }
    }

    return best != nullptr ? *best : std::string();
}

TextAndValue octavePositionOfFrequency (float frequency, int tuningHz)
{
    OctaveSplit split;

    if (! splitIntoOctave (frequency, tuningHz, split))
        return {};

    const float value = split.fraction + (float) split.octave;
    return { std::to_string (value), value };
}

TextAndValue octaveAndFractionOfFrequency (float frequency, int tuningHz)
{
    OctaveSplit split;

    if (! splitIntoOctave (frequency, tuningHz, split))
        return {};

    return { std::to_string (split.octave), split.fraction };
}

NoteInfo noteInfoForFrequency (float frequency, int tuningHz)
{
    if (! isPositiveFinite (frequency) || tuningHz <= 0)
        return {};

    const float c0 = (float) tuningHz * std::pow (2.0f, -4.75f);

    // Doublings of C0 up to the frequency; h overflows to infinity at the latest, which ends
    // the loop for any finite frequency.
    int count = 0;

    for (float h = c0; frequency >= h; h += h)
        ++count;

    const float semitones = 12.0f * std::log2 (frequency / c0);

    if (! std::isfinite (semitones))
        return {};

    const float nearest = std::round (semitones);
    int nameIndex = (int) nearest % 12;

    if (nameIndex < 0)
        nameIndex += 12;

    const int cents = (int) std::round ((semitones - nearest) * 100.0f);

    // A C up to 50 cents flat still belongs to the octave it rounds into, so C takes its
    // octave from the rounded semitone; the other names never straddle an octave boundary.
    const int octave = nameIndex == 0 ? (int) std::floor (nearest / 12.0f) : count - 1;

    return { noteNames[nameIndex] + std::to_string (octave), cents };
}

FieldSpan stereoFieldSpan (float magnitudeLeft, float magnitudeRight, float phaseLeft, float phaseRight,
                           int width, float frequency)
{
    if (std::isnan (frequency))
        return {};

    const auto same = [] (float x) { return FieldSpan { x, x }; };

    const float W = (float) width;
    const float M = W * 0.5f;
    const float H = (float) (width / 2);

    float b = (magnitudeLeft - magnitudeRight) / (magnitudeLeft + magnitudeRight);

    if (std::abs (b) < 0.0001f)
        b = 0.0f;

    enum class Band { low, middle, high };
    Band band = Band::high;
    float g = 0.0f;

    if (frequency < 1280.0f)
    {
        band = Band::low;
    }
    else if (frequency < 2560.0f)
    {
        band = Band::middle;
        g = (frequency - 1280.0f) / 1280.0f;
    }

    // Phase difference scaled to -1 (inclusive) .. 1 (exclusive); the high band ignores it, and
    // most rows lie there, so its remainder is not taken for them.
    const float d = band != Band::high ? (std::fmod (phaseLeft - phaseRight + 540.0f, 360.0f) - 180.0f) / 180.0f : 0.0f;

    // Left leading (d > 0) moves a bin to the left; the phase counts less and less through
    // the middle band and not at all above it.
    float p = 0.0f;

    if (band != Band::high)
    {
        const float shift = band == Band::low ? std::abs (d) * W * 0.5f
                                              : std::abs (d) * W * (1.0f - g) * 0.5f;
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

        if (absD == 1.0f)
            return band == Band::low ? FieldSpan { 0.0f, W } : FieldSpan { H * g, W - H * g };

        if (absD > 0.0f && absD < 1.0f)
            return same (M + p);

        return same (H);
    }

    if (b == 1.0f)
        return same (0.0f);

    if (b == -1.0f)
        return same (W);

    if (b > 0.0f && b < 1.0f)
        return same (band == Band::high ? M * magnitudeRight / magnitudeLeft
                                        : (M + p) * magnitudeRight / magnitudeLeft);

    if (b < 0.0f && b > -1.0f)
        return same (band == Band::high ? W - M * magnitudeLeft / magnitudeRight
                                        : W - (M - p) * magnitudeLeft / magnitudeRight);

    return same (0.0f);
}

float sinc (float x)
{
    if (x == 0.0f)
        return 1.0f;

    const float px = x * 3.1415927f;
    return std::sin (px) / px;
}

float slopeWeightGain (float frequency, float slope)
{
    if (frequency <= 0.0f)
        return 1.0f;

    const float a = std::pow (10.0f, slope / 20.0f);
    const float e = std::log2 (frequency / 20.0f);
    return std::pow (a, e) * std::pow (10.0f, (18.0f - (slope - 3.0f) * 6.0f) / 20.0f);
}
} // namespace pitch
