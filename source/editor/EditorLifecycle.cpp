/*
 * Builds the plugin editor from the state stored in the processor's parameter tree, and takes it
 * down again. The constructor sets the look-and-feel and resize limits, makes the logo images and
 * starts timer 1 with an 8 ms interval. It then restores the size, bar heights, toggles and values
 * from parameters, and calls buildControls last. The read helpers wrap the tree's parameter Value
 * and cast its var. writeParameter sets that same Value, so the change goes back into the tree.
 */
#include "PluginEditor.h"

#include <cmath>

MORVANEAudioProcessorEditor::MORVANEAudioProcessorEditor (MORVANEAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setLookAndFeel (customLookAndFeel.get());
    setResizable (true, true);

    // Applying the limits to the still empty editor makes it 300 x 300 and runs resized once;
    // that first pass must not overwrite the stored size we are about to read.
    setResizeLimits (300, 300, 10000, 10000);

    buildLogoImages();
    setOpaque (true);
    startTimer (1, 8);

    const auto storedHeight = readInt ("guiHeightState");
    const auto storedWidth = readInt ("guiWidthState");
    // The stored size is applied only after the resize limits, so the first resized pass from
    // setResizeLimits cannot replace it.
    setSize (storedWidth, storedHeight);

    // The bars are limited against getHeight(), so this must come after setSize; called earlier,
    // it would use the 300-pixel height.
    const auto bars = editormath::limitBarHeights (getHeight(), readIntParameter ("topBar"),
                                                   readIntParameter ("bottomBar"));
    topBarHeight = bars.top;
    bottomBarHeight = bars.bottom;

    miniSpectrumActive = readBool ("isMiniSpecActive");
    widthModeEnabled = readBool ("widthModeActive");
    showRmsTextValues = readBool ("showRMS_TextValues");

    // clearLevelTextFade runs only when the RMS text values are switched off.
    if (! showRmsTextValues)
        clearLevelTextFade();

    readOscilloscopeToggles();

    bufferSpeedValue = readInt ("bufferSpeed");
    // The editor writes the processor's tuning field directly, as a whole number of hertz.
    audioProcessor.masterTuningHz = readInt ("masterTuning");
    maxWidthPixelValue = readInt ("maxWidthPixel");

    // Only the audio side reports latency to the host: the editor asks, and the next block
    // reports the change.
    audioProcessor.requestedLatency.exchange (readInt ("latencySamples"));
    resetColourSliders = readBool ("resetInitColorSlider");

    // Controls are built last, after every field above has its restored value.
    buildControls();
}

MORVANEAudioProcessorEditor::~MORVANEAudioProcessorEditor()
{
    // The look-and-feel is detached before the member that owns it is destroyed with the editor,
    // so the component never points at a dead object.
    setLookAndFeel (nullptr);
}

//==============================================================================
juce::Value MORVANEAudioProcessorEditor::parameterValue (const juce::String& id) const
{
    return audioProcessor.apvts.getParameterAsValue (id);
}

int MORVANEAudioProcessorEditor::readInt (const juce::String& id) const
{
    // The var's cast operator does the conversion, so a fractional stored value is cut to an int
    // here.
    return (int) parameterValue (id).getValue();
}

double MORVANEAudioProcessorEditor::readDouble (const juce::String& id) const
{
    return (double) parameterValue (id).getValue();
}

bool MORVANEAudioProcessorEditor::readBool (const juce::String& id) const
{
    return (bool) parameterValue (id).getValue();
}

// This works only for integer parameters; any other parameter type, or an unknown id, asserts in
// debug builds and reads as 0.
int MORVANEAudioProcessorEditor::readIntParameter (const juce::String& id) const
{
    if (auto* parameter = dynamic_cast<juce::AudioParameterInt*> (audioProcessor.apvts.getParameter (id)))
        return parameter->get();

    jassertfalse;
    return 0;
}

void MORVANEAudioProcessorEditor::writeParameter (const juce::String& id, const juce::var& value)
{
    parameterValue (id).setValue (value);
}

// Reads all six oscilloscope toggles into their fields in one place; the constructor calls it
// during restore.
void MORVANEAudioProcessorEditor::readOscilloscopeToggles()
{
    oscFilledIn = readBool ("isOscFilledIn");
    oscShaded = readBool ("isOscShaded");
    oscNormalized = readBool ("isOscNormalized");
    oscChannelSeparated = readBool ("isOscChannelSeparated");
    oscPeakActive = readBool ("isOscPeakActive");
    oscMidSideActive = readBool ("isOscMidSideActive");
}
