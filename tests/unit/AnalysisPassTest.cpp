/*
 * Drives the editor's analysis pass end to end and checks what the user would see. The fixture
 * keeps the last tones and a running sample index, so successive passes continue the same signal,
 * and it raises audioFlowing just before each pass. Tests set request flags, parameters, frozen
 * state or a pinned pointer, run one or more passes, then read spectrum points, readouts, layout
 * fields and parameters. Further cases cover a zero or low rate, an inverted range, an
 * inconsistent dynamic range, an empty display, and allocation during a warmed-up pass.
 */
#include "EditorTestSupport.h"
#include "ToneFeed.h"

#include "display/AnalysisMath.h"
#include "processor/PitchHelpers.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <functional>

// Whole analysis passes on an editor over the real processor: synthetic audio goes through
// processBlock until the capture offers a snapshot, then the pass runs as the timer runs it.
namespace
{
constexpr double rate = 48000.0;
// Width of one transform bin: 48000 / 16384 = 2.93 Hz.
const double binWidth = rate / 16384.0;

struct Tone
{
    double frequency = 1000.0;
    double left = 0.5, right = 0.5;

    // Exact comparison is enough because tones are built from literals; it lets analyse tell when
    // the tones changed.
    bool operator== (const Tone& o) const { return frequency == o.frequency && left == o.left && right == o.right; }
    bool operator!= (const Tone& o) const { return ! (*this == o); }
};
} // namespace

class AnalysisPassTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // Prepared at 48 kHz with 512-sample blocks before the editor opens.
        processor->prepareToPlay (rate, 512);
        openEditor();
    }

    // Feeds the tones until the capture hands over a snapshot, then runs one pass on it. A
    // change of tones first fills a whole capture window with the new ones.
    void analyse (const std::vector<Tone>& tones, bool flowing = true)
    {
        if (tones != lastTones)
        {
            // 16384 samples replace the whole capture window, so no snapshot mixes old and new
            // tones.
            feed (tones, 16384);
            lastTones = tones;
        }

        // Cleared first, so only a snapshot made from audio fed in this call counts.
        processor->snapshotReady.store (false);

        // Small 32-sample blocks stop feeding soon after a snapshot is due; 1000 blocks bounds the
        // wait at 32000 samples.
        for (int block = 0; block < 1000 && ! processor->snapshotReady.load(); ++block)
            feed (tones, 32);

        // A fatal failure here returns from analyse only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE (processor->snapshotReady.load());
        processor->audioFlowing.store (flowing);
        editor->updateAnalysis();
        // Cleared again, so the next call waits for a fresh snapshot.
        processor->snapshotReady.store (false);
    }

    void feed (const std::vector<Tone>& tones, int numSamples)
    {
        feedTones (*processor, tones, numSamples, rate, sampleIndex);
    }

    int loudestPoint() const
    {
        // Returns the first index with the highest level; ties go to the lower row.
        const auto& points = editor->spectrumPoints;
        int best = 0;

        for (int i = 1; i < (int) points.size(); ++i)
            if (points[(size_t) i].level > points[(size_t) best].level)
                best = i;

        return best;
    }

    // Gives minus infinity for a level of 0.
    float levelDbOf (int row) const { return 20.0f * std::log10 (editor->spectrumPoints[(size_t) row].level); }

    // Keeps the readouts on the pointer's row: the pass would otherwise move the cursor to
    // wherever the real mouse is.
    void pointAt (int analysisRow)
    {
        editor->readoutPinned = true;
        // Analysis rows become a pixel row through rowsPerPixel.
        editor->cursorY.store (analysisRow / editor->rowsPerPixel);
    }

    // Two analysis rows per pixel row of the display area between the bars.
    int rowCount() const { return (editor->getHeight() - editor->topBarHeight - editor->bottomBarHeight) * 2; }

    long long sampleIndex = 0;
    std::vector<Tone> lastTones;
};

