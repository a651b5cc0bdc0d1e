#include <gtest/gtest.h>

#include "editor/PluginEditor.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// A misbehaving plug-in upstream may hand over blocks of NaN, infinities, absurdly large or
// subnormal samples. With the window open, the timer analyses them and paint draws whatever
// came of them: nothing may crash, nothing that is not a finite number may reach the drawing,
// and once normal audio is back the meters, readouts and oscilloscope read as they would have
// had the bad blocks been silence.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 384;     // one block per 8 ms tick
constexpr int settleTicks = 50;    // a whole analysis window and then some
constexpr int hostileTicks = 3;
constexpr int recoveryTicks = 125; // about a second

struct HostileSignal
{
    const char* name;
    float left, right;
    bool alternating;   // the sign flips from sample to sample
};

const float nan = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

const HostileSignal hostileSignals[] = {
    { "NaN", nan, nan, false },
    { "NaN on the left only", nan, 0.0f, false },
    { "plus infinity", infinity, infinity, false },
    { "minus infinity against plus infinity", -infinity, infinity, true },
    { "huge", 1.0e30f, 1.0e30f, true },
    { "subnormal", 1.0e-40f, -1.0e-40f, true },
};

// The two views with the side panel closed and open; the oscilloscope's views and the crossfed
// analysis ride along, so that the bad blocks meet each of them.
struct View
{
    const char* name;
    bool miniSpectrum, sidePanel;
    bool scopeNormalised, scopeMidSide, crossfeed;
};

const View views[] = {
    { "mini-spectrum", true, false, false, false, false },
    { "mini-spectrum with the side panel", true, true, false, false, true },
    { "matrix", false, false, true, true, false },
    { "matrix with the side panel", false, true, false, true, true },
};

// Two tones placed apart on the stereo field.
void renderTones (float* left, float* right, int numSamples, long long& n)
{
    for (int i = 0; i < numSamples; ++i, ++n)
    {
        const double t = (double) n / rate;
        const double low = std::sin (6.283185307179586 * 440.0 * t), high = std::sin (6.283185307179586 * 2500.0 * t);
        left[i] = (float) (0.5 * low + 0.1 * high);
        right[i] = (float) (0.2 * low + 0.3 * high);
    }
}

void renderHostile (float* left, float* right, int numSamples, const HostileSignal& s)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float sign = s.alternating && (i % 2) != 0 ? -1.0f : 1.0f;
        left[i] = sign * s.left;
        right[i] = sign * s.right;
    }
}

// The first value on a path to the drawing that is not a finite number, or success.
::testing::AssertionResult drawnValuesFinite (const MORVANEAudioProcessorEditor& e)
{
    auto finite = [] (float v) { return std::isfinite (v); };

    for (size_t i = 0; i < e.spectrumPoints.size(); ++i)
    {
        const auto& p = e.spectrumPoints[i];

        if (! finite (p.xStart) || ! finite (p.xEnd) || ! finite (p.level))
            return ::testing::AssertionFailure() << "spectrum point " << i << ": " << p.xStart << " " << p.xEnd << " "
                                                 << p.level;
    }

    for (const auto* trace : { &e.leftTracePoints, &e.rightTracePoints })
        for (const auto& p : *trace)
            if (! finite (p.x) || ! finite (p.y))
                return ::testing::AssertionFailure() << "trace point " << p.x << " " << p.y;

    for (const auto* grid : { &e.cellLevels, &e.cellSizes, &e.miniCellLevels })
        for (const auto& row : *grid)
            for (auto v : row)
                if (! finite (v))
                    return ::testing::AssertionFailure() << "matrix or mini-spectrum cell " << v;

    const MeterMotion* motions[] = { &e.peakMeterLeft, &e.peakMeterRight, &e.peakMeterMid, &e.peakMeterSide,
                                     &e.rmsMeterLeft, &e.rmsMeterRight };

    for (const auto* m : motions)
        if (! finite (m->position) || ! finite (m->target) || ! finite (m->visibility) || ! finite (m->colourMix))
            return ::testing::AssertionFailure() << "meter marker at " << m->position << " for " << m->target;

    const float levels[] = { e.peakLeftDb, e.peakRightDb, e.peakMidDb, e.peakSideDb, e.rmsLeftDb, e.rmsRightDb,
                             e.leftPeakMarkerX, e.rightPeakMarkerX, e.midPeakMarkerX, e.sidePeakMarkerX,
                             e.leftClipAverageDb, e.rightClipAverageDb };

    for (auto v : levels)
        if (! finite (v))
            return ::testing::AssertionFailure() << "meter level " << v;

    return ::testing::AssertionSuccess();
}

