#pragma once

#include "AnalysisMath.h"
#include "WorkerPool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace analysis
{
// The band of rows around the cursor in which the readout row is searched. The pixel rows
// are what paint marks, the analysis rows what the search walks.
struct TrackingBand
{
    int firstPixelRow = 0, lastPixelRow = -1;
    int firstRow = 0, lastRow = -1;

    bool empty() const noexcept { return firstRow > lastRow; }
};

// `rowCount` analysis rows, `rowsPerPixel` of them per display pixel row.
TrackingBand trackingBandFor (int cursorY, int halfHeight, int rowCount, int rowsPerPixel) noexcept;

// One pass of rows over a frequency range: which bins each row owns, its peak bins, and what
// the row resolution makes of them. Index 0 is the top (highest) row.
struct RowPass
{
    int rowCount = 0;
    std::vector<RowBinRange> ranges;
    std::vector<int> counts, leftBins, rightBins;
    std::vector<double> leftPositions, rightPositions;  // fractional bins of rows without bins
    std::vector<float> leftMagnitudes, rightMagnitudes, leftPhases, rightPhases, peakFrequencies;

    // Grows the lists when needed; never shrinks them, so a steady geometry allocates nothing.
    void setRowCount (int rows);
};

// The spectrum part of an analysis pass: both channels' FFTs and weighted magnitudes, the
// loudest bin of every row on the log axis, interpolation of the rows narrower than a bin,
// each row's place on the stereo field, the readout row and its refined frequency. Owned by
// one editor; every method runs on the message thread and does its work there: a whole pass
// takes about a tenth of a millisecond, less than handing parts of it to another thread
// costs. The engine owns the editor's worker pool for the drawing work that does pay for it.
class AnalysisEngine
{
public:
    // `helperThreads` for the worker pool; by default one per core besides the message thread.
    explicit AnalysisEngine (int helperThreads = defaultHelperThreads());
    ~AnalysisEngine();

    static int defaultHelperThreads() noexcept;

    struct TransformInput
    {
        const float* left = nullptr;         // the processor's snapshot buffers, held through the pass
        const float* right = nullptr;
        bool audioFlowing = false;           // false: the spectrum is taken as silent
        double sampleRate = 0.0;
        float analysisGain = 1.0f;
        float slope = 4.5f;
    };

    struct RowInput
    {
        int rowCount = 0;
        float logMinFreq = 0.0f, logMaxFreq = 0.0f;
        int spanWidth = 0;
    };

    // Transforms both channels into the engine's own buffers (the snapshot is only read),
    // weights their magnitudes and finds the loudest bin of every row of the displayed range. Without flowing audio, or without a
    // rate that places bins, the buffers are left alone and the spectrum is silent.
    void transform (const TransformInput& input, const RowInput& rowInput);

    // The rows found by `transform`: magnitudes and phases, peak frequencies, interpolation
    // between bins, and the span of every row on the stereo field.
    void resolveRows();

    struct ReadoutChoice
    {
        int row = -1;
        bool isPeak = false;   // a local maximum strictly inside the band
    };

    // The loudest row of the band (its silent values floored to 1e-5 on the way); with an
    // empty band the cursor's own row, which may lie outside the rows.
    ReadoutChoice chooseReadoutRow (const TrackingBand& band, int cursorY, int halfHeight, int rowsPerPixel);

    // A second, finer pass over 30 Hz around the readout row's peak that replaces the row's
    // peak frequency with a closer estimate. Skipped when the window would be empty or its
    // peak falls outside what the row stands for. Returns true when it replaced it.
    bool refineReadoutFrequency (int readoutRow);

    // Results of the last pass.
    int getRowCount() const noexcept { return rows.rowCount; }
    bool hasRows() const noexcept { return rows.rowCount > 0; }
    const RowPass& getRows() const noexcept { return rows; }
    RowPass& getRows() noexcept { return rows; }
    const RowPass& getFineRows() const noexcept { return fine; }
    float rowFrequency (int row) const noexcept { return rowFrequencies[(size_t) row]; }
    float spanStart (int row) const noexcept { return spanStarts[(size_t) row]; }
    float spanEnd (int row) const noexcept { return spanEnds[(size_t) row]; }
    bool rowValid (int row) const noexcept { return rowValidFlags[(size_t) row] != 0; }
    float fineWindowLow() const noexcept { return fineLow; }
    float fineWindowHigh() const noexcept { return fineHigh; }

    const float* leftBinMagnitudes() const noexcept { return leftMagnitudes.data(); }
    const float* rightBinMagnitudes() const noexcept { return rightMagnitudes.data(); }
    double getSampleRate() const noexcept { return sampleRate; }

    // The editor's one lasting worker pool; the matrix and the oscilloscope run their
    // batches on it between passes.
    WorkerPool& workers() noexcept { return pool; }

private:
    // Rows of `pass` whose peak bins come from these magnitudes; false when the range gives
    // no rows (the pass is then left silent).
    bool prepareGeometry (RowPass& pass, float logLow, float logHigh, int rowCount);
    void findChannelPeakBins (RowPass& pass, bool leftChannel) const noexcept;
    void finishPeakBins (RowPass& pass) const noexcept;
    void fillSilentPass (RowPass& pass, int rowCount);
    void placeInterpolatedRows (RowPass& pass);
    void resolvePassRows (RowPass& pass, int begin, int end, bool withPhases) const;
    void buildSpans (int spanWidth);

    float phaseAt (const float* spectrum, int bin) const noexcept;

    WorkerPool pool;

    // FFTW's real transform, one plan shared by both channels, each with its own aligned input
    // and output buffers: both spectra stay readable through the pass.
    class ChannelTransforms;
    std::unique_ptr<ChannelTransforms> transforms;
    SlopeWeightTable slopeWeights;

    double sampleRate = 0.0;
    const float* spectrumLeft = nullptr;    // valid only during a pass, null while silent
    const float* spectrumRight = nullptr;
    bool binsUsable = false;
    RowInput rowInput;

    std::vector<float> leftMagnitudes = std::vector<float> ((size_t) usedBins, 0.0f);
    std::vector<float> rightMagnitudes = std::vector<float> ((size_t) usedBins, 0.0f);

    RowPass rows, fine;
    std::vector<float> rowFrequencies, spanStarts, spanEnds;
    std::vector<std::uint8_t> rowValidFlags;
    std::vector<int> nextValidRow;

    // The displayed range's geometry is kept while its key stays the same.
    struct GeometryKey
    {
        int rowCount = -1;
        float logLow = 0.0f, logHigh = 0.0f;
        double sampleRate = -1.0;
        bool valid = false;

        bool operator== (const GeometryKey& o) const noexcept
        {
            return rowCount == o.rowCount && logLow == o.logLow && logHigh == o.logHigh && sampleRate == o.sampleRate;
        }
    };

    GeometryKey rowGeometry;
    float fineLow = 0.0f, fineHigh = 0.0f;

    // The fine window follows the readout row's peak bin, which moves among a few bins while
    // a note holds or the pointer rests: the geometries of the last few windows are kept, and
    // a window seen recently is copied instead of computed again (a power per row).
    struct FineGeometry
    {
        GeometryKey key;
        std::vector<RowBinRange> ranges;
        unsigned lastUse = 0;
    };

    std::array<FineGeometry, 8> fineGeometries;
    unsigned fineGeometryUses = 0;

    bool prepareFineGeometry (RowPass& pass, const GeometryKey& key);
};
} // namespace analysis
