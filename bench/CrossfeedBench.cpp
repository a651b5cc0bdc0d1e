#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"

#include <chrono>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

// processBlock at 48 kHz with 512-sample blocks while snapshots are being taken, with the
// headphone crossfeed off and on, beside the two convolutions alone on the same buffers: the
// ratios to BM_CrossfeedConvolutionsAlone are the figures to compare. The capture itself is
// measured as the processor keeps it (rings unrolled per snapshot) and as sliding buffers.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int windowSize = MORVANEAudioProcessor::fftSize;
constexpr int hop = 46;

juce::AudioBuffer<float> noiseBlock (int numSamples = blockSize)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (11);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    return buffer;
}

void setFrameCounters (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Runs `processSilence` until both engines hold their responses and the framework's 50 ms
// change-over to them has run out, so that what is measured is the steady state.
template <typename ProcessSilence>
void waitForResponses (juce::dsp::Convolution& a, juce::dsp::Convolution& b, ProcessSilence&& processSilence)
{
    for (int attempt = 0; attempt < 5000 && (a.getCurrentIRSize() <= 1 || b.getCurrentIRSize() <= 1); ++attempt)
    {
        processSilence();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    for (int done = 0; done < (int) (sampleRate * 0.06) + blockSize; done += blockSize)
        processSilence();
}

void BM_CrossfeedConvolutionsAlone (benchmark::State& state)
{
    juce::dsp::Convolution direct, crossfeed;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };
    direct.prepare (spec);
    crossfeed.prepare (spec);

    loadCrossfeedResponses (direct, crossfeed);

    auto input = noiseBlock();
    juce::AudioBuffer<float> directOut (2, blockSize), crossOut (2, blockSize);

    const float* own[2] = { input.getReadPointer (0), input.getReadPointer (1) };
    const float* opposite[2] = { input.getReadPointer (1), input.getReadPointer (0) };
    const juce::dsp::AudioBlock<const float> ownBlock (own, 2, (size_t) blockSize);
    const juce::dsp::AudioBlock<const float> oppositeBlock (opposite, 2, (size_t) blockSize);
    juce::dsp::AudioBlock<float> directBlock (directOut), crossBlock (crossOut);

    const auto run = [&]
    {
        crossfeed.process (juce::dsp::ProcessContextNonReplacing<float> (oppositeBlock, crossBlock));
        direct.process (juce::dsp::ProcessContextNonReplacing<float> (ownBlock, directBlock));
        directBlock += crossBlock;
    };

    waitForResponses (direct, crossfeed, run);

    for (auto _ : state)
    {
        run();
        benchmark::DoNotOptimize (directOut.getWritePointer (0));
    }

    setFrameCounters (state);
}

void BM_ProcessBlockWithSnapshots (benchmark::State& state)
{
    const bool crossfeedOn = state.range (0) != 0;
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.headphoneMode.store (! crossfeedOn);

    const auto source = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    const auto run = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy (buffer.getWritePointer (ch), source.getReadPointer (ch), sizeof (float) * (size_t) blockSize);

        processor.processBlock (buffer, midi);

        // The editor takes every snapshot up (at 125 per second it sees each block's).
        if (processor.snapshotReady.load (std::memory_order_acquire))
            processor.snapshotReady.store (false, std::memory_order_release);
    };

    if (crossfeedOn)
        waitForResponses (processor.directConvolution, processor.crossfeedConvolution, run);

    for (int i = 0; i < 2 * windowSize / blockSize; ++i)
        run();   // past the first window

    for (auto _ : state)
    {
        run();
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
    }

    state.SetLabel (crossfeedOn ? "crossfeed on" : "crossfeed off");
    setFrameCounters (state);
}

// processBlock prepared as a host announces (range 0) and called with blocks of range 1
// samples, beside the same at 512 / 512, each with the crossfeed off and on; the editor takes a
// snapshot every 8 ms of audio, as its timer does. The four processors take turns within every
// iteration, so that the machine's moods fall on all of them alike. "share" is the crossfeed's
// share of one core (on minus off, per second of audio), "baseline" the same at 512 / 512, and
// "vs512" their ratio: what the host's blocks cost the crossfeed over what matched blocks do.
class TimedProcessor
{
public:
    TimedProcessor (int announced, int block, bool crossfeedOn)
        : blockSize (block), source (noiseBlock (block)), buffer (2, block)
    {
        processor.prepareToPlay (sampleRate, announced);
        processor.headphoneMode.store (! crossfeedOn);

        if (crossfeedOn)
            waitForResponses (processor.directConvolution, processor.crossfeedConvolution, [this] { run (blockSize); });

        run (2 * windowSize);   // past the first window
    }

