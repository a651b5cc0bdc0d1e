#pragma once

#include "DisplayMath.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

// The arithmetic of the matrix view and the side panel: geometry, which row and column a
// point lights, how a cell fades, how colours fall into batches, and the small fades the
// side panel steps once per paint. Plain values in, plain values out.
namespace matrix
{
//==============================================================================
// Palette of the matrix.
const juce::Colour cellBaseColour { 0xff141414 };
const juce::Colour gridCellColour { 0xff282828 };

// One clamp for every alpha of the display (0 for NaN).
using display::clampToUnit;

// A float row, column, pixel or index as an int within [low, high], clamped while still a
// float so a huge value or an infinity cannot overflow the conversion; NaN gives `low`.
int toIndex (float value, int low, int high) noexcept;

// A value shown as a whole number: truncated toward zero, NaN as 0, infinities at +-1e9.
int truncateToInt (float value) noexcept;

//==============================================================================
// Column and row counts the matrix uses for the slider values: at least 5 columns and odd,
// so there is a centre column; at least 10 rows and a multiple of 10, so ten bands share
// them evenly.
int columnCountFor (int numColumnsValue) noexcept;
int rowCountFor (int numRowsValue) noexcept;

// Gap and cell size along one axis: 6 px gaps while the cells keep at least 1 px each,
// otherwise the gap shrinks; the cell never drops below 1 px.
struct AxisSplit
{
    int gap = 0, cell = 1;
};

AxisSplit splitAxis (int extent, int count) noexcept;

struct Geometry
{
    int columns = 5, rows = 10;
    int top = 0;
    int columnGap = 0, cellWidth = 1, rowGap = 0, cellHeight = 1;
    float stripX = 0.0f, stripWidth = 1.0f;

    float cellX (int column) const noexcept { return (float) ((column + 1) * columnGap + column * cellWidth); }
    float cellY (int row) const noexcept { return (float) (top + (row + 1) * rowGap + row * cellHeight); }
    juce::Rectangle<float> cell (int row, int column) const noexcept
    {
        return { cellX (column), cellY (row), (float) cellWidth, (float) cellHeight };
    }
    juce::Rectangle<float> stripCell (int row) const noexcept
    {
        return { stripX - stripWidth / 2.0f, cellY (row), stripWidth, (float) cellHeight };
    }
};

// `stripX` is the centre of the side panel's strip column (unused while it is hidden).
Geometry computeGeometry (int numColumnsValue, int numRowsValue, int displayWidth, int displayHeight, int top,
                          float stripX) noexcept;

// The strip column's centre: 101 px left of the right edge with the panel's usual 120 px.
inline float stripCentreX (int width, int sidePanelWidth) noexcept
{
    return (float) width - (float) sidePanelWidth * 7.0f * 0.125f + 4.0f;
}

//==============================================================================
// The matrix row of a frequency on the log axis, row 0 at the top. A range of zero width
// (a restored state can hold minFreq == maxFreq) puts everything in the bottom row.
int rowOfFrequency (float frequency, float logMinFreq, float logMaxFreq, int rows) noexcept;

// The column of a point's centre across the display, rounded half away from zero.
int columnOfSpan (float xStart, float xEnd, float displayWidth, int columns) noexcept;

// Per row, the index of its loudest point (the first of equal levels wins; a row whose
// points are all silent or NaN still takes its first point), -1 for rows without points.
void findRowPeaks (const std::vector<int>& rowOfPoint, const std::vector<float>& levels, int rows,
                   std::vector<int>& rowPeakPoint);

// Rows and columns tinted as grid cells: columns at a quarter, half and three quarters,
// rows at every tenth from the top.
void gridColumns (int columns, std::vector<std::uint8_t>& isGrid);
void gridRows (int rows, std::vector<std::uint8_t>& isGrid);

//==============================================================================
// One cell's fade. A lit cell takes the point's colour (mixed toward the base colour as far
// as the point is transparent) at full level; an unlit one decays by the factor per paint.
struct Cell
{
    float level = 0.0f;
    juce::Colour colour = cellBaseColour;
    float size = 1.0f;
};

juce::Colour pointColourOver (juce::Colour pointColour, juce::Colour base);
void lightCell (Cell& cell, juce::Colour pointColour, juce::Colour base, float pointLevel);
void decayCell (Cell& cell, float decayFactor) noexcept;

// Cells at or below this level are finished: drawn as the base colour, or not at all.
constexpr float visibleLevel = 0.01f;

// A level or size decayed this far below the visible level drops to zero, so that a quiet
// cell stops costing a multiplication every paint (and never decays through the slow
// subnormal floats). Nothing drawn depends on such a value.
constexpr float restingLevel = 1.0e-6f;
float decayed (float value, float decayFactor) noexcept;

inline bool isVisible (const Cell& cell) noexcept { return cell.level > visibleLevel; }
juce::Colour shownColour (const Cell& cell, juce::Colour base);

// The scaled variant's rectangle: the cell shrunk about its centre by the cell's size.
juce::Rectangle<float> scaledCell (juce::Rectangle<float> cell, float size) noexcept;

// A rectangle whose corners are whole pixels, which the framework fills directly rather than
// through its fractional-edge path (the same pixels).
bool hasWholePixelCorners (juce::Rectangle<float> area) noexcept;

//==============================================================================
// Colours fall into batches by the top four bits of each of their bytes, so similar colours
// draw with one colour change. The key is the colour with those bits kept (opaque draws at
// alpha 240); its compact form indexes a table of 65536 batches.
std::uint32_t batchKey (juce::Colour colour) noexcept;
std::uint16_t compactKey (juce::Colour colour) noexcept;
juce::Colour colourOfCompactKey (std::uint16_t key) noexcept;

// What one worker collects: rectangles with their batch.
class ColourBatches
{
public:
    struct Entry
    {
        std::uint16_t key;
        juce::Rectangle<float> area;
    };