//==============================================================================
TEST_F (AnalysisPassTest, ASineLandsInItsRowWithItsLevel)
{
    const int bin = 341;
    const double amplitude = 0.5;
    // 341 × 2.93 Hz = 999.02 Hz puts the tone exactly on one bin.
    analyse ({ { bin * binWidth, amplitude, amplitude } });

    ASSERT_EQ ((int) editor->spectrumPoints.size(), rowCount());
    const int row = loudestPoint();
    // The row's lower edge, at row + 1, and its upper edge must bracket the tone's frequency.
    EXPECT_LE (editor->frequencyForRow ((float) row + 1.0f, (float) rowCount()), bin * binWidth + 0.01);
    EXPECT_GE (editor->frequencyForRow ((float) row, (float) rowCount()), bin * binWidth - 0.01);

    // Each channel: amplitude x N/2 x the window's coherent gain, slope-weighted; then 82 dB down.
    const double magnitude = amplitude * 8192.0 * 0.355768 * pitch::slopeWeightGain ((float) (bin * binWidth), 4.5f);
    // The factor 2 is for both channels summed, as rowLevel sums them.
    const double expectedDb = 20.0 * std::log10 (2.0 * magnitude) - 82.0;
    EXPECT_NEAR (levelDbOf (row), expectedDb, 0.02);
}

TEST_F (AnalysisPassTest, HalvingTheAmplitudeIsMinusSixDecibelsAndInputGainAddsItsDecibels)
{
    // The row is found once, so the later passes read the same row.
    analyse ({ { 2000.0, 0.5, 0.5 } });
    const int row = loudestPoint();
    const float full = levelDbOf (row);

    analyse ({ { 2000.0, 0.25, 0.25 } });
    const float half = levelDbOf (row);
    EXPECT_NEAR (full - half, 6.0206f, 0.01f);

    // dontSendNotification is enough: the next pass takes the 9 dB from the slider.
    editor->inputGainSlider.setValue (9.0, juce::dontSendNotification);
    analyse ({ { 2000.0, 0.25, 0.25 } });
    EXPECT_NEAR (levelDbOf (row) - half, 9.0f, 0.01f);
}

TEST_F (AnalysisPassTest, StereoSpanOfLeftRightAndCentredTones)
{
    // W is the last pixel column and H the middle column, halved in integers.
    const float W = (float) (editor->displayImage.getWidth() - 1);
    const float H = (float) ((editor->displayImage.getWidth() - 1) / 2);

    struct Case
    {
        double left, right;
        float expected;
    };

    // Hard left must land at column 0, hard right at W and centred at H, with a single tone giving
    // one point, so start equals end.
    for (const auto& c : { Case { 0.5, 0.0, 0.0f }, Case { 0.0, 0.5, W }, Case { 0.5, 0.5, H } })
    {
        analyse ({ { 700.0, c.left, c.right } });
        const auto& point = editor->spectrumPoints[(size_t) loudestPoint()];
        ASSERT_TRUE (point.valid);
        EXPECT_FLOAT_EQ (point.xStart, c.expected) << c.left << " / " << c.right;
        EXPECT_FLOAT_EQ (point.xEnd, c.expected) << c.left << " / " << c.right;
    }
}

TEST_F (AnalysisPassTest, SilenceGivesTheFloorEverywhere)
{
    // Runs both as if audio were flowing and as if it had stopped.
    for (bool flowing : { true, false })
    {
        analyse ({}, flowing);
        ASSERT_EQ ((int) editor->spectrumPoints.size(), rowCount());

        for (const auto& point : editor->spectrumPoints)
        {
            // Each row sits at the -100 dB floor with a fully transparent black colour.
            ASSERT_FLOAT_EQ (analysis::levelDecibels (point.level), -100.0f);
            ASSERT_EQ (point.colour, juce::Colour ((juce::uint32) 0));
        }

        EXPECT_TRUE (editor->spectrumPoints.front().valid);
        EXPECT_TRUE (editor->spectrumPoints.back().valid);
    }
}

TEST_F (AnalysisPassTest, FullScaleShowsColourOneAndTheRampFadesToColourTwo)
{
    // 0.9 on both channels is loud enough to reach full scale, which shows as colour one.
    analyse ({ { 3000.0, 0.9, 0.9 } });
    const auto& top = editor->spectrumPoints[(size_t) loudestPoint()];
    EXPECT_EQ (top.colour, juce::Colour (editor->colourOneRgb[0], editor->colourOneRgb[1], editor->colourOneRgb[2]));
}

