#include "EditorTestSupport.h"

#include <cmath>

TEST (EditorAudioFlow, CounterRuleTable)
{
    int lastSeen = 5, idle = 0;

    // Three quiet ticks are tolerated with a limit of 3; the fourth declares silence.
    EXPECT_EQ (editormath::trackBlockCounter (5, lastSeen, idle, 3), -1);
    EXPECT_EQ (editormath::trackBlockCounter (5, lastSeen, idle, 3), -1);
    EXPECT_EQ (editormath::trackBlockCounter (5, lastSeen, idle, 3), -1);
    EXPECT_EQ (editormath::trackBlockCounter (5, lastSeen, idle, 3), 0);
    EXPECT_EQ (idle, 4);

    EXPECT_EQ (editormath::trackBlockCounter (6, lastSeen, idle, 3), 1);
    EXPECT_EQ (idle, 0);
    EXPECT_EQ (lastSeen, 6);
}

TEST_F (EditorTest, AudioFlowFollowsTheBlockCounter)
{
    processor->idleTickLimit = 3;
    processor->blockCounter = 10;
    openEditor();

    tick();
    EXPECT_TRUE (processor->audioFlowing.load());

    tick (3);
    EXPECT_TRUE (processor->audioFlowing.load());
    tick();
    EXPECT_FALSE (processor->audioFlowing.load());

    processor->blockCounter += 1;
    tick();
    EXPECT_TRUE (processor->audioFlowing.load());
    EXPECT_EQ (processor->lastSeenBlockCount, 11);
    EXPECT_EQ (processor->idleTicks, 0);
}

TEST_F (EditorTest, TakesTheSnapshotAndHandsItBack)
{
    openEditor();
    processor->snapshotReady.store (true);
    tick();
    EXPECT_FALSE (processor->snapshotReady.load());

    // Other timer ids only watch the audio.
    processor->snapshotReady.store (true);
    editor->timerCallback (2);
    EXPECT_TRUE (processor->snapshotReady.load());
}

TEST_F (EditorTest, MonoButtonIsDisabledWhileTheSidePanelShows)
{
    auto& e = openEditor();
    e.sidePanelVisible = true;
    tick();
    EXPECT_FALSE (e.monoModeButton.isEnabled());

    e.monoModeButton.setEnabled (true);
    tick();
    EXPECT_FALSE (e.monoModeButton.isEnabled());

    e.sidePanelVisible = false;
    tick();
    EXPECT_TRUE (e.monoModeButton.isEnabled());
}

TEST_F (EditorTest, ReadoutsFadeOutAfterThePointerLeaves)
{
    auto& e = openEditor();
    e.readoutAlpha = e.secondaryReadoutAlpha = 1.0f;
    e.readoutAlphaTarget = e.secondaryReadoutAlphaTarget = 0.0f;
    e.hoverColour = juce::Colour (205, 205, 205);
    e.hoverColourTarget = juce::Colour (0x00000000);
    e.readoutFadeActive = true;

    tick (28);
    EXPECT_TRUE (e.readoutFadeActive);
    EXPECT_GT (e.readoutAlpha, 0.0f);
    EXPECT_NEAR (e.frequencyReadoutLabel.getAlpha(), e.readoutAlpha, 0.01f);
    EXPECT_EQ (e.hoverColour, e.hoverColourTarget);

    tick();
    EXPECT_FALSE (e.readoutFadeActive);
    EXPECT_EQ (e.readoutAlpha, 0.0f);
    EXPECT_EQ (e.noteReadoutLabel.getAlpha(), 0.0f);
}

