/*
 * Places every control for the current editor size and decides which controls are visible from the
 * bar heights, the side panel and the settings state. resized clamps the bar heights first,
 * because nearly every layout method reads topBarHeight, bottomBarHeight, sidePanelWidth and
 * sidePanelVisible. It then runs each layout and caption method, sizes the mini-spectrum box from
 * the top bar's leftmost control, refreshes the readouts, version flag and legend image, and
 * stores the size. The value labels are all parked on one hidden spot of the side panel; only
 * their bounds matter. Caption methods derive text from button widths, so they run after bounds
 * change.
 */
#include "PluginEditor.h"

#include <iostream>

namespace
{
// Every value label sits on one spot of the side panel, hidden.
juce::Rectangle<int> labelSpot (int width, int sidePanelWidth)
{
    // Integer arithmetic. For width 1000 and sidePanelWidth 160: 1000 - 60 - 10 = 930, giving the
    // box (930, 86, 55, 20).
    return { width - 3 * sidePanelWidth / 8 - 10, 86, 55, 20 };
}
} // namespace

void MORVANEAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // A change in height unpins the readout; a change in width alone keeps it pinned.
    if (h != lastHeight)
        readoutPinned = false;

    lastHeight = h;

    // The clamped bar heights are written back before any layout reads them.
    const auto bars = editormath::limitBarHeights (h, topBarHeight, bottomBarHeight);
    topBarHeight = bars.top;
    bottomBarHeight = bars.bottom;

    updateWidescreenAndResetCaptions();
    updateFreezeAndSaveCaptions();
    updateMonoAndLoadCaptions();
    layoutBrightnessFloorControl();
    layoutDynamicRangeControl();
    layoutColourButtons();
    layoutColourSliders();
    layoutMatrixControls();
    layoutOscilloscopeControls();
    layoutAmpOscControls();
    layoutInputGainControl();
    layoutSlopeWeightControl();
    layoutExitFullscreenButton();
    layoutSettingsGearButton();
    layoutTopBar();
    layoutLabelArrowButton();

    updateMiniSpectrumBox();

    // skipNextSizeStore skips both the readout layout and the size store for exactly one resize.
    // It is cleared further down.
    if (! skipNextSizeStore)
        layoutReadouts (0, 0, false);

    // The first visible control among the three decides versionShown. If none is visible,
    // versionShown keeps its previous value.
    for (auto* first : std::initializer_list<juce::Component*> { &minFreqTextBox, &bufferSpeedTextBox, &monoModeButton })
    {
        if (first->isVisible())
        {
            versionShown = first->getX() >= editormath::versionRoomX;
            break;
        }
    }

    // The legend is rebuilt only once it has been built at least once.
    if (gradientImagesBuilt)
        rebuildGradientImages();

    // The existing display contents are stretched to the new display area. jmax keeps the image at
    // least 1 x 1 when the bars take the whole height.
    displayImage = displayImage.rescaled (juce::jmax (1, w), juce::jmax (1, h - topBarHeight - bottomBarHeight),
                                          juce::Graphics::mediumResamplingQuality);

    frozen = false;

    if (skipNextSizeStore)
    {
        skipNextSizeStore = false;
    }
    else
    {
        // The size is stored as parameters so it can be restored later.
        writeParameter ("guiWidthState", w);
        writeParameter ("guiHeightState", h);
    }

    std::cout << w << std::endl;
    std::cout << h << std::endl;
}

void MORVANEAudioProcessorEditor::updateMiniSpectrumBox()
{
    miniSpectrumX = 95.0f;
    miniSpectrumY = 36.0f;
    miniSpectrumHeight = 24.0f;
    // Only the width follows the layout, based on the x of the leftmost visible top-bar control.
    // That x is -1 when none is visible.
    miniSpectrumWidth = editormath::miniSpectrumWidthFor (getLeftmostTopBarControlX());
}