// What the window shows once the normal audio is back.
struct Shown
{
    std::string frequencyText, levelText, noteText;
    float readoutLevel = 0.0f, averagePeakFrequency = 0.0f;
    std::vector<float> pointLevels;
    float peakLeftDb = 0.0f, peakRightDb = 0.0f, rmsLeftDb = 0.0f, rmsRightDb = 0.0f;
    float leftMarker = 0.0f, rightMarker = 0.0f, leftRmsMarker = 0.0f, rightRmsMarker = 0.0f;
    bool leftTraceVisible = false, rightTraceVisible = false;
    float leftTraceReach = 0.0f, rightTraceReach = 0.0f;
};

// The same levels to within what the display can show: the crossfeed's engines skip a chunk
// that held bad samples, so their rounding may differ from a run that fed them silence.
::testing::AssertionResult sameLevels (const std::vector<float>& shown, const std::vector<float>& expected)
{
    if (shown.size() != expected.size())
        return ::testing::AssertionFailure() << shown.size() << " points against " << expected.size();

    for (size_t i = 0; i < shown.size(); ++i)
        if (! (std::abs (shown[i] - expected[i]) <= 1.0e-3f * std::abs (expected[i]) + analysis::levelFloor))
            return ::testing::AssertionFailure() << "point " << i << ": " << shown[i] << " against " << expected[i];

    return ::testing::AssertionSuccess();
}

float reach (const std::vector<juce::Point<float>>& points, float centre)
{
    float r = 0.0f;

    for (const auto& p : points)
        r = juce::jmax (r, std::abs (p.y - centre));

    return r;
}

// Plays the tones, then a few blocks of `hostile` (or of silence), then about a second of the
// tones again, ticking and painting the editor after every block as the host's window would.
Shown play (const View& view, const HostileSignal* hostile)
{
    auto processor = std::make_unique<MORVANEAudioProcessor>();
    processor->prepareToPlay (rate, blockSize);
    processor->headphoneMode.store (! view.crossfeed);

    auto editor = std::make_unique<MORVANEAudioProcessorEditor> (*processor);
    auto& e = *editor;
    e.setSize (714, 595);
    e.miniSpectrumActive = view.miniSpectrum;
    e.sidePanelVisible = view.sidePanel;
    e.oscFilledIn = false;
    e.oscNormalized = view.scopeNormalised;
    e.oscMidSideActive = view.scopeMidSide;
    e.resized();

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true);
    long long n = 0;

    auto tick = [&] (bool bad)
    {
        if (bad && hostile != nullptr)
            renderHostile (block.getWritePointer (0), block.getWritePointer (1), blockSize, *hostile);
        else if (bad)
            block.clear();
        else
            renderTones (block.getWritePointer (0), block.getWritePointer (1), blockSize, n);

        processor->processBlock (block, midi);
        e.timerCallback (1);
        juce::Graphics g (image);
        e.paint (g);
        return drawnValuesFinite (e);
    };

    for (int i = 0; i < settleTicks; ++i)
        EXPECT_TRUE (tick (false));

    // The readouts stay on the louder tone's row, wherever the pointer is.
    int loudest = 0;

    for (int i = 1; i < (int) e.spectrumPoints.size(); ++i)
        if (e.spectrumPoints[(size_t) i].level > e.spectrumPoints[(size_t) loudest].level)
            loudest = i;

    e.readoutPinned = true;
    e.cursorY.store (loudest / e.rowsPerPixel);

    // Ticks and paints go on after a failure: what the drawing makes of a stray value is the
    // point of the test. Only the first failure is reported.
    bool allFinite = true;

    for (int i = 0; i < hostileTicks + recoveryTicks; ++i)
    {
        const bool bad = i < hostileTicks;
        const auto finite = tick (bad);

        if (allFinite && ! finite)
            ADD_FAILURE() << finite.message() << ", " << (bad ? "during" : "after") << " the bad blocks, tick " << i;

        allFinite = allFinite && finite;
    }

    Shown s;
    s.frequencyText = e.frequencyReadoutLabel.getText().toStdString();
    s.levelText = e.levelReadoutLabel.getText().toStdString();
    s.noteText = e.noteReadoutLabel.getText().toStdString();
    s.readoutLevel = e.readoutLevel;
    s.averagePeakFrequency = e.averagePeakFrequency;

    for (const auto& p : e.spectrumPoints)
        s.pointLevels.push_back (p.level);

    s.peakLeftDb = e.peakLeftDb;
    s.peakRightDb = e.peakRightDb;
    s.rmsLeftDb = e.rmsLeftDb;
    s.rmsRightDb = e.rmsRightDb;
    s.leftMarker = e.peakMeterLeft.position;
    s.rightMarker = e.peakMeterRight.position;
    s.leftRmsMarker = e.rmsMeterLeft.position;
    s.rightRmsMarker = e.rmsMeterRight.position;
    s.leftTraceVisible = e.leftTraceVisible;
    s.rightTraceVisible = e.rightTraceVisible;
    s.leftTraceReach = reach (e.leftTracePoints, e.leftTraceCentre);
    s.rightTraceReach = reach (e.rightTracePoints, e.rightTraceCentre);

    editor.reset();
    return s;
}
} // namespace

