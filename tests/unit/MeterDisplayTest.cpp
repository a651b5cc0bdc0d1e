#include "EditorTestSupport.h"

#include "display/MeterMath.h"

#include <cmath>

// The top bar's meters over the real processor: blocks of a sine go through processBlock,
// then drawLevelMeters paints into an image as paint would.
namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;

float fromDecibels (float db)
{
    return std::pow (10.0f, db / 20.0f);
}
} // namespace

class MeterDisplayTest : public EditorTest
{
protected:
    void SetUp() override
    {
        processor->prepareToPlay (rate, 1024);
        openEditor();
        image = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
    }

    // One block of a 440 Hz sine at `peakDb` dBFS on both channels (or `rightDb` on the right).
    void feed (float peakDb, int numSamples = 1024, float rightDb = 1000.0f)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, numSamples);
        const float left = fromDecibels (peakDb), right = fromDecibels (rightDb > 999.0f ? peakDb : rightDb);

        for (int i = 0; i < numSamples; ++i, ++sampleIndex)
        {
            const auto s = (float) std::sin (twoPi * 440.0 * (double) sampleIndex / rate);
            buffer.setSample (0, i, left * s);
            buffer.setSample (1, i, right * s);
        }

        processor->processBlock (buffer, midi);
    }

    void paintMeters (int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            image.clear (image.getBounds());
            juce::Graphics g (image);
            editor->drawLevelMeters (g);
        }
    }

    float spanStart() const { return editor->meterSpanStartX; }
    float spanEnd() const { return editor->meterSpanEndX; }

    // Brightest red channel at (x, y) and the row above: a one-pixel line drawn on an integer
    // y straddles the two.
    int brightnessAt (int x, int y) const
    {
        return juce::jmax (image.getPixelAt (x, y).getRed(), image.getPixelAt (x, y - 1).getRed());
    }

    juce::Image image;
    juce::int64 sampleIndex = 0;
};

TEST_F (MeterDisplayTest, SteadyToneRisesAFifthPerPaintSettlesAndResetsTheHold)
{
    feed (-12.0f);
    paintMeters();

    const float target = spanStart() + (36.0f / 48.0f) * (spanEnd() - spanStart());
    float previous = editor->peakMeterLeft.position;
    int paints = 1;

    while (editor->leftPeakMarkerX != target && paints < 100)
    {
        EXPECT_GT (processor->peakHoldLeft.load(), 0.0f) << "reset before the marker arrived";
        paintMeters();
        ++paints;

        if (editor->leftPeakMarkerX != target)
        {
            EXPECT_NEAR (editor->leftPeakMarkerX - previous, 0.2f * (target - previous), 0.01f) << "paint " << paints;
        }

        previous = editor->leftPeakMarkerX;
    }

    EXPECT_NEAR (editor->leftPeakMarkerX, target, 0.05f);
    EXPECT_EQ (processor->peakHoldLeft.load(), 0.0f);
    EXPECT_EQ (processor->peakHoldRight.load(), 0.0f);

    // The next blocks raise the hold again and the marker stays on the level.
    feed (-12.0f);
    EXPECT_GT (processor->peakHoldLeft.load(), 0.0f);
    paintMeters (3);
    EXPECT_NEAR (editor->leftPeakMarkerX, target, 0.05f);
}

TEST_F (MeterDisplayTest, AfterTheAudioStopsTheMarkerHoldsFivePaintsThenFallsAndFades)
{
    for (int i = 0; i < 60; ++i)
    {
        feed (-12.0f);
        paintMeters();
    }

    const float settled = editor->leftPeakMarkerX;
    ASSERT_EQ (editor->peakMeterLeft.visibility, 1.0f);
    paintMeters();   // the hold the last block raised was reset when the marker settled

    for (int paint = 1; paint <= 5; ++paint)
    {
        paintMeters();
        EXPECT_EQ (editor->leftPeakMarkerX, settled) << "paint " << paint;
    }

    // It leaves at rest and covers a growing share of the remaining way each paint.
    float position = editor->leftPeakMarkerX, visibility = editor->peakMeterLeft.visibility;
    float share = 0.0f;

    for (int paint = 0; paint < 150 && editor->leftPeakMarkerX - spanStart() > 1.0f; ++paint)
    {
        paintMeters();
        EXPECT_LE (editor->leftPeakMarkerX, position);
        EXPECT_GE (editor->peakMeterLeft.speed, share) << "paint " << paint;
        EXPECT_LE (editor->peakMeterLeft.visibility, visibility);
        share = editor->peakMeterLeft.speed;
        position = editor->leftPeakMarkerX;
        visibility = editor->peakMeterLeft.visibility;
    }

    EXPECT_LT (editor->leftPeakMarkerX, settled - 50.0f);
    EXPECT_LT (editor->peakMeterLeft.visibility, 1.0f);
}

