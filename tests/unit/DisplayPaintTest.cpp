#include "DisplayTestSupport.h"

#include "display/DisplayMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

// What paint puts where: the spectrum, overlays, top bar and icons, rendered into an image
// from the real processor and analysis.

namespace
{
float pixelRowOfFrequency (double hz, int top, int displayHeight)
{
    const auto position = (std::log10 (hz) - std::log10 (20.0)) / (std::log10 (20480.0) - std::log10 (20.0));
    return (float) top + (float) ((1.0 - position) * displayHeight);
}

double meanX (const std::vector<juce::Point<int>>& pixels)
{
    double sum = 0.0;

    for (auto p : pixels)
        sum += p.x;

    return pixels.empty() ? -1.0 : sum / (double) pixels.size();
}
} // namespace

TEST_F (DisplayTest, ToneLightsItsRowLeftOfAtOrRightOfTheCentre)
{
    struct Case
    {
        const char* name;
        double left, right;
        double minMeanX, maxMeanX;
    };

    const auto centre = editor->getWidth() / 2.0;
    const Case cases[] { { "hard left", 0.5, 0.0, 0.0, centre - 150.0 },
                         { "centre", 0.5, 0.5, centre - 15.0, centre + 15.0 },
                         { "hard right", 0.0, 0.5, centre + 150.0, (double) editor->getWidth() } };

    hideOverlays();

    for (const auto& c : cases)
    {
        analyse ({ { 1000.0, c.left, c.right } }, 3);
        const auto image = render();
        const auto area = displayArea();
        const auto row = pixelRowOfFrequency (1000.0, area.getY(), area.getHeight());

        const auto inRow = litPixels (image, area.withY ((int) row - 3).withHeight (7), 60);
        ASSERT_FALSE (inRow.empty()) << c.name;
        EXPECT_GE (meanX (inRow), c.minMeanX) << c.name;
        EXPECT_LE (meanX (inRow), c.maxMeanX) << c.name;

        // Nothing else in the display is lit.
        for (auto p : litPixels (image, area.reduced (0, 12), 60))
            EXPECT_NEAR ((float) p.y, row, 3.0f) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST_F (DisplayTest, AHardRightToneKeepsItsBarLeftOfTheSidePanel)
{
    hideOverlays();
    editor->miniSpectrumActive = true;
    editor->sidePanelVisible = true;
    editor->resized();

    const auto displayWidth = editor->getWidth() - editor->sidePanelWidth;
    const auto stripX = editor->getWidth() - (editor->sidePanelWidth * 7) / 8 + 4;
    const auto area = displayArea();

    // The tone sits on the display's right edge: its bar is cut there, not narrowed to
    // nothing, and no pixel of it reaches the panel left of the strip copy.
    analyse ({ { 1000.0, 0.0, 0.5 } }, 3);
    const auto row = (int) pixelRowOfFrequency (1000.0, area.getY(), area.getHeight());
    const auto image = render();
    const auto bar = litPixels (image, { 0, row - 3, displayWidth, 7 }, 60);

    EXPECT_GE (bar.size(), 10u);

    for (auto p : bar)
        EXPECT_GE (p.x, displayWidth / 2) << p.x << "," << p.y;

    EXPECT_TRUE (litPixels (image, { displayWidth, area.getY() + 12, stripX - 8 - displayWidth, area.getHeight() - 24 })
                     .empty());

    // On the readout row the left mark stays clear of the bar's left end, as it does away
    // from the edge.
    SpectrumPoint point;
    point.xStart = point.xEnd = (float) displayWidth;
    point.level = 1.0f;
    point.colour = juce::Colours::red;
    editor->spectrumPoints.assign (400, point);
    editor->trackingActive = false;
    editor->readoutAlpha = 1.0f;
    editor->cursorY = 150;

    const auto marked = render();
    const auto y = editor->topBarHeight + 150;
    const auto barLeft = displayWidth - editor->maxWidthPixelValue;
    int barPixels = 0;

    for (int x = 0; x < stripX - 8; ++x)
    {
        const auto c = marked.getPixelAt (x, y);

        if (c.getRed() > 100 && c.getGreen() < 60)
        {
            ++barPixels;
        }
        else if (c.getGreen() > 60)
        {
            EXPECT_LT (x, barLeft - 3) << "mark at " << x;
        }
    }

    EXPECT_EQ (barPixels, editor->maxWidthPixelValue);
}

TEST_F (DisplayTest, GridLinesAtTheirRowsAndColumnsAndNowhereElse)
{
    hideOverlays();
    setParameter ("gridLines", true);
    setParameter ("currentGridLinesAlpha", 1.0);

    const auto image = render();
    const auto area = displayArea();
    const auto rows = display::horizontalGridRows (area.getY(), area.getHeight());
    const auto columns = display::verticalGridColumns (editor->getWidth());

    auto nearOneOf = [] (int pixel, const std::vector<float>& lines)
    {
        for (auto line : lines)
            if (std::abs ((float) pixel + 0.5f - line) <= 1.0f)
                return true;
        return false;
    };

    // Away from the bar shadows every lit pixel is on a line and every line is lit.
    const auto inner = area.reduced (0, 12);

    for (auto p : litPixels (image, inner))
        EXPECT_TRUE (nearOneOf (p.y, rows) || nearOneOf (p.x, columns)) << p.x << "," << p.y;

    for (auto y : rows)
        EXPECT_GT (brightness (image, 40, (int) y), 5) << y;

    for (auto x : columns)
        EXPECT_GT (brightness (image, (int) x, 300), 5) << x;

    // A grid switched off whose fade stopped just short of 0 is no longer painted.
    setParameter ("gridLines", false);
    setParameter ("currentGridLinesAlpha", 0.009);
    EXPECT_TRUE (litPixels (render(), inner).empty());
}

TEST_F (DisplayTest, LabelsShowWhileOnOrFadingAndLeaveNoPixelsOnceFadedOut)
{
    struct Case
    {
        bool on;
        double alpha;
        bool drawn;
    };

    // A fade out in progress (off, alpha 0.004) still draws, nearly transparent.
    const Case cases[] { { true, 1.0, true }, { false, 0.004, true }, { false, 0.0, false } };

    const juce::Rectangle<int> frequencyColumn (6, 90, 80, 415);
    const juce::Rectangle<int> lcrRow (150, 480, 564, 25); // right of the frequency labels

    for (const auto& c : cases)
    {
        hideOverlays();
        setParameter ("frequencyLabels", c.on);
        setParameter ("currentFrequencyLabelsAlpha", c.alpha);
        setParameter ("lcrLabels", c.on);
        setParameter ("currentLCRLabelsAlpha", c.alpha);

        const auto image = render();
        EXPECT_EQ (! litPixels (image, frequencyColumn).empty(), c.drawn) << c.on << " " << c.alpha;
        EXPECT_EQ (! litPixels (image, lcrRow).empty(), c.drawn) << c.on << " " << c.alpha;
    }

    // Fully shown, the top label sits at the top of the display and "C" on the centre line.
    setParameter ("frequencyLabels", true);
    setParameter ("currentFrequencyLabelsAlpha", 1.0);
    setParameter ("lcrLabels", true);
    setParameter ("currentLCRLabelsAlpha", 1.0);
    const auto image = render();
    EXPECT_FALSE (litPixels (image, { 6, 90, 80, 16 }, 128).empty());
    const auto c = litPixels (image, { 300, 480, 114, 25 }, 128);
    ASSERT_FALSE (c.empty());
    EXPECT_NEAR (meanX (c), 356.0, 4.0);
}

TEST_F (DisplayTest, FrequencyLabelsAreDrawnWholeHoweverLongTheirTexts)
{
    // 20 Hz to 20 kHz gives "10023.7 Hz", and zooms in on the top octave or on a few hundred
    // hertz of it give labels with five digits and a decimal on every row: in bold 15 they are
    // wider than 80 px. Shown fully (copied from the text cache) or fading (drawn in place),
    // every label must come out as its whole text drawn from the same place.
    struct Case
    {
        float minHz, maxHz;
    };

    const Case cases[] { { 20.0f, 20000.0f }, { 10000.0f, 20000.0f }, { 10000.0f, 10400.0f } };
    const auto displayHeight = editor->getHeight() - editor->bottomBarHeight - editor->topBarHeight;

    for (const auto alpha : { 1.0f, 0.6f })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.minHz) + ".." + juce::String (c.maxHz) + " Hz at alpha " + juce::String (alpha));
            editor->logMinFreq = std::log10 (c.minHz);
            editor->logMaxFreq = std::log10 (c.maxHz);
            setParameter ("frequencyLabels", true);
            setParameter ("currentFrequencyLabelsAlpha", alpha);

            juce::Image drawn (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
            {
                juce::Graphics g (drawn);
                editor->drawFrequencyLabels (g, editor->getLocalBounds());
            }

            juce::Image whole (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
            float widest = 0.0f;
            {
                juce::Graphics g (whole);
                g.setColour (juce::Colours::white.withAlpha (alpha));
                g.setFont (editor->labelFont);

                for (int i = 0; i < 10; ++i)
                {
                    const auto text = display::frequencyLabelText (editor->logMinFreq, editor->logMaxFreq, i);
                    widest = juce::jmax (widest, editor->labelFont.getStringWidthFloat (text));
                    const auto y = display::frequencyLabelY (editor->topBarHeight, displayHeight, i);
                    g.drawText (text, juce::Rectangle<int> (6, y, 1000, 1), juce::Justification::centredLeft, false);
                }
            }

            // The framework shortens a text that runs more than a pixel past its box.
            ASSERT_GT (widest, 81.0f);

            int differing = 0;

            for (int y = 0; y < drawn.getHeight(); ++y)
            {
                for (int x = 0; x < drawn.getWidth(); ++x)
                {
                    const auto a = drawn.getPixelAt (x, y), b = whole.getPixelAt (x, y);

                    if (std::abs (a.getRed() - b.getRed()) > 2 || std::abs (a.getGreen() - b.getGreen()) > 2
                        || std::abs (a.getBlue() - b.getBlue()) > 2)
                        ++differing;
                }
            }

            EXPECT_EQ (differing, 0);
        }
    }
}

