#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "PitchHelpers.h"

#include <array>
#include <atomic>
#include <deque>
#include <string>
#include <vector>

// The processor the host creates for every instance. It measures each block for the meters,
// captures windows for the editor's analysis and delays the audio by the latency it reports;
// it changes the audio in no other way. The editor reaches its members directly: there are
// no accessors and no locks between the two sides, only the atomics below and the
// snapshot hand-off through `snapshotReady`.
class MORVANEAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int fftOrder = 14;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int maxLatencySamples = 16384;

    // While crossfed, the analysed signal lags the raw input by this many samples, whatever
    // blocks the host sends: the engines only ever run on whole chunks of this length.
    static constexpr int crossfeedLagSamples = 64;

    enum CaptureBuffer { spectrumLeft = 0, spectrumRight, scopeLeft, scopeRight, numCaptureBuffers };

    MORVANEAudioProcessor();
    ~MORVANEAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // One sample of the analysed signal and of the raw input into the capture (audio thread).
    void pushSample (float spectrumL, float spectrumR, float scopeL, float scopeR);

    // The 4-term Nuttall window that every snapshot of the analysed signal is multiplied by.
    static std::vector<float> makeAnalysisWindow();

    // Preset files (message thread); every outcome goes to the framework's logger.
    void savePreset (const juce::File& file);
    void loadPreset (const juce::File& file);

    // Pitch and stereo-position helpers for the editor. The non-static ones use
    // `masterTuningHz` or the note histories and belong to the message thread.
    using TextAndValue = pitch::TextAndValue;
    using NoteInfo = pitch::NoteInfo;
    using FieldSpan = pitch::FieldSpan;

    static std::string mostFrequentString (const std::deque<std::string>& history) { return pitch::mostFrequentString (history); }
    std::string mostFrequentNoteName() const { return pitch::mostFrequentString (noteNameHistory); }
    TextAndValue octavePositionOfFrequency (float frequency) const { return pitch::octavePositionOfFrequency (frequency, masterTuningHz); }
    TextAndValue octaveAndFractionOfFrequency (float frequency) const { return pitch::octaveAndFractionOfFrequency (frequency, masterTuningHz); }
    NoteInfo noteInfoForFrequency (float frequency) const { return pitch::noteInfoForFrequency (frequency, masterTuningHz); }

    static FieldSpan stereoFieldSpan (float magnitudeLeft, float magnitudeRight, float phaseLeft, float phaseRight,
                                      int width, float frequency)
    {
        return pitch::stereoFieldSpan (magnitudeLeft, magnitudeRight, phaseLeft, phaseRight, width, frequency);
    }

    static float sinc (float x) { return pitch::sinc (x); }
    static float slopeWeightGain (float frequency, float slope) { return pitch::slopeWeightGain (frequency, slope); }

    //==============================================================================
    // Analysis capture (audio thread) and the snapshot hand-off to the editor.
    float runningPeakLeft = 0.0f, runningPeakRight = 0.0f;
    std::atomic<float> runningPeakLeftDb { 0.0f }, runningPeakRightDb { 0.0f };
    const int hopSize = 46;
    int captureCount = 0;
    // Owned by the audio thread while clear, by the editor while set (release/acquire).
    std::atomic<bool> snapshotReady { false };
    float captureBuffers[numCaptureBuffers][fftSize] {};
    std::vector<float> analysisWindow;
    juce::dsp::FFT forwardFFT { fftOrder };
    float fftDataLeft[2 * fftSize] {};
    float fftDataRight[2 * fftSize] {};
    float scopeSnapshotLeft[fftSize] {};
    float scopeSnapshotRight[fftSize] {};
    float scopeSnapshotMid[fftSize] {};
    float scopeSnapshotSide[fftSize] {};

    //==============================================================================
    // Switches mirrored from parameters by the editor, and the editor's note histories.
    std::atomic<bool> monoActive { false };
    int masterTuningHz = 440;                                  // message thread only
    std::deque<std::string> noteNameHistory;                   // message thread only
    std::array<std::deque<std::string>, 10> bandNoteNameHistories; // message thread only

    std::atomic<double> currentSampleRate { 0.0 };
    //==============================================================================
    // Headphone crossfeed: while `headphoneMode` is off, the analysed signal (never the audio
    // output or the oscilloscope) is direct * own channel + crossfeed * other channel.
    std::atomic<bool> headphoneMode { true };
    juce::dsp::Convolution directConvolution;
    juce::dsp::Convolution crossfeedConvolution;

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;

    // Raised by every state restore, rejected ones included; the editor re-reads and clears it.
    std::atomic<bool> stateRestored { false };

    // Audio-flowing detection: the audio thread counts blocks, the editor's timer watches.
    std::atomic<int> blockCounter { 0 };
    std::atomic<bool> audioFlowing { false };
    int lastSeenBlockCount = 0, idleTicks = 0;                 // the editor's timer only
    std::atomic<int> idleTickLimit { 3 };

    //==============================================================================
    // Latency. Only the audio side (prepareToPlay and the blocks, bypassed or not, which the
    // host never runs at the same time) calls setLatencySamples: the editor asks through
    // `requestedLatency` and the "latencySamples" parameter, and the next block reports the
    // change to the host.
    juce::AudioBuffer<float> latencyBuffer;
    int latencyWritePosition = 0;
    std::atomic<int> requestedLatency { maxLatencySamples };
    std::atomic<int> appliedLatency { maxLatencySamples + 1 };

    //==============================================================================
    // Meters: linear amplitudes; the editor reads them and sets the RMS and holds back to 0.
    std::atomic<float> rmsLeft { 0.0f }, rmsRight { 0.0f };
    std::atomic<float> peakHoldLeft { 0.0f }, peakHoldRight { 0.0f }, peakHoldSide { 0.0f };
    std::atomic<float> blockPeakLeft { 0.0f }, blockPeakRight { 0.0f }, blockPeakSide { 0.0f };

    juce::File presetsFolder;

private:
    void captureBlock (const juce::AudioBuffer<float>& buffer);
    void takeSnapshot();
    void prepareCrossfeed (double sampleRate);
    void crossfeedChunk();
    void createPresetsFolder();

    void measureBlock (const juce::AudioBuffer<float>& buffer);
    void applyLatency (juce::AudioBuffer<float>& buffer);
    void resizeLatencyRing (int length);
    int latencyParameterValue() const;

    bool firstBlockPending = true;

    // The capture buffers are rings: this is where the next sample goes, and also where the
    // oldest one held sits once a window is full.
    int captureWritePosition = 0;

    // Crossfeed work space, sized by prepareToPlay. The input gathers into whole chunks, and
    // each sample leaves with its place's sample of the chunk crossfed before: a lag of one chunk.
    juce::AudioBuffer<float> crossfeedInput, crossfeedDirectOutput, crossfeedOppositeOutput;
    int crossfeedChunkSize = 0;
    int crossfeedChunkPosition = 0;
    bool crossfeedRunning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MORVANEAudioProcessor)
};

// Loads the embedded direct and crossfeed impulse responses into two convolution engines.
void loadCrossfeedResponses (juce::dsp::Convolution& direct, juce::dsp::Convolution& crossfeed);
