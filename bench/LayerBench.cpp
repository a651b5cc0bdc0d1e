/*
 * Times each of the editor's drawing routines on its own. A Window builds a processor and an
 * editor with every overlay shown and full alphas, runs three analysis passes on the benchmark
 * snapshot, pins the readouts to the middle of the display, sets the hover and lock flags, then
 * paints the whole editor fifty times before any timing. BM_Drawer calls one drawer over and over
 * into the window's image. drawerArguments registers every drawer at both sizes and in both views,
 * and the fillAll case is the yardstick the others are compared against.
 */
#include <benchmark/benchmark.h>

#include "BenchSignal.h"
#include "editor/PluginEditor.h"

// The composition's own drawers one at a time (background, top bar, labels, shadows, logo,
// icons, the mini-spectrum bars and box), each against one full-window fillAll of the same
// image in the same run. Compare ratios, not absolute times: the machine is shared.
namespace
{
// These values are benchmark argument 0 and also index drawerNames. drawerCount must stay last,
// because the static_assert and the loop in drawerArguments both use it as the count.
enum Drawer
{
    fillAll,
    topBarBackground,
    logo,
    titleAndVersion,
    barShadows,
    frequencyLabels,
    lcrLabels,
    gridLines,
    miniSpectrumBox,
    spectrumPoints,
    headphoneIndicator,
    bottomBarEdge,
    levelTextToggleIcons,
    trackingBandHighlight,
    drawerCount
};

// Keep the order in step with Drawer. The static_assert below checks only the count, not the
// order.
const char* const drawerNames[] { "fillAll",          "top-bar background", "logo",
                                  "title and version", "bar shadows",       "frequency labels",
                                  "L/C/R labels",     "grid lines",         "mini-spectrum box",
                                  "spectrum points",  "headphone indicator", "bottom-bar edge",
                                  "level-text toggle icons", "tracking band" };

static_assert (std::size (drawerNames) == drawerCount);

struct Window
{
    Window (int width, int height, bool matrix)
    {
        processor.prepareToPlay (benchsignal::sampleRate, 512);
        processor.apvts.getParameterAsValue ("isMiniSpecActive").setValue (! matrix);

        // Every overlay shown, so each drawer has something to draw.
        for (auto id : { "frequencyLabels", "lcrLabels", "gridLines" })
            processor.apvts.getParameterAsValue (id).setValue (true);

        // The fade alphas are set to full as well as the on/off toggles above.
        for (auto id : { "currentFrequencyLabelsAlpha", "currentLCRLabelsAlpha", "currentGridLinesAlpha" })
            processor.apvts.getParameterAsValue (id).setValue (1.0);

        editor = std::make_unique<MORVANEAudioProcessorEditor> (processor);
        editor->setSize (width, height);

        // In the matrix view the side panel is shown, and resized() is run again so the layout
        // takes its width into account.
        if (matrix)
        {
            editor->sidePanelVisible = true;
            editor->resized();
        }

        editor->readoutPinned = true;
        image = juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());

        for (int i = 0; i < 3; ++i)
        {
            signal.handTo (processor.fftDataLeft, processor.fftDataRight);
            processor.audioFlowing.store (true);
            editor->updateAnalysis();
        }

        // Pins the readouts halfway down the area between the top and bottom bars.
        editor->cursorY.store ((height - editor->topBarHeight - editor->bottomBarHeight) / 2);
        // These flags are set before the fifty warm-up paints, so those paints already see them.
        editor->bottomBarEdgeHovered = true;
        editor->trackingBandLocked = true;

        juce::Graphics g (image);

        for (int i = 0; i < 50; ++i)
            editor->paint (g);
    }

    void draw (juce::Graphics& g, Drawer drawer)
    {
        auto& e = *editor;
        const auto width = e.getWidth();
        // The display area leaves out the side panel when it is visible. For example, width 1920
        // with a panel width of 160 gives 1760.
        const auto displayWidth = e.sidePanelVisible ? width - e.sidePanelWidth : width;
        // With the same figures this gives 1920 - 140 + 4 = 1784. The division by 8 truncates
        // toward zero.
        const auto stripX = width - (e.sidePanelWidth * 7) / 8 + 4;

        switch (drawer)
        {
            case fillAll:               g.fillAll (juce::Colours::black); break;
            case topBarBackground:      e.drawTopBarBackground (g); break;
            case logo:                  e.drawLogo (g); break;
            case titleAndVersion:       e.drawTitleAndVersion (g); break;
            case barShadows:            e.drawBarShadows (g); break;
            case frequencyLabels:       e.drawFrequencyLabels (g, e.getLocalBounds()); break;
            // The L/C/R labels get the window bounds inset by 10 px on every side.
            case lcrLabels:             e.drawLcrLabels (g, e.getLocalBounds().reduced (10)); break;
            case gridLines:
                e.drawVerticalGridLines (g, e.getLocalBounds());
                e.drawHorizontalGridLines (g, e.getLocalBounds());
                break;
            case miniSpectrumBox:       e.drawMiniSpectrumBox (g, displayWidth); break;
            case spectrumPoints:        e.drawSpectrumPoints (g, displayWidth, stripX); break;
            case headphoneIndicator:    e.drawHeadphoneIndicator (g); break;
            case bottomBarEdge:         e.drawBottomBarEdge (g, displayWidth); break;
            case levelTextToggleIcons:  e.drawLevelTextToggleIcons (g); break;
            case trackingBandHighlight: e.drawTrackingBandHighlight (g, displayWidth); break;
            // drawerCount and any value out of range draw nothing.
            case drawerCount:
            default:                    break;
        }
    }

    MORVANEAudioProcessor processor;
    std::unique_ptr<MORVANEAudioProcessorEditor> editor;
    benchsignal::Signal signal;
    juce::Image image;
};

// Arguments: drawer, width, height, view (0 mini-spectrum, 1 matrix with the side panel).
void BM_Drawer (benchmark::State& state)
{
    const auto drawer = (Drawer) state.range (0);
    Window window ((int) state.range (1), (int) state.range (2), state.range (3) != 0);
    // One Graphics context serves every iteration, so each draw lands on top of the previous ones
    // without clearing.
    juce::Graphics g (window.image);

    // Twenty untimed draws run first.
    for (int i = 0; i < 20; ++i)
        window.draw (g, drawer);

    for (auto _ : state)
    {
        window.draw (g, drawer);
        benchmark::DoNotOptimize (window.image.getPixelData());
    }

    // The label joins the drawer's name with the view.
    state.SetLabel (juce::String (drawerNames[drawer]).toStdString()
                    + (state.range (3) != 0 ? ", matrix + side panel" : ", mini-spectrum"));
}

void drawerArguments (benchmark::internal::Benchmark* b)
{
    // 2 sizes × 2 views × 14 drawers make 56 argument sets, registered in this nesting order.
    for (auto size : { std::pair { 714, 595 }, std::pair { 1920, 1080 } })
        for (int view = 0; view < 2; ++view)
            for (int drawer = 0; drawer < drawerCount; ++drawer)
                b->Args ({ drawer, size.first, size.second, view });
}
} // namespace

// The ArgNames follow the order of the tuples built in drawerArguments: drawer, width, height,
// view.
BENCHMARK (BM_Drawer)->ArgNames ({ "drawer", "w", "h", "matrix" })->Apply (drawerArguments)->Unit (benchmark::kMicrosecond);
