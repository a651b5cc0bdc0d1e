#pragma once

#include <deque>
#include <string>

// Naming of frequencies (note, cents, octave) and placement of bins on the stereo field.
// Everything here is a pure function of its arguments; the processor's own methods of the
// same names supply its tuning and histories.
namespace pitch
{
struct TextAndValue
{
    std::string text;
    float value = 0.0f;
};

struct NoteInfo
{
    std::string name;   // note name followed by its octave, e.g. "A4", "F#2", "B-1"
    int cents = 0;      // -50 to 50
};

struct FieldSpan
{
    float left = 0.0f;
    float right = 0.0f;
};

// The most frequent entry; ties go to the smallest string, an empty history gives "".
std::string mostFrequentString (const std::deque<std::string>& history);

// Octave number plus linear position within the octave, counted from A4 / 27 (text with six
// decimals). Frequencies that are not positive finite numbers give an empty text and 0.
TextAndValue octavePositionOfFrequency (float frequency, int tuningHz);

// The same octave split into its number (as text) and the position within it (as value).
TextAndValue octaveAndFractionOfFrequency (float frequency, int tuningHz);

// Nearest equal-tempered note to `frequency` with A4 at `tuningHz`, and the distance to it.
// Frequencies that are not positive finite numbers, or a tuning that is not positive, give
// an empty name and 0 cents.
NoteInfo noteInfoForFrequency (float frequency, int tuningHz);

// Where a bin with these magnitudes and phases (degrees) sits on a field `width` pixels wide.
FieldSpan stereoFieldSpan (float magnitudeLeft, float magnitudeRight, float phaseLeft, float phaseRight,
                           int width, float frequency);

// Normalised sinc, 1 at 0.
float sinc (float x);

// Spectral tilt of `slope` dB per octave above 20 Hz plus a fixed lift of 18 - 6 (slope - 3) dB.
float slopeWeightGain (float frequency, float slope);
} // namespace pitch
