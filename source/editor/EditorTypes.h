#pragma once

#include "../display/OscilloscopeMath.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <unordered_map>

//==============================================================================
// Fonts are made in one place so that the code builds with both the font constructors of
// the framework version we build on here and the options-based ones of newer versions.
inline juce::Font makeEditorFont (float height, bool bold)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
#else
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
#endif
}

inline float measureStringWidth (const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth (font, text);
#else
    return font.getStringWidthFloat (text);
#endif
}

//==============================================================================
// The editor's own surface: the corner resizer stays usable but is not drawn.
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawCornerResizer (juce::Graphics&, int, int, bool, bool) override {}
};

//==============================================================================
// Advance widths of the printable ASCII glyphs of one font, so the meter and oscilloscope
// texts are measured by lookup on every paint.
struct GlyphWidthCache
{
    explicit GlyphWidthCache (const juce::Font& f) : font (f), fontHeight (f.getHeight())
    {
        for (int codePoint = 32; codePoint <= 126; ++codePoint)
            widths[codePoint] = measureStringWidth (font, juce::String::charToString ((juce::juce_wchar) codePoint));
    }

    juce::Font font;
    std::unordered_map<int, float> widths;
    float fontHeight;
};

// 1 + the advance widths of the text's code points. A code point outside the cache is
// measured on the spot and not kept, so the cache never grows while painting.
inline float measureTextWidth (const juce::String& text, const GlyphWidthCache& cache)
{
    float width = 1.0f;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto codePoint = (int) p.getAndAdvance();
        const auto found = cache.widths.find (codePoint);

        width += found != cache.widths.end()
                     ? found->second
                     : measureStringWidth (cache.font, juce::String::charToString ((juce::juce_wchar) codePoint));
    }

    return width;
}

//==============================================================================
// A ring of recent colours (components 0..1), averaged for the glow colours.
struct ColourHistory
{
    explicit ColourHistory (int size)
    {
        red.ensureStorageAllocated (size);
        green.ensureStorageAllocated (size);
        blue.ensureStorageAllocated (size);

        for (int i = 0; i < size; ++i)
        {
            red.add (0.0f);
            green.add (0.0f);
            blue.add (0.0f);
        }
    }

    void push (juce::Colour colour)
    {
        red.set (writeIndex, colour.getRed() / 255.0f);
        green.set (writeIndex, colour.getGreen() / 255.0f);
        blue.set (writeIndex, colour.getBlue() / 255.0f);
        writeIndex = (writeIndex + 1) % red.size();
    }

    // The opaque mean of every entry: the moving average of the last `size` pushes.
    juce::Colour average() const
    {
        float r = 0.0f, g = 0.0f, b = 0.0f;

        for (int i = 0; i < red.size(); ++i)
        {
            r += red.getUnchecked (i);
            g += green.getUnchecked (i);
            b += blue.getUnchecked (i);
        }

        const auto n = (float) red.size();
        return juce::Colour::fromFloatRGBA (r / n, g / n, b / n, 1.0f);
    }

    juce::Array<float> red, green, blue;
    int writeIndex = 0;
};

// The clip glow's ring has 5 entries and the control glows' rings 100; both average the same way.
inline juce::Colour averageColour5 (const ColourHistory& history) { return history.average(); }
inline juce::Colour averageColour100 (const ColourHistory& history) { return history.average(); }

//==============================================================================
// One analysis row as the display draws it.
struct SpectrumPoint
{
    float xStart = 0.0f, xEnd = 0.0f;
    juce::Colour colour;
    float level = 0.0f;
    bool valid = true;
    float frequency = 0.0f;
};

//==============================================================================
// The level meters' scale: from x `start` to x `end` on the glow row `row`. These defaults are
// where the meters go when no control glow gives them a place (settings open, top bar hidden,
// or a layout with an unexpected number of glowing controls).
struct MeterSpan
{
    int start = 50, end = 250, row = 46;
};

//==============================================================================
// The motion of one level-meter marker.
struct MeterMotion
{
    static MeterMotion peak()
    {
        MeterMotion m;
        m.fadeRate = 1.0e-7f;
        return m;
    }