TEST_F (EditorTest, ReadoutsStayWhileThePointerIsOverTheEditorOrPinned)
{
    auto& e = openEditor();
    tick (2); // the first analysis passes place the readouts for the pointer and settle on its row
    e.readoutAlphaTarget = e.secondaryReadoutAlphaTarget = 1.0f;
    e.hoverColourTarget = juce::Colour (211, 211, 211);
    e.readoutFadeActive = true;

    tick (300);
    EXPECT_TRUE (e.readoutFadeActive);
    EXPECT_FLOAT_EQ (e.readoutAlpha, 1.0f);
    EXPECT_EQ (e.hoverColour, juce::Colour (205, 205, 205));

    // Pinned readouts hold full alpha even with the pointer gone.
    e.readoutPinned = true;
    e.readoutAlphaTarget = 0.0f;
    e.hoverColourTarget = juce::Colour (0x00000000);
    tick (100);
    EXPECT_TRUE (e.readoutFadeActive);
    EXPECT_EQ (e.levelReadoutLabel.getAlpha(), 1.0f);

    // Unpinned with the colour settled and the target still 1: it ends at once, at 0.
    e.readoutPinned = false;
    e.readoutAlphaTarget = 1.0f;
    tick();
    EXPECT_FALSE (e.readoutFadeActive);
    EXPECT_EQ (e.levelReadoutLabel.getAlpha(), 0.0f);
}

TEST_F (EditorTest, ExitButtonTintFadesOverTenTicks)
{
    auto& e = openEditor();
    e.hoverColourTarget = juce::Colour (211, 211, 211);
    tick (5);
    EXPECT_NEAR (e.exitButtonTint, 0.5f, 1e-5f);
    tick (10);
    EXPECT_EQ (e.exitButtonTint, 1.0f);

    e.hoverColourTarget = juce::Colour (0x00000000);
    tick (9);
    EXPECT_GT (e.exitButtonTint, 0.0f);
    tick();
    EXPECT_LE (e.exitButtonTint, 1e-6f);
    tick (3);
    EXPECT_EQ (e.exitButtonTint, 0.0f);
}

TEST (EditorFades, OverlayRules)
{
    // Grid fades stop within 0.01 of the target, where they are.
    float alpha = 1.0f;
    int ticks = 0;
    for (auto step = editormath::FadeStep { alpha, true }; step.stillFading; ++ticks)
    {
        step = editormath::stepGridFade (step.alpha, 0.0f);
        alpha = step.alpha;
    }
    EXPECT_EQ (ticks, 29);
    EXPECT_NEAR (alpha, 0.0090f, 0.0001f);

    // Labels snap onto the end once close.
    EXPECT_EQ (editormath::stepLabelFade (0.995f, 1.0f).alpha, 1.0f);
    EXPECT_FALSE (editormath::stepLabelFade (0.995f, 1.0f).stillFading);
    EXPECT_EQ (editormath::stepLabelFade (0.011f, 0.0f).alpha, 0.0f);
    EXPECT_TRUE (editormath::stepLabelFade (0.5f, 0.0f).stillFading);
    EXPECT_TRUE (editormath::stepLabelFade (0.5f, 0.3f).stillFading); // other targets never end by snapping

    EXPECT_NEAR (editormath::stepFadeOut (0.5f).alpha, 0.425f, 1e-6f);
    EXPECT_EQ (editormath::stepFadeOut (0.011f).alpha, 0.0f);
}