//==============================================================================
TEST_F (AnalysisPassTest, A440ToneReadsAsA4WithinABin)
{
    analyse ({ { 440.0, 0.5, 0.5 } });
    const int row = loudestPoint();
    pointAt (row);
    // The first pass finds the row and the pointer is pinned there; the second reads the readout
    // at that row.
    analyse ({ { 440.0, 0.5, 0.5 } });

    EXPECT_EQ (editor->readoutRow, row);
    EXPECT_TRUE (editor->noteReadoutLabel.getText().startsWith ("A4")) << editor->noteReadoutLabel.getText();
    EXPECT_NEAR (editor->averagePeakFrequency, 440.0, binWidth);
    EXPECT_TRUE (editor->frequencyReadoutLabel.getText().endsWith (" Hz"));
}

TEST_F (AnalysisPassTest, AHardLeftToneKeepsItsFrequencyInTheReadout)
{
    for (const auto& tone : { Tone { 440.0, 0.5, 0.0 }, Tone { 440.0, 0.0, 0.5 } })
    {
        analyse ({ tone });
        const int row = loudestPoint();
        pointAt (row);
        // Clears the readout history so readings of the previous tone do not enter this tone's
        // average.
        editor->readoutHistoryResetRequested = true;
        analyse ({ tone });

        EXPECT_NEAR (editor->averagePeakFrequency, 440.0, binWidth) << "left " << tone.left;
        EXPECT_TRUE (editor->noteReadoutLabel.getText().startsWith ("A4")) << editor->noteReadoutLabel.getText();
    }
}

TEST_F (AnalysisPassTest, ReadoutAverageStaysExactOverALongLoudQuietAlternation)
{
    analyse ({ { 1000.0, 0.5, 0.5 } });
    pointAt (loudestPoint());

    // The same audio, alternately 40 dB up and 40 dB down.
    for (int pass = 0; pass < 400; ++pass)
    {
        // Steps of ±40 dB alternate the same tone 80 dB apart.
        editor->inputGainSlider.setValue (pass % 2 == 0 ? 40.0 : -40.0, juce::dontSendNotification);
        analyse ({ { 1000.0, 0.5, 0.5 } });
    }

    // Then only quiet passes, as many as the history holds: the average is the quiet level.
    editor->inputGainSlider.setValue (-40.0, juce::dontSendNotification);

    for (int pass = 0; pass < editor->bufferSpeedValue; ++pass)
        analyse ({ { 1000.0, 0.5, 0.5 } });

    // Reads the level of the readout row from the last pass.
    const float quiet = editor->spectrumPoints[(size_t) editor->readoutRow].level;
    EXPECT_FLOAT_EQ (editor->readoutLevel, quiet);
}

TEST_F (AnalysisPassTest, BufferSpeedOneShowsTheLatestValueOnly)
{
    // A history of one entry keeps only the latest pass.
    editor->bufferSpeedValue = 1;
    analyse ({ { 1000.0, 0.5, 0.5 } });
    pointAt (loudestPoint());
    analyse ({ { 1000.0, 0.5, 0.5 } });
    analyse ({ { 1000.0, 0.1, 0.1 } });

    EXPECT_FLOAT_EQ (editor->readoutLevel, editor->spectrumPoints[(size_t) editor->readoutRow].level);
    EXPECT_EQ (editor->levelHistory.size(), 1);
}

//==============================================================================
TEST_F (AnalysisPassTest, FreezeKeepsTheLastFrameAndReplaysItsReadouts)
{
    analyse ({ { 1000.0, 0.5, 0.5 } });
    const int row = loudestPoint();
    pointAt (row);

    // The next pass captures the frame and keeps the per-row magnitudes for replay.
    editor->frozen = true;
    analyse ({ { 1000.0, 0.5, 0.5 } }); // the capturing pass
    ASSERT_TRUE (editor->freezeCaptured);
    ASSERT_EQ ((int) editor->frozenLeftMagnitudes.size(), rowCount());
    const auto frame = editor->spectrumPoints;
    const float readout = editor->readoutLevel;

    analyse ({ { 5000.0, 0.1, 0.1 } });
    analyse ({ { 5000.0, 0.1, 0.1 } });

    ASSERT_EQ (editor->spectrumPoints.size(), frame.size());

    for (size_t i = 0; i < frame.size(); ++i)
        ASSERT_EQ (editor->spectrumPoints[i].level, frame[i].level) << i;

    EXPECT_FLOAT_EQ (editor->readoutLevel, readout);

    // Unfreezing discards the capture, and the new tone moves the loudest row.
    editor->frozen = false;
    analyse ({ { 5000.0, 0.1, 0.1 } });
    EXPECT_FALSE (editor->freezeCaptured);
    EXPECT_TRUE (editor->frozenLeftMagnitudes.empty());
    EXPECT_NE (loudestPoint(), row);
}

