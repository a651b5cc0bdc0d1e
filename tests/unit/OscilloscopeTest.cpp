/*
 * Tests the editor's oscilloscope both end to end and in parts. In the end-to-end tests, a 440 Hz
 * sine built sample by sample goes through the processor's processBlock until the capture sets
 * snapshotReady, and then updateAnalysis turns that snapshot into trace points. The fixture keeps
 * one running sampleIndex, so every feed continues the same sine; feeding odd sample counts
 * between passes therefore moves the phase at which each snapshot starts. Other tests skip the
 * audio. They write trace points, centres, visibility and alpha straight into the editor and
 * increment oscPreparation. They then compare the drawing with the framework's in-place drawing or
 * with scope_reference::Picture.
 */
#include "EditorTestSupport.h"
#include "ScopePictureReference.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// The oscilloscope on an editor over the real processor: a tone goes through processBlock
// until the capture hands over a snapshot, and the analysis pass prepares the traces from it.
namespace
{
// Same sample rate is passed to prepareToPlay in SetUp and used in feed's sine formula, so the
// tone really is 440 Hz to the processor.
constexpr double rate = 48000.0;
// 2π in double precision, so a phase computed from a large absolute sampleIndex stays accurate.
constexpr double twoPi = 6.283185307179586;

// Returns the largest vertical distance of any point from centre, in pixels, which is the trace's
// peak swing.
float largestDistanceFrom (const std::vector<juce::Point<float>>& points, float centre)
{
    // Starting at zero makes an empty point list give 0.
    float largest = 0.0f;

    for (const auto& p : points)
        largest = juce::jmax (largest, std::abs (p.y - centre));

    return largest;
}
} // namespace

// Opens an editor on a prepared processor and gives the tests feed, pass and drawn to drive it the
// way audio and the timer would.
class OscilloscopeTest : public EditorTest
{
protected:
    // The processor is prepared at 48 kHz with 512-sample blocks before the editor is opened on
    // it.
    void SetUp() override
    {
        processor->prepareToPlay (rate, 512);
        openEditor();
    }

    // Feeds `extra` samples, then blocks until the capture offers a snapshot, and runs one
    // pass on it as the timer would.
    void pass (float leftAmplitude, float rightAmplitude, int extra = 0)
    {
        // The extra samples shift the phase at which the next snapshot begins.
        feed (leftAmplitude, rightAmplitude, extra);
        // Clearing the flag first means only a snapshot completed after this point ends the wait
        // below.
        processor->snapshotReady.store (false);

        // Waits in 32-sample blocks so the loop stops soon after the hand-over. The wait gives up
        // after 1000 blocks, which is 32000 samples or about two thirds of a second at 48 kHz.
        for (int block = 0; block < 1000 && ! processor->snapshotReady.load(); ++block)
            feed (leftAmplitude, rightAmplitude, 32);

        // An ASSERT inside a helper leaves only pass. The calling test keeps running but is marked
        // failed.
        ASSERT_TRUE (processor->snapshotReady.load());
        // Set by hand before the analysis pass, since here the test stands in for the timer.
        processor->audioFlowing.store (true);
        editor->updateAnalysis();
        // Cleared again so the next pass waits for a fresh snapshot rather than reusing this one.
        processor->snapshotReady.store (false);
    }

    // Writes numSamples of the sine, scaled separately per channel, and runs one processBlock on
    // them. A zero or negative count returns before any buffer is made.
    void feed (float left, float right, int numSamples)
    {
        if (numSamples <= 0)
            return;

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i, ++sampleIndex)
        {
            // The phase comes from the absolute sample index, so consecutive calls join without a
            // jump. For example, sampleIndex 48000 lands exactly on 440 whole cycles.
            const auto s = (float) std::sin (twoPi * 440.0 * (double) sampleIndex / rate);
            buffer.setSample (0, i, left * s);
            buffer.setSample (1, i, right * s);
        }

        // An empty MIDI buffer is passed, because only the audio matters here.
        processor->processBlock (buffer, midi);
    }

    // Renders the oscilloscope alone into a fresh black image the size of the editor. The fade
    // test shows that each call also steps the trace alphas down, so calling drawn has side
    // effects.
    juce::Image drawn()
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->drawOscilloscope (g);
        return image;
    }

    // Compares every pixel exactly against opaque black, so any faint anti-aliased pixel counts as
    // drawn.
    static bool allBlack (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != juce::Colour (0xff000000))
                    return false;

        return true;
    }

    // Vertical middle of the bottom bar. For example, a 595-pixel-high editor with a 90-pixel bar
    // gives 550.
    float centre() const { return (float) editor->getHeight() - 0.5f * (float) editor->bottomBarHeight; }
    // Bar height less 10 pixels. A 90-pixel bar gives 80, and the normalised test expects a swing
    // of half of this for the louder side.
    float amplitude() const { return (float) editor->bottomBarHeight - 10.0f; }

    // Shared by every feed call, so the sine never restarts between calls.
    juce::int64 sampleIndex = 0;
};

