#include "AnalysisEngine.h"

#include "processor/PitchHelpers.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace analysis
{
namespace
{
int clampToInt (long long value) noexcept
{
    return (int) std::clamp (value, (long long) std::numeric_limits<int>::min(), (long long) std::numeric_limits<int>::max());
}

template <typename T>
void growTo (std::vector<T>& list, int size)
{
    if ((int) list.size() < size)
        list.resize ((size_t) size);
}

// The stereo placement uses phases only below its high band, which starts here.
constexpr float phaseBandTop = 2560.0f;
} // namespace

TrackingBand trackingBandFor (int cursorY, int halfHeight, int rowCount, int rowsPerPixel) noexcept
{
    TrackingBand band;
    const long long y = cursorY, h = halfHeight, perPixel = std::max (1, rowsPerPixel);
    const long long pixelRows = (long long) rowCount / perPixel;

    // The pixel limits are clamped against the display's pixel rows, the row limits against
    // its analysis rows: each stays in its own unit.
    band.firstPixelRow = clampToInt (std::max (0LL, y - h));
    band.lastPixelRow = clampToInt (std::min (pixelRows - 1, y + h));
    band.firstRow = clampToInt (std::max (0LL, (y - h) * perPixel));
    band.lastRow = clampToInt (std::min ((long long) rowCount - 1, (y + h) * perPixel));
    return band;
}

void RowPass::setRowCount (int newRowCount)
{
    rowCount = std::max (0, newRowCount);

    growTo (ranges, rowCount);
    growTo (counts, rowCount);
    growTo (leftBins, rowCount);
    growTo (rightBins, rowCount);
    growTo (leftPositions, rowCount);
    growTo (rightPositions, rowCount);
    growTo (leftMagnitudes, rowCount);
    growTo (rightMagnitudes, rowCount);
    growTo (leftPhases, rowCount);
    growTo (rightPhases, rowCount);
    growTo (peakFrequencies, rowCount);
}

//==============================================================================
namespace
{
// FFTW's planner keeps process-wide state: plans of every instance of the plug-in are made
// and destroyed one at a time. Executing a plan needs no lock.
std::mutex& fftwPlannerLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

// Out-of-place real transforms of fftSize points. The buffers come from FFTW's own allocator,
// so every buffer has the alignment the plan was made for and executing the one plan on either
// channel's buffers is allowed (and allocates nothing). The output holds bins 0 .. Nyquist as
// interleaved re, im pairs, the layout of the framework's real-only forward transform.
class AnalysisEngine::ChannelTransforms
{
public:
    ChannelTransforms()
    {
        std::lock_guard<std::mutex> guard (fftwPlannerLock());

        for (int channel = 0; channel < 2; ++channel)
        {
            input[channel] = fftwf_alloc_real ((size_t) fftSize);
            output[channel] = fftwf_alloc_complex ((size_t) usedBins);
        }

        if (input[0] != nullptr && input[1] != nullptr && output[0] != nullptr && output[1] != nullptr)
            plan = fftwf_plan_dft_r2c_1d (fftSize, input[0], output[0], FFTW_ESTIMATE);
    }

    ~ChannelTransforms()
    {
        std::lock_guard<std::mutex> guard (fftwPlannerLock());

        if (plan != nullptr)
            fftwf_destroy_plan (plan);

        for (int channel = 0; channel < 2; ++channel)
        {
            fftwf_free (input[channel]);
            fftwf_free (output[channel]);
        }
    }

    ChannelTransforms (const ChannelTransforms&) = delete;
    ChannelTransforms& operator= (const ChannelTransforms&) = delete;

    bool usable() const noexcept { return plan != nullptr; }

    // Transforms the first fftSize samples of `samples`; returns the spectrum (usedBins pairs).
    // The plan may run on other arrays of the alignment it was made for, and an out-of-place
    // real transform leaves its input as it was: samples with that alignment are transformed
    // where they lie, any others from a copy.
    const float* transform (int channel, const float* samples) noexcept
    {
        auto* source = const_cast<float*> (samples);

        if (fftwf_alignment_of (source) != fftwf_alignment_of (input[channel]))
        {
            std::copy (samples, samples + fftSize, input[channel]);
            source = input[channel];
        }

        fftwf_execute_dft_r2c (plan, source, output[channel]);
        return reinterpret_cast<const float*> (output[channel]);
    }

private:
    float* input[2] {};
    fftwf_complex* output[2] {};
    fftwf_plan plan = nullptr;
};

//==============================================================================
int AnalysisEngine::defaultHelperThreads() noexcept
{
    // The calling thread takes tasks of every batch too, so one helper per other core fills
    // the machine; one where the system reports no count. Idle helpers sleep and cost nothing.
    const int cores = (int) std::thread::hardware_concurrency();
    return std::max (1, cores - 1);
}

AnalysisEngine::AnalysisEngine (int helperThreads)
    : pool (helperThreads), transforms (std::make_unique<ChannelTransforms>())
{
}

AnalysisEngine::~AnalysisEngine() = default;

void AnalysisEngine::transform (const TransformInput& input, const RowInput& rows_)
{
    sampleRate = input.sampleRate;
    binsUsable = isUsableSampleRate (input.sampleRate);
    rowInput = rows_;
    rowInput.rowCount = std::max (0, rowInput.rowCount);

    rows.setRowCount (rowInput.rowCount);
    const bool haveRows = rowInput.rowCount > 0
                          && prepareGeometry (rows, rowInput.logMinFreq, rowInput.logMaxFreq, rowInput.rowCount);

    const bool live = input.audioFlowing && binsUsable && input.left != nullptr && input.right != nullptr
                      && transforms->usable();

    spectrumLeft = nullptr;
    spectrumRight = nullptr;

    if (! live)
    {
        // Without audio the processor's buffers belong to the audio thread: not a byte of
        // them is read.
        std::fill (leftMagnitudes.begin(), leftMagnitudes.end(), 0.0f);
        std::fill (rightMagnitudes.begin(), rightMagnitudes.end(), 0.0f);

        if (haveRows)
        {
            findChannelPeakBins (rows, true);
            findChannelPeakBins (rows, false);
            finishPeakBins (rows);
        }

        return;
    }

    slopeWeights.prepare (input.sampleRate, input.slope);
    const float* gains = slopeWeights.data();
    const float analysisGain = input.analysisGain;

    // Both channels on this thread: with FFTW a channel takes a few tens of microseconds, less
    // than waking a helper and waiting for it costs on a busy machine, and every hand-over
    // adds processor time of its own.
    for (int channel = 0; channel < 2; ++channel)
    {
        const bool left = channel == 0;
        const float* spectrum = transforms->transform (channel, left ? input.left : input.right);
        (left ? spectrumLeft : spectrumRight) = spectrum;
        weighMagnitudes (spectrum, gains, analysisGain, left ? leftMagnitudes.data() : rightMagnitudes.data(), usedBins);

        if (haveRows)
            findChannelPeakBins (rows, left);
    }

    if (haveRows)
        finishPeakBins (rows);
}

//==============================================================================
bool AnalysisEngine::prepareGeometry (RowPass& pass, float logLow, float logHigh, int rowCount)
{
    const GeometryKey key { rowCount, logLow, logHigh, sampleRate, false };

    if (&pass != &rows)
        return prepareFineGeometry (pass, key);

    if (! (key == rowGeometry))
    {
        rowGeometry = key;
        rowGeometry.valid = computeRowBinRanges (logLow, logHigh, rowCount, sampleRate, pass.ranges.data());
        growTo (rowFrequencies, rowCount);

        for (int row = 0; row < rowCount; ++row)
        {
            const float frequency = frequencyForRow ((float) row, (float) rowCount, logLow, logHigh);
            rowFrequencies[(size_t) row] = std::isfinite (frequency) ? frequency : 0.0f;
        }
    }

    return rowGeometry.valid;
}

bool AnalysisEngine::prepareFineGeometry (RowPass& pass, const GeometryKey& key)
{
    ++fineGeometryUses;
    FineGeometry* slot = &fineGeometries[0];

    for (auto& kept : fineGeometries)
    {
        if (kept.key == key)
        {
            kept.lastUse = fineGeometryUses;

            if (kept.key.valid)
                std::copy_n (kept.ranges.begin(), key.rowCount, pass.ranges.begin());

            return kept.key.valid;
        }

        if (kept.lastUse < slot->lastUse)
            slot = &kept;
    }

    // The least recently used one makes room; its lists only ever grow.
    slot->key = key;
    slot->lastUse = fineGeometryUses;
    growTo (slot->ranges, key.rowCount);
    slot->key.valid = computeRowBinRanges (key.logLow, key.logHigh, key.rowCount, key.sampleRate, slot->ranges.data());

    if (slot->key.valid)
        std::copy_n (slot->ranges.begin(), key.rowCount, pass.ranges.begin());

    return slot->key.valid;
}

void AnalysisEngine::findChannelPeakBins (RowPass& pass, bool leftChannel) const noexcept
{
    const float* magnitudes = leftChannel ? leftMagnitudes.data() : rightMagnitudes.data();
    auto& bins = leftChannel ? pass.leftBins : pass.rightBins;

    for (int row = 0; row < pass.rowCount; ++row)
    {
        // A row of one bin or none has its peak at lo whatever the bin holds; most of the low
        // rows and of the fine window's are such rows.
        const auto range = pass.ranges[(size_t) row];
        bins[(size_t) row] = range.hi - range.lo <= 1 ? range.lo : peakBinInRange (magnitudes, range.lo, range.hi);
    }
}

void AnalysisEngine::finishPeakBins (RowPass& pass) const noexcept
{
    for (int row = 0; row < pass.rowCount; ++row)
        pass.counts[(size_t) row] = pass.ranges[(size_t) row].count();

    // The top and bottom rows always count as rows with bins: they anchor the interpolation.
    pass.counts[0] = 1;
    pass.counts[(size_t) (pass.rowCount - 1)] = 1;
}

void AnalysisEngine::fillSilentPass (RowPass& pass, int rowCount)
{
    std::fill_n (pass.ranges.begin(), rowCount, RowBinRange {});
    std::fill_n (pass.counts.begin(), rowCount, 1);
    std::fill_n (pass.leftBins.begin(), rowCount, 0);
    std::fill_n (pass.rightBins.begin(), rowCount, 0);
    std::fill_n (pass.leftMagnitudes.begin(), rowCount, 0.0f);
    std::fill_n (pass.rightMagnitudes.begin(), rowCount, 0.0f);
    std::fill_n (pass.leftPhases.begin(), rowCount, 0.0f);
    std::fill_n (pass.rightPhases.begin(), rowCount, 0.0f);
    std::fill_n (pass.peakFrequencies.begin(), rowCount, 0.0f);
}

// Rows without bins take a fractional bin between their anchors: the nearest rows above and
// below that own bins. This walks the rows in order because it adjusts anchors on the way
// (an anchor whose peak bin equals the one above it steps down a bin), so that the rows can
// afterwards be resolved in any order and on any thread.
void AnalysisEngine::placeInterpolatedRows (RowPass& pass)
{
    const int rowCount = pass.rowCount;
    int upperAnchor = -1;

    for (int row = 0; row < rowCount;)
    {
        if (pass.counts[(size_t) row] != 0)
        {
            if (row > 0)
                upperAnchor = row;

            ++row;
            continue;
        }

        int lowerAnchor = row;

        while (pass.counts[(size_t) lowerAnchor] == 0) // ends at the bottom row at the latest
            ++lowerAnchor;

        // The top row never serves as an upper anchor; the row below it stands in.
        const int u = upperAnchor > 0 ? upperAnchor : 1;
        const int v = lowerAnchor;

        for (auto* bins : { &pass.leftBins, &pass.rightBins })
        {
            auto& upperBin = (*bins)[(size_t) u];
            auto& lowerBin = (*bins)[(size_t) v];

            if (upperBin == lowerBin && lowerBin > 0)
                --lowerBin;
        }

        const double span = (double) (v - u);

        for (int m = row; m < v; ++m)
        {
            const double w = (double) (m - u) / span;
            pass.leftPositions[(size_t) m] = (double) pass.leftBins[(size_t) u] * (1.0 - w) + (double) pass.leftBins[(size_t) v] * w;
            pass.rightPositions[(size_t) m] = (double) pass.rightBins[(size_t) u] * (1.0 - w) + (double) pass.rightBins[(size_t) v] * w;
        }

        row = v;
    }
}

float AnalysisEngine::phaseAt (const float* spectrum, int bin) const noexcept
{
    if (spectrum == nullptr || bin < 0 || bin >= usedBins)
        return 0.0f;

    return phaseDegrees (spectrum[2 * bin], spectrum[2 * bin + 1]);
}

void AnalysisEngine::resolvePassRows (RowPass& pass, int begin, int end, bool withPhases) const
{
    const float* left = leftMagnitudes.data();
    const float* right = rightMagnitudes.data();
    auto magnitudeAt = [] (const float* magnitudes, int bin) { return bin >= 0 && bin < usedBins ? magnitudes[bin] : 0.0f; };

    auto finishInterpolatedRow = [&pass, withPhases, this] (size_t i, float L, float R)
    {
        L = L > 0.0f ? L : interpolatedFloor;
        R = R > 0.0f ? R : interpolatedFloor;

        pass.leftMagnitudes[i] = L;
        pass.rightMagnitudes[i] = R;

        if (withPhases)
        {
            pass.leftPhases[i] = 0.0f;
            pass.rightPhases[i] = 0.0f;
        }

        pass.peakFrequencies[i] = frequencyOfBin (L > R ? pass.leftPositions[i] : pass.rightPositions[i], sampleRate);
    };

    for (int row = begin; row < end;)
    {
        const auto i = (size_t) row;

        if (pass.counts[i] != 0)
        {
            const int leftBin = pass.leftBins[i], rightBin = pass.rightBins[i];
            const float L = magnitudeAt (left, leftBin);
            const float R = magnitudeAt (right, rightBin);
            const int louderBin = L > R ? leftBin : rightBin;

            pass.leftMagnitudes[i] = L;
            pass.rightMagnitudes[i] = R;

            // Both phases come from the louder channel's bin, so that the pair describes one
            // component of the signal. The stereo placement reads phases only below its high
            // band, so rows above it are spared the arc tangents.
            if (withPhases && rowFrequencies[i] < phaseBandTop)
            {
                pass.leftPhases[i] = phaseAt (spectrumLeft, louderBin);
                pass.rightPhases[i] = phaseAt (spectrumRight, louderBin);
            }
            else if (withPhases)
            {
                pass.leftPhases[i] = 0.0f;
                pass.rightPhases[i] = 0.0f;
            }

            pass.peakFrequencies[i] = frequencyOfBin (louderBin, sampleRate);
            ++row;
            continue;
        }

        // Rows without bins come in runs between their anchors (most of the fine window's rows
        // are such runs): four of them go through the kernel at once.
        if (row + 4 <= end && pass.counts[i + 1] == 0 && pass.counts[i + 2] == 0 && pass.counts[i + 3] == 0)
        {
            float L[4], R[4];
            lanczosAt4 (pass.leftPositions.data() + i, left, L);
            lanczosAt4 (pass.rightPositions.data() + i, right, R);

            for (size_t j = 0; j < 4; ++j)
                finishInterpolatedRow (i + j, L[j], R[j]);

            row += 4;
            continue;
        }

        finishInterpolatedRow (i, lanczosAt (pass.leftPositions[i], left), lanczosAt (pass.rightPositions[i], right));
        ++row;
    }
}

void AnalysisEngine::resolveRows()
{
    const int rowCount = rows.rowCount;
    growTo (rowFrequencies, rowCount);
    growTo (spanStarts, rowCount);
    growTo (spanEnds, rowCount);
    growTo (rowValidFlags, rowCount);
    growTo (nextValidRow, rowCount);

    if (rowCount == 0)
        return;

    if (! rowGeometry.valid)
    {
        // No usable range or rate: a silent display rather than bins from nowhere.
        fillSilentPass (rows, rowCount);
    }
    else
    {
        placeInterpolatedRows (rows);
        resolvePassRows (rows, 0, rows.rowCount, true);
    }

    buildSpans (rowInput.spanWidth);
}

void AnalysisEngine::buildSpans (int spanWidth)
{
    const int rowCount = rows.rowCount;

    for (int row = 0; row < rowCount; ++row)
    {
        const auto i = (size_t) row;
        rowValidFlags[i] = rows.counts[i] != 0 ? 1 : 0;

        if (rowValidFlags[i] != 0)
        {
            const auto span = pitch::stereoFieldSpan (rows.leftMagnitudes[i], rows.rightMagnitudes[i], rows.leftPhases[i],
                                                      rows.rightPhases[i], spanWidth, rowFrequencies[i]);
            spanStarts[i] = span.left;
            spanEnds[i] = span.right;
        }
    }

    int next = -1;

    for (int row = rowCount - 1; row >= 0; --row)
    {
        nextValidRow[(size_t) row] = next;

        if (rowValidFlags[(size_t) row] != 0)
            next = row;
    }

    int previous = -1;

    for (int row = 0; row < rowCount; ++row)
    {
        const auto i = (size_t) row;

        if (rowValidFlags[i] != 0)
        {
            previous = row;
            continue;
        }

        const int n = nextValidRow[i] >= 0 ? nextValidRow[i] : row;
        const int p = previous >= 0 ? previous : row;

        if (n == p)
        {
            spanStarts[i] = spanEnds[i] = 0.0f;
            continue;
        }

        const float w = (float) (row - p) / (float) (n - p);
        spanStarts[i] = spanStarts[(size_t) n] * w + spanStarts[(size_t) p] * (1.0f - w);
        spanEnds[i] = spanEnds[(size_t) n] * w + spanEnds[(size_t) p] * (1.0f - w);
    }
}

//==============================================================================
AnalysisEngine::ReadoutChoice AnalysisEngine::chooseReadoutRow (const TrackingBand& band, int cursorY, int halfHeight,
                                                                int rowsPerPixel)
{
    ReadoutChoice choice;

    // Analysis rows, like every row the readouts name; an empty band leaves the cursor's own
    // row, outside the display, so that nothing is read out.
    choice.row = clampToInt ((long long) cursorY * std::max (1, rowsPerPixel));

    const int rowCount = rows.rowCount;
    const int first = std::max (0, band.firstRow);
    const int last = std::min (rowCount - 1, band.lastRow);

    if (first > last)
        return choice;

    float best = -(float) (halfHeight + 1);
    auto sumOf = [this] (int row) { return rows.leftMagnitudes[(size_t) row] + rows.rightMagnitudes[(size_t) row]; };

    for (int row = first; row <= last; ++row)
    {
        auto& L = rows.leftMagnitudes[(size_t) row];
        auto& R = rows.rightMagnitudes[(size_t) row];

        if (L <= 0.0f)
            L = levelFloor;
        if (R <= 0.0f)
            R = levelFloor;

        if (L + R > best)
        {
            choice.row = row;
            best = L + R;
        }
    }

    const int r = choice.row;
    choice.isPeak = first < r && r < last && sumOf (r) > sumOf (r - 1) && sumOf (r) > sumOf (r + 1);
    return choice;
}

bool AnalysisEngine::refineReadoutFrequency (int readoutRow)
{
    const int rowCount = rows.rowCount;

    if (readoutRow < 0 || readoutRow >= rowCount || ! binsUsable || ! rowGeometry.valid)
        return false;

    // The window follows the readout row's own peak, which comes from its louder channel: a
    // tone on one side only still finds its window.
    const float centre = rows.peakFrequencies[(size_t) readoutRow];

    if (! (centre > 0.0f) || ! std::isfinite (centre))
        return false;

    fineLow = std::max (20.0f, centre - 15.0f);
    fineHigh = std::min (20480.0f, centre + 15.0f);

    if (! (fineLow < fineHigh))
        return false;

    fine.setRowCount (rowCount);

    if (! prepareGeometry (fine, std::log10 (fineLow), std::log10 (fineHigh), rowCount))
        return false;

    findChannelPeakBins (fine, true);
    findChannelPeakBins (fine, false);
    finishPeakBins (fine);

    placeInterpolatedRows (fine);
    resolvePassRows (fine, 0, fine.rowCount, false);

    int peakRow = 0;
    float best = 0.0f;

    for (int row = 0; row < rowCount; ++row)
    {
        const float sum = fine.rightMagnitudes[(size_t) row] + fine.leftMagnitudes[(size_t) row];

        if (sum > best)
        {
            best = sum;
            peakRow = row;
        }
    }

    const float refined = fine.peakFrequencies[(size_t) peakRow];

    // The refined estimate must still describe this row: it may sit up to a bin beyond the
    // row's edges (rows can be narrower than a bin), but no further.
    const auto binWidth = (float) (sampleRate / (double) fftSize);
    const float rowTop = rowFrequencies[(size_t) readoutRow];
    const float rowBottom = frequencyForRow ((float) (readoutRow + 1), (float) rowCount, rowGeometry.logLow, rowGeometry.logHigh);

    if (! std::isfinite (refined) || refined < rowBottom - binWidth || refined > rowTop + binWidth)
        return false;

    rows.peakFrequencies[(size_t) readoutRow] = refined;
    return true;
}
} // namespace analysis
