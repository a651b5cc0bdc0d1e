#include "PluginProcessor.h"

#include "ProcessorTiming.h"
#include "StateValues.h"
#include "XmlInputGate.h"
#include "../editor/PluginEditor.h"

MORVANEAudioProcessor::MORVANEAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    createPresetsFolder();
    analysisWindow = makeAnalysisWindow();

    // The ring is allocated once at its largest length, so a latency change on the audio
    // thread only moves its logical length and never allocates.
    latencyBuffer.setSize (2, maxLatencySamples);
    latencyBuffer.setSize (2, 0, false, false, true);
}

MORVANEAudioProcessor::~MORVANEAudioProcessor() = default;

const juce::String MORVANEAudioProcessor::getName() const { return "MOR-VANE"; }

void MORVANEAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    idleTickLimit.store (idleTickLimitFor (sampleRate, samplesPerBlock), std::memory_order_relaxed);
    currentSampleRate.store (sampleRate, std::memory_order_relaxed);
    prepareCrossfeed (sampleRate);

    // What is reported and what is applied are set together here, so that the first block
    // neither reports a latency the ring does not have nor clears audio a second time.
    const int latency = latencyParameterValue();
    setLatencySamples (latency);
    resizeLatencyRing (latency);
    requestedLatency.store (latency);
    appliedLatency.store (latency);
}

void MORVANEAudioProcessor::releaseResources() {}

void MORVANEAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    measureBlock (buffer);
    blockCounter.fetch_add (1);

    juce::ScopedNoDenormals noDenormals;

    captureBlock (buffer);
    applyLatency (buffer);
}

// Bypassed, the audio still goes through the same ring, so it keeps the latency the host
// compensates for and stays one continuous delayed copy across every switch. Nothing is
// measured, captured or counted: to the editor a bypassed plug-in looks like stopped playback.
void MORVANEAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    applyLatency (buffer);
}

double MORVANEAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool MORVANEAudioProcessor::acceptsMidi() const { return false; }
bool MORVANEAudioProcessor::producesMidi() const { return false; }
bool MORVANEAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* MORVANEAudioProcessor::createEditor() { return new MORVANEAudioProcessorEditor (*this); }
bool MORVANEAudioProcessor::hasEditor() const { return true; }

int MORVANEAudioProcessor::getNumPrograms() { return 1; }
int MORVANEAudioProcessor::getCurrentProgram() { return 0; }
void MORVANEAudioProcessor::setCurrentProgram (int) {}
const juce::String MORVANEAudioProcessor::getProgramName (int) { return {}; }
void MORVANEAudioProcessor::changeProgramName (int, const juce::String&) {}

void MORVANEAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto tree = apvts.copyState();

    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void MORVANEAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    xmlgate::Verdict verdict;

    if (auto xml = xmlgate::parseStateBlob (data, sizeInBytes, verdict))
    {
        if (auto tree = restorableState (*xml, apvts); tree.isValid())
            apvts.replaceState (tree);
    }
    else if (verdict != xmlgate::Verdict::accepted)
    {
        juce::Logger::writeToLog ("Saved state not restored: " + xmlgate::describe (verdict));
    }

    stateRestored.store (true);
}

bool MORVANEAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet();
}

int MORVANEAudioProcessor::latencyParameterValue() const
{
    const auto value = apvts.getRawParameterValue ("latencySamples")->load();
    return juce::jlimit (0, maxLatencySamples, (int) value);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MORVANEAudioProcessor();
}