//==============================================================================
void MORVANEAudioProcessorEditor::layoutTopBar()
{
    const auto w = getWidth();
    const auto layout = editormath::computeTopBarLayout (w);
    const auto b = layout.buttonWidth;
    const auto x0 = layout.firstX;

    juce::Component* numberBoxes[] = { &minFreqTextBox, &maxFreqTextBox, &bufferSpeedTextBox,
                                       &masterTuningTextBox, &maxWidthTextBox, &latencySamplesTextBox };
    // In the wide layout, pairs of controls share a slot: minFreq/bufferSpeed and
    // maxFreq/masterTuning, with visibility choosing one of each pair according to settingsOpen.
    topBarWideLayout = layout.wide;

    if (layout.wide)
    {
        // With no top bar, every top-bar control is hidden. Bounds are still set below.
        if (topBarHeight == 0)
        {
            for (auto* box : numberBoxes)
                box->setVisible (false);

            for (auto* button : { &monoModeButton, &freezeButton, &widescreenButton, &loadButton, &saveButton, &resetButton })
                button->setVisible (false);
        }
        else
        {
            minFreqTextBox.setVisible (! settingsOpen);
            maxFreqTextBox.setVisible (! settingsOpen);

            for (juce::Component* c : { (juce::Component*) &bufferSpeedTextBox, (juce::Component*) &masterTuningTextBox,
                                        (juce::Component*) &maxWidthTextBox, (juce::Component*) &latencySamplesTextBox,
                                        (juce::Component*) &loadButton, (juce::Component*) &saveButton,
                                        (juce::Component*) &resetButton })
                c->setVisible (settingsOpen);

            for (auto* button : { &monoModeButton, &freezeButton, &widescreenButton })
                button->setVisible (true);
        }

        // Five columns, each b + 10 apart. For example, with firstX 100 and b 80 they sit at x =
        // 100, 190, 280, 370, 460. There are two rows, at y = 10 and y = 38.
        auto column = [x0, b] (int i) { return x0 + i * (b + 10); };

        minFreqTextBox.setBounds (column (0), 10, b, 20);
        bufferSpeedTextBox.setBounds (column (0), 10, b, 20);
        maxFreqTextBox.setBounds (column (1), 10, b, 20);
        masterTuningTextBox.setBounds (column (1), 10, b, 20);
        monoModeButton.setBounds (column (2), 10, b, 20);
        freezeButton.setBounds (column (3), 10, b, 20);
        widescreenButton.setBounds (column (4), 10, b, 20);

        maxWidthTextBox.setBounds (column (0), 38, b, 20);
        latencySamplesTextBox.setBounds (column (1), 38, b, 20);
        loadButton.setBounds (column (2), 38, b, 20);
        saveButton.setBounds (column (3), 38, b, 20);
        resetButton.setBounds (column (4), 38, b, 20);
    }
    else
    {
        // The buttons keep whatever visibility the last wide layout gave them.
        for (auto* box : numberBoxes)
            box->setVisible (false);

        monoModeButton.setBounds (x0, 10, b, 20);
        freezeButton.setBounds (x0 + b + 10, 10, b, 20);
        widescreenButton.setBounds (x0 + 2 * b + 20, 10, b, 20);
        loadButton.setBounds (x0, 38, b, 20);
        saveButton.setBounds (x0 + b + 10, 38, b, 20);
        resetButton.setBounds (x0 + 2 * b + 20, 38, b, 20);
    }

    // Captions run last because each one is chosen from the button widths just set.
    updateMonoAndLoadCaptions();
    updateWidescreenAndResetCaptions();
    updateFreezeAndSaveCaptions();
}

int MORVANEAudioProcessorEditor::getLeftmostTopBarControlX()
{
    // -1 means no visible control has been found yet.
    int leftmost = -1;

    for (juce::Component* c : { (juce::Component*) &minFreqTextBox, (juce::Component*) &maxFreqTextBox,
                                (juce::Component*) &bufferSpeedTextBox, (juce::Component*) &masterTuningTextBox,
                                (juce::Component*) &monoModeButton, (juce::Component*) &freezeButton,
                                (juce::Component*) &widescreenButton })
        if (c->isVisible() && (leftmost < 0 || c->getX() < leftmost))
            leftmost = c->getX();

    return leftmost;
}

//==============================================================================
void MORVANEAudioProcessorEditor::updateFreezeAndSaveCaptions()
{
    freezeButton.setButtonText (editormath::freezeCaption (freezeButton.getWidth(), frozen));
    saveButton.setButtonText (editormath::saveCaption (saveButton.getWidth()));
}