TEST_F (DisplayTest, LcrLabelsFadeOutWhenTheWindowGetsShortAndBackWhenItGrows)
{
    setParameter ("lcrLabels", true);
    setParameter ("currentLCRLabelsAlpha", 1.0);
    editor->lcrLabelsAlpha = 1.0f;
    editor->lcrLabelsAlphaTarget = 1.0f;

    editor->setSize (714, 500); // 410 px above the bottom bar
    render();
    EXPECT_EQ (editor->lcrEnabled, 0);
    EXPECT_TRUE (editor->lcrLabelsFading);
    tick (40);
    EXPECT_EQ ((double) parameter ("currentLCRLabelsAlpha"), 0.0);

    editor->setSize (714, 540); // exactly 450
    render();
    EXPECT_EQ (editor->lcrEnabled, 1);
    tick (60);
    EXPECT_EQ ((double) parameter ("currentLCRLabelsAlpha"), 1.0);
}

TEST_F (DisplayTest, WithoutATopBarNothingOfItIsDrawn)
{
    hideOverlays();
    analyse ({ { 1000.0, 0.5, 0.5 } });
    editor->levelToggleIconAlpha = 1.0f;
    editor->levelToggleIconSize = 1.0f;
    editor->peakMeterLeft.visibility = 1.0f;
    editor->peakMeterRight.visibility = 1.0f;

    const juce::Rectangle<int> topBar (0, 0, editor->getWidth(), 90);
    EXPECT_GT (litPixels (render(), topBar).size(), 1000u); // logo, title, box, indicator

    editor->topBarHeight = 0;
    const auto image = render();

    // The spectrum now reaches the top; only its rows may show in the former top bar.
    for (auto p : litPixels (image, topBar, 60))
        EXPECT_FALSE (juce::Rectangle<int> (0, 0, 120, 90).contains (p)
                      || juce::Rectangle<int> (90, 0, 200, 70).contains (p)
                      || juce::Rectangle<int> (editor->getWidth() - 30, 30, 30, 30).contains (p))
            << p.x << "," << p.y;

    EXPECT_EQ (editor->levelToggleIconAlpha, 0.0f);
    EXPECT_EQ (editor->levelToggleIconSize, 0.0f);
}

