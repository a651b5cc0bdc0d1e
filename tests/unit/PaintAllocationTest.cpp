#include "EditorTestSupport.h"

#include "support/AllocationCounter.h"

#include <cmath>

// The window repaints up to 125 times a second while audio plays; a paint that takes memory
// each time costs the allocator's locks on the message thread and fragments the host's heap.
// After a few warm-up frames (caches, fonts and glyphs made once), a whole frame's paint
// must allocate nothing, in either view and with the side panel open or closed.
//
// Disabled for now: the framework's software renderer allocates for every text run (about a
// hundred allocations for a short label) and every path it fills, so the window can meet this
// only once its text and shapes are drawn from images cached between paints. Run it with
// --gtest_also_run_disabled_tests to see where a change stands.
namespace
{
constexpr double rate = 48000.0;

void feedTone (MORVANEAudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 384);
    juce::MidiBuffer midi;
    double phase = 0.0;

    for (int block = 0; block < blocks; ++block)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto s = (float) (0.4 * std::sin (phase));
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, 0.5f * s);
            phase += 6.283185307179586 * 1000.0 / rate;
        }

        processor.processBlock (buffer, midi);
    }
}
} // namespace

class PaintAllocationTest : public EditorTest
{
};

TEST_F (PaintAllocationTest, DISABLED_AWarmedUpPaintAllocatesNothing)
{
    if (! alloc_count::isAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";

    struct Case
    {
        int width, height;
        bool miniSpectrum, sidePanel;
    };

    const Case cases[] = {
        { 714, 595, true, false },
        { 714, 595, false, true },
        { 1920, 1080, true, true },
        { 1920, 1080, false, false },
    };

    processor->setPlayConfigDetails (2, 2, rate, 384);
    processor->prepareToPlay (rate, 384);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.miniSpectrum ? " mini-spectrum" : " matrix")
                      + (c.sidePanel ? " with side panel" : ""));

        editor.reset();
        setParameter ("isMiniSpecActive", c.miniSpectrum);
        openEditor();
        editor->setSize (c.width, c.height);
        editor->sidePanelVisible = c.sidePanel;
        editor->resized();

        juce::Image image (juce::Image::RGB, c.width, c.height, true, juce::SoftwareImageType());

        // Audio flows and the timer runs between paints, as in a host: the frames differ.
        auto frame = [&]
        {
            feedTone (*processor, 1);
            tick();
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        };

        for (int i = 0; i < 60; ++i)
            frame();

        // Only the paints are counted: the timer's own work has its own tests, and the window's
        // peer makes the graphics context, not the editor.
        std::size_t allocations = 0;

        for (int i = 0; i < 10; ++i)
        {
            feedTone (*processor, 1);
            tick();

            juce::Graphics g (image);
            alloc_count::ScopedAllocationCount count;
            editor->paintEntireComponent (g, true);
            allocations += count.count();
        }

        EXPECT_EQ (allocations, 0u) << "over 10 paints";
    }
}