void MORVANEAudioProcessorEditor::updateWidescreenAndResetCaptions()
{
    widescreenButton.setButtonText (editormath::widescreenCaption (widescreenButton.getWidth(), resetButton.getWidth(),
                                                                   sidePanelVisible));
    const auto bothLong = widescreenButton.getWidth() >= editormath::longCaptionWidth
                       && resetButton.getWidth() >= editormath::longCaptionWidth;
    // When both buttons are at least longCaptionWidth wide, Reset gets its full word regardless of
    // resetCaption.
    resetButton.setButtonText (bothLong ? juce::String ("Reset") : editormath::resetCaption (resetButton.getWidth()));
}

void MORVANEAudioProcessorEditor::updateMonoAndLoadCaptions()
{
    monoModeButton.setButtonText (editormath::monoCaption (monoModeButton.getWidth()));
    loadButton.setButtonText (editormath::loadCaption (loadButton.getWidth()));
}

//==============================================================================
void MORVANEAudioProcessorEditor::updateLabelArrowShape()
{
    // The arrow points up when the readouts are in the top bar and points left otherwise. The path
    // uses the button's current size, so this must run after its bounds are set.
    const auto angle = readoutsInTopBar ? -juce::MathConstants<float>::halfPi : juce::MathConstants<float>::pi;
    labelArrowButton.setShape (makeLabelArrowPath ((float) labelArrowButton.getWidth(),
                                                   (float) labelArrowButton.getHeight(), angle),
                               true, true, false);
}

void MORVANEAudioProcessorEditor::layoutLabelArrowButton()
{
    const auto w = getWidth();
    const auto s = sidePanelWidth;
    // The arrow needs room. For example, with the panel shown, w = 600 and s = 250 give 350 < 374,
    // so the arrow is hidden. Without the panel, the width must be at least 400.
    const auto fits = sidePanelVisible ? (w - s >= 374 && w >= 540) : w >= 400;

    if (topBarHeight > 0 && fits)
    {
        if (! sidePanelVisible)
            labelArrowButton.setBounds (readoutsInTopBar ? w - 26 : w - 25, 66, 18, 18);
        else if (readoutsInTopBar)
            labelArrowButton.setBounds (w - s - 18, 66, 18, 18);
        else
            labelArrowButton.setBounds (w - s - 16, 67, 18, 18);

        labelArrowButton.setVisible (true);
    }
    else
    {
        labelArrowButton.setVisible (false);
    }
}

void MORVANEAudioProcessorEditor::layoutSettingsGearButton()
{
    if (topBarHeight > 0)
    {
        settingsGearButton.setBounds (getWidth() - 25, 11, 18, 18);
        settingsGearButton.setVisible (true);
    }
    else
    {
        settingsGearButton.setVisible (false);
    }
}

void MORVANEAudioProcessorEditor::layoutExitFullscreenButton()
{
    // The exit button exists only in the bar-less view, top-right.
    if (topBarHeight == 0)
    {
        exitFullscreenButton.setBounds (getWidth() - 25, 5, 20, 20);
        exitFullscreenButton.setVisible (true);
    }
    else
    {
        exitFullscreenButton.setVisible (false);
    }

    repaint();
}

//==============================================================================
void MORVANEAudioProcessorEditor::layoutMatrixControls()
{
    const auto mx = miniSpectrumX, my = miniSpectrumY, mh = miniSpectrumHeight, mw = miniSpectrumWidth;
    // The matrix controls show only with a top bar and while the mini spectrum is inactive.
    const auto shown = ! miniSpectrumActive && topBarHeight > 0;

    // The three sliders are stacked 10 px apart. With my = 36 and mh = 24, they sit at y = 35, 45,
    // 55, each 12 px high, starting 21 px right of the box.
    numColumnsSlider.setBounds ((int) (mx + 21.0f), (int) (mh / 4.0f + my - 10.0f + 3.0f), (int) (mw - 36.0f), (int) (mh / 2.0f));
    alphaDecaySlider.setBounds ((int) (mx + 21.0f), (int) (mh / 4.0f + my + 3.0f), (int) (mw - 36.0f), (int) (mh / 2.0f));
    numRowsSlider.setBounds ((int) (mx + 21.0f), (int) (mh / 4.0f + my + 10.0f + 3.0f), (int) (mw - 36.0f), (int) (mh / 2.0f));
    // The toggle sits at the box's right end, with its x clamped to 0..456. The width-mode button
    // sits at the left end.
    miniSpectrumButton.setBounds ((int) juce::jlimit (0.0f, 456.0f, mx + mw - 20.0f), (int) (my - 1.0f), 20, (int) (mh + 2.0f));
    widthModeButton.setBounds ((int) mx, (int) (my - 1.0f), 20, (int) (mh + 2.0f));

    for (juce::Component* c : { (juce::Component*) &numColumnsSlider, (juce::Component*) &alphaDecaySlider,
                                (juce::Component*) &numRowsSlider, (juce::Component*) &miniSpectrumButton,
                                (juce::Component*) &widthModeButton })
        c->setVisible (shown);

    for (auto* label : { &numColumnsLabel, &numRowsLabel, &alphaDecayLabel })
    {
        label->setBounds (labelSpot (getWidth(), sidePanelWidth));
        label->setVisible (false);
    }
}