    void clear() noexcept { entries.clear(); }
    void reserve (size_t n) { entries.reserve (n); }
    void add (juce::Colour colour, juce::Rectangle<float> area) { entries.push_back ({ compactKey (colour), area }); }
    const std::vector<Entry>& getEntries() const noexcept { return entries; }

private:
    std::vector<Entry> entries;
};

// The workers' batches merged by colour: each colour once, its rectangles together, in the
// order the colours first appeared. Once warmed up to a paint's size, merging allocates
// nothing.
class MergedBatches
{
public:
    struct Batch
    {
        juce::Colour colour;
        int begin = 0, end = 0;
    };

    MergedBatches();

    void merge (const std::vector<ColourBatches>& parts);

    const std::vector<Batch>& getBatches() const noexcept { return batches; }
    const juce::Rectangle<float>* areas() const noexcept { return rects.data(); }

private:
    std::vector<std::int32_t> slotOfKey;   // 65536 entries, -1 for a colour not in this paint
    std::vector<std::uint16_t> keysInOrder;
    std::vector<int> fill;
    std::vector<Batch> batches;
    std::vector<juce::Rectangle<float>> rects;
};

//==============================================================================
// The rectangle of a row's lit cell with the gaps around it; all zero for a row without one.
struct PeakCell
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f, rowGap = 0.0f, columnGap = 0.0f;

    bool isEmpty() const noexcept { return ! (width > 0.0f && height > 0.0f); }
};

// The entry whose vertical centre is nearest to `y` (the first of equal distances), -1 for
// none. Empty entries take part, so a target nearest to an empty row finds that row.
int nearestPeakCell (const std::vector<PeakCell>& cells, float y) noexcept;

// The readout row in display pixels: the analysis' row while it follows the signal,
// otherwise the pointer's row.
float readoutRowPosition (int readoutRow, int cursorY, bool trackingActive, bool frozen, bool readoutPinned,
                          bool pinnedWhileFrozen) noexcept;

//==============================================================================
// Band labels: ten bands over the rows, at most ten rows each, the last taking the rest.
struct BandRows
{
    int first = 0, end = 0;
};

BandRows bandRows (int band, int rows) noexcept;

// An octave-mode label: two decimals from 10 up, three below.
juce::String octaveLabelText (float value);

// Fades by 0.05 per paint toward a target; returns true on the paint it arrives.
bool stepToward (float& value, float target, float step = 0.05f) noexcept;

//==============================================================================
// The level legend's readout under the pointer: 0 dB at its top, -96 dB at height - 120,
// truncated toward zero.
int legendDecibels (float pointerY, float legendTop, float legendBottom) noexcept;

// The side panel's value text: it fades in while a value is shown, stays for 60 paints
// after the pointer leaves, then fades out over 10.
struct ValueTextFade
{
    float alpha = 0.0f;
    int holdTicks = 0;
    bool fadingIn = false;

    // One paint; `refreshed` when a slider or the legend set the text this paint. Returns
    // whether the text is drawn this paint.
    bool step (bool refreshed) noexcept;
};

// The tracking-band button's fill alpha moves by 0.05 toward 0.75 while the band is locked.
float stepTrackingButtonAlpha (float alpha, bool locked) noexcept;

// The colour of a gradient at a position clamped to [0, 1].
juce::Colour getGradientColourAt (const juce::ColourGradient& gradient, float position);

// The hue bar top to bottom, and the hue scale the picker reads (the same, reversed).
juce::ColourGradient hueBarGradient (float x, float top, float bottom);
juce::ColourGradient hueScale();

//==============================================================================
// A small static drawing kept as a transparent picture and copied while its inputs stay the
// same. The key holds every input the drawing reads; the area is where it lands.
struct Picture
{
    using Key = std::array<float, 12>;

    juce::Image image;
    juce::Rectangle<int> area;
    Key key {};

    bool holds (juce::Rectangle<int> wantedArea, const Key& wantedKey) const noexcept
    {
        return image.isValid() && area == wantedArea && key == wantedKey;
    }
};

//==============================================================================
// What one matrix pass works with, kept between paints so that a warmed-up pass allocates
// nothing of its own. Decided before the workers start and only read by them, apart from
// each worker's own batches.
struct PassData
{
    Geometry geometry;
    float displayWidth = 0.0f;
    bool gridVisible = false;
    float gridAlpha = 0.0f;
    float decayFactor = 0.0f;
    juce::Colour gridTint = cellBaseColour;   // the filled variant's base colour of grid cells

    std::vector<int> rowOfPoint, rowPeakPoint, rowPeakColumn;
    std::vector<float> pointLevels;

    // The points' rows need a logarithm each; they are kept while the points' frequencies,
    // the axis and the row count stay the same.
    std::vector<float> rowFrequencies;
    float rowLogMin = 0.0f, rowLogMax = 0.0f;
    int rowCount = -1;
    std::vector<std::uint8_t> gridRowSet, gridColumnSet;

    // One entry per share of rows.
    std::vector<ColourBatches> cellBatches, gridBatches, stripBatches, stripGridBatches;
    MergedBatches mergedCells, mergedGrid, mergedStrip, mergedStripGrid;

    void prepareShares (int shares);
};
} // namespace matrix
