#pragma once

#include "ScopeRaster.h"
#include "WorkerPool.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The oscilloscope's arithmetic: resampling and correlating windows of the scope snapshots,
// the search for the window that best continues the last frame, and the trace geometry.
namespace scope
{
constexpr int snapshotSize = 16384;
constexpr int shapePoints = 128;
constexpr int maxCandidates = 1024;

// Copies `count` samples, each that is not a finite number as silence. A misbehaving plug-in
// upstream may send NaN or infinities; the picture's arithmetic (gains, normalising,
// correlating, pixel rows) must meet only finite values, and the audio itself is never touched.
void copyFiniteSamples (const float* source, float* destination, int count) noexcept;

// n values spread over source[start .. start + length - 1]: value j is the sample at
// start + trunc(j * (length - 1) / (n - 1) + 0.5) (in float), or 0 past the snapshot's end.
std::vector<float> resampleWindow (const float* source, int start, int length, int n);

// The same into `values`, which keeps its storage from call to call.
void resampleWindowInto (const float* source, int start, int length, int n, std::vector<float>& values);

// Pearson's correlation of two equal-sized lists in float running sums; 0 for lists of
// different sizes, empty lists, or lists of which one is flat.
float pearsonCorrelation (const std::vector<float>& a, const std::vector<float>& b);
float pearsonCorrelation (const float* a, const float* b, int n) noexcept;

// The number of start offsets tried for a window of `length` samples.
int candidateCount (int length) noexcept;

// The longest window the window-length parameter allows.
constexpr int longestWindow = 8192;

// How many samples from the snapshot's start the search and the windows may read for a
// window of `length`: the last candidate's window, with one to spare.
inline int samplesReached (int length) noexcept
{
    return juce::jlimit (0, snapshotSize, candidateCount (length) + length);
}

// The sample at `index`, or 0 outside the snapshot.
inline float sampleAt (const float* source, int index) noexcept
{
    return index >= 0 && index < snapshotSize ? source[index] : 0.0f;
}

// Finds the start offset whose window, resampled like the reference, correlates best with
// the reference: the first of the highest, 0 when none beats -1 (a NaN never wins). The
// candidates are shared among the tasks of a lasting worker pool; with no pool the caller
// runs them all. Allocates only when the pool's size changes.
class AlignmentSearch
{
public:
    int findBestOffset (const float* source, int length, const std::vector<float>& reference, WorkerPool* pool);

private:
    struct TaskResult
    {
        float correlation = -1.0f;
        int offset = 0;
    };

    // One task's share of the candidates [first, end): resamples each like the reference and
    // correlates it as it goes, keeping the first best of the share.
    void resampleCandidateWindows (int first, int end, TaskResult& result) noexcept;

    int pointOffsets[shapePoints] {};
    float referenceSum = 0.0f, referenceSquares = 0.0f;
    const float* source = nullptr;
    const float* reference = nullptr;
    std::vector<TaskResult> results;

    // Per-candidate running sums; each task writes only its own offsets.
    std::vector<float> candidateSums = std::vector<float> (maxCandidates),
                       candidateProducts = std::vector<float> (maxCandidates),
                       candidateSquares = std::vector<float> (maxCandidates);
};

// Trace points of `count` window values over `columns` pixel columns from x0 over `width`:
// one point per sample when there are fewer samples than columns, else one per column at the
// midpoint of that column's extremes. Returns the largest distance of a point from `centre`.
float buildTracePoints (const float* values, int count, int columns, float x0, float width, float centre,
                        float amplitude, std::vector<juce::Point<float>>& points);

// The linear gain of one trace from the input gain, its own amplitude and the stereo
// amplitude, all in dB.
float traceGain (float inputGainDb, float channelDb, float stereoDb) noexcept;

// A fade that moves 0.05 per paint toward 1 or 0.
float stepFade (float alpha, bool up) noexcept;

// Alpha 0..1 as a byte: 0 at or below 0, 255 at or above 1, else the nearest integer.
juce::uint8 alphaByte (float alpha) noexcept;

// The level in dB (-48 .. 0) that a meter marker at `x` shows on the span lo .. hi.
float markerDecibels (float x, float lo, float hi) noexcept;

// Where the oscilloscope puts the two peak markers: each clamped to the span; in the
// normalised view the louder side sits at the span's end and the other keeps its distance.
struct PeakMarkers
{
    float left = 0.0f, right = 0.0f;
};

PeakMarkers placePeakMarkers (float left, float right, float lo, float hi, bool normalised, bool leftLouder) noexcept;

// A peak dot's y for a linear level 0..1 between the centre and the limit.
inline float peakDotY (float centre, float limit, float linearLevel) noexcept
{
    return centre + (limit - centre) * linearLevel;
}
} // namespace scope
