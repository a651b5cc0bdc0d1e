#pragma once

#include "../processor/PluginProcessor.h"
#include "EditorTypes.h"
#include "EditorMath.h"
#include "../display/AnalysisEngine.h"
#include "../display/MatrixMath.h"
#include "../display/MeterMath.h"
#include "../display/TextImageCache.h"
#include "../display/LayerCache.h"
#include "InteractionMath.h"
#include "PresetFileChooser.h"

#include <atomic>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

//==============================================================================
// The plug-in window. Timer 1 (8 ms) drives everything on screen: it watches for audio,
// runs the analysis, steps the fades and brings the controls back in step after a host
// restore. The editor is also the look-and-feel of its text buttons, sliders and value
// boxes; its own surface uses `customLookAndFeel`, which hides the corner resizer.
//
// The implementation is split by concern: EditorLifecycle.cpp (construction, destruction),
// EditorControls.cpp (building the controls), EditorLayout.cpp (resized and the layout
// functions), EditorTimer.cpp (the tick, fades, resync), EditorLogo.cpp (logo images),
// EditorHandlers.cpp (buttons, mouse, value boxes, sliders), EditorLookAndFeel.cpp and the
// display files under source/display.
class MORVANEAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::TextEditor::Listener,
                                    public juce::MultiTimer,
                                    public juce::Button::Listener,
                                    public juce::Slider::Listener,
                                    public juce::LookAndFeel_V4
{
public:
    explicit MORVANEAudioProcessorEditor (MORVANEAudioProcessor& p);
    ~MORVANEAudioProcessorEditor() override;

    //==============================================================================
    // Component
    void paint (juce::Graphics& g) override;
    void resized() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // Listeners and timer
    void textEditorReturnKeyPressed (juce::TextEditor& box) override;
    void textEditorFocusLost (juce::TextEditor& box) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    // Look-and-feel of the editor's own text buttons, sliders and value boxes
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& box) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& box) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;

    // Kept pictures of the text buttons' backgrounds (EditorLookAndFeel.cpp)
    // Every frame repaints the text buttons over the display. Their backgrounds (fill and
    // outline) are kept as pictures that replay the renderer's own blends, keyed on where they
    // land on the target, their size, colours and connected edges; they are drawn in place
    // where a picture could not be exact: under a scaling transform, another renderer or a
    // clip that cuts through the button.
    struct ControlPictures;
    std::shared_ptr<ControlPictures> controlPictures;
    // Draws layers 0 to numLayers - 1 in order, from one picture kept for the key or in place.
    // drawLayer should capture a single reference, so that it is never copied to the heap.
    void drawControlLayers (juce::Graphics& g, int width, int height, std::array<juce::Colour, 3> colours,
                            int shapeFlags, int numLayers, const std::function<void (juce::Graphics&, int)>& drawLayer);

    //==============================================================================
    // Layout (EditorLayout.cpp). They place and show controls and never change parameters.
    void layoutTopBar();
    void updateFreezeAndSaveCaptions();
    void updateWidescreenAndResetCaptions();
    void updateMonoAndLoadCaptions();
    void updateLabelArrowShape();
    void layoutLabelArrowButton();
    void layoutSettingsGearButton();
    void layoutExitFullscreenButton();
    void layoutMatrixControls();
    void layoutOscilloscopeControls();
    void layoutAmpOscControls();
    void layoutSlopeWeightControl();
    void layoutInputGainControl();
    void layoutBrightnessFloorControl();
    void layoutDynamicRangeControl();
    void layoutColourSliders();
    void layoutColourButtons();
    void rebuildGradientImages();
    int getLeftmostTopBarControlX();

    // Logo (EditorLogo.cpp): any 8-bit image to width x height, null for a null source.
    static juce::Image createResizedImage (const juce::Image& source, int width, int height);
    // The 100 x 100 logo and its dark grey shadow from PNG data; both null if it does not decode.
    static std::pair<juce::Image, juce::Image> makeLogoImages (const void* pngData, int pngSize);

    // Typed entry in the six value boxes (EditorHandlers.cpp)
    void applyTextBoxValue (juce::TextEditor& box);

    //==============================================================================
    // Analysis and display (source/display)
    void updateAnalysis();
    void layoutReadouts (int x, int y, bool hide);

    // The desktop pointer and Shift cost a round trip to the window system each. Every tick
    // opens a new reading, taken when first asked for, which the paints up to the next tick
    // share; before the first tick (an editor painted without its timer) each call reads afresh.
    struct DesktopReading
    {
        bool open = false;
        std::optional<juce::Point<int>> pointer;   // on the desktop
        std::optional<bool> shift;
    };

    DesktopReading desktopReading;
    void openDesktopReading() noexcept
    {
        desktopReading = {};
        desktopReading.open = true;
    }
    juce::Point<int> desktopPointer();
    bool desktopShiftDown();

    // How much of each scope snapshot the last pass with flowing audio copied.
    int oscCopiedLength = 16384;
    float frequencyForRow (float row, float rowCount) const;
    void drawFrequencyLabels (juce::Graphics& g, juce::Rectangle<int> area);
    void drawLcrLabels (juce::Graphics& g, juce::Rectangle<int> area);
    void drawHorizontalGridLines (juce::Graphics& g, juce::Rectangle<int> area);
    void drawVerticalGridLines (juce::Graphics& g, juce::Rectangle<int> area);
    void drawOscilloscope (juce::Graphics& g);
    void drawLevelMeters (juce::Graphics& g);
    void prepareOscilloscope();
    static float perceivedBrightness (juce::Colour colour);
    static void fillCentredRoundedRectangle (juce::Graphics& g, float centreX, float centreY,
                                             float width, float height, float cornerSize);
    static void fillCentredRectangle (juce::Graphics& g, float centreX, float centreY, float width, float height);

    // One step of the four overlay fades (labels and grids), writing each alpha back.
    void stepOverlayFades();

    // Matrix view (MatrixView.cpp): step 4 of paint, and the band-label fade of step 5.
    void drawMatrix (juce::Graphics& g);
    void stepBandLabelFade();

    // Side panel decoration (SidePanel.cpp), called by paint in its order.
    void drawSidePanelIconsAndLegend (juce::Graphics& g);
    void drawColourStrips (juce::Graphics& g);
    void drawSidePanelTopBarButtons (juce::Graphics& g);
    void drawSliderValueText (juce::Graphics& g);

    //==============================================================================
    // Identity and owned objects
    MORVANEAudioProcessor& audioProcessor;
    GlyphWidthCache textWidths9Bold { makeEditorFont (9.0f, true) };

    //==============================================================================
    // Controls. Each slider attachment is declared after its slider so it goes first.
    juce::TextButton monoModeButton { "Mono" }, freezeButton { "Freeze" }, loadButton, saveButton,
                     widescreenButton { "Widescreen" }, resetButton { "Reset" };
    juce::TextButton miniSpectrumButton { "" }, widthModeButton { "" };
    juce::TextButton oscFilledInButton { "" }, oscShadedButton { "" }, oscNormalizedButton { "" },
                     oscChannelSeparatedButton { "" }, oscPeakButton { "" }, oscMidSideButton { "" };

    juce::ShapeButton colourOneButton { "Color One Button", juce::Colour (255, 0, 255), juce::Colour (255, 0, 255),
                                        juce::Colour (255, 0, 255) };
    juce::ShapeButton colourTwoButton { "Color Two Button", juce::Colour (255, 0, 0), juce::Colour (255, 0, 0),
                                        juce::Colour (255, 0, 0) };
    juce::ShapeButton exitFullscreenButton { "Exit Fullscreen Button", juce::Colour (0, 0, 0).withAlpha ((juce::uint8) 0),
                                             juce::Colour (211, 211, 211), juce::Colour (211, 211, 211) };
    juce::ShapeButton settingsGearButton { "Settings Gear Button", juce::Colour (211, 211, 211),
                                           juce::Colour (211, 211, 211), juce::Colour (211, 211, 211) };
    juce::ShapeButton labelArrowButton { "Label Position Arrow Button", juce::Colour (211, 211, 211),
                                         juce::Colour (211, 211, 211), juce::Colour (211, 211, 211) };

    juce::Slider colourBarSlider, colourShadeSliderLeft, colourShadeSliderRight;
    juce::Slider leftAmpOscSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> leftAmpOscAttachment;
    juce::Slider rightAmpOscSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> rightAmpOscAttachment;
    juce::Slider stereoAmpOscSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> stereoAmpOscAttachment;
    juce::Slider oscWindowSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> oscWindowAttachment;
    juce::Slider numColumnsSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> numColumnsAttachment;
    juce::Slider numRowsSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> numRowsAttachment;
    juce::Slider alphaDecaySlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> alphaDecayAttachment;
    juce::Slider inputGainSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputGainAttachment;
    juce::Slider slopeWeightSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> slopeWeightAttachment;
    juce::Slider brightnessFloorSlider, dynamicRangeSlider;

    // Readouts under the pointer; the value labels keep texts and bounds but are never seen.
    juce::Label frequencyReadoutLabel, levelReadoutLabel, noteReadoutLabel, colourValueLabel;
    juce::Label inputGainLabel, slopeWeightLabel, brightnessFloorLabel, dynamicRangeLabel, leftAmpOscLabel,
                rightAmpOscLabel, stereoAmpOscLabel, oscWindowLabel, numColumnsLabel, numRowsLabel, alphaDecayLabel;

    juce::TextEditor minFreqTextBox, maxFreqTextBox, bufferSpeedTextBox, masterTuningTextBox, maxWidthTextBox,
                     latencySamplesTextBox;

    // After every control, so the controls never outlive the look they point at.
    std::unique_ptr<CustomLookAndFeel> customLookAndFeel { std::make_unique<CustomLookAndFeel>() };

    //==============================================================================
    // Logo, scaled once at construction
    juce::Image logoImage, logoShadowImage;

    //==============================================================================
    // Window geometry and layout
    int topBarHeight = 90;
    int bottomBarHeight = 90;
    int sidePanelWidth = 120;
    bool sidePanelVisible = false;
    bool settingsOpen = false;
    bool readoutsInTopBar = true;
    bool topBarWideLayout = true;
    bool versionShown = true;
    float miniSpectrumX = 95.0f, miniSpectrumY = 36.0f, miniSpectrumHeight = 24.0f, miniSpectrumWidth = 0.0f;
    float sidePanelOverlap = 25.0f;
    juce::Image displayImage { juce::Image::RGB, 732, 2, true };
    juce::Image levelLegendImage;
    bool gradientImagesBuilt = false;
    int lastHeight = 0;
    bool skipNextSizeStore = true;

    //==============================================================================
    // View modes and toggles
    bool frozen = false;
    bool readoutPinned = false;
    bool colourPickerOpen = false;
    juce::Button* selectedColourButton = nullptr;
    bool miniSpectrumActive = true;
    bool widthModeEnabled = false;
    bool oscFilledIn = false, oscShaded = false, oscNormalized = false, oscChannelSeparated = false,
         oscPeakActive = false, oscMidSideActive = false;
    bool showRmsTextValues = true;
    bool resetColourSliders = false;
    bool trackingActive = true;
    bool octaveReadoutMode = false;
    bool trackingBandLocked = false, trackingBandButtonPressed = false;

    //==============================================================================
    // Requests served by the next analysis pass
    bool enterFullscreenRequested = false;
    bool exitFullscreenRequested = false, sidePanelToggleRequested = false, resetToDefaultsRequested = false;
    bool restoreStateRequested = false;
    bool readoutHistoryResetRequested = false;
    bool trackingBandWheelPending = false;
    float trackingBandWheelDelta = 0.0f;

    //==============================================================================
    // Mirrors of parameters and values derived from them
    float logMinFreq = std::log10 (20.0f), logMaxFreq = std::log10 (20480.0f);
    int bufferSpeedValue = 50;
    int maxWidthPixelValue = 8;
    float brightnessFloorValue = 0.0f;
    float dynamicRangeValue = 0.0f;
    float dynamicRangeDbValue = 0.0f;
    float slopeWeightValue = 4.5f;
    int numColumnsValue = 27, numRowsValue = 50;
    float cellDecayFactor = 0.95f;
    int oscWindowValue = 8192;
    std::vector<juce::uint8> colourOneRgb { 0, 0, 0 }, colourTwoRgb { 0, 0, 0 }, buttonColourOneRgb { 0, 0, 0 },
                             buttonColourTwoRgb { 0, 0, 0 };

    //==============================================================================
    // Fades and hover, stepped by the timer
    float readoutAlpha = 0.0f, readoutAlphaTarget = 0.0f, secondaryReadoutAlpha = 0.0f,
          secondaryReadoutAlphaTarget = 0.0f;
    bool readoutFadeActive = false;
    juce::Colour hoverColour { 0xff000000 }, hoverColourTarget { 0xff000000 };
    float exitButtonTint = 0.0f;
    juce::Colour exitButtonIdleColour { 0x00000000 };
    juce::Colour exitButtonHoverColour { 0xffd3d3d3 };
    bool frequencyLabelsShown = true;
    float frequencyLabelsAlpha = 1.0f, frequencyLabelsAlphaTarget = 0.0f;
    bool frequencyLabelsFading = false;
    bool lcrLabelsShown = false;
    float lcrLabelsAlpha = 0.0f, lcrLabelsAlphaTarget = 1.0f;
    bool lcrLabelsFading = false;
    int lcrEnabled = 1;
    bool gridLinesShown = false;
    float gridLinesAlpha = 0.0f, gridLinesAlphaTarget = 1.0f;
    bool gridLinesFading = false;
    bool oscGridLinesShown = false;
    float oscGridLinesAlpha = 0.0f, oscGridLinesAlphaTarget = 1.0f;
    bool oscGridLinesFading = false;
    float gridLineThickness = 1.0f;
    bool legendHovered = false;
    juce::int64 legendHoverStartMs = 0;
    bool grabFocusPending = true;
    int focusGrabTicks = 0;

    //==============================================================================
    // Cursor, readouts and analysis results
    std::atomic<int> cursorY { -1 };
    float readoutLevel = 0.0f;
    int readoutRow = -1;
    bool readoutsReshowAfterFullscreen = false, readoutsReshowAfterSidePanelToggle = false;
    std::vector<SpectrumPoint> spectrumPoints;
    int rowsPerPixel = 2;
    int trackingBandHalfHeight = 0, trackingBandFirstRow = 0, trackingBandLastRow = 0;

    //==============================================================================
    // Mouse interaction
    float mouseDownX = 0.0f, mouseDownY = 0.0f, dragLastY = 0.0f;
    bool bottomBarDragActive = false;
    bool fullscreenHotspotPressed = false, headphoneTogglePressed = false, miniSpectrumPressed = false,
         rmsReadoutPressed = false, rmsReadoutToggleRequested = false, rmsReadoutHovered = false;
    bool bandLabelsTogglePressed = false;
    bool bandLabelPressed = false;
    bool pinnedWhileFrozen = false, bottomBarEdgeHovered = false;

    // Where paint last drew clickable things, for the mouse handlers
    juce::Rectangle<float> levelTextBounds[2];
    std::vector<juce::Rectangle<float>> bandLabelBounds;
    juce::Rectangle<int> bandLabelsToggleBounds;

    //==============================================================================
    // Paint and its fades
    float hoverBandAlpha = 0.0f;
    float levelTextAlpha = 1.0f, levelTextBoxAlpha = 1.0f;
    float levelToggleIconAlpha = 0.0f, levelToggleIconSize = 0.0f;
    int levelToggleIdleTicks = 0;
    bool levelToggleFadingIn = false;
    float signalFade = 1.0f;
    int signalFadeLength = 30;

    //==============================================================================
    // Band labels and matrix
    bool bandLabelsShown = true;
    bool bandLabelsFading = false, bandLabelsFadeIn = false, noteModeSwitchFading = false;
    std::vector<std::vector<float>> cellLevels;
    int historyBufferSpeed = 50;
    float bandLabelsAlpha = 1.0f, bandLabelsSwitchAlpha = 1.0f;
    float bandLabelFontSize = 9.0f;
    int rowNoteHistoryRows = -1;
    std::vector<std::pair<juce::String, float>> bandLabelTexts = std::vector<std::pair<juce::String, float>> (10);
    std::vector<float> bandLabelY = std::vector<float> (10, 0.0f);

    //==============================================================================
    // Level meters
    MeterMotion peakMeterLeft { MeterMotion::peak() }, peakMeterRight { MeterMotion::peak() },
                peakMeterMid { MeterMotion::peak() }, peakMeterSide { MeterMotion::peak() };
    MeterMotion rmsMeterLeft, rmsMeterRight;
    float leftPeakMarkerX = 0.0f, rightPeakMarkerX = 0.0f, midPeakMarkerX = 0.0f, sidePeakMarkerX = 0.0f,
          meterSpanStartX = 0.0f, meterSpanEndX = 0.0f;
    juce::String oscPeakTextLeft, oscPeakTextRight, oscPeakTextMid, oscPeakTextSide;
    bool oscPeakTextLeftNegative = false, oscPeakTextRightNegative = false, oscPeakTextMidNegative = false,
         oscPeakTextSideNegative = false;
    juce::Rectangle<float> leftLevelTextArea, rightLevelTextArea;
    int meterDotResolution = 255;
    float lastValidLevelsDb[4] { -96.0f, -96.0f, -96.0f, -96.0f };

    //==============================================================================
    // Analysis snapshot and slider value text
    bool freezeCapturing = false;
    std::vector<float> frozenPeakFrequencies;
    bool trackingBandChanged = false;
    juce::String sliderValueText;
    float sliderValueAlpha = 0.0f;
    int sliderValueHoldTicks = 0;
    bool sliderValueFadingIn = false;

    //==============================================================================
    // The analysis pass's own state (source/display/Analysis*.cpp)
    analysis::AnalysisEngine analysisEngine;
    int readoutLayoutRow = 0;
    int lastTrackedReadoutRow = 0;
    bool trackingBandInitialised = false;
    bool trackingBandLockedBeforeFullscreen = false;
    bool freezeCaptured = false;
    std::vector<float> frozenLeftMagnitudes, frozenRightMagnitudes;
    analysis::ReadoutHistory<float> levelHistory, peakFrequencyHistory, octaveFractionHistory;
    analysis::ReadoutHistory<int> centsHistory;
    float averagePeakFrequency = 0.0f, averageCents = 0.0f, averageOctaveFraction = 0.0f;
    std::string shownNoteName;
    analysis::RowColour lastRowColour;

    //==============================================================================
    // Glow colour rings
    std::vector<ColourHistory> controlGlowHistories = std::vector<ColourHistory> (7, ColourHistory (100));
    ColourHistory clipGlowHistory { 5 };

    //==============================================================================
    // Every drawer's text goes through here: each string is rasterised once, then copied.
    display::TextImageCache textImages;

    //==============================================================================
    // Display composition and labels (Display.cpp, DisplayLabels.cpp)
    float signalFadeCount = 0.0f;
    float bottomBarEdgeAlpha = 0.0f;
    std::vector<std::vector<float>> miniCellLevels;
    std::vector<std::vector<juce::Colour>> miniCellColours;

    // Parts of paint, in the order it calls them
    void drawTrackingBandHighlight (juce::Graphics& g, int displayWidth);
    void drawSpectrumPoints (juce::Graphics& g, int displayWidth, int stripX);
    void drawBarShadows (juce::Graphics& g);
    void drawTopBarBackground (juce::Graphics& g);
    void updateVersionRoom();
    void drawTitleAndVersion (juce::Graphics& g);
    void drawMiniSpectrumBox (juce::Graphics& g, int displayWidth);
    void drawHeadphoneIndicator (juce::Graphics& g);
    void drawLogo (juce::Graphics& g);
    void drawBottomBarEdge (juce::Graphics& g, int displayWidth);
    void drawLevelTextToggleIcons (juce::Graphics& g);
    // The row whose marks show the readout: the tracked row, or the pointer's row.
    float readoutRowPosition() const;

    // What paint would draw identically every time, kept with the inputs it was made from
    // (display/LayerCache.h) and made again whenever one of them differs.
    struct LogoKey
    {
        juce::uint32 colourOne = 0, colourTwo = 0;
        bool pressed = false, coloured = false;
        const void* logo = nullptr;
        const void* shadow = nullptr;
        bool operator== (const LogoKey& other) const;
    };

    struct TitleKey
    {
        juce::uint32 colourOne = 0, colourTwo = 0;
        bool versionShown = false;
        bool operator== (const TitleKey& other) const;
    };

    struct HeadphoneKey
    {
        bool pressed = false, headphoneMode = false;
        juce::uint32 glow = 0;
        bool operator== (const HeadphoneKey& other) const;
    };

    struct EyeKey
    {
        float x = 0.0f, y = 0.0f, k = 0.0f, pixelScale = 1.0f;
        bool operator== (const EyeKey& other) const;
    };

    // Off, every layer is drawn in place as under a scaling transform: for comparisons.
    bool layerCachesEnabled = true;
    bool drawsInPlace (juce::Graphics& g) const { return ! layerCachesEnabled || display::scaledContext (g); }

    // The labels' font, shared by the overlays and the controls' labels.
    juce::Font labelFont { makeEditorFont (15.0f, true) };
    display::Cached<int, std::vector<display::RowRun>> topBarRuns;                         // top
    display::Cached<std::pair<int, int>, std::vector<display::RowRun>> barShadowRuns;      // top, bottom edge
    display::Cached<LogoKey, juce::Image> logoPicture;
    display::Cached<TitleKey, display::PlacedPicture> titlePicture;
    display::Cached<HeadphoneKey, juce::Image> headphonePicture;
    // Keyed on the log range; each label's text and the width of its box.
    display::Cached<std::pair<float, float>, std::vector<std::pair<juce::String, int>>> frequencyLabelTexts;
    display::Cached<EyeKey, juce::Path> eyeStrokes[2];

    //==============================================================================
    // Matrix view and side panel (MatrixView.cpp, SidePanel.cpp)
    std::vector<std::vector<juce::Colour>> cellColours;
    std::vector<std::vector<float>> cellSizes;
    std::vector<matrix::PeakCell> rowPeakCells;
    std::vector<std::deque<float>> rowNoteHistories;
    bool noteModeSwitchPending = false;
    float trackingBandButtonAlpha = 0.0f;

    // The matrix can share its rows out over the analysis' worker pool, but paints come 8 ms
    // apart, by when the pool's helper sleeps, and waking it costs more than the few tens of
    // microseconds even 49 x 90 cells take (bench/PaintBench.cpp, BM_MatrixPassOnly with
    // "gap"), so they run on the message thread.
    bool matrixRowsOnWorkerPool = false;
    matrix::PassData matrixPass;

    // Thread bodies: each computes its share of rows into its own batches.
    void renderMatrixRowsFilled (int firstRow, int endRow, matrix::ColourBatches& destination);
    void renderMatrixRowsScaled (int workerIndex, int firstRow, int endRow);
    void renderSidePanelRows (int workerIndex, int firstRow, int endRow);

    // Parts of the matrix pass
    void prepareMatrixPass (int width, int displayWidth, int displayHeight);
    void updateCellArrays();
    void updateRowNoteHistories();
    void updateRowPeakCells();
    void drawReadoutHighlight (juce::Graphics& g, int width);
    void drawBandEdgeMarks (juce::Graphics& g);
    void computeMatrixShares (bool stripToo);
    void drawMatrixBatches (juce::Graphics& g);
    void drawSidePanelStrip (juce::Graphics& g);
    void drawBandLabels (juce::Graphics& g);
    juce::String rowLabelText (int row);
    void fillBatches (juce::Graphics& g, const matrix::MergedBatches& batches, float alpha);

    // The side panel's four slider icons, drawn into a picture whenever the geometry changes.
    void drawSidePanelIcons (juce::Graphics& g);
    juce::Image sidePanelIconImage;
    std::tuple<int, int, int, int> sidePanelIconKey;

    // The side panel's small static drawings, each kept as a picture keyed on what it reads.
    matrix::Picture colourStripPictures[2], bandLabelsTogglePicture, trackingButtonPicture;

    //==============================================================================
    // Level meters, glows and oscilloscope (LevelMeterDisplay.cpp, Oscilloscope.cpp)

    // Meter drawing: the boxes behind the RMS texts, drawn once and copied.
    meters::RmsTextBoxPicture rmsTextBoxPictures[2];

    float peakLeftDb = -96.0f, peakRightDb = -96.0f, peakMidDb = -96.0f, peakSideDb = -96.0f,
          rmsLeftDb = -96.0f, rmsRightDb = -96.0f;
    bool levelsFrozen = false;
    int levelHoldCounts[4] {};
    std::vector<float> leftMeterDotAlpha, leftMeterDotSize, rightMeterDotAlpha, rightMeterDotSize;
    std::vector<bool> leftMeterDotLit, rightMeterDotLit;
    std::vector<float> leftRmsHistory, rightRmsHistory;
    std::vector<float> leftClipHistory, rightClipHistory;
    float leftClipAverageDb = 0.0f, rightClipAverageDb = 0.0f;
    juce::Image rmsTextFadeImages[2];
    bool rmsTextFadeImageBuilt[2] {};
    bool clipGlowRising = false;
    float clipGlowLevel = 0.0f;
    int paintsSinceClip = 0;

    // The RMS values are rewritten by every block; a paint that comes before the next block
    // shows the last RMS measured rather than reading it again. The processor's block count
    // tells whether a block came since the last paint.
    int lastMeteredBlockCount = -1;
    float lastMeasuredRmsDb[2] { -96.0f, -96.0f };

    // Oscilloscope: working copies of the last snapshots, the shape the next frame aligns to,
    // and what one preparation leaves for the paints until the next one.
    std::vector<float> oscLeftCopy = std::vector<float> (16384, 0.0f), oscRightCopy = std::vector<float> (16384, 0.0f),
                       oscMidCopy = std::vector<float> (16384, 0.0f), oscSideCopy = std::vector<float> (16384, 0.0f);
    std::vector<float> oscReferenceShape;
    juce::Path leftTracePath, rightTracePath, leftFillPath, rightFillPath;
    bool leftTraceVisible = false, rightTraceVisible = false;
    float leftTraceAlpha = 0.0f, rightTraceAlpha = 0.0f;
    bool oscLeftLouder = false;
    float oscPeakIndicatorAlpha = 0.0f, oscPeakClipAlphaLeft = 0.0f, oscPeakClipAlphaRight = 0.0f;
    scope::AlignmentSearch oscAlignment;
    std::vector<float> oscLeftWindow, oscRightWindow;
    std::vector<juce::Point<float>> oscTracePoints;

    // One meter's peak and RMS display (left above the glow row, right below it).
    struct MeterSide;
    void drawMeterSide (juce::Graphics& g, MeterSide& side, int start, int end, int row, bool drawn);
    void drawMeterDotsAndRms (juce::Graphics& g, MeterSide& side, int start, int end, int row);
    MeterSpan updateGlows (juce::Graphics& g);
    void stepMeterLevels();
    void drawOscilloscopePeaks (juce::Graphics& g, juce::Colour leftColour, juce::Colour rightColour,
                                float overlayWidth);

    // Oscilloscope drawing
    // What a preparation leaves for paint: the trace points, their centre lines and the width
    // they span. The paths above are built from these only where paint draws through the
    // framework (under a scaling transform).
    std::vector<juce::Point<float>> leftTracePoints, rightTracePoints;
    float leftTraceCentre = 0.0f, rightTraceCentre = 0.0f, oscTraceWidth = 0.0f;
    juce::uint32 oscPreparation = 0;
    bool oscMidSideStale = true;

    // The traces, bands and shade rasterised into an opaque picture of the bottom bar's inner
    // rows, rebuilt when anything in its key changes. The pixels a trace lights outside those
    // rows are drawn in place.
    struct OscPictureKey
    {
        int width = -1, height = -1, bar = -1, shadeX = 0, shadeWidth = 0;
        bool shaded = false, separated = false, shadeFolded = false;
        juce::uint32 left = 0, right = 0, preparation = 0;

        bool sameLook (const OscPictureKey& o) const;
        bool operator== (const OscPictureKey& o) const;
    };

    struct OscLoosePixel
    {
        int x, y, level;
        juce::Colour colour;
    };

    OscPictureKey oscPictureKey;
    juce::Image oscPicture;
    scope::CoverageRaster oscRaster;
    std::vector<juce::Point<float>> oscOutline;
    std::vector<scope::StrokeSection> oscStrokeSections;
    std::vector<int> oscBandAlpha, oscShadeAlpha;
    std::vector<int> oscLitStart, oscLitEnd;
    std::vector<OscLoosePixel> oscLoosePixels;

    void prepareOscilloscopeLook (const OscPictureKey& key);
    void renderOscilloscopePicture (const OscPictureKey& key);
    void drawOscilloscopeInPlace (juce::Graphics& g, juce::Colour leftColour, juce::Colour rightColour,
                                  float overlayWidth);
    void drawOscilloscopeShade (juce::Graphics& g, int firstRow, int endRow);

    // Each trace colour's blend at every coverage level, kept while the colour stays.
    scope::LevelBlend oscLevelBlends[2];

    //==============================================================================
    // Buttons, mouse, wheel, value boxes and sliders (EditorHandlers.cpp and the files beside it)
    // EditorButtons.cpp, EditorMouse.cpp, EditorWheel.cpp, EditorValueBoxes.cpp, EditorSliders.cpp

    // Where Load and Save ask for their files; tests put their own in its place.
    std::unique_ptr<PresetFileChooser> presetFileChooser { makeDialogPresetFileChooser() };

    // The bottom bar's snap heights from the last resize step, and the guard that keeps a wheel
    // event that the oscilloscope slider hands back from being handled here a second time.
    std::vector<int> bottomBarSnapPositions;
    bool wheelForwarding = false;

    // The value each slider callback last acted on, so repeats are skipped.
    static constexpr int noWholeDb = std::numeric_limits<int>::min();
    int inputGainLastDb = noWholeDb, leftAmpOscLastDb = noWholeDb, rightAmpOscLastDb = noWholeDb,
        stereoAmpOscLastDb = noWholeDb;
    int oscWindowLastValue = -1, numColumnsLastValue = -1, numRowsLastValue = -1;
    float alphaDecayLastValue = -1.0f, slopeWeightLastValue = -1.0f, brightnessFloorLastValue = -1.0f,
          dynamicRangeLastValue = -1.0f;

    interaction::Surface interactionSurface() const;
    static bool shiftHeld();

    // Buttons
    void applySettingsVisibility();
    void openColourPicker (juce::Button* button);
    void openLoadDialog();
    void openSaveDialog();
    void unfreeze();

    // Mouse
    void setCursorUnless (juce::MouseCursor::StandardCursorType wanted, bool keepPointingHand);
    void updateLegendHover (bool inside);
    void toggleOverlay (const char* parameterID, const char* targetID, bool& shown, float& target, bool& fading);

    // Wheel and drag
    void publishFrequencyRange();
    void storeAxis (const interaction::Axis& axis);
    // False when the step is refused and the wheel handler stops.
    bool stepValueBox (juce::TextEditor& box, float d, bool shift);

    // Value boxes
    void applyIntegerBox (juce::TextEditor& box);
    void applyFrequencyBox (juce::TextEditor& box);
    void resetValueBox (juce::TextEditor& box);

    // Sliders
    void applySliderStep (juce::Slider& slider, bool shift);
    void snapPickerSlider (juce::Slider& slider);
    void shadeSliderMoved (juce::Slider& moved);
    void hueBarMoved();
    void writeRgb (std::vector<juce::uint8>& rgb, juce::Colour colour, const char* r, const char* g, const char* b);
    void showSliderLabel (juce::Label& label, const juce::String& text);

    //==============================================================================
    // Look and feel (EditorLookAndFeel.cpp)
    // The state icon of the eight oscilloscope and matrix buttons, drawn over their background.
    void drawButtonIcon (juce::Graphics& g, juce::Button& button, bool highlighted, bool down);