TEST_F (EditorTest, OverlayFadesStepAndWriteTheirParameters)
{
    auto& e = openEditor();
    e.gridLinesAlpha = 0.0f;
    e.gridLinesAlphaTarget = 1.0f;
    e.gridLinesFading = true;
    e.frequencyLabelsAlpha = 1.0f;
    e.frequencyLabelsAlphaTarget = 0.0f;
    e.frequencyLabelsFading = true;

    // L/C/R labels switched off fade out whatever their target.
    e.lcrLabelsAlpha = 1.0f;
    e.lcrLabelsAlphaTarget = 1.0f;
    e.lcrLabelsFading = true;

    tick();
    EXPECT_NEAR ((double) parameter ("currentGridLinesAlpha"), 0.15, 1e-6);
    EXPECT_NEAR ((double) parameter ("currentFrequencyLabelsAlpha"), 0.85, 1e-6);
    EXPECT_NEAR ((double) parameter ("currentLCRLabelsAlpha"), 0.85, 1e-6);

    tick (40);
    EXPECT_FALSE (e.gridLinesFading);
    EXPECT_NEAR (e.gridLinesAlpha, 0.991f, 0.001f);
    EXPECT_FALSE (e.frequencyLabelsFading);
    EXPECT_EQ ((double) parameter ("currentFrequencyLabelsAlpha"), 0.0);
    EXPECT_FALSE (e.lcrLabelsFading);
    EXPECT_EQ (e.lcrLabelsAlpha, 0.0f);

    // Switched on and fitting, they fade in to their target.
    setParameter ("lcrLabels", true);
    e.lcrLabelsFading = true;
    tick (60);
    EXPECT_EQ (e.lcrLabelsAlpha, 1.0f);
    EXPECT_EQ ((double) parameter ("currentLCRLabelsAlpha"), 1.0);

    // A fade that is not running writes nothing.
    setParameter ("currentGridLinesAlpha", 0.5);
    tick();
    EXPECT_EQ ((double) parameter ("currentGridLinesAlpha"), 0.5);
}

TEST_F (EditorTest, ColourValueLabelHidesAfterHalfASecondOnTheLegend)
{
    auto& e = openEditor();
    e.colourValueLabel.setVisible (true);
    e.legendHovered = true;
    e.legendHoverStartMs = juce::Time::currentTimeMillis() + 60000;
    tick();
    EXPECT_TRUE (e.colourValueLabel.isVisible());

    e.legendHoverStartMs = juce::Time::currentTimeMillis() - 500;
    tick();
    EXPECT_FALSE (e.colourValueLabel.isVisible());

    EXPECT_FALSE (editormath::colourValueLabelExpired (false, 0, 100000));
    EXPECT_FALSE (editormath::colourValueLabelExpired (true, 1000, 1499));
    EXPECT_TRUE (editormath::colourValueLabelExpired (true, 1000, 1500));
}

TEST_F (EditorTest, TakesKeyboardFocusOnItsFirstFiveTicks)
{
    auto& e = openEditor();
    tick (4);
    EXPECT_TRUE (e.grabFocusPending);
    tick();
    EXPECT_FALSE (e.grabFocusPending);
    EXPECT_EQ (e.focusGrabTicks, 5);
    EXPECT_TRUE (e.getWantsKeyboardFocus());
    tick (3);
    EXPECT_EQ (e.focusGrabTicks, 5);
}

//==============================================================================
class EditorResyncTest : public EditorTest
{
protected:
    // Builds a state blob the way a host would have saved it from another instance.
    juce::MemoryBlock stateWith (std::initializer_list<std::pair<const char*, juce::var>> values)
    {
        MORVANEAudioProcessor source;
        for (const auto& [id, value] : values)
            source.apvts.getParameterAsValue (id).setValue (value);

        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }

    void restore (const juce::MemoryBlock& block)
    {
        processor->setStateInformation (block.getData(), (int) block.getSize());
    }
};

