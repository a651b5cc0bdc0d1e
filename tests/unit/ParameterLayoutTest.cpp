/*
 * Pins down the processor's parameter list against the expectedLayout table. It checks count, host
 * order, IDs, names, version hint, range, skew, default value and parameter class, and checks the
 * snap interval for float rows. A second test sets values through the host path and checks that
 * the frequency parameters round to hundredths while input gain stays continuous. The processor is
 * only constructed, not prepared.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

namespace
{
// Chooses which framework parameter class a row must be.
enum class Kind { Float, Int, Bool };

struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    // An interval of 0 means continuous. The interval is only compared for Float rows; Int and
    // Bool rows carry 1, which is not checked.
    float min, max, interval, defaultValue;
};

// Single-letter aliases keep each table row on one line.
constexpr auto F = Kind::Float;
constexpr auto I = Kind::Int;
constexpr auto B = Kind::Bool;

// The host order and every attribute a saved project or host automation depends on.
const Row expectedLayout[] = {
    { "oscWindow", "Oscillator Window", F, 512, 8192, 0, 8192 },
    { "numColumns", "Total Columns", F, 5, 49, 0, 27 },
    { "numRows", "Total Rows", F, 10, 90, 0, 50 },
    { "alphaDecay", "Alpha Decay", F, 0, 1, 0, 0.5f },
    { "inputGain", "Input Gain", F, -48, 48, 0, 0 },
    { "slopeWeight", "Slope Weight", F, 3, 6, 0, 4.5f },
    { "brightnessFloorSliderValue", "Brightness Factor Slider", F, 0, 1, 0, 0.5f },
    { "brightnessFloor", "Brightness Factor", F, 0, 1, 0, 0.5f },
    { "dynamicRangeSliderValue", "Dynamic Range Slider", F, -16, -1, 0, -8.5f },
    { "dynamicRange", "Dynamic Range", F, 0.0000152587890625f, 0.5f, 0, 0.001953125f },
    { "dynamicRangeDB", "Dynamic Range", F, -96, -6, 0, -51 },
    { "minFreq", "Minimum Frequency", F, 20, 20480, 0.01f, 20 },
    { "maxFreq", "Maximum Frequency", F, 20, 20480, 0.01f, 20480 },
    { "bufferSpeed", "Buffer Speed", I, 1, 100, 1, 50 },
    { "masterTuning", "Master Tuning", I, 400, 500, 1, 440 },
    { "maxWidthPixel", "Maximum Width", I, 1, 6000, 1, 8 },
    { "backgroundAlpha", "Background Alpha Value", I, 0, 255, 1, 0 },
    { "latencySamples", "Latency Samples", I, 0, 16384, 1, 16384 },
    { "monoButton", "Mono Active", B, 0, 1, 1, 0 },
    { "guiWidthState", "Width", I, 300, 10000, 1, 714 },
    { "guiHeightState", "Height", I, 300, 10000, 1, 595 },
    { "c1_r", "Red", I, 0, 255, 1, 255 },
    { "c1_g", "Green", I, 0, 255, 1, 0 },
    { "c1_b", "Blue", I, 0, 255, 1, 255 },
    { "c2_r", "Red", I, 0, 255, 1, 255 },
    { "c2_g", "Green", I, 0, 255, 1, 0 },
    { "c2_b", "Blue", I, 0, 255, 1, 0 },
    { "c1ButtonColor_r", "Red", I, 0, 255, 1, 255 },
    { "c1ButtonColor_g", "Green", I, 0, 255, 1, 0 },
    { "c1ButtonColor_b", "Blue", I, 0, 255, 1, 255 },
    { "c2ButtonColor_r", "Red", I, 0, 255, 1, 255 },
    { "c2ButtonColor_g", "Green", I, 0, 255, 1, 0 },
    { "c2ButtonColor_b", "Blue", I, 0, 255, 1, 0 },
    { "lastSliderPositionColorOne", "Color Slider Position One", F, 0, 1, 0, 0 },
    { "lastSliderPositionColorTwo", "Color Slider Position Two", F, 0, 1, 0, 1 },
    { "lastBRGBWSliderPositionColorOne", "Color BRGBW Slider Position One", F, 0, 1, 0, 0.5f },
    { "lastBRGBWSliderPositionColorTwo", "Color BRGBW Slider Position Two", F, 0, 1, 0, 0.5f },
    { "resetInitColorSlider", "Color Slider Reset", B, 0, 1, 1, 0 },
    { "frequencyLabels", "Frequency Labels", B, 0, 1, 1, 1 },
    { "targetFrequencyLabelsAlpha", "Target Frequency Labels Alpha", F, 0, 1, 0, 0 },
    { "currentFrequencyLabelsAlpha", "Current Frequency Labels Alpha", F, 0, 1, 0, 1 },
    { "lcrLabels", "LCR Labels", B, 0, 1, 1, 0 },
    { "lcrActive", "LCR Active", B, 0, 1, 1, 1 },
    { "gridLines", "Grid Lines", B, 0, 1, 1, 0 },
    { "headphoneModeActive", "Headphone Mode Active", B, 0, 1, 1, 1 },
    { "targetLCRLabelsAlpha", "Target LCR Labels Alpha", F, 0, 1, 0, 1 },
    { "currentLCRLabelsAlpha", "Current LCR Labels Alpha", F, 0, 1, 0, 0 },
    { "targetGridLinesAlpha", "Target Grid Lines Alpha", F, 0, 1, 0, 1 },
    { "currentGridLinesAlpha", "Current Grid Lines Alpha", F, 0, 1, 0, 0 },
    { "oscGridLines", "Oscillator Grid Lines", B, 0, 1, 1, 0 },
    { "targetOscGridLinesAlpha", "Target Oscillator Grid Lines Alpha", F, 0, 1, 0, 1 },
    { "currentOscGridLinesAlpha", "Current Oscillator Grid Lines Alpha", F, 0, 1, 0, 0 },
    { "leftAmpOsc", "Left Oscillator Amplitude", F, -48, 48, 0, 0 },
    { "rightAmpOsc", "Right Oscillator Amplitude", F, -48, 48, 0, 0 },
    { "stereoAmpOsc", "Stereo Oscillator Amplitude", F, -48, 48, 0, 0 },
    { "isMiniSpecActive", "Mini Spec Active", B, 0, 1, 1, 1 },
    { "widthModeActive", "Lightning Mode Active", B, 0, 1, 1, 0 },
    { "isOscFilledIn", "Waveform Color Filled", B, 0, 1, 1, 0 },
    { "isOscShaded", "Waveform Color Outward Shading", B, 0, 1, 1, 0 },
    { "isOscNormalized", "Oscilloscope Normalized", B, 0, 1, 1, 0 },
    { "isOscChannelSeparated", "Oscilloscope Seperate Channels", B, 0, 1, 1, 0 },
    { "isOscPeakActive", "Oscilloscope Peak Tracking Active", B, 0, 1, 1, 0 },
    { "isOscMidSideActive", "Oscilloscope Mid Side View Active", B, 0, 1, 1, 0 },
    { "bottomBar", "Oscilloscope Size", I, 0, 10000, 1, 90 },
    { "topBar", "Fullscreen", I, 0, 10000, 1, 90 },
    { "showRMS_TextValues", "Show RMS", B, 0, 1, 1, 1 },
};
} // namespace

TEST (ParameterLayout, EveryParameterInHostOrderWithItsAttributes)
{
    MORVANEAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // The static_assert ties the table to 66 entries, so a row added without updating the count
    // fails to compile.
    constexpr int expectedCount = (int) std::size (expectedLayout);
    static_assert (expectedCount == 66);

    // ASSERT, so the loop never indexes past a shorter list.
    ASSERT_EQ (parameters.size(), expectedCount);

    for (int index = 0; index < expectedCount; ++index)
    {
        const auto& row = expectedLayout[index];
        // Failures name the 1-based position and the ID.
        SCOPED_TRACE (juce::String (index + 1) + ": " + row.id);

        // ASSERT_NE stops this test before a null pointer is dereferenced.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        // A length limit of 100 keeps the full name from being shortened.
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        // Looking the ID up in the tree state must give the same object that sits at this
        // position.
        EXPECT_EQ (processor.apvts.getParameter (row.id), ranged);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.min);
        EXPECT_FLOAT_EQ (range.end, row.max);
        // A skew of 1 means every range is linear.
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        // The normalised default is mapped back to a real value. For numColumns, 5 to 49 with a
        // default of 27 is 0.5 normalised, which maps back to 27.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);
        // The raw atomic must already hold the default right after construction.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (row.id)->load(), row.defaultValue);

        switch (row.kind)
        {
            case Kind::Float:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                // For floats the snap interval is checked too; for Int and Bool only the class is
                // checked.
                EXPECT_FLOAT_EQ (range.interval, row.interval);
                break;
            case Kind::Int:
                EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (ranged), nullptr);
                break;
            case Kind::Bool:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                break;
        }
    }
}

// Frequencies with interval 0.01 round 1234.5678 to 1234.57, while inputGain, with interval 0,
// keeps 1.2345.
TEST (ParameterLayout, FrequenciesSnapToHundredthsOthersAreContinuous)
{
    MORVANEAudioProcessor processor;

    for (auto* id : { "minFreq", "maxFreq" })
    {
        auto* p = processor.apvts.getParameter (id);
        // setValueNotifyingHost takes a normalised value, so the real value is converted first.
        p->setValueNotifyingHost (p->convertTo0to1 (1234.5678f));
        EXPECT_NEAR (processor.apvts.getRawParameterValue (id)->load(), 1234.57f, 1.0e-3f) << id;
    }

    auto* gain = processor.apvts.getParameter ("inputGain");
    gain->setValueNotifyingHost (gain->convertTo0to1 (1.2345f));
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("inputGain")->load(), 1.2345f, 1.0e-4f);
}
