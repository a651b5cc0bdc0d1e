#include "PluginProcessor.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
// The longer of the two responses; the shorter one is loaded whole under the same limit.
constexpr size_t impulseResponseLengthLimit = 1423;
} // namespace

void loadCrossfeedResponses (juce::dsp::Convolution& direct, juce::dsp::Convolution& crossfeed)
{
    // Used as stored: no trimming and no normalisation, so their gains stand.
    using Conv = juce::dsp::Convolution;
    direct.loadImpulseResponse (BinaryData::Zero_Latency_Direct_LR_Trimmed_FRC_wav,
                                (size_t) BinaryData::Zero_Latency_Direct_LR_Trimmed_FRC_wavSize,
                                Conv::Stereo::no, Conv::Trim::no, impulseResponseLengthLimit, Conv::Normalise::no);
    crossfeed.loadImpulseResponse (BinaryData::Zero_Latency_XF_LR_Trimmed_FRC_wav,
                                   (size_t) BinaryData::Zero_Latency_XF_LR_Trimmed_FRC_wavSize,
                                   Conv::Stereo::no, Conv::Trim::no, impulseResponseLengthLimit, Conv::Normalise::no);
}

// Resets, prepares and reloads both engines and sizes the work space. The framework brings
// the loaded responses into use from its own loader thread; until then each engine passes
// its input through unchanged.
void MORVANEAudioProcessor::prepareCrossfeed (double sampleRate)
{
    directConvolution.reset();
    crossfeedConvolution.reset();

    // Without a usable rate the framework could not resample the responses; the analysis
    // then takes the raw input until a proper prepareToPlay.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
    {
        crossfeedChunkSize = 0;
        return;
    }

    // The framework's convolution transforms a whole block of the size it was prepared for on
    // every call, however few samples the call brings. Fed only whole chunks of one fixed
    // length, the engines cost the same per second whatever the host announces or sends (from
    // single samples up), and hold the same memory. Against engines matched to the host's
    // blocks: blocks of 64 cost the same, blocks of 512 about 1.8 times as much; a chunk of 256
    // would cost 1.2 times at 512 but 2.2 times at 64. The framework's own fixed-latency mode
    // costs as much or a little more at small blocks.
    const int chunkSize = crossfeedLagSamples;

    // The engines only ever see the two analysed channels.
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) chunkSize, 2 };
    directConvolution.prepare (spec);
    crossfeedConvolution.prepare (spec);

    loadCrossfeedResponses (directConvolution, crossfeedConvolution);

    crossfeedInput.setSize (2, chunkSize);
    crossfeedDirectOutput.setSize (2, chunkSize);
    crossfeedOppositeOutput.setSize (2, chunkSize);
    crossfeedChunkSize = chunkSize;
    crossfeedRunning = false;
}

// Crossfeeds the gathered chunk in `crossfeedInput` into `crossfeedDirectOutput`:
// left = direct * left + crossfeed * right, right = direct * right + crossfeed * left.
// The opposite-channel view swaps channel pointers, not samples.
void MORVANEAudioProcessor::crossfeedChunk()
{
    // An engine that has nothing to run leaves its output as it was: start from silence.
    crossfeedDirectOutput.clear();
    crossfeedOppositeOutput.clear();

    const float* left = crossfeedInput.getReadPointer (0);
    const float* right = crossfeedInput.getReadPointer (1);
    const float* oppositeChannels[2] = { right, left };

    const auto length = (size_t) crossfeedChunkSize;
    const juce::dsp::AudioBlock<const float> ownInput (crossfeedInput.getArrayOfReadPointers(), 2, length);
    const juce::dsp::AudioBlock<const float> oppositeInput (oppositeChannels, 2, length);

    juce::dsp::AudioBlock<float> directOut (crossfeedDirectOutput), oppositeOut (crossfeedOppositeOutput);

    crossfeedConvolution.process (juce::dsp::ProcessContextNonReplacing<float> (oppositeInput, oppositeOut));
    directConvolution.process (juce::dsp::ProcessContextNonReplacing<float> (ownInput, directOut));

    directOut += oppositeOut;
}
