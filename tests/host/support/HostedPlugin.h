#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Loading the built bundle the way a host does, and the few host-side chores the tests share.
namespace morvane::host
{
juce::File bundle();

// The bundle's plug-in types as the framework's VST3 scanner lists them.
const juce::OwnedArray<juce::PluginDescription>& scannedTypes();

// Releases the shared format manager; the program's main calls it before the framework
// shuts down.
void releaseHost();

// A new instance of the bundle's (only) plug-in; fails the calling test when there is none.
std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

// Runs this thread's message loop until the condition holds or the time runs out. The plug-in
// reports some changes (its latency among them) asynchronously, so a host learns of them only
// once its message loop has run.
bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

// The latency that the host has been told of, once it settles on the expected value (or the
// wait gives up, in which case the current value is returned for the assertion to show).
int reportedLatencyOnceSettled (juce::AudioPluginInstance& instance, int expected);

// The host parameter with the given name, or nullptr.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name);

// Sets a host parameter the way an automation lane or a generic editor would.
void setHostParameter (juce::AudioProcessorParameter& parameter, float normalisedValue);

// Every host parameter's normalised value, in host order.
std::vector<float> hostParameterValues (juce::AudioPluginInstance& instance);

// The framework's VST3 host saves a plug-in as an XML document holding the component's state
// chunk (and the controller's) in base 64. These take the component chunk out of such a host
// state and wrap an arbitrary chunk into one, so that the plug-in itself receives the bytes.
juce::MemoryBlock componentChunk (const juce::MemoryBlock& hostState);
juce::MemoryBlock hostStateWithComponentChunk (const juce::MemoryBlock& chunk);

// Deterministic noise, different on each channel, so that no two output samples can be
// mistaken for each other.
juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed);

// Feeds the whole signal through the instance in consecutive blocks whose sizes cycle through
// blockSizes (each at most the prepared block size) and returns the output.
juce::AudioBuffer<float> process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                  const std::vector<int>& blockSizes);

// Whether every output channel is the input channel delayed by exactly `delay` samples, with
// silence before; on failure the message names the first sample that differs.
::testing::AssertionResult isDelayedCopy (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                          int delay);
} // namespace morvane::host