TEST_F (DisplayTest, BrightFirstColourShowsOnlyTheShadowLogo)
{
    hideOverlays();
    ASSERT_TRUE (editor->logoImage.isValid());

    // Where the coloured logo is opaque and bright, and the shadow is dark.
    juce::Point<int> probe;
    {
        const auto logo = editor->logoImage;
        const juce::Rectangle<int> box (4, 2, 80, 80);
        juce::Image overlay (juce::Image::ARGB, 714, 595, true);
        {
            juce::Graphics g (overlay);
            g.drawImageWithin (logo, box.getX(), box.getY(), 80, 80, juce::RectanglePlacement::centred);
        }
        for (int y = box.getY(); y < box.getBottom() && probe.isOrigin(); ++y)
            for (int x = box.getX(); x < box.getRight() && probe.isOrigin(); ++x)
                if (overlay.getPixelAt (x, y).getAlpha() == 255 && overlay.getPixelAt (x, y).getBrightness() > 0.9f
                    && juce::Rectangle<int> (x - 2, y - 2, 5, 5).getIntersection (box) == juce::Rectangle<int> (x - 2, y - 2, 5, 5))
                    probe = { x + 2, y + 2 };
    }
    ASSERT_FALSE (probe.isOrigin());

    struct Case
    {
        juce::uint8 grey;
        bool colouredLogo;
    };

    // Grey 152 has a perceived brightness just under 0.6, grey 154 just over.
    const Case cases[] { { 0, true }, { 152, true }, { 154, false }, { 255, false } };

    for (const auto& c : cases)
    {
        editor->colourOneRgb = { c.grey, c.grey, c.grey };
        editor->colourTwoRgb = { c.grey, c.grey, c.grey };
        const auto pixel = render().getPixelAt (probe.x, probe.y);
        EXPECT_EQ (pixel.getBrightness() > 0.8f, c.colouredLogo) << (int) c.grey << ": " << pixel.toDisplayString (true);
    }
}

