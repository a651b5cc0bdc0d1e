#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "editor/PluginEditor.h"

// Whole frames of the editor: one analysis pass on a fresh snapshot and one paint of the whole
// window into an image with the software renderer, as the window does 125 times a second while
// audio plays. Run beside BM_TwoBareTransforms (AnalysisBench.cpp) and compare the ratio.
namespace
{
enum View
{
    miniSpectrum = 0,
    matrixWithSidePanel = 1
};

void BM_Frame (benchmark::State& state)
{
    MORVANEAudioProcessor processor;
    processor.prepareToPlay (benchsignal::sampleRate, 512);

    const bool matrix = state.range (2) == matrixWithSidePanel;
    processor.apvts.getParameterAsValue ("isMiniSpecActive").setValue (! matrix);

    MORVANEAudioProcessorEditor editor (processor);
    editor.setSize ((int) state.range (0), (int) state.range (1));

    if (matrix)
    {
        editor.sidePanelVisible = true;
        editor.resized();
    }

    editor.readoutPinned = true;
    benchsignal::Signal signal;
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    auto frame = [&]
    {
        signal.handTo (processor.fftDataLeft, processor.fftDataRight);
        processor.audioFlowing.store (true);
        editor.updateAnalysis();

        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    };

    frame();
    editor.cursorY.store ((editor.getHeight() - editor.topBarHeight - editor.bottomBarHeight) / 2);
    frame();

    for (auto _ : state)
    {
        frame();
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }

    state.SetLabel (matrix ? "matrix + side panel" : "mini-spectrum");
}
} // namespace

BENCHMARK (BM_Frame)
    ->Args ({ 714, 595, miniSpectrum })
    ->Args ({ 714, 595, matrixWithSidePanel })
    ->Args ({ 1920, 1080, miniSpectrum })
    ->Args ({ 1920, 1080, matrixWithSidePanel })
    ->Unit (benchmark::kMicrosecond);
