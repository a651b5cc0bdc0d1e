/*
 * Checks what a host sees of the built VST3 plug-in once its bundle is scanned or an instance is
 * made: one effect type with a fixed name, maker, version, category and identifier, one stereo
 * input and one stereo output bus with no MIDI, the parameter list in layout order with its names
 * and VST3 numbers, and the latency parameter's default. The helpers rebuild from plain strings
 * the numbers the wrapper derives, so each expectation is computed rather than copied from what a
 * host reported.
 */
#include "support/HostedPlugin.h"

#include <iterator>

using namespace morvane::host;

namespace
{
// The framework's VST3 host identifies a plug-in by a hash of its component class
// identifier; the plug-in's wrapper builds that identifier from two fixed words followed by
// the maker's and the product's four-character codes. Saved host projects find the plug-in
// again through it, so the codes must never change.
int hostIdentifierFor (const char* makerCode, const char* productCode)
{
    // The four words are hashed in this order; each code is read big-endian, so the first of its
    // four characters becomes the top byte.
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu,
                                   (juce::uint32) juce::ByteOrder::bigEndianInt (makerCode),
                                   (juce::uint32) juce::ByteOrder::bigEndianInt (productCode) };
    juce::uint32 hash = 0;

    // Each step multiplies by 31 and adds the next word in unsigned 32-bit arithmetic, so overflow
    // wraps: the result is ((w0*31 + w1)*31 + w2)*31 + w3 modulo 2^32.
    for (auto word : words)
        hash = hash * 31 + word;

    // Reinterpreted as a signed int to compare with the description's identifier; a hash with its
    // top bit set comes out negative.
    return (int) hash;
}
} // namespace

TEST (HostedDescription, ScannerListsOneAnalyzerEffectUnderTheMakersNameAndVersion)
{
    // A VST3 bundle is a folder; stopping here with its path tells a missing build apart from a
    // failed scan.
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();

    const auto& types = scannedTypes();
    // Asserted rather than expected, so the first entry read below exists; a second type in the
    // bundle fails here.
    ASSERT_EQ (types.size(), 1);

    const auto& description = *types.getFirst();
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "MOR-VANE");
    EXPECT_EQ (description.manufacturerName, "Tandrel Audio");
    EXPECT_EQ (description.version, "1.51");
    EXPECT_EQ (description.category, "Fx|Analyzer");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    // Must equal the hash of the fixed codes, or projects saved by hosts no longer find the
    // plug-in.
    EXPECT_EQ (description.uniqueId, hostIdentifierFor ("TNDR", "MRVN"));
}

TEST (HostedDescription, InstanceHasOneStereoInputAndOneStereoOutputBus)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "MOR-VANE");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());

    // Asserted so that the index-0 bus lookups below are reached only when both buses exist.
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);

    const auto* input = instance->getBus (true, 0);
    const auto* output = instance->getBus (false, 0);
    EXPECT_EQ (input->getName(), "Input");
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (input->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (input->isEnabled());
    EXPECT_TRUE (output->isEnabled());
}