class NonFiniteAudio : public ::testing::TestWithParam<View>
{
};

TEST_P (NonFiniteAudio, BadBlocksNeverReachTheDrawingAndTheWindowRecoversWithinASecond)
{
    const auto& view = GetParam();
    const auto expected = play (view, nullptr);

    // The tones themselves read as tones, or the comparisons below would prove little.
    ASSERT_TRUE (std::isfinite (expected.readoutLevel) && expected.readoutLevel > 0.0f);
    ASSERT_GT (expected.peakLeftDb, -10.0f);
    ASSERT_TRUE (expected.rightTraceVisible);

    for (const auto& signal : hostileSignals)
    {
        SCOPED_TRACE (signal.name);
        const auto shown = play (view, &signal);

        EXPECT_EQ (shown.frequencyText, expected.frequencyText);
        EXPECT_EQ (shown.levelText, expected.levelText);
        EXPECT_EQ (shown.noteText, expected.noteText);
        EXPECT_NEAR (shown.readoutLevel, expected.readoutLevel, 1.0e-3f * expected.readoutLevel);
        EXPECT_NEAR (shown.averagePeakFrequency, expected.averagePeakFrequency, 0.01f);
        EXPECT_TRUE (sameLevels (shown.pointLevels, expected.pointLevels));

        // The markers keep moving with the tones (and an infinite or huge block reads as a clip,
        // from which a peak marker falls as from any other); a quarter of a dB is within that.
        EXPECT_NEAR (shown.peakLeftDb, expected.peakLeftDb, 0.25f);
        EXPECT_NEAR (shown.peakRightDb, expected.peakRightDb, 0.25f);
        EXPECT_NEAR (shown.rmsLeftDb, expected.rmsLeftDb, 0.25f);
        EXPECT_NEAR (shown.rmsRightDb, expected.rmsRightDb, 0.25f);
        EXPECT_NEAR (shown.leftMarker, expected.leftMarker, 2.0f);
        EXPECT_NEAR (shown.rightMarker, expected.rightMarker, 2.0f);
        EXPECT_NEAR (shown.leftRmsMarker, expected.leftRmsMarker, 2.0f);
        EXPECT_NEAR (shown.rightRmsMarker, expected.rightRmsMarker, 2.0f);

        EXPECT_EQ (shown.leftTraceVisible, expected.leftTraceVisible);
        EXPECT_EQ (shown.rightTraceVisible, expected.rightTraceVisible);
        EXPECT_NEAR (shown.leftTraceReach, expected.leftTraceReach, 1.0f);
        EXPECT_NEAR (shown.rightTraceReach, expected.rightTraceReach, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Views, NonFiniteAudio, ::testing::ValuesIn (views),
                          [] (const ::testing::TestParamInfo<View>& view)
                          {
                              std::string name;

                              for (const char* c = view.param.name; *c != 0; ++c)
                                  if (std::isalnum ((unsigned char) *c))
                                      name += *c;

                              return name;
                          });