TEST_F (DisplayTest, LevelToggleIconsAreDrawnInsideTheirHitRectangles)
{
    hideOverlays();
    editor->leftLevelTextArea = { 300.0f, 60.0f, 40.0f, 10.0f };
    editor->rightLevelTextArea = { 300.0f, 72.0f, 40.0f, 10.0f };
    editor->peakMeterLeft.visibility = 1.0f;
    editor->peakMeterRight.visibility = 1.0f;
    editor->rmsReadoutHovered = true;

    juce::Image image;
    for (int i = 0; i < 40; ++i)
        image = render();

    ASSERT_EQ (editor->levelToggleIconAlpha, 1.0f);
    const auto left = editor->levelTextBounds[0].getSmallestIntegerContainer();
    const auto right = editor->levelTextBounds[1].getSmallestIntegerContainer();

    // The same frame with the icons faded out: the meters drawn around them stay, so the
    // difference is what the icons drew.
    const auto hoveredState = std::make_tuple (editor->levelToggleIconAlpha, editor->levelToggleIconSize,
                                               editor->levelToggleIdleTicks, editor->levelToggleFadingIn);
    editor->rmsReadoutHovered = false;
    editor->levelToggleFadingIn = false;
    editor->levelToggleIconAlpha = 0.0f;
    editor->levelToggleIconSize = 0.0f;
    const auto withoutIcons = render();

    std::vector<juce::Point<int>> drawn;
    for (int y = 0; y < editor->topBarHeight; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (std::abs (brightness (image, x, y) - brightness (withoutIcons, x, y)) > 20)
                drawn.push_back ({ x, y });

    // The paint's own hit rectangles cover everything it drew for the icons.
    ASSERT_FALSE (drawn.empty());
    EXPECT_TRUE (std::any_of (drawn.begin(), drawn.end(), [&] (auto p) { return left.contains (p); }));
    EXPECT_TRUE (std::any_of (drawn.begin(), drawn.end(), [&] (auto p) { return right.contains (p); }));

    for (auto p : drawn)
        EXPECT_TRUE (left.expanded (1).contains (p) || right.expanded (1).contains (p)) << p.x << "," << p.y;

    std::tie (editor->levelToggleIconAlpha, editor->levelToggleIconSize, editor->levelToggleIdleTicks,
              editor->levelToggleFadingIn) = hoveredState;

    // A click request shrinks the icons and flips the stored setting once.
    const auto shown = editor->showRmsTextValues;
    editor->rmsReadoutHovered = false;
    editor->rmsReadoutToggleRequested = true;

    for (int i = 0; i < 40; ++i)
        render();

    EXPECT_EQ (editor->showRmsTextValues, ! shown);
    EXPECT_EQ ((bool) parameter ("showRMS_TextValues"), ! shown);
    EXPECT_FALSE (editor->rmsReadoutToggleRequested);
}

TEST_F (DisplayTest, CursorRowMarksOnlyOnTheReadoutRow)
{
    hideOverlays();
    editor->trackingActive = false;
    editor->readoutAlpha = 1.0f;
    editor->topBarHeight = 90;

    // Forty invisible points in the middle of the display: twenty pixel rows below the top
    // bar, the first ten of them under the bar's shadow.
    SpectrumPoint point;
    point.xStart = point.xEnd = 357.0f;
    point.colour = juce::Colour (0x00000000);
    editor->spectrumPoints.assign (40, point);

    struct Case
    {
        int cursorY;
        bool marked;
    };

    const Case cases[] { { 12, true }, { 19, true }, { 20, false }, { -1, false }, { 300, false } };

    for (const auto& c : cases)
    {
        editor->cursorY = c.cursorY;
        const auto image = render();
        const auto lit = litPixels (image, { 300, 90, 114, 40 }, 20);

        EXPECT_EQ (! lit.empty(), c.marked) << c.cursorY;

        for (auto p : lit)
        {
            EXPECT_EQ (p.y, 90 + c.cursorY);
            EXPECT_TRUE ((p.x >= 364 && p.x < 369) || (p.x >= 347 && p.x < 352)) << p.x;
        }
    }
}

TEST_F (DisplayTest, NoPointsLightNoBoxCellAndPointsThatAreNotNumbersSitAtZero)
{
    hideOverlays();

    // Without points every group of the box points past the end: no cell is lit.
    editor->spectrumPoints.clear();
    auto image = render();
    ASSERT_EQ (editor->miniCellLevels.size(), 10u);

    for (const auto& row : editor->miniCellLevels)
        for (auto level : row)
            EXPECT_EQ (level, 0.0f);

    // Only dark grey cells, some of them blended into the black between them.
    for (auto p : litPixels (image, { 95, 36, 135, 24 }))
    {
        const auto c = image.getPixelAt (p.x, p.y);
        EXPECT_TRUE (c.getRed() <= 20 && c.getRed() == c.getGreen() && c.getRed() == c.getBlue()) << p.x << "," << p.y;
    }

    // Positions and levels that are not numbers are drawn as 0: thin bars at the left edge.
    SpectrumPoint bad;
    bad.xStart = std::numeric_limits<float>::quiet_NaN();
    bad.xEnd = std::numeric_limits<float>::infinity();
    bad.level = std::numeric_limits<float>::quiet_NaN();
    bad.colour = juce::Colour (0xffff0000);
    editor->spectrumPoints.assign (400, bad);

    image = render();
    const auto lit = litPixels (image, displayArea().reduced (0, 12), 30);
    EXPECT_FALSE (lit.empty());

    for (auto p : lit)
        EXPECT_LE (p.x, 2) << p.y;

    EXPECT_TRUE (std::isfinite (editor->signalFade));
}

TEST_F (DisplayTest, VersionRoomFollowsTheFirstVisibleControl)
{
    editor->setSize (714, 595);
    render();
    EXPECT_TRUE (editor->versionShown);

    editor->setSize (420, 595); // the controls crowd the title
    render();
    EXPECT_FALSE (editor->versionShown);

    // With none of the three probed controls visible it stays as it was.
    editor->minFreqTextBox.setVisible (false);
    editor->bufferSpeedTextBox.setVisible (false);
    editor->monoModeButton.setVisible (false);
    editor->versionShown = true;
    render();
    EXPECT_TRUE (editor->versionShown);
}