TEST_F (MeterDisplayTest, PeakTextsAndTheirMinusStroke)
{
    struct Case
    {
        float levelDb;
        bool settingsOpen;   // the meters then run over 50..250, far from the right margin
        const char* text;
        bool negative;
    };

    // +3 dBFS shows the mean of the recent clipping levels with two decimals, or none at the
    // right end of the wide top bar; -20 dBFS fits one decimal there.
    const Case cases[] = { { 3.0f, true, "  3.00dB", false },
                           { 3.0f, false, "  3dB", false },
                           { -20.0f, false, "  20.0dB", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.levelDb) + (c.settingsOpen ? " with settings open" : ""));
        openEditor();
        editor->settingsOpen = c.settingsOpen;

        for (int i = 0; i < 40; ++i)
        {
            feed (c.levelDb);
            paintMeters();
        }

        EXPECT_EQ (editor->oscPeakTextLeft, juce::String (c.text));
        EXPECT_EQ (editor->oscPeakTextLeftNegative, c.negative);

        if (c.settingsOpen)
            continue;

        // The stroke sits in the two blanks before the number, on the marker's row (lifted
        // by up to 3 px when the text runs into the right margin).
        const float x = editor->leftPeakMarkerX + 3.0f;
        const int row = editor->monoModeButton.getBottom() + 16 - 8;
        int brightest = 0;

        for (int lift = 0; lift <= 3; ++lift)
            brightest = juce::jmax (brightest, brightnessAt ((int) (x + 3.0f), row - lift));

        if (c.negative)
            EXPECT_GT (brightest, 100);
        else
            EXPECT_LT (brightest, 30);
    }
}

TEST_F (MeterDisplayTest, MonoViewShowsBothSidesAtTheSameLevel)
{
    processor->monoActive.store (true);

    for (int i = 0; i < 40; ++i)
    {
        feed (-6.0f, 1024, -30.0f);
        paintMeters();
    }

    EXPECT_EQ (editor->peakLeftDb, editor->peakRightDb);
    EXPECT_EQ (editor->rmsLeftDb, editor->rmsRightDb);
    EXPECT_EQ (editor->leftPeakMarkerX, editor->rightPeakMarkerX);
    EXPECT_EQ (editor->rmsMeterLeft.position, editor->rmsMeterRight.position);
    EXPECT_NEAR (editor->peakLeftDb, -18.0f, 0.1f);
}

TEST_F (MeterDisplayTest, HiddenMetersKeepMovingAndResettingOverTheDefaultSpan)
{
    for (int hidden = 0; hidden < 2; ++hidden)
    {
        SCOPED_TRACE (hidden == 0 ? "settings open" : "top bar hidden");
        openEditor();

        if (hidden == 0)
            editor->settingsOpen = true;
        else
            editor->topBarHeight = 0;

        for (int i = 0; i < 60; ++i)
        {
            feed (-12.0f);
            paintMeters();
        }

        const juce::Image black (juce::Image::RGB, image.getWidth(), image.getHeight(), true);

        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                ASSERT_EQ (image.getPixelAt (x, y), black.getPixelAt (x, y)) << x << ", " << y;

        EXPECT_EQ (spanStart(), 50.0f);
        EXPECT_EQ (spanEnd(), 250.0f);
        EXPECT_NEAR (editor->leftPeakMarkerX, 50.0f + 0.75f * 200.0f, 0.05f);
        EXPECT_EQ (editor->oscPeakTextLeft, "  12.0dB");
        EXPECT_EQ (processor->peakHoldLeft.load(), 0.0f);

        // The RMS markers and dots wait until the meters are shown again.
        EXPECT_EQ (editor->rmsMeterLeft.position, 0.0f);
        EXPECT_TRUE (editor->leftRmsHistory.empty());
    }
}