// The first analysis pass after the editor opens prepares no trace points but fills a 128-entry
// reference shape, and nothing is drawn. Only the second pass yields traces.
TEST_F (OscilloscopeTest, FirstPreparationDrawsNothing)
{
    // A long run of tone first, so the capture holds a full history before the first pass.
    feed (0.5f, 0.5f, 16384);
    pass (0.5f, 0.5f);

    EXPECT_TRUE (editor->leftTracePoints.empty());
    EXPECT_TRUE (editor->rightTracePoints.empty());
    EXPECT_EQ (editor->oscReferenceShape.size(), 128u);
    EXPECT_TRUE (allBlack (drawn()));

    pass (0.5f, 0.5f);
    EXPECT_FALSE (editor->rightTracePoints.empty());
    EXPECT_FALSE (allBlack (drawn()));
}

// A steady sine must draw the same trace every frame, even though each snapshot starts at a
// different phase.
TEST_F (OscilloscopeTest, SteadySineStandsStill)
{
    const float level = 0.25f;
    feed (level, level, 16384);
    pass (level, level);
    pass (level, level);

    // Both the prepared points and the raw copy are kept, so the aligned result can be compared
    // with the unaligned one.
    auto previous = editor->rightTracePoints;
    auto previousRaw = editor->oscRightCopy;
    // With the default window, the trace has one point per column.
    ASSERT_EQ (previous.size(), (size_t) editor->getWidth());
    float unalignedDrift = 0.0f;

    // Odd amounts of audio between the snapshots start each one at another phase.
    for (int frame = 0; frame < 8; ++frame)
    {
        SCOPED_TRACE (frame);
        // Frame 0 adds 11 samples and frame 7 adds 270. On top of this comes however many
        // 32-sample blocks the wait takes, so the start phases differ.
        pass (level, level, 37 * frame + 11);

        const auto points = editor->rightTracePoints;
        ASSERT_EQ (points.size(), previous.size());

        for (size_t i = 0; i < points.size(); ++i)
        {
            // Columns must match exactly, and heights must stay within one pixel.
            EXPECT_FLOAT_EQ (points[i].x, previous[i].x);
            ASSERT_NEAR (points[i].y, previous[i].y, 1.0f) << "column " << i;
        }

        // Drawn from offset 0 instead, the same two snapshots would not line up.
        for (size_t i = 0; i < 2000; ++i)
            unalignedDrift = juce::jmax (unalignedDrift,
                                         amplitude() * 0.5f * std::abs (editor->oscRightCopy[i] - previousRaw[i]));

        // Each frame is compared with the one before it, not with the first.
        previous = points;
        previousRaw = editor->oscRightCopy;
    }

    // Raw samples scaled by half of amplitude() become pixels of swing. Drift above 5 pixels shows
    // the snapshots really were out of phase, so the stillness comes from alignment.
    EXPECT_GT (unalignedDrift, 5.0f);
}

// Silence puts both traces flat on the bar's centre line and marks them invisible. Their alpha
// then falls by 0.05 with each draw.
TEST_F (OscilloscopeTest, SilenceGivesFlatTracesThatFadeOut)
{
    feed (0.0f, 0.0f, 16384);
    pass (0.0f, 0.0f);
    pass (0.0f, 0.0f);

    for (const auto* points : { &editor->leftTracePoints, &editor->rightTracePoints })
        for (const auto& p : *points)
            ASSERT_EQ (p.y, centre());

    EXPECT_FALSE (editor->leftTraceVisible);
    EXPECT_FALSE (editor->rightTraceVisible);

    // Both alphas are forced to 1 so the fade step can be measured: 1.0, then 0.95 after one draw,
    // then 0.90 after two.
    editor->leftTraceAlpha = editor->rightTraceAlpha = 1.0f;
    drawn();
    EXPECT_FLOAT_EQ (editor->leftTraceAlpha, 0.95f);
    drawn();
    EXPECT_FLOAT_EQ (editor->rightTraceAlpha, 0.90f);
}