TEST_F (EditorResyncTest, ReadsBackEverythingTheEditorMirrors)
{
    auto& e = openEditor();
    const auto reported = processor->getLatencySamples();

    restore (stateWith ({ { "guiWidthState", 900 }, { "guiHeightState", 650 }, { "topBar", 60 },
                          { "bottomBar", 10000 }, { "c1_r", 1 }, { "c1_g", 2 }, { "c1_b", 3 }, { "c2_b", 77 },
                          { "c1ButtonColor_r", 9 }, { "c2ButtonColor_g", 8 }, { "minFreq", 21.5 },
                          { "maxFreq", 20478.5 }, { "bufferSpeed", 7 }, { "masterTuning", 450 },
                          { "maxWidthPixel", 99 }, { "latencySamples", 2048 }, { "monoButton", true },
                          { "brightnessFloorSliderValue", 0.3 }, { "brightnessFloor", 0.2 },
                          { "dynamicRangeSliderValue", -4.0 }, { "dynamicRange", 0.0625 },
                          { "dynamicRangeDB", -24.0 }, { "frequencyLabels", false },
                          { "targetFrequencyLabelsAlpha", 0.0 }, { "currentFrequencyLabelsAlpha", 0.25 },
                          { "lcrLabels", true }, { "currentLCRLabelsAlpha", 0.5 }, { "lcrActive", false },
                          { "gridLines", true }, { "currentGridLinesAlpha", 0.75 }, { "oscGridLines", true },
                          { "targetOscGridLinesAlpha", 0.0 }, { "headphoneModeActive", false },
                          { "isMiniSpecActive", false } }));
    ASSERT_TRUE (processor->stateRestored.load());

    tick();

    EXPECT_FALSE (processor->stateRestored.load());
    EXPECT_EQ (e.getWidth(), 900);
    EXPECT_EQ (e.getHeight(), 650);
    EXPECT_EQ (e.topBarHeight, 60);
    EXPECT_EQ (e.bottomBarHeight, 650 - 60 - 120);
    EXPECT_EQ ((int) parameter ("bottomBar"), 10000);
    EXPECT_EQ (e.colourOneRgb, (std::vector<juce::uint8> { 1, 2, 3 }));
    EXPECT_EQ (e.colourTwoRgb[2], 77);
    EXPECT_EQ (e.buttonColourOneRgb[0], 9);
    EXPECT_EQ (e.buttonColourTwoRgb[1], 8);

    EXPECT_EQ ((double) parameter ("minFreq"), 20.0);
    EXPECT_EQ ((double) parameter ("maxFreq"), 20478.5);
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (20.0f));
    EXPECT_FLOAT_EQ (e.logMaxFreq, (float) std::log10 (20478.0));
    EXPECT_EQ (e.maxFreqTextBox.getText(), parameter ("maxFreq").toString());

    EXPECT_EQ (e.bufferSpeedValue, 7);
    EXPECT_EQ (processor->masterTuningHz, 450);
    EXPECT_EQ (e.maxWidthPixelValue, 99);
    EXPECT_EQ (processor->requestedLatency.load(), 2048);
    EXPECT_EQ (processor->getLatencySamples(), reported); // reported by the next block, not here
    EXPECT_EQ (e.bufferSpeedTextBox.getText(), "7");
    EXPECT_EQ (e.masterTuningTextBox.getText(), "450");
    EXPECT_EQ (e.maxWidthTextBox.getText(), "99");
    EXPECT_EQ (e.latencySamplesTextBox.getText(), "2048");
    EXPECT_TRUE (processor->monoActive.load());

    EXPECT_NEAR (e.brightnessFloorSlider.getValue(), 0.3, 1e-6);
    EXPECT_FLOAT_EQ (e.brightnessFloorValue, 0.2f);
    EXPECT_DOUBLE_EQ (e.dynamicRangeSlider.getValue(), -4.0);
    EXPECT_FLOAT_EQ (e.dynamicRangeValue, 0.0625f);
    EXPECT_FLOAT_EQ (e.dynamicRangeDbValue, -24.0f);
    EXPECT_TRUE (e.levelLegendImage.isValid());

    EXPECT_FALSE (e.frequencyLabelsShown);
    EXPECT_FLOAT_EQ (e.frequencyLabelsAlpha, 0.25f);
    EXPECT_TRUE (e.lcrLabelsShown);
    EXPECT_FLOAT_EQ (e.lcrLabelsAlpha, 0.5f);
    EXPECT_EQ (e.lcrEnabled, 0);
    EXPECT_TRUE (e.gridLinesShown);
    EXPECT_FLOAT_EQ (e.gridLinesAlpha, 0.75f);
    EXPECT_TRUE (e.oscGridLinesShown);
    EXPECT_FLOAT_EQ (e.oscGridLinesAlphaTarget, 0.0f);
    EXPECT_FALSE (e.gridLinesFading); // fades are neither started nor stopped
    EXPECT_FALSE (processor->headphoneMode.load());

    // Not part of the resync: the view toggles stay as the editor has them.
    EXPECT_TRUE (e.miniSpectrumActive);

    // The top bar is laid out again for the new width, and the box follows it.
    EXPECT_EQ (e.monoModeButton.getX(), juce::jmax (170, 900 - 5 * 95) + 2 * 90);
    EXPECT_FLOAT_EQ (e.miniSpectrumWidth, (float) (900 - 5 * 95) - 105.0f);
}