void MORVANEAudioProcessorEditor::layoutOscilloscopeControls()
{
    const auto w = getWidth(), h = getHeight(), s = sidePanelWidth;
    const auto mh = miniSpectrumHeight;

    oscWindowSlider.setBounds (w - s + 38, h - 90, s - 40, 20);
    oscWindowSlider.setVisible (sidePanelVisible);

    juce::Button* upperRow[] = { &oscFilledInButton, &oscShadedButton, &oscNormalizedButton };
    juce::Button* lowerRow[] = { &oscChannelSeparatedButton, &oscPeakButton, &oscMidSideButton };

    for (int i = 0; i < 3; ++i)
    {
        // Three columns 30 px apart. For w = 1000 and s = 160, x = 1000 - 100 - 10 = 890, then 920
        // and 950.
        const auto x = (int) ((float) w - 0.625f * (float) s - 10.0f + 30.0f * (float) i);
        upperRow[i]->setBounds (x, h - 90 + 17, 20, (int) (mh + 2.0f));
        lowerRow[i]->setBounds (x, (int) ((float) (h - 90 + 27) + mh), 20, (int) (mh + 2.0f));
        upperRow[i]->setVisible (sidePanelVisible);
        lowerRow[i]->setVisible (sidePanelVisible);
    }

    oscWindowLabel.setBounds (labelSpot (w, s));
    oscWindowLabel.setVisible (false);
}

void MORVANEAudioProcessorEditor::layoutAmpOscControls()
{
    const auto w = getWidth(), h = getHeight(), s = sidePanelWidth, b = bottomBarHeight;
    juce::Slider* sliders[] = { &leftAmpOscSlider, &stereoAmpOscSlider, &rightAmpOscSlider };
    juce::Label* labels[] = { &leftAmpOscLabel, &stereoAmpOscLabel, &rightAmpOscLabel };

    for (int i = 0; i < 3; ++i)
    {
        // Three 6 px sliders 10 px apart inside the bottom bar. The layout here always leaves them
        // hidden.
        sliders[i]->setBounds (w - s + 5 + 10 * i, h - b + 7, 6, b - 13);
        sliders[i]->setVisible (false);
        labels[i]->setBounds (labelSpot (w, s));
        labels[i]->setVisible (false);
    }
}

// The four side-panel sliders: two columns, an upper and a lower half of the panel.
void MORVANEAudioProcessorEditor::layoutDynamicRangeControl()
{
    const auto w = getWidth(), h = getHeight(), s = sidePanelWidth, t = topBarHeight;
    // The upper half of the panel runs from t + 12 downward. For h = 600 and t = 70: (600 + 70 -
    // 102) / 2 = 284, and |70 + 24 - 284| = 190 px tall.
    dynamicRangeSlider.setBounds (w - 3 * s / 8 - 10, t + 12, 20, std::abs (t + 24 - (h + t - 102) / 2));
    dynamicRangeSlider.setVisible (sidePanelVisible);

    if (sidePanelVisible)
        dynamicRangeLabel.setBounds (labelSpot (w, s));

    dynamicRangeLabel.setVisible (false);
}

void MORVANEAudioProcessorEditor::layoutSlopeWeightControl()
{
    const auto w = getWidth(), h = getHeight(), s = sidePanelWidth, t = topBarHeight;
    // Same height as the dynamic range slider, in the right column: w - s/8 - 10 against w - 3s/8
    // - 10 (970 against 930 for w = 1000, s = 160).
    slopeWeightSlider.setBounds (w - s / 8 - 10, t + 12, 20, std::abs (t + 24 - (h + t - 102) / 2));
    slopeWeightSlider.setVisible (sidePanelVisible);

    if (sidePanelVisible)
        slopeWeightLabel.setBounds (labelSpot (w, s));

    slopeWeightLabel.setVisible (false);
}