TEST_F (MeterDisplayTest, RmsReadsTheSameWhateverTheBlockSize)
{
    // Paints every 8 ms against blocks of 64 samples (1.3 ms) or 1024 samples (21 ms): a paint
    // between two large blocks must not read the level as missing.
    auto meanRms = [this] (int blockSize)
    {
        openEditor();
        processor->audioFlowing.store (true);
        double audioTime = 0.0;

        for (int paint = 1; paint <= 300; ++paint)
        {
            const double now = paint * 0.008;

            while (audioTime + blockSize / rate <= now)
            {
                feed (-12.0f, blockSize);
                audioTime += blockSize / rate;
            }

            paintMeters();
        }

        float sum = 0.0f;

        for (auto v : editor->leftRmsHistory)
            sum += v;

        return meters::formatRmsText (std::abs (sum / (float) editor->leftRmsHistory.size()));
    };

    const auto small = meanRms (64);
    EXPECT_EQ (small, "RMS:   15.0dB");
    EXPECT_EQ (meanRms (1024), small);
}

TEST_F (MeterDisplayTest, RmsFallsToTheFloorOnceTheAudioStops)
{
    processor->audioFlowing.store (true);

    for (int i = 0; i < 80; ++i)
    {
        feed (-12.0f);
        paintMeters();
    }

    processor->audioFlowing.store (false);
    paintMeters (80);

    EXPECT_EQ (editor->leftRmsHistory.back(), -96.0f);
    EXPECT_EQ (editor->rmsMeterLeft.target, spanStart());
}

TEST_F (MeterDisplayTest, ClipGlowClimbsHoldsAndDecaysFromTheHundredthQuietPaint)
{
    feed (3.0f);

    for (int paint = 1; paint <= 11; ++paint)
    {
        paintMeters();
        EXPECT_NEAR (editor->clipGlowLevel, 0.09f * (float) paint, 1.0e-5f);
    }

    paintMeters (20);
    EXPECT_NEAR (editor->clipGlowLevel, 0.99f, 1.0e-5f);

    feed (-12.0f);
    paintMeters (99);
    EXPECT_NEAR (editor->clipGlowLevel, 0.99f, 1.0e-5f);
    paintMeters();
    EXPECT_NEAR (editor->clipGlowLevel, 0.98f, 1.0e-5f);
}

TEST_F (MeterDisplayTest, ASixteenthLightsTheFirstThreeOfFiveGlowBars)
{
    processor->blockPeakLeft.store (1.0f / 16.0f);
    processor->blockPeakRight.store (1.0f / 16.0f);
    paintMeters (100);

    juce::Component* glowing[] = { &editor->minFreqTextBox, &editor->maxFreqTextBox, &editor->monoModeButton,
                                   &editor->freezeButton, &editor->widescreenButton };
    const juce::Colour b1 (editor->buttonColourOneRgb[0], editor->buttonColourOneRgb[1], editor->buttonColourOneRgb[2]);
    const juce::Colour b2 (editor->buttonColourTwoRgb[0], editor->buttonColourTwoRgb[1], editor->buttonColourTwoRgb[2]);

    for (int j = 0; j < 5; ++j)
    {
        ASSERT_TRUE (glowing[j]->isVisible());
        const auto r = glowing[j]->getBounds();
        const auto expected = j < 3 ? b2.interpolatedWith (b1, (float) j / 4.0f) : juce::Colour (0xff141414);
        const auto pixel = image.getPixelAt (r.getCentreX(), r.getBottom() + 18);

        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 2) << "control " << j;
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 2) << "control " << j;
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 2) << "control " << j;
    }

    EXPECT_EQ (spanStart(), (float) editor->minFreqTextBox.getX());
    EXPECT_EQ (spanEnd(), (float) editor->widescreenButton.getRight());
}

TEST_F (MeterDisplayTest, ShortTopBarsDrawWithoutAFadeStripOrCrash)
{
    for (int height : { 52, 51, 40, 20, 1 })
    {
        SCOPED_TRACE (height);
        openEditor();
        editor->topBarHeight = height;
        feed (-12.0f);
        paintMeters (3);
        EXPECT_TRUE (editor->rmsTextFadeImages[0].isValid());
    }
}
