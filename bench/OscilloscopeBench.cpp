#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"

#include <cmath>
#include <memory>
#include <vector>

// The oscilloscope's preparation per analysis pass against one bare 16384-point transform
// with the processor's FFT, and its alignment search on the editor's pool against the same
// search inline. Compare the ratios within one run, not the absolute times.
namespace
{
constexpr double sampleRate = 48000.0;

// A few harmonic voices, different on the two sides, so the search has real shapes to compare.
void fillScopeSnapshots (MORVANEAudioProcessor& processor)
{
    const double twoPi = 6.283185307179586;
    juce::Random random (11);

    for (int n = 0; n < scope::snapshotSize; ++n)
    {
        const double t = n / sampleRate;
        const double l = 0.4 * std::sin (twoPi * 110.0 * t) + 0.2 * std::sin (twoPi * 330.0 * t + 1.0)
                         + 0.02 * (random.nextDouble() - 0.5);
        const double r = 0.3 * std::sin (twoPi * 220.0 * t + 0.5) + 0.1 * std::sin (twoPi * 1760.0 * t)
                         + 0.02 * (random.nextDouble() - 0.5);
        processor.scopeSnapshotLeft[n] = (float) l;
        processor.scopeSnapshotRight[n] = (float) r;
        processor.scopeSnapshotMid[n] = (float) ((l + r) * 0.5);
        processor.scopeSnapshotSide[n] = (float) ((l - r) * 0.5);
    }
}

// A prepared processor with flowing audio and an editor of the size the first two arguments give.
struct Window
{
    explicit Window (const benchmark::State& state)
    {
        processor.prepareToPlay (sampleRate, 512);
        fillScopeSnapshots (processor);
        processor.audioFlowing.store (true);
        editorOwner = std::make_unique<MORVANEAudioProcessorEditor> (processor);
        editorOwner->setSize ((int) state.range (0), (int) state.range (1));
    }

    MORVANEAudioProcessor processor;
    std::unique_ptr<MORVANEAudioProcessorEditor> editorOwner;
    MORVANEAudioProcessorEditor& editor() { return *editorOwner; }
};

void BM_OneBareTransform (benchmark::State& state)
{
    MORVANEAudioProcessor processor;
    fillScopeSnapshots (processor);
    std::vector<float> input (processor.scopeSnapshotRight, processor.scopeSnapshotRight + scope::snapshotSize);
    input.resize (2 * (size_t) scope::snapshotSize, 0.0f);
    std::vector<float> work (input.size());

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), work.begin());
        processor.forwardFFT.performRealOnlyForwardTransform (work.data(), false);
        benchmark::DoNotOptimize (work.data());
    }
}

// One preparation as an analysis pass with flowing audio runs it: copies, search, windows,
// scaling, trace points and paths.
void BM_PrepareOscilloscope (benchmark::State& state)
{
    Window window (state);
    auto& editor = window.editor();
    editor.oscFilledIn = state.range (2) != 0;
    editor.prepareOscilloscope();

    for (auto _ : state)
    {
        editor.prepareOscilloscope();
        benchmark::DoNotOptimize (editor.rightTracePoints.data());
    }
}

// What the top and bottom bars add to a paint: the meters with their glows (third argument
// 0), the oscilloscope's paths with peak indicators (1), or both (2), drawn into an image of
// the window's size.
void BM_DrawMetersAndOscilloscope (benchmark::State& state)
{
    Window window (state);
    auto& processor = window.processor;
    auto& editor = window.editor();
    editor.oscPeakActive = true;
    editor.prepareOscilloscope();
    editor.prepareOscilloscope();
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);

    for (auto _ : state)
    {
        processor.peakHoldLeft.store (0.5f);
        processor.peakHoldRight.store (0.25f);
        processor.rmsLeft.store (0.3f);
        processor.rmsRight.store (0.15f);
        processor.blockCounter.fetch_add (1);
        ++editor.oscPreparation; // a new frame for every paint, as in a host

        if (state.range (2) != 1)
            editor.drawLevelMeters (g);

        if (state.range (2) != 0)
            editor.drawOscilloscope (g);
    }
}

// The oscilloscope alone as each paint in a host draws it after a new preparation, in one of
// four looks (third argument: 0 default, 1 filled, 2 separated, 3 shaded with the side panel),
// through its own picture (fourth argument 0) or through the framework's paths drawn in place
// (1, as under a scaling transform). Compare with BM_FillAll of the same run.
void BM_DrawOscilloscopeAlone (benchmark::State& state)
{
    Window window (state);
    auto& editor = window.editor();
    const int look = (int) state.range (2);
    editor.oscFilledIn = look == 1;
    editor.oscChannelSeparated = look == 2;
    editor.oscShaded = look == 3;
    editor.sidePanelVisible = look == 3;
    editor.oscPeakActive = true;
    editor.prepareOscilloscope();
    editor.prepareOscilloscope();
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    const bool inPlace = state.range (3) != 0;
    const int overlay = editor.sidePanelVisible ? editor.getWidth() - editor.sidePanelWidth + (int) editor.sidePanelOverlap
                                                : editor.getWidth();

    for (auto _ : state)
    {
        ++editor.oscPreparation;

        if (inPlace)
        {
            const auto one = editormath::opaqueColour (editor.colourOneRgb);
            const auto two = editormath::opaqueColour (editor.colourTwoRgb);
            editor.drawOscilloscopeInPlace (g, one, two, (float) overlay);
            editor.drawOscilloscopePeaks (g, one, two, (float) overlay);
            editor.drawOscilloscopeShade (g, 0, editor.bottomBarHeight);
        }
        else
        {
            editor.drawOscilloscope (g);
        }

        benchmark::DoNotOptimize (image.getPixelData());
    }
}

// The alignment search alone: 0 runs it inline, 1 on the editor's lasting pool.
void BM_AlignmentSearch (benchmark::State& state)
{
    MORVANEAudioProcessor processor;
    fillScopeSnapshots (processor);
    WorkerPool pool (1);
    scope::AlignmentSearch search;
    const auto reference = scope::resampleWindow (processor.scopeSnapshotRight, 500, 8192, scope::shapePoints);
    auto* const usePool = state.range (0) != 0 ? &pool : nullptr;

    for (auto _ : state)
        benchmark::DoNotOptimize (search.findBestOffset (processor.scopeSnapshotRight, 8192, reference, usePool));
}
} // namespace

BENCHMARK (BM_OneBareTransform)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PrepareOscilloscope)
    ->Args ({ 714, 595, 0 })
    ->Args ({ 1920, 1080, 0 })
    ->Args ({ 1920, 1080, 1 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DrawMetersAndOscilloscope)
    ->Args ({ 714, 595, 0 })
    ->Args ({ 714, 595, 1 })
    ->Args ({ 714, 595, 2 })
    ->Args ({ 1920, 1080, 2 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DrawOscilloscopeAlone)
    ->ArgsProduct ({ { 714 }, { 595 }, { 0, 1, 2, 3 }, { 0, 1 } })
    ->Args ({ 1920, 1080, 0, 0 })
    ->Args ({ 1920, 1080, 0, 1 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AlignmentSearch)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