    float position = 0.0f;
    float target = 0.0f;
    float speed = 0.2f;
    double acceleration = 0.0;
    float maxSpeed = 1.0f;
    bool accelerateSlow = false, accelerateFast = false;
    bool settled = false;
    float visibility = 0.0f;
    float fadeRate = 0.0f;
    float colourMix = 0.0f, colourMixTarget = 0.0f, colourMixStep = 0.0f;
    int colourMixStepsLeft = 0;

    // One paint of a peak marker for `levelDb` on the span start .. end: its fade, its
    // motion and its colour. Returns the level clamped to the meter's 48 dB.
    float stepPeak (float levelDb, float start, float end) noexcept
    {
        stepVisibility (levelDb);
        const auto clamped = juce::jlimit (-48.0f, 0.0f, levelDb);
        const auto f = (clamped + 48.0f) / 48.0f;
        retarget (start + f * (end - start), false);
        move (start, end);
        glideColour (f);
        return clamped;
    }

    // One paint of an RMS marker for the mean RMS level `levelDb`; it has no fade of its own.
    void stepRms (float levelDb, float start, float end) noexcept
    {
        const auto f = (juce::jlimit (-48.0f, 0.0f, levelDb) + 48.0f) / 48.0f;
        retarget (start + f * (end - start), true);
        move (start, end);
        glideColour (f);
    }

    // Fades in by 0.1 per paint from rest while the level is on the meter, and out by a step
    // that grows by 10 % per paint once it has left it.
    void stepVisibility (float levelDb) noexcept
    {
        if (levelDb >= -48.0f)
        {
            if (visibility < 1.0f)
                visibility = juce::jlimit (0.0f, 1.0f, visibility + fadeRate * 1.0e6f);
            else
                fadeRate = 1.0e-7f;
        }
        else
        {
            if (visibility > 0.0f)
            {
                fadeRate *= 1.1f;
                visibility = juce::jlimit (0.0f, 1.0f, visibility - fadeRate);
            }
            else
            {
                fadeRate = 1.0e-7f;
            }
        }
    }

    // A target ahead of the marker is chased at once (20 % of the distance per paint); one
    // behind it is followed from rest with growing speed. An RMS marker that is already
    // slowing keeps its speed when the target drops again (`keepSlowSpeed`).
    // Which way the marker goes is decided by where the new target lies from the marker, not
    // from the old target: a target that drops while the marker is still climbing below it
    // (a level that dips mid-rise, a meter span that shrinks) is still ahead, and taking it
    // for a fall would leave the marker at rest, since only a falling marker gathers speed.
    void retarget (float newTarget, bool keepSlowSpeed) noexcept
    {
        if (newTarget == target)
            return;

        const bool ahead = newTarget > position;
        target = newTarget;

        if (ahead)
        {
            speed = 0.2f;
            acceleration = 0.0;
            accelerateFast = true;
            accelerateSlow = false;
            return;
        }

        if (! (keepSlowSpeed && accelerateSlow))
        {
            speed = 0.0f;
            acceleration = 0.0;
        }

        accelerateSlow = true;
        accelerateFast = false;
    }

    void move (float start, float end) noexcept
    {
        if (accelerateSlow)
            acceleration = juce::jlimit (0.0, 0.002, 1.5 * acceleration + 1.0e-9);
        else if (accelerateFast)
            acceleration = juce::jlimit (0.0, 0.002, 5.0 * acceleration + 1.0e-9);

        if (std::abs (position - target) < 0.1f)
        {
            speed = 0.2f;
            acceleration = 0.0;
            settled = true;
            position = target;
        }
        else
        {
            if (position > target)
                speed = juce::jmin (maxSpeed, (float) (speed + acceleration));

            position += (target - position) * speed;
        }

        position = juce::jlimit (start, end, position);
    }

    // The colour follows a level change in 10 equal steps, one per paint.
    void glideColour (float f) noexcept
    {
        if (std::abs (f - colourMixTarget) > 1.0e-4f)
        {
            colourMixTarget = f;
            colourMixStepsLeft = 10;
            colourMixStep = (f - colourMix) / 10.0f;
        }

        if (colourMixStepsLeft > 0)
        {
            colourMix += colourMixStep;
            --colourMixStepsLeft;
        }
        else
        {
            colourMix = colourMixTarget;
        }
    }
};