// A window longer than the strip gives one point per column, while a shorter one gives one point
// per sample. Here 8192 gives the editor width and 512 gives 512 points.
TEST_F (OscilloscopeTest, TracesHaveAPointPerColumnOrPerSample)
{
    struct Case
    {
        int window;
        size_t points;
    };

    // Warm-up pass, because the first preparation draws nothing.
    feed (0.5f, 0.5f, 16384);
    pass (0.5f, 0.5f);

    for (const auto& c : { Case { 8192, (size_t) editor->getWidth() }, Case { 512, 512 } })
    {
        SCOPED_TRACE (c.window);
        // Set on the editor directly, without going through the parameter.
        editor->oscWindowValue = c.window;
        pass (0.5f, 0.5f);
        const auto points = editor->leftTracePoints;
        ASSERT_EQ (points.size(), c.points);
        // Points start at column 0 and never run past the right edge.
        EXPECT_FLOAT_EQ (points.front().x, 0.0f);
        EXPECT_LE (points.back().x, (float) editor->getWidth());
    }
}

// In normalised view, the louder channel is scaled to full scale and the quieter one keeps its
// ratio to it.
TEST_F (OscilloscopeTest, NormalisedViewPutsTheLouderSideAtFullScale)
{
    // A window shorter than the strip draws every sample, the loudest one included.
    editor->oscWindowValue = 512;
    // Normalisation and peak tracking are switched on directly on the editor.
    editor->oscNormalized = true;
    editor->oscPeakActive = true;
    feed (0.5f, 0.125f, 16384);
    pass (0.5f, 0.125f);
    pass (0.5f, 0.125f);

    EXPECT_TRUE (editor->oscLeftLouder);
    // The left channel at 0.5 is shown at half of amplitude(). The right channel at 0.125 is a
    // quarter of that, so amplitude()/8; with a 90-pixel bar that is 40 and 10 pixels.
    EXPECT_NEAR (largestDistanceFrom (editor->leftTracePoints, centre()), amplitude() / 2.0f, 0.01f);
    EXPECT_NEAR (largestDistanceFrom (editor->rightTracePoints, centre()), amplitude() / 8.0f, 0.01f);

    // With the meters running, the louder side's peak dots reach the strip's outer limits and
    // turn white (0 dB).
    juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);

    // Thirty paints, each after 384 fresh samples, give the meters time to settle. Every paint
    // goes onto the same image, so what they draw builds up.
    for (int paint = 0; paint < 30; ++paint)
    {
        feed (0.5f, 0.125f, 384);
        juce::Graphics g (image);
        editor->drawLevelMeters (g);
        editor->drawOscilloscope (g);
    }

    const float h = (float) editor->getHeight(), b = (float) editor->bottomBarHeight;
    // The column three pixels left of the editor's middle is where the dots are probed.
    const int dotX = (int) ((float) editor->getWidth() / 2.0f - 3.0f);

    // Rows five pixels inside the bar's top edge and five pixels inside its bottom edge.
    for (int y : { (int) (h - b + 5.0f), (int) (h - 5.0f) })
    {
        const auto pixel = image.getPixelAt (dotX, y);
        // The smallest channel must be above 200, which means close to white.
        EXPECT_GT (juce::jmin (pixel.getRed(), pixel.getGreen(), pixel.getBlue()), 200) << "dot at " << y;
    }
}