namespace
{
// The plug-in's parameters as a host lists them: identifier and display name, in layout order.
// Hosts keep automation by the identifier (the wrapper derives the VST3 parameter number from
// it), so a renamed identifier silently breaks saved projects. Display names repeat on purpose.
struct HostParameter
{
    const char* id;
    const char* name;
};

// Row i must match the host's parameter i, so the rows keep the layout's order.
const HostParameter hostParameters[] = {
    { "oscWindow", "Oscillator Window" },
    { "numColumns", "Total Columns" },
    { "numRows", "Total Rows" },
    { "alphaDecay", "Alpha Decay" },
    { "inputGain", "Input Gain" },
    { "slopeWeight", "Slope Weight" },
    { "brightnessFloorSliderValue", "Brightness Factor Slider" },
    { "brightnessFloor", "Brightness Factor" },
    { "dynamicRangeSliderValue", "Dynamic Range Slider" },
    { "dynamicRange", "Dynamic Range" },
    { "dynamicRangeDB", "Dynamic Range" },
    { "minFreq", "Minimum Frequency" },
    { "maxFreq", "Maximum Frequency" },
    { "bufferSpeed", "Buffer Speed" },
    { "masterTuning", "Master Tuning" },
    { "maxWidthPixel", "Maximum Width" },
    { "backgroundAlpha", "Background Alpha Value" },
    { "latencySamples", "Latency Samples" },
    { "monoButton", "Mono Active" },
    { "guiWidthState", "Width" },
    { "guiHeightState", "Height" },
    { "c1_r", "Red" },
    { "c1_g", "Green" },
    { "c1_b", "Blue" },
    { "c2_r", "Red" },
    { "c2_g", "Green" },
    { "c2_b", "Blue" },
    { "c1ButtonColor_r", "Red" },
    { "c1ButtonColor_g", "Green" },
    { "c1ButtonColor_b", "Blue" },
    { "c2ButtonColor_r", "Red" },
    { "c2ButtonColor_g", "Green" },
    { "c2ButtonColor_b", "Blue" },
    { "lastSliderPositionColorOne", "Color Slider Position One" },
    { "lastSliderPositionColorTwo", "Color Slider Position Two" },
    { "lastBRGBWSliderPositionColorOne", "Color BRGBW Slider Position One" },
    { "lastBRGBWSliderPositionColorTwo", "Color BRGBW Slider Position Two" },
    { "resetInitColorSlider", "Color Slider Reset" },
    { "frequencyLabels", "Frequency Labels" },
    { "targetFrequencyLabelsAlpha", "Target Frequency Labels Alpha" },
    { "currentFrequencyLabelsAlpha", "Current Frequency Labels Alpha" },
    { "lcrLabels", "LCR Labels" },
    { "lcrActive", "LCR Active" },
    { "gridLines", "Grid Lines" },
    { "headphoneModeActive", "Headphone Mode Active" },
    { "targetLCRLabelsAlpha", "Target LCR Labels Alpha" },
    { "currentLCRLabelsAlpha", "Current LCR Labels Alpha" },
    { "targetGridLinesAlpha", "Target Grid Lines Alpha" },
    { "currentGridLinesAlpha", "Current Grid Lines Alpha" },
    { "oscGridLines", "Oscillator Grid Lines" },
    { "targetOscGridLinesAlpha", "Target Oscillator Grid Lines Alpha" },
    { "currentOscGridLinesAlpha", "Current Oscillator Grid Lines Alpha" },
    { "leftAmpOsc", "Left Oscillator Amplitude" },
    { "rightAmpOsc", "Right Oscillator Amplitude" },
    { "stereoAmpOsc", "Stereo Oscillator Amplitude" },
    { "isMiniSpecActive", "Mini Spec Active" },
    { "widthModeActive", "Lightning Mode Active" },
    { "isOscFilledIn", "Waveform Color Filled" },
    { "isOscShaded", "Waveform Color Outward Shading" },
    { "isOscNormalized", "Oscilloscope Normalized" },
    { "isOscChannelSeparated", "Oscilloscope Seperate Channels" },
    { "isOscPeakActive", "Oscilloscope Peak Tracking Active" },
    { "isOscMidSideActive", "Oscilloscope Mid Side View Active" },
    { "bottomBar", "Oscilloscope Size" },
    { "topBar", "Fullscreen" },
    { "showRMS_TextValues", "Show RMS" },
};

// The VST3 parameter number that the wrapper derives from a parameter identifier: its string
// hash with the top bit cleared.
juce::String vst3ParameterNumber (const char* id)
{
    // The hash is taken as unsigned, masked to its low 31 bits and written in decimal: a hash of
    // 0x80000005 gives "5", the text the hosted parameter reports as its id.
    return juce::String ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu);
}
} // namespace

TEST (HostedDescription, HostSeesTheParametersInLayoutOrderFollowedByTheWrappersBypass)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto& parameters = instance->getParameters();
    constexpr int ownParameters = (int) std::size (hostParameters);
    // Pinned so that adding or removing a row fails to compile until this count changes too.
    static_assert (ownParameters == 66);
    // One more than the table, for the wrapper's bypass parameter after the plug-in's own.
    ASSERT_EQ (parameters.size(), ownParameters + 1);

    for (int i = 0; i < ownParameters; ++i)
    {
        // Numbers the failing parameter from 1 and names its id, so a mismatch points at its row.
        SCOPED_TRACE (juce::String ("host parameter ") + juce::String (i + 1) + " (" + hostParameters[i].id + ")");
        // A generous length limit, so no display name is cut short before the comparison.
        EXPECT_EQ (parameters[i]->getName (1024), hostParameters[i].name);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), vst3ParameterNumber (hostParameters[i].id));
    }

    EXPECT_EQ (parameters[0]->getName (1024), "Oscillator Window");
    // Index 17 is the latencySamples row, checked by position as a second guard on the order.
    EXPECT_EQ (parameters[17]->getName (1024), "Latency Samples");

    // The wrapper adds the bypass parameter after the plug-in's own; the host finds it as such.
    EXPECT_EQ (instance->getBypassParameter(), parameters[ownParameters]);
}

TEST (HostedDescription, LatencyParameterDefaultsToTheFullAnalysisWindow)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    auto* latency = parameterNamed (*instance, "Latency Samples");
    ASSERT_NE (latency, nullptr);
    // Normalised 1.0 is both the current value and the default, so a fresh instance starts at the
    // full window.
    EXPECT_EQ (latency->getValue(), 1.0f);
    EXPECT_EQ (latency->getDefaultValue(), 1.0f);
    EXPECT_EQ (latency->getText (latency->getValue(), 64), "16384");
    // A normalised 100/16384 reads as 100, the same samples-over-16384 mapping the audio tests use
    // to set this parameter.
    EXPECT_EQ (latency->getText (100.0f / 16384.0f, 64), "100");
}