    // Runs `samples` of audio in the host's blocks and returns the seconds it took.
    double run (int samples)
    {
        const auto start = std::chrono::steady_clock::now();

        for (int done = 0; done < samples; done += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                std::memcpy (buffer.getWritePointer (ch), source.getReadPointer (ch), sizeof (float) * (size_t) blockSize);

            processor.processBlock (buffer, midi);

            if ((sinceTick += blockSize) >= samplesPerTick)
            {
                sinceTick -= samplesPerTick;
                processor.snapshotReady.store (false, std::memory_order_release);
            }
        }

        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

private:
    static constexpr int samplesPerTick = (int) (sampleRate * 0.008);

    std::unique_ptr<MORVANEAudioProcessor> owned = std::make_unique<MORVANEAudioProcessor>();
    MORVANEAudioProcessor& processor = *owned;
    int blockSize, sinceTick = 0;
    juce::AudioBuffer<float> source, buffer;
    juce::MidiBuffer midi;
};

void BM_CrossfeedByHostBlocks (benchmark::State& state)
{
    const auto announced = (int) state.range (0);
    const auto block = (int) state.range (1);

    TimedProcessor off (announced, block, false), on (announced, block, true);
    TimedProcessor baselineOff (512, 512, false), baselineOn (512, 512, true);

    // A whole number of both block sizes, near 4096 samples.
    const int lcm = std::lcm (block, 512);
    const int samplesPerIteration = lcm * std::max (1, 4096 / lcm);
    double secondsOff = 0.0, secondsOn = 0.0, baselineSecondsOff = 0.0, baselineSecondsOn = 0.0;

    for (auto _ : state)
    {
        secondsOff += off.run (samplesPerIteration);
        secondsOn += on.run (samplesPerIteration);
        baselineSecondsOff += baselineOff.run (samplesPerIteration);
        baselineSecondsOn += baselineOn.run (samplesPerIteration);
    }

    const double audioSeconds = (double) state.iterations() * samplesPerIteration / sampleRate;
    const double share = (secondsOn - secondsOff) / audioSeconds;
    const double baseline = (baselineSecondsOn - baselineSecondsOff) / audioSeconds;

    state.SetItemsProcessed (state.iterations() * samplesPerIteration);
    state.counters["share"] = share;
    state.counters["baseline"] = baseline;
    state.counters["vs512"] = share / baseline;
}

// The capture alone, as the processor keeps it.
void BM_CaptureRing (benchmark::State& state)
{
    auto processor = std::make_unique<MORVANEAudioProcessor>();
    const auto source = noiseBlock();
    const float* l = source.getReadPointer (0);
    const float* r = source.getReadPointer (1);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            processor->pushSample (l[i], r[i], l[i], r[i]);

        processor->snapshotReady.store (false, std::memory_order_release);
    }

    setFrameCounters (state);
}

// The same capture with buffers that slide by a hop at a time, for comparison.
struct SlidingCapture
{
    std::vector<float> buffers[4], window = MORVANEAudioProcessor::makeAnalysisWindow();
    std::vector<float> fftLeft, fftRight, scope[4];
    int count = 0;
    bool ready = false;

    SlidingCapture()
    {
        for (auto& b : buffers)
            b.assign ((size_t) windowSize, 0.0f);

        fftLeft.assign (2 * (size_t) windowSize, 0.0f);
        fftRight = fftLeft;

        for (auto& s : scope)
            s.assign ((size_t) windowSize, 0.0f);
    }

    void push (float sl, float sr, float cl, float cr)
    {
        using FVO = juce::FloatVectorOperations;

        if (count == windowSize)
        {
            if (! ready)
            {
                FVO::multiply (fftLeft.data(), buffers[0].data(), window.data(), windowSize);
                FVO::clear (fftLeft.data() + windowSize, windowSize);
                FVO::multiply (fftRight.data(), buffers[1].data(), window.data(), windowSize);
                FVO::clear (fftRight.data() + windowSize, windowSize);
                FVO::copy (scope[0].data(), buffers[2].data(), windowSize);
                FVO::copy (scope[1].data(), buffers[3].data(), windowSize);
                FVO::add (scope[2].data(), buffers[2].data(), buffers[3].data(), windowSize);
                FVO::multiply (scope[2].data(), 0.5f, windowSize);
                FVO::subtract (scope[3].data(), buffers[2].data(), buffers[3].data(), windowSize);
                FVO::multiply (scope[3].data(), 0.5f, windowSize);
                ready = true;
            }

            for (auto& b : buffers)
                std::memmove (b.data(), b.data() + hop, sizeof (float) * (size_t) (windowSize - hop));

            count = windowSize - hop;
        }

        buffers[0][(size_t) count] = sl;
        buffers[1][(size_t) count] = sr;
        buffers[2][(size_t) count] = cl;
        buffers[3][(size_t) count] = cr;
        ++count;
    }
};

void BM_CaptureSliding (benchmark::State& state)
{
    auto capture = std::make_unique<SlidingCapture>();
    const auto source = noiseBlock();
    const float* l = source.getReadPointer (0);
    const float* r = source.getReadPointer (1);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            capture->push (l[i], r[i], l[i], r[i]);

        capture->ready = false;
        benchmark::DoNotOptimize (capture->fftLeft.data());
    }

    setFrameCounters (state);
}
} // namespace

BENCHMARK (BM_CrossfeedConvolutionsAlone);
BENCHMARK (BM_ProcessBlockWithSnapshots)->Arg (0)->Arg (1);
BENCHMARK (BM_CrossfeedByHostBlocks)
    ->ArgNames ({ "announced", "block" })
    ->ArgsProduct ({ { 16, 512, 65536 }, { 1, 8, 16, 37, 512 } })
    ->Args ({ 64, 64 })
    ->Args ({ 4096, 64 })
    ->Args ({ 65536, 4096 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CaptureRing);
BENCHMARK (BM_CaptureSliding);
