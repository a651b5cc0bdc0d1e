#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The arithmetic behind the editor's layout, fades and colour rules, kept free of the
// editor so it can be checked on its own.
namespace editormath
{
//==============================================================================
// A colour mirror (red, green and blue bytes) as an opaque colour; black when it does not
// hold exactly three bytes, so a mirror that is not filled yet can never be read past its end.
inline juce::Colour opaqueColour (const std::vector<juce::uint8>& rgb)
{
    return rgb.size() == 3 ? juce::Colour (rgb[0], rgb[1], rgb[2]) : juce::Colours::black;
}

// The light grey of the window's marks, arrows and icons.
inline const juce::Colour lightGrey { 0xffd3d3d3 };

//==============================================================================
// Bar heights. The host can store anything up to 10000 in "topBar" and "bottomBar"; the
// display between the bars keeps at least this many pixels while the window allows it, and
// neither bar goes negative.
constexpr int minimumDisplayHeight = 120;

struct BarHeights
{
    int top = 0, bottom = 0;
};

inline BarHeights limitBarHeights (int editorHeight, int top, int bottom)
{
    BarHeights result;
    result.top = juce::jlimit (0, juce::jmax (0, editorHeight - minimumDisplayHeight), top);
    result.bottom = juce::jlimit (0, juce::jmax (0, editorHeight - result.top - minimumDisplayHeight), bottom);
    return result;
}

//==============================================================================
// Top bar: five columns of boxes and buttons when wide, three columns of buttons when narrow.
struct TopBarLayout
{
    bool wide = true;
    int buttonWidth = 0;
    int firstX = 0;
};

inline TopBarLayout computeTopBarLayout (int editorWidth)
{
    TopBarLayout layout;
    auto b = juce::jmin (80, (editorWidth - 245) / 5);

    if (b >= 59)
    {
        layout.wide = true;
        layout.buttonWidth = b;
        layout.firstX = juce::jmax (170, editorWidth - 5 * (b + 15));
    }
    else
    {
        b = juce::jmin (58, (editorWidth - 225) / 3);
        layout.wide = false;
        layout.buttonWidth = b;
        layout.firstX = juce::jmax (170, editorWidth - 3 * b - 55);
    }

    return layout;
}

// The mini-spectrum box ends 10 px before the leftmost top-bar control (-1 when none shows).
inline float miniSpectrumWidthFor (int leftmostTopBarControlX)
{
    return juce::jlimit (0.0f, 476.0f, (float) leftmostTopBarControlX) - 10.0f - 95.0f;
}

// The title row has room for the version text once the first top-bar control starts here.
constexpr int versionRoomX = 239;

//==============================================================================
// Captions shorten when their buttons get narrow.
constexpr int fullCaptionWidth = 58;
constexpr int longCaptionWidth = 70;

inline juce::String freezeCaption (int width, bool frozen)
{
    if (width >= fullCaptionWidth)
        return frozen ? "Unfreeze" : "Freeze";
    return frozen ? "U" : "F";
}

inline juce::String saveCaption (int width) { return width >= fullCaptionWidth ? "Save" : "S"; }
inline juce::String monoCaption (int width) { return width >= fullCaptionWidth ? "Mono" : "M"; }
inline juce::String loadCaption (int width) { return width >= fullCaptionWidth ? "Load" : "L"; }

inline juce::String widescreenCaption (int width, int resetWidth, bool sidePanelVisible)
{
    if (width >= longCaptionWidth && resetWidth >= longCaptionWidth)
        return sidePanelVisible ? "Sidebar" : "Widescreen";
    if (width >= fullCaptionWidth)
        return sidePanelVisible ? "Side" : "Wide";
    return sidePanelVisible ? "S" : "W";
}

inline juce::String resetCaption (int width) { return width >= fullCaptionWidth ? "Reset" : "R"; }

//==============================================================================
// Fades, one step per 8 ms tick.
constexpr float fadeRate = 0.15f;

inline float easeToward (float value, float target) { return value + (target - value) * fadeRate; }

struct FadeStep
{
    float alpha = 0.0f;
    bool stillFading = true;
};

// Labels snap onto their target once they are within 0.01 of full or none.
inline FadeStep stepLabelFade (float alpha, float target)
{
    alpha = easeToward (alpha, target);

    if (target == 1.0f && alpha > 0.99f)
        return { 1.0f, false };
    if (target == 0.0f && alpha < 0.01f)
        return { 0.0f, false };
    return { alpha, true };
}

// Fading out regardless of the target (labels that no longer fit or are switched off).
inline FadeStep stepFadeOut (float alpha)
{
    alpha -= alpha * fadeRate;

    if (alpha < 0.01f)
        return { 0.0f, false };
    return { alpha, true };
}

// Grids stop within 0.01 of their target and stay where they stopped.
inline FadeStep stepGridFade (float alpha, float target)
{
    alpha = easeToward (alpha, target);
    return { alpha, std::abs (alpha - target) >= 0.01f };
}

// The exit-fullscreen cross fades in over ten ticks while the pointer is over the editor.
inline float stepExitButtonTint (float tint, bool pointerOverEditor)
{
    tint += pointerOverEditor ? 0.1f : -0.1f;
    return juce::jlimit (0.0f, 1.0f, tint);
}

constexpr juce::int64 colourValueLabelHoldMs = 500;

inline bool colourValueLabelExpired (bool legendHovered, juce::int64 hoverStartMs, juce::int64 nowMs)
{
    return legendHovered && nowMs - hoverStartMs >= colourValueLabelHoldMs;
}

//==============================================================================
// Audio-presence detection: the audio thread counts blocks, the timer watches the count.
// Returns the new flowing state, or -1 when this tick leaves it as it is.
inline int trackBlockCounter (int counter, int& lastSeenCount, int& idleTicks, int idleTickLimit)
{
    int result = -1;

    if (counter == lastSeenCount)
    {
        if (++idleTicks > idleTickLimit)
            result = 0;
    }
    else
    {
        idleTicks = 0;
        result = 1;
    }

    lastSeenCount = counter;
    return result;
}

//==============================================================================
// Level legend of the side panel: colour two at the bottom of the range, colour one at 0 dB.
inline int legendHeight (int editorHeight, int topBarHeight)
{
    return (int) ((float) editorHeight - (float) (topBarHeight + 30) - 90.0f);
}

inline int legendPaintedRows (int height, float dynamicRangeDb)
{
    return (int) ((1.0f - (dynamicRangeDb + 96.0f) / 96.0f) * (float) height);
}

// The linear range and the dB range come from two parameters a host may set independently;
// the position on the scale is clamped so a mismatched pair gives edge colours, not NaNs.
inline juce::Colour legendRowColour (int row, int paintedRows, float dynamicRangeDb, float dynamicRange,
                                     float brightnessFloor, const std::vector<juce::uint8>& colourOne,
                                     const std::vector<juce::uint8>& colourTwo)
{
    const auto level = std::pow (10.0f, ((float) row * dynamicRangeDb / (float) paintedRows) / 20.0f);
    auto t = (level - dynamicRange) / (1.0f - dynamicRange);

    if (! std::isfinite (t))
        t = 0.0f;

    t = juce::jlimit (0.0f, 1.0f, t);

    auto alpha = std::pow (t, brightnessFloor) * 255.0f;

    if (! std::isfinite (alpha))
        alpha = 0.0f;

    auto channel = [t] (juce::uint8 one, juce::uint8 two)
    {
        return (juce::uint8) ((int) ((float) two + ((float) one - (float) two) * t) & 0xff);
    };

    return juce::Colour (channel (colourOne[0], colourTwo[0]), channel (colourOne[1], colourTwo[1]),
                         channel (colourOne[2], colourTwo[2]), (juce::uint8) juce::jlimit (0, 255, (int) alpha));
}
} // namespace editormath
