/*
 * Loads the built VST3 bundle through the framework's hosting code. A single lazily made format
 * manager and a single scanned type list are shared by every test until releaseHost clears them;
 * used again afterwards, they are rebuilt. createInstance instantiates the first scanned type. The
 * other helpers pump the message loop until a deadline, find and set parameters as a host does,
 * wrap or unwrap a component chunk in the host's XML state, and make, process and compare audio in
 * blocks.
 */
#include "support/HostedPlugin.h"

#include <algorithm>

namespace morvane::host
{
namespace
{
// Created on first use and released before the framework shuts down (see releaseHost).
std::unique_ptr<juce::AudioPluginFormatManager> sharedFormatManager;
// Cached, so the bundle is scanned only once per run.
std::unique_ptr<juce::OwnedArray<juce::PluginDescription>> sharedTypes;

juce::AudioPluginFormatManager& formatManager()
{
    if (sharedFormatManager == nullptr)
    {
        sharedFormatManager = std::make_unique<juce::AudioPluginFormatManager>();
        // The only format added, so it sits at index 0.
        sharedFormatManager->addFormat (new juce::VST3PluginFormat());
    }

    return *sharedFormatManager;
}

juce::VST3PluginFormat& vst3Format()
{
    // The cast holds because formatManager adds the VST3 format alone, at index 0.
    return *static_cast<juce::VST3PluginFormat*> (formatManager().getFormat (0));
}
} // namespace

juce::File bundle()
{
    return juce::File (MORVANE_VST3_BUNDLE_PATH);
}

const juce::OwnedArray<juce::PluginDescription>& scannedTypes()
{
    if (sharedTypes == nullptr)
    {
        sharedTypes = std::make_unique<juce::OwnedArray<juce::PluginDescription>>();
        // When the scan finds nothing, the empty list stays cached and is not rescanned;
        // createInstance reports that case.
        vst3Format().findAllTypesForFile (*sharedTypes, bundle().getFullPathName());
    }

    return *sharedTypes;
}

void releaseHost()
{
    sharedTypes.reset();
    sharedFormatManager.reset();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
{
    const auto& types = scannedTypes();

    // A non-fatal failure plus a null result; callers stop with their own ASSERT_NE.
    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
        return {};
    }

    juce::String error;
    // Always the first scanned type.
    auto instance = formatManager().createPluginInstance (*types.getFirst(), sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "the plug-in could not be instantiated: " << error;

    return instance;
}

bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is tested before any waiting, so one that already holds returns true without
    // running messages; after the deadline it is not tested again.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        // Dispatches for up to 5 ms per turn, so the condition is polled about every 5 ms.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

int reportedLatencyOnceSettled (juce::AudioPluginInstance& instance, int expected)
{
    // The wait's result is ignored; the current value is returned either way for the caller's
    // assertion.
    runMessagesUntil ([&] { return instance.getLatencySamples() == expected; });
    return instance.getLatencySamples();
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

void setHostParameter (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // A gesture around the change, as automation or an editor sends it.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

std::vector<float> hostParameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

juce::MemoryBlock componentChunk (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;

    // Anything that is not such XML, or that lacks an IComponent child, gives an empty chunk.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());

    return chunk;
}

juce::MemoryBlock hostStateWithComponentChunk (const juce::MemoryBlock& chunk)
{
    juce::XmlElement state ("VST3PluginState");
    // Only the component part is written; the state carries no controller chunk.
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    return hostState;
}

juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 1.8f - 0.9f);

    return buffer;
}

juce::AudioBuffer<float> process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                  const std::vector<int>& blockSizes)
{
    const int numChannels = input.getNumChannels();
    const int total = input.getNumSamples();
    juce::AudioBuffer<float> output (numChannels, total);
    juce::MidiBuffer midi;

    // Block sizes cycle and the last block is clipped: sizes {512, 100} over 700 samples give
    // blocks of 512, 100 and 88.
    for (int start = 0, block = 0; start < total; ++block)
    {
        const int n = std::min (blockSizes[(size_t) block % blockSizes.size()], total - start);
        // A fresh buffer of exactly n samples, so the plug-in sees each block's own size.
        juce::AudioBuffer<float> chunk (numChannels, n);

        for (int ch = 0; ch < numChannels; ++ch)
            chunk.copyFrom (ch, 0, input, ch, start, n);

        // The MIDI buffer stays empty throughout.
        instance.processBlock (chunk, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            output.copyFrom (ch, start, chunk, ch, 0, n);

        start += n;
    }

    return output;
}

::testing::AssertionResult isDelayedCopy (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                          int delay)
{
    if (output.getNumChannels() != input.getNumChannels() || output.getNumSamples() != input.getNumSamples())
        return ::testing::AssertionFailure() << "the output has another shape than the input";

    for (int ch = 0; ch < input.getNumChannels(); ++ch)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            // With a delay of 3, output samples 0 to 2 must be silent and output sample 5 must
            // equal input sample 2.
            const float expected = i < delay ? 0.0f : input.getSample (ch, i - delay);
            const float actual = output.getSample (ch, i);

            // Exact comparison: only a bit-exact delay passes.
            if (actual != expected)
            {
                auto failure = ::testing::AssertionFailure();
                failure << "channel " << ch << ", sample " << i << ": got " << actual << ", expected " << expected
                        << (i < delay ? " (silence before the delayed signal)"
                                      : " (input sample " + std::to_string (i - delay) + ")");

                // Says which delay the output does have, when it is a clean delay at all.
                for (int candidate = 0; candidate <= i; ++candidate)
                {
                    // Tries delays from 0 upwards and reports the smallest that matches this
                    // sample; when none does, nothing is added.
                    if (output.getSample (ch, i) == input.getSample (ch, i - candidate))
                    {
                        failure << "; it matches input sample " << (i - candidate) << ", a delay of " << candidate;
                        break;
                    }
                }

                return failure;
            }
        }
    }

    return ::testing::AssertionSuccess();
}
} // namespace morvane::host