// Paint's picture of the traces against the framework drawing the same traces in place, in
// every look: the picture must land on the framework's pixels.
TEST_F (OscilloscopeTest, PictureMatchesTheFrameworksDrawing)
{
    // One look: filled, shaded, separated, whether the side panel is shown, and the window length.
    struct Case
    {
        const char* look;
        bool filled, shaded, separated, sidePanel;
        int window;
    };

    const Case cases[] = {
        { "default", false, false, false, false, 8192 },
        { "shaded, side panel", false, true, false, true, 8192 },
        { "separated", false, false, true, false, 8192 },
        { "separated and shaded, one point per sample", false, true, true, true, 512 },
        { "filled", true, false, false, false, 8192 },
        { "filled, shaded, separated, side panel", true, true, true, true, 8192 },
    };

    // Unequal levels, so the two traces differ in every look.
    feed (0.9f, 0.6f, 16384);
    pass (0.9f, 0.6f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.look);
        editor->oscFilledIn = c.filled;
        editor->oscShaded = c.shaded;
        editor->oscChannelSeparated = c.separated;
        editor->sidePanelVisible = c.sidePanel;
        editor->oscWindowValue = c.window;
        // The 101 extra samples give each look's snapshot a new phase.
        pass (0.9f, 0.6f, 101);
        // Full alpha, so both renderings draw the traces at full strength.
        editor->leftTraceAlpha = editor->rightTraceAlpha = 1.0f;

        const auto ours = drawn();

        juce::Image theirs (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        {
            juce::Graphics g (theirs);
            const auto one = editormath::opaqueColour (editor->colourOneRgb);
            const auto two = editormath::opaqueColour (editor->colourTwoRgb);
            // When the side panel is shown, the drawing stops where the panel begins, moved right
            // by its overlap.
            const int overlay = c.sidePanel ? editor->getWidth() - editor->sidePanelWidth + (int) editor->sidePanelOverlap
                                            : editor->getWidth();
            editor->drawOscilloscopeInPlace (g, one, two, (float) overlay);
            editor->drawOscilloscopeShade (g, 0, editor->bottomBarHeight);
        }

        int largest = 0, lit = 0, offByMoreThanThree = 0;

        // Only the bottom bar's rows are compared, since the oscilloscope draws there.
        for (int y = editor->getHeight() - editor->bottomBarHeight; y < editor->getHeight(); ++y)
        {
            for (int x = 0; x < editor->getWidth(); ++x)
            {
                const auto a = ours.getPixelAt (x, y), b = theirs.getPixelAt (x, y);
                const int difference = juce::jmax (std::abs (a.getRed() - b.getRed()),
                                                   std::abs (a.getGreen() - b.getGreen()),
                                                   std::abs (a.getBlue() - b.getBlue()));
                largest = juce::jmax (largest, difference);
                // Lit counts pixels the framework drew, which the tolerance below is measured
                // against.
                lit += b.getBrightness() > 0.0f ? 1 : 0;
                offByMoreThanThree += difference > 3 ? 1 : 0;
            }
        }

        // More lit pixels than columns, so the comparison is not passed by two blank images.
        EXPECT_GT (lit, editor->getWidth());
        // No channel may differ by more than 12, and at most one lit pixel in 200 may differ by
        // more than 3. For example, 4000 lit pixels allow 20.
        EXPECT_LE (largest, 12);
        EXPECT_LE (offByMoreThanThree, lit / 200);
    }
}

// Known sines in both channels, one point per column: each trace lights the rows around its
// own curve at known columns, in its own colour, and nothing a few rows away.
TEST_F (OscilloscopeTest, DefaultLookLightsTheRowsOfASine)
{
    // Trace points are written by hand, without updateAnalysis.
    const int width = editor->getWidth();
    // A period of 180 columns puts quarter periods at columns 45 and 135.
    const float amplitude = 30.0f, period = 180.0f;
    // Pure red and pure green make each channel's pixels easy to tell apart.
    editor->colourOneRgb[0] = 255, editor->colourOneRgb[1] = 0, editor->colourOneRgb[2] = 0;
    editor->colourTwoRgb[0] = 0, editor->colourTwoRgb[1] = 255, editor->colourTwoRgb[2] = 0;
    editor->leftTracePoints.clear();
    editor->rightTracePoints.clear();

    // A sign of +1 gives the left curve and -1 gives the right curve, a mirror image around
    // centre().
    auto curve = [&] (float x, float sign) { return centre() - sign * amplitude * std::sin (6.2831853f * x / period); };

    for (int i = 0; i < width; ++i)
    {
        editor->leftTracePoints.push_back ({ (float) i, curve ((float) i, 1.0f) });
        editor->rightTracePoints.push_back ({ (float) i, curve ((float) i, -1.0f) });
    }

    editor->leftTraceCentre = editor->rightTraceCentre = centre();
    editor->oscTraceWidth = (float) width;
    editor->leftTraceVisible = editor->rightTraceVisible = true;
    editor->leftTraceAlpha = editor->rightTraceAlpha = 1.0f;
    // Incremented after the hand-written points, as every test that bypasses updateAnalysis does
    // here.
    ++editor->oscPreparation;

    const auto image = drawn();

    // Columns a quarter and three quarters into each period, and between.
    for (int x : { 45, 135, 200, 330, 405, 600 })
    {
        SCOPED_TRACE (x);

        for (const auto& [sign, red] : { std::pair<float, bool> { 1.0f, true }, { -1.0f, false } })
        {
            // The curve is sampled at the pixel centre. At x = 45 the left curve is about 30
            // pixels above centre, which is its peak.
            const int row = (int) std::floor (curve ((float) x + 0.5f, sign));
            const auto lit = image.getPixelAt (x, row);
            // The trace's own colour must be lit and the other colour channel must be exactly
            // zero, so the traces do not bleed into each other.
            EXPECT_GT (red ? lit.getRed() : lit.getGreen(), 20) << "row " << row;
            EXPECT_EQ (red ? lit.getGreen() : lit.getRed(), 0) << "row " << row;

            // Pixels four rows away must be pure black, which keeps the line thin.
            for (int away : { -4, 4 })
                EXPECT_EQ (image.getPixelAt (x, row + away), juce::Colour (0xff000000)) << "row " << row + away;
        }
    }
}

