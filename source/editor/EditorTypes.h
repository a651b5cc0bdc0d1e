#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

    juce::Array<float> red, green, blue;
    int writeIndex = 0;
};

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
};
