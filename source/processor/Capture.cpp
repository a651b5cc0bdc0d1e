#include "PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
// A comparison, not std::isfinite, so that the loop vectorises; NaN fails it as well.
bool allFinite (const float* samples, int count) noexcept
{
    constexpr float largest = std::numeric_limits<float>::max();
    bool finite = true;

    for (int i = 0; i < count; ++i)
        finite &= std::abs (samples[i]) <= largest;

    return finite;
}
} // namespace

std::vector<float> MORVANEAudioProcessor::makeAnalysisWindow()
{
    std::vector<float> window ((size_t) fftSize);
    constexpr float last = (float) (fftSize - 1);

    for (int n = 0; n < fftSize; ++n)
    {
        const float t1 = ((float) n * 6.2831855f) / last;
        const float t2 = ((float) n * 12.566371f) / last;
        const float t3 = ((float) n * 18.849556f) / last;
        window[(size_t) n] = 0.355768f - 0.487396f * std::cos (t1) + 0.144232f * std::cos (t2) - 0.012604f * std::cos (t3);
    }

    return window;
}

// Feeds the block to the capture: through the crossfeed while headphone mode is off, as it
// arrives otherwise. The running peaks follow the analysed signal and are stored once, at the
// end, so the editor never sees the reset that starts a block.
void MORVANEAudioProcessor::captureBlock (const juce::AudioBuffer<float>& buffer)
{
    const int numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();

    if (numInputs < 1 || numSamples <= 0)
        return;

    const float* inputLeft = buffer.getReadPointer (0);
    const float* inputRight = buffer.getReadPointer (numInputs > 1 ? 1 : 0);

    const bool crossfeed = ! headphoneMode.load (std::memory_order_relaxed)
                           && numInputs >= 2 && crossfeedChunkSize > 0;

    float peakLeft = 0.0f, peakRight = 0.0f;

    const auto push = [&] (const float* analysedLeft, const float* analysedRight, int start, int length)
    {
        const float* rawLeft = inputLeft + start;
        const float* rawRight = inputRight + start;

        for (int i = 0; i < length; ++i)
        {
            peakLeft = std::max (peakLeft, std::abs (analysedLeft[i]));
            peakRight = std::max (peakRight, std::abs (analysedRight[i]));
            pushSample (analysedLeft[i], analysedRight[i], rawLeft[i], rawRight[i]);
        }
    };

    if (! crossfeed)
    {
        crossfeedRunning = false;
        push (inputLeft, inputRight, 0, numSamples);
    }
    else
    {
        // What the chunks held from an earlier stretch of crossfeed is not this signal: after a
        // switch the first chunk's worth of analysed samples is silence.
        if (! crossfeedRunning)
        {
            crossfeedInput.clear();
            crossfeedDirectOutput.clear();
            crossfeedChunkPosition = 0;
            crossfeedRunning = true;
        }

        for (int start = 0; start < numSamples;)
        {
            const int position = crossfeedChunkPosition;
            const int length = juce::jmin (crossfeedChunkSize - position, numSamples - start);

            crossfeedInput.copyFrom (0, position, inputLeft + start, length);
            crossfeedInput.copyFrom (1, position, inputRight + start, length);

            // Each sample is analysed as its place in the chunk crossfed before.
            push (crossfeedDirectOutput.getReadPointer (0, position), crossfeedDirectOutput.getReadPointer (1, position),
                  start, length);

            start += length;
            crossfeedChunkPosition = position + length;

            if (crossfeedChunkPosition == crossfeedChunkSize)
            {
                crossfeedChunkPosition = 0;

                // The convolution engines keep what they are fed: one NaN or infinity from
                // upstream would stay in them and silence the analysis for good. A chunk
                // holding one is analysed as silence and never reaches them; the audio itself
                // is not touched.
                if (allFinite (crossfeedInput.getReadPointer (0), crossfeedChunkSize)
                    && allFinite (crossfeedInput.getReadPointer (1), crossfeedChunkSize))
                    crossfeedChunk();
                else
                    crossfeedDirectOutput.clear();
            }
        }
    }

    runningPeakLeft = peakLeft;
    runningPeakRight = peakRight;
    runningPeakLeftDb.store (20.0f * std::log10 (peakLeft), std::memory_order_relaxed);
    runningPeakRightDb.store (20.0f * std::log10 (peakRight), std::memory_order_relaxed);
}

void MORVANEAudioProcessor::pushSample (float spectrumL, float spectrumR, float scopeL, float scopeR)
{
    if (captureCount == fftSize)
    {
        // The arrays belong to the editor while the flag is set; a window it has no room
        // for is simply skipped.
        if (! snapshotReady.load (std::memory_order_acquire))
        {
            takeSnapshot();
            snapshotReady.store (true, std::memory_order_release);
        }

        captureCount = fftSize - hopSize;
    }

    if (monoActive.load (std::memory_order_relaxed))
    {
        spectrumL = spectrumR = (spectrumL + spectrumR) * 0.5f;
        scopeL = scopeR = (scopeL + scopeR) * 0.5f;
    }

    const int position = captureWritePosition;
    captureBuffers[spectrumLeft][position] = spectrumL;
    captureBuffers[spectrumRight][position] = spectrumR;
    captureBuffers[scopeLeft][position] = scopeL;
    captureBuffers[scopeRight][position] = scopeR;

    captureWritePosition = (position + 1) & (fftSize - 1);
    ++captureCount;
}

// Unrolls the rings, oldest sample first, into the snapshot arrays: the same windows that
// sliding the buffers by a hop at a time would hold, without moving 4 x 16338 floats per hop.
void MORVANEAudioProcessor::takeSnapshot()
{
    using FVO = juce::FloatVectorOperations;

    const int oldest = captureWritePosition;
    const int headLength = fftSize - oldest;   // from the oldest sample to the end of the ring
    const float* window = analysisWindow.data();

    const auto unroll = [&] (const float* ring, float* destination)
    {
        FVO::copy (destination, ring + oldest, headLength);
        FVO::copy (destination + headLength, ring, oldest);
    };

    const auto unrollWindowed = [&] (const float* ring, float* destination)
    {
        FVO::multiply (destination, ring + oldest, window, headLength);
        FVO::multiply (destination + headLength, ring, window + headLength, oldest);
        FVO::clear (destination + fftSize, fftSize);   // the editor's transform used this half
    };

    unrollWindowed (captureBuffers[spectrumLeft], fftDataLeft);
    unrollWindowed (captureBuffers[spectrumRight], fftDataRight);

    unroll (captureBuffers[scopeLeft], scopeSnapshotLeft);
    unroll (captureBuffers[scopeRight], scopeSnapshotRight);

    FVO::add (scopeSnapshotMid, scopeSnapshotLeft, scopeSnapshotRight, fftSize);
    FVO::multiply (scopeSnapshotMid, 0.5f, fftSize);
    FVO::subtract (scopeSnapshotSide, scopeSnapshotLeft, scopeSnapshotRight, fftSize);
    FVO::multiply (scopeSnapshotSide, 0.5f, fftSize);
}
