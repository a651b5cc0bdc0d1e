#include "PluginEditor.h"

// The look of the editor's own text buttons, value boxes and sliders. For now the
// framework's standard drawing.

void MORVANEAudioProcessorEditor::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                        const juce::Colour& backgroundColour, bool highlighted,
                                                        bool down)
{
    juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down);
}

juce::Font MORVANEAudioProcessorEditor::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return juce::LookAndFeel_V4::getTextButtonFont (button, buttonHeight);
}

void MORVANEAudioProcessorEditor::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                                  bool down)
{
    juce::LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
}

void MORVANEAudioProcessorEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                            juce::TextEditor& box)
{
    juce::LookAndFeel_V4::fillTextEditorBackground (g, width, height, box);
}

void MORVANEAudioProcessorEditor::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                         juce::TextEditor& box)
{
    juce::LookAndFeel_V4::drawTextEditorOutline (g, width, height, box);
}

void MORVANEAudioProcessorEditor::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float minSliderPos, float maxSliderPos,
                                                    juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                            slider);
}