void MORVANEAudioProcessorEditor::layoutBrightnessFloorControl()
{
    const auto w = getWidth(), h = getHeight(), s = sidePanelWidth;
    // The lower half of the panel. For h = 600 it starts at 294 + 10 = 304 and is |294 + 16 - 498|
    // = 188 px tall.
    brightnessFloorSlider.setBounds (w - 3 * s / 8 - 10, (h - 12) / 2 + 10, 20, std::abs ((h - 12) / 2 + 16 - (h - 102)));
    brightnessFloorSlider.setVisible (sidePanelVisible);

    if (sidePanelVisible)
        brightnessFloorLabel.setBounds (labelSpot (w, s));

    brightnessFloorLabel.setVisible (false);
}

void MORVANEAudioProcessorEditor::layoutInputGainControl()
{
    const auto w = getWidth(), h = getHeight(), s = sidePanelWidth;
    inputGainSlider.setBounds (w - s / 8 - 10, (h - 12) / 2 + 10, 20, std::abs ((h - 12) / 2 + 16 - (h - 102)));
    inputGainSlider.setVisible (sidePanelVisible);

    if (sidePanelVisible)
        inputGainLabel.setBounds (labelSpot (w, s));

    inputGainLabel.setVisible (false);
}

void MORVANEAudioProcessorEditor::layoutColourSliders()
{
    const auto w = getWidth(), h = getHeight(), s = sidePanelWidth, t = topBarHeight;

    colourValueLabel.setBounds (labelSpot (w, s));

    if (! sidePanelVisible)
        colourValueLabel.setVisible (false);

    // The bar and shade sliders show only while both the side panel and the picker are open.
    const auto pickerShown = sidePanelVisible && colourPickerOpen;
    // For h = 600 and t = 70, the span is |169 - 600| = 431 px. The shade sliders are 4 px shorter
    // and sit 17 px left and right of the bar.
    const auto span = std::abs (t + 99 - h);

    colourBarSlider.setBounds (w - 5 * s / 8 - 10, t - 9, 20, span);
    colourShadeSliderLeft.setBounds (w - 5 * s / 8 - 27, t - 7, 17, span - 4);
    colourShadeSliderRight.setBounds (w - 5 * s / 8 + 9, t - 7, 17, span - 4);

    for (auto* slider : { &colourBarSlider, &colourShadeSliderLeft, &colourShadeSliderRight })
        slider->setVisible (pickerShown);
}

void MORVANEAudioProcessorEditor::layoutColourButtons()
{
    const auto w = getWidth(), h = getHeight(), s = sidePanelWidth, t = topBarHeight;

    // The first swatch sits just above the colour bar and the second near the bottom of the panel.
    colourOneButton.setBounds (w - 5 * s / 8 - 7, t - 22, 14, 14);
    colourTwoButton.setBounds (w - 5 * s / 8 - 7, h - 109, 14, 14);
    colourOneButton.setVisible (sidePanelVisible);
    colourTwoButton.setVisible (sidePanelVisible);
}

//==============================================================================
void MORVANEAudioProcessorEditor::rebuildGradientImages()
{
    const auto height = editormath::legendHeight (getHeight(), topBarHeight);

    // A window whose bars leave no room still gets a valid (one-row, unpainted) legend.
    levelLegendImage = juce::Image (juce::Image::RGB, 14, juce::jmax (1, height), true);

    const auto paintedRows = editormath::legendPaintedRows (height, dynamicRangeDbValue);
    // Painted rows are clamped to 0..image height, so the loop never writes past the image.
    const auto lastRow = juce::jlimit (0, levelLegendImage.getHeight(), paintedRows);
    juce::Graphics g (levelLegendImage);

    for (int i = 0; i < lastRow; ++i)
    {
        // Each one-pixel row takes its colour from the row index, the dynamic range and the
        // brightness floor, blended between the two cached colours.
        g.setColour (editormath::legendRowColour (i, paintedRows, dynamicRangeDbValue, dynamicRangeValue,
                                                  brightnessFloorValue, colourOneRgb, colourTwoRgb));
        g.fillRect (0, i, 14, 1);
    }
}