// The picture is copied opaque over the bottom bar's inner rows, so nothing else may draw there
// before the oscilloscope: with every overlay shown and the display as short as the layout
// allows, a paint without traces leaves those rows black in both views.
TEST_F (OscilloscopeTest, NothingElseDrawsUnderThePicture)
{
    // Every overlay that could draw over the bar is switched on.
    for (const auto* id : { "gridLines", "lcrLabels", "frequencyLabels" })
        setParameter (id, true);

    for (const auto* id : { "currentGridLinesAlpha", "currentLCRLabelsAlpha", "currentFrequencyLabelsAlpha" })
        setParameter (id, 1.0);

    // 300 by 300 is the smallest size the width and height parameters allow.
    editor->setSize (300, 300);
    feed (0.9f, 0.9f, 16384);
    pass (0.9f, 0.9f);

    for (const bool matrixView : { false, true })
    {
        SCOPED_TRACE (matrixView ? "matrix" : "mini-spectrum");
        editor->miniSpectrumActive = ! matrixView;
        editor->sidePanelVisible = true;
        editor->trackingBandLocked = true;
        // Relayout after the view and side panel flags change.
        editor->resized();
        pass (0.9f, 0.9f);
        editor->leftTracePoints.clear();

        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);

        // Three paints onto one image, so any overlay fading in would show up.
        for (int paint = 0; paint < 3; ++paint)
        {
            juce::Graphics g (image);
            editor->paint (g);
        }

        const int h = editor->getHeight(), b = editor->bottomBarHeight;
        const int overlay = editor->getWidth() - editor->sidePanelWidth + (int) editor->sidePanelOverlap;
        // Guards that the layout still leaves a display at least 100 pixels high.
        ASSERT_GE (h - b - editor->topBarHeight, 100);

        // Inner rows, three pixels inside each edge of the bar, up to where the side panel starts.
        for (int y = h - b + 3; y < h - 3; ++y)
            for (int x = 0; x < overlay; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), juce::Colour (0xff000000)) << x << ", " << y;
    }
}