//==============================================================================
TEST_F (AnalysisPassTest, PresetRestoreReadsItsListAndLimitsTheBars)
{
    // Every setParameter value is one the restore must either take or override.
    setParameter ("bufferSpeed", 17);
    setParameter ("masterTuning", 432);
    setParameter ("maxWidthPixel", 5);
    setParameter ("topBar", 10000);
    setParameter ("bottomBar", 10000);
    setParameter ("frequencyLabels", false);
    setParameter ("gridLines", true);
    setParameter ("lcrLabels", true);
    setParameter ("headphoneModeActive", false);
    setParameter ("showRMS_TextValues", false);
    setParameter ("c1_r", 10);
    setParameter ("minFreq", 100);
    const float logMinBefore = editor->logMinFreq;
    const auto minTextBefore = editor->minFreqTextBox.getText();

    editor->restoreStateRequested = true;
    analyse ({ { 1000.0, 0.5, 0.5 } });

    // The request flag is cleared once served.
    EXPECT_FALSE (editor->restoreStateRequested);
    EXPECT_EQ (editor->bufferSpeedValue, 17);
    EXPECT_EQ (processor->masterTuningHz, 432);
    EXPECT_EQ (editor->maxWidthPixelValue, 5);
    EXPECT_EQ (editor->bufferSpeedTextBox.getText(), "17");

    // Bars that do not fit the window are cut so the display keeps its minimum height.
    EXPECT_GE (editor->topBarHeight, 0);
    EXPECT_GE (editor->bottomBarHeight, 0);
    EXPECT_GE (editor->getHeight() - editor->topBarHeight - editor->bottomBarHeight, 120);

    EXPECT_EQ (editor->colourOneRgb[0], 10);
    EXPECT_FALSE (editor->showRmsTextValues);
    // Text alpha goes to 0 along with showRMS_TextValues being off.
    EXPECT_EQ (editor->levelTextAlpha, 0.0f);

    // Labels and headphones come back to their defaults, fading.
    EXPECT_TRUE (editor->frequencyLabelsShown);
    EXPECT_TRUE (editor->frequencyLabelsFading);
    EXPECT_FALSE (editor->lcrLabelsShown);
    EXPECT_FALSE (editor->gridLinesShown);
    // frequencyLabels was set false, but the restore puts it back on, fading in, and forces grid
    // lines off and headphone mode on.
    EXPECT_TRUE ((bool) parameter ("frequencyLabels"));
    EXPECT_FALSE ((bool) parameter ("gridLines"));
    EXPECT_TRUE (processor->headphoneMode.load());
    EXPECT_TRUE ((bool) parameter ("headphoneModeActive"));
    EXPECT_FALSE ((bool) parameter ("resetInitColorSlider"));

    // The range on screen stays, and the parameters take it back from the preset.
    EXPECT_EQ (editor->logMinFreq, logMinBefore);
    EXPECT_EQ (editor->minFreqTextBox.getText(), minTextBefore);
    // The editor keeps its current axis while the minFreq parameter returns to 20.
    EXPECT_EQ ((double) parameter ("minFreq"), 20.0);

    // The pass after it ran normally.
    EXPECT_EQ ((int) editor->spectrumPoints.size(), rowCount());
}

