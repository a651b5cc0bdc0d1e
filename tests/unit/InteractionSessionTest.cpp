#include "InteractionTestSupport.h"

#include <cmath>
#include <map>

// One person's session, start to finish, on a window without a display: every setting made
// through the controls comes back from a preset after a reset to defaults, except the
// frequency range, which stays as the window shows it.
TEST_F (InteractionTest, SavedSessionComesBackAfterAReset)
{
    auto& e = openEditorWithChooser();

    // Open the side panel (served by the next analysis pass).
    e.buttonClicked (&e.widescreenButton);
    e.updateAnalysis();
    ASSERT_TRUE (e.sidePanelVisible);

    // Leave the mini-spectrum for the matrix view.
    click (e.miniSpectrumX + 5.0f, e.miniSpectrumY + 5.0f);
    ASSERT_FALSE (e.miniSpectrumActive);

    e.numRowsSlider.setValue (70.0, juce::sendNotificationSync);
    e.numColumnsSlider.setValue (41.0, juce::sendNotificationSync);

    // Colour one: cyan, lightened.
    e.buttonClicked (&e.colourOneButton);
    e.colourShadeSliderLeft.setSize (20, 100);
    e.colourBarSlider.setValue (0.4, juce::sendNotificationSync);
    e.colourShadeSliderLeft.setValue (0.75, juce::sendNotificationSync);
    deliverPendingMessages();

    e.minFreqTextBox.setText ("50", false);
    e.textEditorFocusLost (e.minFreqTextBox);
    ASSERT_EQ ((int) parameter ("minFreq"), 50);

    e.mouseWheelMove (mouseAt (300.0f, 300.0f), wheel (0.5f));
    const juce::Point<float> press { 300.0f, 300.0f };
    e.mouseDown (mouseAt (press.x, press.y));
    e.mouseDrag (mouseAt (300.0f, 330.0f, press));
    e.mouseUp (mouseAt (300.0f, 330.0f, press));
    deliverPendingMessages(); // lets the tree catch up with the attachments' writes

    const char* settings[] = { "isMiniSpecActive", "numRows", "numColumns", "c1_r", "c1_g", "c1_b",
                               "c1ButtonColor_r", "c1ButtonColor_g", "c1ButtonColor_b", "lastSliderPositionColorOne",
                               "lastBRGBWSliderPositionColorOne" };
    processor->apvts.copyState(); // brings the tree up to date with the attachments' writes
    std::map<std::string, double> saved;
    for (auto* id : settings)
        saved[id] = (double) parameter (id);

    ASSERT_NE ((double) parameter ("minFreq"), 50.0); // the wheel and the drag moved it
    ASSERT_EQ (saved["c1_g"], 255.0);

    e.buttonClicked (&e.saveButton);
    ASSERT_EQ (requests->size(), 1u);
    requests->back().onChosen (processor->presetsFolder.getChildFile ("session"));
    const auto preset = processor->presetsFolder.getChildFile ("session.xml");
    ASSERT_TRUE (preset.existsAsFile());

    e.buttonClicked (&e.resetButton);
    e.updateAnalysis();
    deliverPendingMessages();
    EXPECT_EQ ((int) parameter ("c1_g"), 0);
    EXPECT_EQ ((int) parameter ("minFreq"), 20);
    EXPECT_EQ (e.numRowsValue, 50);

    e.buttonClicked (&e.loadButton);
    ASSERT_EQ (requests->size(), 2u);
    requests->back().onChosen (preset);
    ASSERT_TRUE (e.restoreStateRequested);
    e.updateAnalysis();
    deliverPendingMessages();

    for (auto* id : settings)
        EXPECT_NEAR ((double) parameter (id), saved[id], 1e-6) << id;

    // The window takes them up: working values, view mode and the colour button's picture (the
    // restore paints the button in the display colour).
    EXPECT_FALSE (e.miniSpectrumActive);
    EXPECT_EQ (e.numRowsValue, 70);
    EXPECT_EQ (e.numColumnsValue, 41);
    EXPECT_FLOAT_EQ (e.logMinFreq, std::log10 (20.0f));
    EXPECT_FLOAT_EQ (e.logMaxFreq, std::log10 (20480.0f));
    EXPECT_EQ (e.minFreqTextBox.getText(), "20");
    EXPECT_EQ (e.maxFreqTextBox.getText(), "20480");
    EXPECT_EQ ((int) parameter ("minFreq"), 20);
    EXPECT_EQ ((int) parameter ("maxFreq"), 20480);
    EXPECT_EQ (e.colourOneRgb, (std::vector<juce::uint8> { (juce::uint8) saved["c1_r"], 255, 255 }));
    e.colourOneButton.setBounds (0, 0, 20, 20);
    const auto picture = e.colourOneButton.createComponentSnapshot (e.colourOneButton.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (10, 10).withAlpha (1.0f), juce::Colour ((juce::uint8) saved["c1_r"], 255, 255));
}