// A preset load keeps the range on screen; a host restore that waits in the same tick brings
// its own range, and that one wins.
TEST_F (EditorResyncTest, AHostRestoreReadsItsRangeEvenWithAPresetLoadInTheSameTick)
{
    auto& e = openEditor();
    e.restoreStateRequested = true;
    restore (stateWith ({ { "minFreq", 200 }, { "maxFreq", 8000 } }));

    tick();

    EXPECT_FALSE (e.restoreStateRequested);
    EXPECT_EQ ((double) parameter ("minFreq"), 200.0);
    EXPECT_EQ ((double) parameter ("maxFreq"), 8000.0);
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (200.0f));
    EXPECT_FLOAT_EQ (e.logMaxFreq, std::log10 (8000.0f));
}

TEST_F (EditorResyncTest, RestoreBeforeTheEditorOpenedIsServedByItsFirstTick)
{
    restore (stateWith ({ { "gridLines", true }, { "currentGridLinesAlpha", 1.0 } }));
    auto& e = openEditor();
    EXPECT_FALSE (e.gridLinesShown);

    tick();
    EXPECT_TRUE (e.gridLinesShown);
    EXPECT_FLOAT_EQ (e.gridLinesAlpha, 1.0f);
    EXPECT_FALSE (processor->stateRestored.load());
}

TEST_F (EditorResyncTest, HugeRestoredTopBarKeepsTheDisplay)
{
    auto& e = openEditor();
    restore (stateWith ({ { "topBar", 10000 }, { "bottomBar", 10000 } }));
    tick();

    EXPECT_EQ (e.topBarHeight, 595 - 120);
    EXPECT_EQ (e.bottomBarHeight, 0);
    EXPECT_GT (e.levelLegendImage.getHeight(), 0);

    e.resized();
    EXPECT_EQ (e.displayImage.getHeight(), 120);

    juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g (image);
    e.paintEntireComponent (g, true);
}

// Paints read Shift and the pointer from the reading the last tick opened (a round trip to the
// window system each), and an editor painted before its first tick reads the desktop itself.
TEST_F (EditorTest, PaintsShareTheTicksReadingOfShiftAndThePointer)
{
    auto& e = openEditor();
    e.setSize (714, 595);
    juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true);
    auto paint = [&]
    {
        juce::Graphics g (image);
        e.paint (g);
    };

    // No tick yet: the desktop, where nobody holds Shift, says no band.
    paint();
    EXPECT_FALSE (e.desktopReading.open);
    EXPECT_EQ (e.hoverBandAlpha, 0.0f);

    tick();
    ASSERT_TRUE (e.desktopReading.open);
    EXPECT_FALSE (e.desktopReading.shift.has_value());

    // What the tick's reading holds is what every paint until the next tick sees.
    e.desktopReading.shift = true;
    e.desktopReading.pointer = e.getScreenPosition() + juce::Point<int> (300, 300);
    paint();
    paint();
    EXPECT_FLOAT_EQ (e.hoverBandAlpha, 0.1f);

    // Over the top bar the band fades even with Shift held.
    e.desktopReading.pointer = e.getScreenPosition() + juce::Point<int> (300, 10);
    paint();
    EXPECT_FLOAT_EQ (e.hoverBandAlpha, 0.05f);

    // The next tick forgets it: Shift is read afresh, and it is up.
    e.desktopReading.pointer = e.getScreenPosition() + juce::Point<int> (300, 300);
    tick();
    paint();
    ASSERT_TRUE (e.desktopReading.shift.has_value());
    EXPECT_FALSE (*e.desktopReading.shift);
    EXPECT_EQ (e.hoverBandAlpha, 0.0f);
}