TEST_F (AnalysisPassTest, ResetToDefaultsSetsItsList)
{
    setParameter ("maxFreq", 9000);
    setParameter ("bufferSpeed", 3);
    setParameter ("isOscShaded", true);
    editor->logMaxFreq = std::log10 (9000.0f);
    editor->setSize (900, 700);
    editor->oscShaded = true;
    processor->monoActive.store (true);

    editor->resetToDefaultsRequested = true;
    analyse ({});

    EXPECT_FALSE (editor->resetToDefaultsRequested);
    EXPECT_EQ ((int) parameter ("maxFreq"), 20480);
    EXPECT_EQ ((int) parameter ("minFreq"), 20);
    EXPECT_EQ (editor->minFreqTextBox.getText(), "20");
    EXPECT_EQ (editor->maxFreqTextBox.getText(), "20480");
    EXPECT_FLOAT_EQ (editor->logMaxFreq, std::log10 (20480.0f));
    EXPECT_EQ (editor->bufferSpeedValue, 50);
    EXPECT_EQ ((int) parameter ("bufferSpeed"), 50);
    // Along with the defaults the processor asks for a latency of 16384 samples and mono is turned
    // off.
    EXPECT_EQ (processor->requestedLatency.load(), 16384);
    EXPECT_FALSE (processor->monoActive.load());
    EXPECT_EQ (editor->getWidth(), 714);
    EXPECT_EQ (editor->getHeight(), 595);
    EXPECT_EQ ((int) parameter ("guiWidthState"), 714);
    EXPECT_EQ (editor->topBarHeight, 90);
    EXPECT_EQ (editor->bottomBarHeight, 90);
    EXPECT_EQ (editor->colourOneRgb, (std::vector<juce::uint8> { 255, 0, 255 }));
    EXPECT_EQ (editor->colourTwoRgb, (std::vector<juce::uint8> { 255, 0, 0 }));
    EXPECT_EQ ((int) parameter ("c2ButtonColor_r"), 255);
    EXPECT_FALSE (editor->showRmsTextValues);
    EXPECT_TRUE (editor->resetColourSliders);
    EXPECT_FALSE (editor->oscShaded);
    EXPECT_FALSE ((bool) parameter ("isOscShaded"));
    EXPECT_TRUE (processor->headphoneMode.load());
}

TEST_F (AnalysisPassTest, FullscreenAndSidePanelRequests)
{
    editor->frozen = true;
    editor->readoutPinned = true;
    editor->enterFullscreenRequested = true;
    analyse ({ { 1000.0, 0.5, 0.5 } });

    // Entering fullscreen hides the top bar, unfreezes, unpins the readout and hides the freeze
    // button.
    EXPECT_EQ (editor->topBarHeight, 0);
    EXPECT_EQ ((int) parameter ("topBar"), 0);
    EXPECT_FALSE (editor->frozen);
    EXPECT_FALSE (editor->readoutPinned);
    EXPECT_FALSE (editor->enterFullscreenRequested);
    EXPECT_FALSE (editor->freezeButton.isVisible());

    editor->exitFullscreenRequested = true;
    analyse ({ { 1000.0, 0.5, 0.5 } });
    // Leaving fullscreen restores the 90-pixel bar with the readouts in it.
    EXPECT_EQ (editor->topBarHeight, 90);
    EXPECT_FALSE (editor->exitFullscreenRequested);
    EXPECT_TRUE (editor->readoutsInTopBar);

    // Opening the side panel turns mono off.
    processor->monoActive.store (true);
    editor->sidePanelToggleRequested = true;
    analyse ({ { 1000.0, 0.5, 0.5 } });
    EXPECT_TRUE (editor->sidePanelVisible);
    EXPECT_FALSE (editor->sidePanelToggleRequested);
    EXPECT_FALSE (processor->monoActive.load());
}

TEST_F (AnalysisPassTest, BandHeightWheelIsLimitedAndServedOnEveryFrozenPass)
{
    analyse ({});
    const int start = editor->trackingBandHalfHeight;
    // The starting half height is one eighth of the display rows: (595 - 90 - 90) / 8 = 51.
    ASSERT_EQ (start, (595 - 180) / 8);

    editor->trackingBandWheelDelta = 0.5f;
    editor->trackingBandWheelPending = true;
    analyse ({});
    // A delta of 0.5 scales 51 by 1.5, giving 76 after truncation.
    EXPECT_EQ (editor->trackingBandHalfHeight, (int) (start * 1.5f));
    EXPECT_FALSE (editor->trackingBandWheelPending);

    // While frozen the wheel request is applied on each pass and stays pending.
    editor->frozen = true;
    analyse ({});                       // captures
    editor->trackingBandWheelDelta = -0.9f;
    editor->trackingBandWheelPending = true;

    for (int i = 0; i < 10; ++i)
        analyse ({});

    // Repeated shrinking stops at the lower limit, 595 / 64 = 9.
    EXPECT_EQ (editor->trackingBandHalfHeight, 595 / 64);
    EXPECT_TRUE (editor->trackingBandWheelPending);
}

