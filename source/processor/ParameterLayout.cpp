/*
 * Builds the processor's parameter layout. Three local helpers wrap the framework's float, int and
 * bool parameter types, and every parameter gets the same version hint in its ID.
 * createParameterLayout adds each parameter through them in a fixed order. The IDs given here are
 * the keys under which hosts address the parameters and under which the saved state stores them.
 */
#include "PluginProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
// Given to every ParameterID below, so all parameters carry the same version.
constexpr int versionHint = 1;

// The skew of 1.0 keeps the mapping linear, and an interval of 0 leaves the value continuous. For
// example, oscWindow (512 to 8192) at normalised 0.5 gives 512 + 0.5 × 7680 = 4352.
void addFloat (Layout& layout, const char* id, const char* name, float min, float max, float defaultValue, float interval = 0.0f)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, versionHint }, name,
                                                             juce::NormalisableRange<float> (min, max, interval, 1.0f),
                                                             defaultValue));
}

// Both bounds are inclusive, so the value can take any integer from min to max.
void addInt (Layout& layout, const char* id, const char* name, int min, int max, int defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, versionHint }, name, min, max, defaultValue));
}

// A plain two-state parameter; only the default is chosen here.
void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, defaultValue));
}
} // namespace

// The host sees the parameters in this order, and the saved state is exactly this set:
// user controls, values derived from them and the editor's hidden state alike.
juce::AudioProcessorValueTreeState::ParameterLayout MORVANEAudioProcessor::createParameterLayout()
{
    Layout layout;

    // Although it is a float parameter, its default sits at the top of its range, 8192.
    addFloat (layout, "oscWindow", "Oscillator Window", 512.0f, 8192.0f, 8192.0f);
    addFloat (layout, "numColumns", "Total Columns", 5.0f, 49.0f, 27.0f);
    addFloat (layout, "numRows", "Total Rows", 10.0f, 90.0f, 50.0f);
    addFloat (layout, "alphaDecay", "Alpha Decay", 0.0f, 1.0f, 0.5f);
    addFloat (layout, "inputGain", "Input Gain", -48.0f, 48.0f, 0.0f);
    addFloat (layout, "slopeWeight", "Slope Weight", 3.0f, 6.0f, 4.5f);
    addFloat (layout, "brightnessFloorSliderValue", "Brightness Factor Slider", 0.0f, 1.0f, 0.5f);
    addFloat (layout, "brightnessFloor", "Brightness Factor", 0.0f, 1.0f, 0.5f);
    // The slider's value range runs from -16 to -1, and its default of -8.5 is the exact midpoint.
    addFloat (layout, "dynamicRangeSliderValue", "Dynamic Range Slider", -16.0f, -1.0f, -8.5f);
    // The stored default is 2^-9, not the 2^-8.5 the slider's default position gives; it
    // holds until the slider first moves.
    addFloat (layout, "dynamicRange", "Dynamic Range", 0.0000152587890625f, 0.5f, 0.001953125f);
    // Its bounds and default are six times the slider's numbers: -16 gives -96, -1 gives -6 and
    // -8.5 gives -51. Nothing in this layout ties the two values together.
    addFloat (layout, "dynamicRangeDB", "Dynamic Range", -96.0f, -6.0f, -51.0f);
    // Both ends share one range, 20 to 20480 in steps of 0.01. The layout itself does not keep
    // minFreq below maxFreq.
    addFloat (layout, "minFreq", "Minimum Frequency", 20.0f, 20480.0f, 20.0f, 0.01f);
    addFloat (layout, "maxFreq", "Maximum Frequency", 20.0f, 20480.0f, 20480.0f, 0.01f);
    addInt (layout, "bufferSpeed", "Buffer Speed", 1, 100, 50);
    addInt (layout, "masterTuning", "Master Tuning", 400, 500, 440);
    addInt (layout, "maxWidthPixel", "Maximum Width", 1, 6000, 8);
    addInt (layout, "backgroundAlpha", "Background Alpha Value", 0, 255, 0);
    // Bounded and defaulted by maxLatencySamples, the same limit that applyLatency and
    // resizeLatencyRing clamp to, so a stored value always fits the ring.
    addInt (layout, "latencySamples", "Latency Samples", 0, maxLatencySamples, maxLatencySamples);
    addBool (layout, "monoButton", "Mono Active", false);
    // The editor's size lives in the state as well, from 300 to 10000 per side, defaulting to 714
    // by 595.
    addInt (layout, "guiWidthState", "Width", 300, 10000, 714);
    addInt (layout, "guiHeightState", "Height", 300, 10000, 595);

    // Colour components run from 0 to 255. The first colour starts at (255, 0, 255) and the second
    // at (255, 0, 0). Each button colour starts equal to the matching colour.
    addInt (layout, "c1_r", "Red", 0, 255, 255);
    addInt (layout, "c1_g", "Green", 0, 255, 0);
    addInt (layout, "c1_b", "Blue", 0, 255, 255);
    addInt (layout, "c2_r", "Red", 0, 255, 255);
    addInt (layout, "c2_g", "Green", 0, 255, 0);
    addInt (layout, "c2_b", "Blue", 0, 255, 0);
    addInt (layout, "c1ButtonColor_r", "Red", 0, 255, 255);
    addInt (layout, "c1ButtonColor_g", "Green", 0, 255, 0);
    addInt (layout, "c1ButtonColor_b", "Blue", 0, 255, 255);
    addInt (layout, "c2ButtonColor_r", "Red", 0, 255, 255);
    addInt (layout, "c2ButtonColor_g", "Green", 0, 255, 0);
    addInt (layout, "c2ButtonColor_b", "Blue", 0, 255, 0);
    // Slider positions are stored normalised from 0 to 1. The first colour slider starts at one
    // end and the second at the other.
    addFloat (layout, "lastSliderPositionColorOne", "Color Slider Position One", 0.0f, 1.0f, 0.0f);
    addFloat (layout, "lastSliderPositionColorTwo", "Color Slider Position Two", 0.0f, 1.0f, 1.0f);
    addFloat (layout, "lastBRGBWSliderPositionColorOne", "Color BRGBW Slider Position One", 0.0f, 1.0f, 0.5f);
    addFloat (layout, "lastBRGBWSliderPositionColorTwo", "Color BRGBW Slider Position Two", 0.0f, 1.0f, 0.5f);
    addBool (layout, "resetInitColorSlider", "Color Slider Reset", false);

    // Each fading element has a target and a current alpha. Frequency labels start at target 0 and
    // current 1, while the LCR labels, grid lines and oscillator grid lines start at target 1 and
    // current 0.
    addBool (layout, "frequencyLabels", "Frequency Labels", true);
    addFloat (layout, "targetFrequencyLabelsAlpha", "Target Frequency Labels Alpha", 0.0f, 1.0f, 0.0f);
    addFloat (layout, "currentFrequencyLabelsAlpha", "Current Frequency Labels Alpha", 0.0f, 1.0f, 1.0f);
    addBool (layout, "lcrLabels", "LCR Labels", false);
    addBool (layout, "lcrActive", "LCR Active", true);
    addBool (layout, "gridLines", "Grid Lines", false);
    addBool (layout, "headphoneModeActive", "Headphone Mode Active", true);
    addFloat (layout, "targetLCRLabelsAlpha", "Target LCR Labels Alpha", 0.0f, 1.0f, 1.0f);
    addFloat (layout, "currentLCRLabelsAlpha", "Current LCR Labels Alpha", 0.0f, 1.0f, 0.0f);
    addFloat (layout, "targetGridLinesAlpha", "Target Grid Lines Alpha", 0.0f, 1.0f, 1.0f);
    addFloat (layout, "currentGridLinesAlpha", "Current Grid Lines Alpha", 0.0f, 1.0f, 0.0f);
    addBool (layout, "oscGridLines", "Oscillator Grid Lines", false);
    addFloat (layout, "targetOscGridLinesAlpha", "Target Oscillator Grid Lines Alpha", 0.0f, 1.0f, 1.0f);
    addFloat (layout, "currentOscGridLinesAlpha", "Current Oscillator Grid Lines Alpha", 0.0f, 1.0f, 0.0f);

    // Oscillator amplitudes use the same -48 to 48 range as inputGain and all default to 0.
    addFloat (layout, "leftAmpOsc", "Left Oscillator Amplitude", -48.0f, 48.0f, 0.0f);
    addFloat (layout, "rightAmpOsc", "Right Oscillator Amplitude", -48.0f, 48.0f, 0.0f);
    addFloat (layout, "stereoAmpOsc", "Stereo Oscillator Amplitude", -48.0f, 48.0f, 0.0f);
    addBool (layout, "isMiniSpecActive", "Mini Spec Active", true);
    addBool (layout, "widthModeActive", "Lightning Mode Active", false);
    addBool (layout, "isOscFilledIn", "Waveform Color Filled", false);
    addBool (layout, "isOscShaded", "Waveform Color Outward Shading", false);
    addBool (layout, "isOscNormalized", "Oscilloscope Normalized", false);
    addBool (layout, "isOscChannelSeparated", "Oscilloscope Seperate Channels", false);
    addBool (layout, "isOscPeakActive", "Oscilloscope Peak Tracking Active", false);
    addBool (layout, "isOscMidSideActive", "Oscilloscope Mid Side View Active", false);
    // Both bars share one 0 to 10000 range and a default of 90.
    addInt (layout, "bottomBar", "Oscilloscope Size", 0, 10000, 90);
    addInt (layout, "topBar", "Fullscreen", 0, 10000, 90);
    addBool (layout, "showRMS_TextValues", "Show RMS", true);

    return layout;
}
