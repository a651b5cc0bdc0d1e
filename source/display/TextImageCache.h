#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace display
{
// Laying out and rasterising a string costs the framework about a hundred allocations and
// tens of microseconds, and the window draws the same few dozen strings on every paint. Each
// distinct string is rendered once into a transparent picture and then copied, which lands on the same pixels as drawing the text in place (blending
// may differ by one step of 255). A fade is the alpha of the colour: the picture keeps the
// opaque colour and is copied at that alpha, so a fading label does not fill the cache.
class TextImageCache
{
public:
    explicit TextImageCache (size_t capacity = 160);

    // Draws as g.setColour (colour), g.setFont (font), g.drawText (text, box, justification,
    // useEllipses) would, and leaves g's colour and font set the same way, so whatever the
    // caller draws next in that colour and font comes out as it did after drawText.
    void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                   juce::Rectangle<float> box, juce::Justification justification, bool useEllipses = true);

    void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                   juce::Rectangle<int> box, juce::Justification justification, bool useEllipses = true)
    {
        drawText (g, text, font, colour, box.toFloat(), justification, useEllipses);
    }

    void clear();
    size_t size() const { return entries.size(); }

private:
    struct Key
    {
        juce::String text;
        juce::Font font;
        juce::uint32 colour = 0;
        float width = 0.0f, height = 0.0f, offsetX = 0.0f, offsetY = 0.0f;
        int justification = 0;
        bool ellipses = true;

        bool operator== (const Key& other) const;
    };

    struct Entry
    {
        std::uint64_t hash = 0;
        Key key;
        juce::Image image;
        int margin = 0;
        juce::Point<int> trim;   // where the kept part of the picture starts, after the margin is cut away
        std::uint64_t lastUse = 0;
    };

    static std::uint64_t hashOf (const Key& key);
    Entry& find (const Key& key);

    size_t capacity;
    std::vector<Entry> entries;
    std::uint64_t clock = 0;
};
} // namespace display