// The picture and the pixels drawn beside it, frame after frame on one editor, against the
// composition it replaced: every look drawn through the picture (the filled one is drawn in
// place), traces in every shape (fading, past the bar, fewer
// points than columns), a change of colour and of size between frames, so that what one frame
// leaves in the picture is checked too.
TEST_F (OscilloscopeTest, PictureIsThePictureItReplaced)
{
    // A look here has no filled flag, because the filled look is drawn in place rather than
    // through the picture.
    struct Look
    {
        const char* name;
        bool shaded, separated, sidePanel;
    };

    const Look looks[] = {
        { "default", false, false, false },
        { "shaded, side panel", true, false, true },
        { "separated", false, true, false },
        { "separated and shaded, side panel", true, true, true },
        { "shaded", true, false, false },
    };

    // The fixed seed makes every run draw the same frames.
    juce::Random random (5);
    scope_reference::Picture reference;
    int litPixels = 0, loosePixels = 0;

    // Builds one trace of the given kind. Kinds 2 and 5 use 5 to 204 points, so there are fewer
    // points than columns; kind 5 goes past the bar.
    auto trace = [&] (int kind, float centre, float amplitude)
    {
        std::vector<juce::Point<float>> points;
        const int width = editor->getWidth();
        const int count = kind % 3 == 2 ? 5 + random.nextInt (200) : width;
        // Spreads the points from 0 to width minus 1. Since count is at least 5, there is no
        // division by zero.
        const float spacing = (float) (width - 1) / (float) (count - 1);
        const float period = 3.0f + 120.0f * random.nextFloat(), phase = random.nextFloat() * 6.0f;

        for (int i = 0; i < count; ++i)
        {
            const float t = (float) i;
            float v = 0.0f;

            switch (kind)
            {
                case 0: v = std::sin (phase + 6.2831853f * t / period); break;
                // A square wave at ±0.9 gives sharp vertical edges.
                case 1: v = std::fmod (t + phase * period, period) < 0.5f * period ? 0.9f : -0.9f; break;
                case 2: v = 0.7f * std::sin (phase + t * 0.6f); break;
                case 3: v = random.nextFloat() * 2.0f - 1.0f; break;
                // A spike every 11th point over a low baseline.
                case 4: v = i % 11 == 0 ? 1.0f : -0.25f; break;
                default: v = 3.0f * (random.nextFloat() - 0.5f); break; // past the bar
            }

            points.push_back ({ (float) i * spacing, centre - amplitude * v });
        }

        return points;
    };

    for (int frame = 0; frame < 90; ++frame)
    {
        // The look changes every 6 frames and cycles through the five looks, so 90 frames go round
        // three times.
        const auto& look = looks[(frame / 6) % 5];
        SCOPED_TRACE (std::string (look.name) + ", frame " + std::to_string (frame));
        editor->oscShaded = look.shaded;
        editor->oscChannelSeparated = look.separated;
        editor->sidePanelVisible = look.sidePanel;

        // Resizing in mid-run checks what an old frame leaves behind when the picture's size
        // changes.
        if (frame == 40)
            editor->setSize (900, 640);

        // On frames 3, 10, 17 and so on, one channel of colour one takes a random value.
        if (frame % 7 == 3)
            editor->colourOneRgb[(size_t) random.nextInt (3)] = random.nextInt (256);

        const float h = (float) editor->getHeight(), b = (float) editor->bottomBarHeight;
        // When separated, left sits a quarter of the way down the bar and right three quarters;
        // otherwise both sit on the middle.
        const float centres[2] = { look.separated ? h - 0.75f * b : h - 0.5f * b, look.separated ? h - 0.25f * b : h - 0.5f * b };
        // The swing is up to half the bar, or up to a quarter when the channels are separated.
        const float amplitude = (look.separated ? 0.25f : 0.5f) * b * random.nextFloat();
        editor->leftTracePoints = trace (random.nextInt (6), centres[0], amplitude);
        editor->rightTracePoints = trace (random.nextInt (6), centres[1], amplitude);
        editor->leftTraceCentre = centres[0];
        editor->rightTraceCentre = centres[1];
        editor->oscTraceWidth = (float) editor->getWidth();
        // Fading in and out across frames gives trace colours of every opacity.
        editor->leftTraceVisible = (frame / 4) % 2 == 0;
        editor->rightTraceVisible = (frame / 9) % 2 == 0;
        ++editor->oscPreparation;

        drawn();
        // The reference draws from the same picture key the editor used this frame.
        reference.render (*editor, editor->oscPictureKey);

        ASSERT_EQ (editor->oscPicture.isValid(), reference.picture.isValid());
        ASSERT_EQ (editor->oscPicture.getBounds(), reference.picture.getBounds());

        const juce::Image::BitmapData ours (editor->oscPicture, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData theirs (reference.picture, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < ours.height; ++y)
        {
            // Every row must match byte for byte, not within a tolerance.
            ASSERT_EQ (std::memcmp (ours.getLinePointer (y), theirs.getLinePointer (y), (size_t) (ours.width * ours.pixelStride)), 0)
                << "line " << y;

            for (int x = 0; x < ours.width; ++x)
                litPixels += ours.getPixelColour (x, y) != juce::Colour (0xff000000) ? 1 : 0;
        }

        // Loose pixels must match in number, order, position, level and colour.
        ASSERT_EQ (editor->oscLoosePixels.size(), reference.loosePixels.size());

        for (size_t i = 0; i < reference.loosePixels.size(); ++i)
        {
            const auto& a = editor->oscLoosePixels[i];
            const auto& e = reference.loosePixels[i];
            ASSERT_TRUE (a.x == e.x && a.y == e.y && a.level == e.level && a.colour == e.colour) << "loose pixel " << i;
        }

        loosePixels += (int) reference.loosePixels.size();
    }

    // On average, more than one lit pixel per column per frame, so the check is not run on empty
    // pictures.
    EXPECT_GT (litPixels, 90 * editor->getWidth());
    EXPECT_GT (loosePixels, 100);
}