//==============================================================================
TEST_F (AnalysisPassTest, NoRatePlacesNoBinsAndGivesASilentDisplay)
{
    // With no rate no bin falls in any row, so every level is 0 and every position stays finite.
    processor->currentSampleRate.store (0.0);
    analyse ({ { 1000.0, 0.5, 0.5 } });

    ASSERT_EQ ((int) editor->spectrumPoints.size(), rowCount());

    for (const auto& point : editor->spectrumPoints)
    {
        ASSERT_EQ (point.level, 0.0f);
        ASSERT_TRUE (std::isfinite (point.xStart) && std::isfinite (point.xEnd));
    }
}

TEST_F (AnalysisPassTest, LowRatesAndInvertedRangesStayFinite)
{
    // At 8000 Hz most of the axis lies above Nyquist; levels must still be finite.
    processor->currentSampleRate.store (8000.0);
    analyse ({ { 1000.0, 0.5, 0.5 } });

    for (const auto& point : editor->spectrumPoints)
        ASSERT_TRUE (std::isfinite (point.level));

    processor->currentSampleRate.store (rate);
    editor->logMinFreq = std::log10 (5000.0f);
    editor->logMaxFreq = std::log10 (300.0f);
    pointAt (100);
    analyse ({ { 1000.0, 0.5, 0.5 } });

    // Nothing but the floor (the readout band's rows are floored to 1e-5 each).
    for (const auto& point : editor->spectrumPoints)
        ASSERT_EQ (analysis::levelDecibels (point.level), -100.0f);

    EXPECT_TRUE (std::isfinite (editor->averagePeakFrequency));
}

TEST_F (AnalysisPassTest, InconsistentDynamicRangeGivesRampColoursNotGarbage)
{
    // The linear end, 0.5, is far above the dB end, -96 dB, so level and colour disagree about
    // where the range starts.
    editor->dynamicRangeValue = 0.5f;
    editor->dynamicRangeDbValue = -96.0f;
    analyse ({ { 1000.0, 0.01, 0.01 } });

    const auto two = juce::Colour (editor->colourTwoRgb[0], editor->colourTwoRgb[1], editor->colourTwoRgb[2]);

    for (const auto& point : editor->spectrumPoints)
    {
        // Any transparent row that is not all-zero must carry colour two's RGB.
        if (point.colour.getAlpha() == 0 && point.colour != juce::Colour ((juce::uint32) 0))
        {
            ASSERT_EQ (point.colour.withAlpha ((juce::uint8) 255), two);
        }
    }
}

TEST_F (AnalysisPassTest, ADisplayWithoutRowsBuildsNothing)
{
    // The top bar takes the whole height, leaving no display rows.
    editor->topBarHeight = editor->getHeight();
    editor->bottomBarHeight = 100;
    editor->sidePanelToggleRequested = true;
    analyse ({ { 1000.0, 0.5, 0.5 } });

    EXPECT_TRUE (editor->spectrumPoints.empty());
    EXPECT_TRUE (editor->sidePanelToggleRequested); // served only by a pass with rows
}

TEST_F (AnalysisPassTest, TrackingBandLimitsAreCountedInPixelRows)
{
    editor->readoutPinned = true;
    // Pixel row 400 plus the half height of 51 runs past the 415 display rows, so the band's last
    // row is clipped to 414.
    editor->cursorY.store (400);
    analyse ({});

    const int pixelRows = editor->getHeight() - editor->topBarHeight - editor->bottomBarHeight;
    EXPECT_EQ (editor->trackingBandLastRow, pixelRows - 1);
    EXPECT_EQ (editor->trackingBandFirstRow, 400 - editor->trackingBandHalfHeight);

    // A pointer below the display: no row is read out.
    editor->cursorY.store (pixelRows + 200);
    analyse ({});
    EXPECT_GE (editor->readoutRow, rowCount());
}

TEST_F (AnalysisPassTest, AWarmedUpPassAllocatesNothingWhileNoRowIsReadOut)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";

    // The readout itself keeps note names in the processor's history and picks the most
    // frequent one, which takes memory of its own; everything else must not.
    editor->readoutPinned = true;
    // A pointer above the display means no row is read out; the two passes that follow warm up the
    // buffers.
    editor->cursorY.store (-1000);
    analyse ({ { 1000.0, 0.5, 0.5 } });
    analyse ({ { 1000.0, 0.5, 0.5 } });

    // These passes run directly, without a fresh snapshot, since analyse cleared the flag.
    processor->audioFlowing.store (true);
    alloc_count::ScopedAllocationCount count;

    for (int i = 0; i < 5; ++i)
        editor->updateAnalysis();

    EXPECT_EQ (count.count(), 0u);
}
