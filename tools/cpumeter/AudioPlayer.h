#pragma once

#include "MeterCommon.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Plays the music-like signal through a processor in real time from its own thread, one
// block per block duration, as a host's audio thread does. `Process` is called as
// process (left, right, numSamples) and processes the block in place.
namespace cpumeter
{
template <typename Process>
class AudioPlayer
{
public:
    AudioPlayer (const Options& options, Process processToUse)
        : process (std::move (processToUse)), signal (options.sampleRate), blockSize (options.blockSize),
          blockDuration (std::chrono::duration<double> (options.blockSize / options.sampleRate)),
          thread ([this] { run(); })
    {
    }

    ~AudioPlayer()
    {
        running = false;
        thread.join();
    }

    long long blocksPlayed() const { return blocks.load(); }

private:
    void run()
    {
        markAudioThread();
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        auto next = std::chrono::steady_clock::now();

        while (running)
        {
            signal.render (left.data(), right.data(), blockSize);
            process (left.data(), right.data(), blockSize);
            ++blocks;
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (next);
        }
    }

    Process process;
    MusicSignal signal;
    int blockSize;
    std::chrono::duration<double> blockDuration;
    std::atomic<bool> running { true };
    std::atomic<long long> blocks { 0 };
    std::thread thread;
};
} // namespace cpumeter
