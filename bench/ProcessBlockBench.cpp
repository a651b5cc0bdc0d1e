#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"

#include <cstring>

// processBlock against the cheapest thing a pass-through plug-in could do with the same
// buffers: copying the block. Both report time per stereo frame; the ratio of the two is the
// figure to compare across machines.
namespace
{
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> noiseBlock (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    return buffer;
}

void setFrameCounters (benchmark::State& state, int blockSize)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CopyBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    auto source = noiseBlock (blockSize);
    juce::AudioBuffer<float> destination (2, blockSize);

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy (destination.getWritePointer (ch), source.getReadPointer (ch), sizeof (float) * (size_t) blockSize);

        benchmark::DoNotOptimize (destination.getWritePointer (0));
        benchmark::ClobberMemory();
    }

    setFrameCounters (state, blockSize);
}

void BM_ProcessBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    auto source = noiseBlock (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    constexpr int samplesPerEditorTick = (int) (sampleRate / 125.0);
    int samplesSinceTaken = 0;

    for (auto _ : state)
    {
        // The same copy as the baseline, so the difference is processBlock alone.
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy (buffer.getWritePointer (ch), source.getReadPointer (ch), sizeof (float) * (size_t) blockSize);

        processor.processBlock (buffer, midi);

        // The editor takes a snapshot up 125 times a second of audio, as its timer would;
        // between those the capture skips the snapshot work.
        samplesSinceTaken += blockSize;

        if (samplesSinceTaken >= samplesPerEditorTick)
        {
            samplesSinceTaken = 0;
            processor.snapshotReady.store (false, std::memory_order_release);
        }
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
    }

    setFrameCounters (state, blockSize);
}
} // namespace

BENCHMARK (BM_CopyBlock)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (BM_ProcessBlock)->Arg (64)->Arg (512)->Arg (4096);
