#include "PluginEditor.h"
#include "../processor/PresetFileIo.h"

// Buttons act at once on editor modes, or raise a request that the next analysis pass serves
// (side panel, fullscreen exit, reset), or ask for a preset file.

void MORVANEAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    auto& proc = audioProcessor;

    if (button == &labelArrowButton)
    {
        readoutsInTopBar = ! readoutsInTopBar;
        updateLabelArrowShape();
        layoutLabelArrowButton();
        const auto pointer = pointerInEditor();
        layoutReadouts (pointer.x, pointer.y, false);
    }
    else if (button == &settingsGearButton)
    {
        settingsOpen = ! settingsOpen;
        applySettingsVisibility();
        repaint();
        layoutLabelArrowButton();
        rebuildGradientImages();
    }
    else if (button == &freezeButton)
    {
        frozen = ! frozen;
        updateFreezeAndSaveCaptions();
    }
    else if (button == &monoModeButton)
    {
        // The timer disables Mono while the side panel shows; a click that still arrives only
        // rewrites the parameter with the unchanged state.
        if (! sidePanelVisible)
        {
            proc.monoActive.store (! proc.monoActive.load (std::memory_order_relaxed), std::memory_order_relaxed);
            unfreeze();
        }

        writeParameter ("monoButton", proc.monoActive.load (std::memory_order_relaxed));
    }
    else if (button == &widescreenButton)
    {
        sidePanelToggleRequested = true;
        proc.monoActive.store (false, std::memory_order_relaxed);
        writeParameter ("monoButton", false);

        if (frozen)
            unfreeze();
    }
    else if (button == &colourOneButton || button == &colourTwoButton)
    {
        openColourPicker (button);
        layoutColourSliders();
    }
    else if (button == &exitFullscreenButton)
    {
        exitFullscreenRequested = true;
    }
    else if (button == &loadButton)
    {
        openLoadDialog();
    }
    else if (button == &saveButton)
    {
        openSaveDialog();
    }
    else if (button == &resetButton)
    {
        resetToDefaultsRequested = true;
    }
    else if (button == &miniSpectrumButton)
    {
        miniSpectrumActive = true;
        writeParameter ("isMiniSpecActive", true);
        widthModeEnabled = false;
        writeParameter ("widthModeActive", false);
        layoutMatrixControls();
    }
    else if (button == &widthModeButton)
    {
        widthModeEnabled = ! widthModeEnabled;
        writeParameter ("widthModeActive", widthModeEnabled);
        layoutMatrixControls();
    }
    else
    {
        struct OscToggle
        {
            juce::Button* button;
            bool* value;
            const char* parameterID;
        };

        const OscToggle toggles[] = { { &oscFilledInButton, &oscFilledIn, "isOscFilledIn" },
                                      { &oscShadedButton, &oscShaded, "isOscShaded" },
                                      { &oscNormalizedButton, &oscNormalized, "isOscNormalized" },
                                      { &oscChannelSeparatedButton, &oscChannelSeparated, "isOscChannelSeparated" },
                                      { &oscPeakButton, &oscPeakActive, "isOscPeakActive" },
                                      { &oscMidSideButton, &oscMidSideActive, "isOscMidSideActive" } };

        for (const auto& toggle : toggles)
        {
            if (button == toggle.button)
            {
                *toggle.value = ! *toggle.value;
                writeParameter (toggle.parameterID, *toggle.value);
                layoutOscilloscopeControls();
                break;
            }
        }
    }
}

void MORVANEAudioProcessorEditor::unfreeze()
{
    frozen = false;
    updateFreezeAndSaveCaptions();
}

void MORVANEAudioProcessorEditor::applySettingsVisibility()
{
    monoModeButton.setVisible (true);
    freezeButton.setVisible (true);

    for (auto* button : { &loadButton, &saveButton, &resetButton })
        button->setVisible (settingsOpen);

    // The narrow top bar has no room for the boxes; they keep whatever they were.
    if (! topBarWideLayout)
        return;

    minFreqTextBox.setVisible (! settingsOpen);
    maxFreqTextBox.setVisible (! settingsOpen);

    for (auto* box : { &bufferSpeedTextBox, &masterTuningTextBox, &maxWidthTextBox, &latencySamplesTextBox })
        box->setVisible (settingsOpen);
}

void MORVANEAudioProcessorEditor::openColourPicker (juce::Button* button)
{
    const bool one = button == &colourOneButton;
    selectedColourButton = button;
    colourPickerOpen = true;

    // Positions are placed without notification: opening the picker changes no colour.
    if (resetColourSliders)
    {
        colourBarSlider.setValue (one ? 0.0 : 1.0, juce::dontSendNotification);
        writeParameter ("lastSliderPositionColorOne", 0);
        writeParameter ("lastSliderPositionColorTwo", 1);

        for (auto* shade : { &colourShadeSliderLeft, &colourShadeSliderRight })
        {
            shade->setValue (0.5, juce::dontSendNotification);
            writeParameter ("lastBRGBWSliderPositionColorOne", 0.5);
            writeParameter ("lastBRGBWSliderPositionColorTwo", 0.5);
        }

        resetColourSliders = false;
        writeParameter ("resetInitColorSlider", false);
        return;
    }

    colourBarSlider.setValue (readDouble (one ? "lastSliderPositionColorOne" : "lastSliderPositionColorTwo"),
                              juce::dontSendNotification);
    const auto shade = readDouble (one ? "lastBRGBWSliderPositionColorOne" : "lastBRGBWSliderPositionColorTwo");
    colourShadeSliderLeft.setValue (shade, juce::dontSendNotification);
    colourShadeSliderRight.setValue (shade, juce::dontSendNotification);
}

//==============================================================================
// The completions hold a safe pointer: a dialog may answer after its window was closed, and
// then nothing happens.
void MORVANEAudioProcessorEditor::openLoadDialog()
{
    juce::Component::SafePointer<MORVANEAudioProcessorEditor> safeThis (this);

    presetFileChooser->choose (PresetFileChooser::Mode::open, "Load Preset", audioProcessor.presetsFolder,
                               [safeThis] (const juce::File& file)
                               {
                                   if (safeThis == nullptr || ! file.existsAsFile())
                                       return;

                                   safeThis->audioProcessor.loadPreset (file);
                                   safeThis->restoreStateRequested = true;
                               });
}

void MORVANEAudioProcessorEditor::openSaveDialog()
{
    juce::Component::SafePointer<MORVANEAudioProcessorEditor> safeThis (this);

    presetFileChooser->choose (PresetFileChooser::Mode::save, "Save Preset", audioProcessor.presetsFolder,
                               [safeThis] (const juce::File& chosen)
                               {
                                   if (safeThis == nullptr || chosen == juce::File())
                                       return;

                                   // The extension is fixed before anything is created, so a
                                   // name typed without it leaves no empty file behind.
                                   const auto file = presetfile::withPresetExtension (chosen);

                                   // Only the folder is made here: an empty file made ahead
                                   // of the save would stay behind if the save then failed.
                                   // A folder that cannot be made, or a folder standing in the
                                   // preset's place (never replaced), fails the save, which
                                   // says so.
                                   file.getParentDirectory().createDirectory();
                                   safeThis->audioProcessor.savePreset (file);
                               });
}