private:
    // Construction steps (EditorControls.cpp, EditorLogo.cpp)
    void buildControls();
    void buildValueBoxes();
    void buildLogoImages();
    void installSliderCallback (juce::Slider& slider);
    void sliderCallback (juce::Slider& slider);
    static juce::Path makeLabelArrowPath (float width, float height, float angle);
    void readColourMirrors();
    void applyButtonColours();

    // The tick's parts (EditorTimer.cpp)
    void trackAudioFlow();
    void stepReadoutFade();
    void stepExitButtonTint();
    void resyncAfterStateRestore();
    void updateMiniSpectrumBox();

    // Parts of the analysis pass (source/display/Analysis*.cpp)
    void serveHeadRequests();
    void serveStateRestore();
    void serveResetToDefaults();
    void serveEnterFullscreen();
    void serveExitFullscreen();
    void serveBandHeightWheel();
    void serveSidePanelToggle();
    void applyLabelAndHeadphoneDefaults();
    void updateReadouts (float left, float right, float peakFrequency, bool strictBelow99);
    juce::Point<int> pointerInEditor() const;

    // Shared by construction and the requests that re-read the state
    void clearLevelTextFade();
    void readOscilloscopeToggles();
    void readFrequencyRange();

    // Parameter access through the tree's value objects
    juce::Value parameterValue (const juce::String& id) const;
    int readInt (const juce::String& id) const;
    double readDouble (const juce::String& id) const;
    bool readBool (const juce::String& id) const;
    int readIntParameter (const juce::String& id) const;
    void writeParameter (const juce::String& id, const juce::var& value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MORVANEAudioProcessorEditor)
};
