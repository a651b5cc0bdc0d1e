#include "EditorTestSupport.h"

#include "support/AllocationCounter.h"

#include <cmath>
#include <numeric>
#include <vector>

// The window repaints up to 125 times a second for as long as a session lasts. The framework's
// software renderer takes memory for every text run and path it draws, so a paint does
// allocate; what must hold is that a warmed-up window gives all of it back: its caches are
// bounded, nothing gathers from frame to frame, and a frame costs no more than the last.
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

double average (std::vector<std::size_t>::const_iterator first, std::vector<std::size_t>::const_iterator last)
{
    return (double) std::accumulate (first, last, std::size_t { 0 }) / (double) std::distance (first, last);
}
} // namespace

class PaintAllocationTest : public EditorTest
{
};

TEST_F (PaintAllocationTest, WarmedUpFramesKeepNoMemory)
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
        // Returns what the paint alone allocated.
        auto frame = [&]
        {
            feedTone (*processor, 1);
            tick();
            juce::Graphics g (image);
            alloc_count::ScopedAllocationCount paint;
            editor->paintEntireComponent (g, true);
            return paint.count();
        };

        // Long enough for every cache a steady tone fills (text pictures, glyphs, fonts).
        for (int i = 0; i < 100; ++i)
            frame();

        // Bounded caches still swap an entry now and then (a history's next block, a text
        // picture of another size): a few blocks either way over a window. Whatever a frame
        // keeps adds at least one block a frame, and a frame that grows costs more each time.
        constexpr int frames = 128;
        std::vector<std::size_t> paintAllocations;
        paintAllocations.reserve (frames);
        alloc_count::ScopedAllocationCount window;

        for (int i = 0; i < frames; ++i)
            paintAllocations.push_back (frame());

        const auto keptBlocks = (long long) window.count() - (long long) window.released();
        EXPECT_LT (keptBlocks, frames / 8) << "blocks kept over " << frames << " frames";
        EXPECT_LT (window.bytesKept(), 16 * 1024) << "bytes kept over " << frames << " frames";

        const auto early = average (paintAllocations.cbegin(), paintAllocations.cbegin() + 20);
        const auto late = average (paintAllocations.cend() - 20, paintAllocations.cend());
        EXPECT_GT (early, 0.0) << "the counter sees the paints";
        EXPECT_LT (late, early + 2.0) << "allocations of a paint, early and late in the window";
    }
}
