#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"

#include <memory>

// The paints of the editor's child components (text buttons, sliders, shape buttons, value
// boxes, labels), as the window repaints them over its own picture on every frame, against
// one full-window fillAll of the same image in the same run. Compare ratios, not times: the
// machine these run on is shared.
namespace
{
enum class Kind
{
    all,
    textButtons,
    sliders,
    shapeButtons,
    valueBoxes,
    labels,
};

bool isKind (juce::Component& child, Kind kind)
{
    switch (kind)
    {
        case Kind::all: return true;
        case Kind::textButtons: return dynamic_cast<juce::TextButton*> (&child) != nullptr;
        case Kind::sliders: return dynamic_cast<juce::Slider*> (&child) != nullptr;
        case Kind::shapeButtons: return dynamic_cast<juce::ShapeButton*> (&child) != nullptr;
        case Kind::valueBoxes: return dynamic_cast<juce::TextEditor*> (&child) != nullptr;
        case Kind::labels: return dynamic_cast<juce::Label*> (&child) != nullptr;
    }

    return false;
}

struct ChildrenWindow
{
    ChildrenWindow (int width, int height, bool matrix)
    {
        processor.prepareToPlay (48000.0, 384);
        editor = std::make_unique<MORVANEAudioProcessorEditor> (processor);
        editor->setSize (width, height);

        if (matrix)
        {
            editor->miniSpectrumActive = false;
            editor->sidePanelVisible = true;
            editor->resized();
        }

        image = juce::Image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        editor->paint (g);
    }

    // Each visible child of the kind, clipped to its bounds and from its own origin, as the
    // framework paints children after their parent.
    void paintChildren (Kind kind)
    {
        juce::Graphics g (image);

        for (auto* child : editor->getChildren())
        {
            if (! child->isVisible() || ! isKind (*child, kind))
                continue;

            juce::Graphics::ScopedSaveState state (g);

            if (g.reduceClipRegion (child->getBounds()))
            {
                g.setOrigin (child->getPosition());
                child->paintEntireComponent (g, false);
            }
        }
    }

    MORVANEAudioProcessor processor;
    std::unique_ptr<MORVANEAudioProcessorEditor> editor;
    juce::Image image;
};

void BM_ChildrenFillAll (benchmark::State& state)
{
    juce::Image image (juce::Image::RGB, (int) state.range (0), (int) state.range (1), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

// Arguments: width, height, view (0 mini-spectrum, 1 matrix with side panel), kind.
void BM_PaintChildren (benchmark::State& state)
{
    ChildrenWindow window ((int) state.range (0), (int) state.range (1), state.range (2) != 0);
    const auto kind = (Kind) state.range (3);

    for (int i = 0; i < 10; ++i)
        window.paintChildren (kind);

    for (auto _ : state)
    {
        window.paintChildren (kind);
        benchmark::DoNotOptimize (window.image.getPixelData());
    }

    const char* names[] = { "all", "text buttons", "sliders", "shape buttons", "value boxes", "labels" };
    state.SetLabel (names[state.range (3)]);
}
} // namespace

BENCHMARK (BM_ChildrenFillAll)->Args ({ 714, 595 })->Args ({ 1920, 1080 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintChildren)
    ->ArgsProduct ({ { 714 }, { 595 }, { 0, 1 }, { 0, 1, 2, 3, 4, 5 } })
    ->Args ({ 1920, 1080, 1, 0 })
    ->Unit (benchmark::kMicrosecond);
