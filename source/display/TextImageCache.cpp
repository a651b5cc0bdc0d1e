#include "TextImageCache.h"
#include "LayerCache.h"

#include <cmath>
#include <cstring>

namespace display
{
namespace
{
std::uint64_t mix (std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash;
}

std::uint64_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

TextImageCache::TextImageCache (size_t capacityToUse) : capacity (juce::jmax ((size_t) 1, capacityToUse))
{
    entries.reserve (capacity);
}

bool TextImageCache::Key::operator== (const Key& other) const
{
    return colour == other.colour && width == other.width && height == other.height && offsetX == other.offsetX
           && offsetY == other.offsetY && justification == other.justification
           && ellipses == other.ellipses && text == other.text && font == other.font;
}

std::uint64_t TextImageCache::hashOf (const Key& key)
{
    auto hash = (std::uint64_t) key.text.hashCode64();
    hash = mix (hash, (std::uint64_t) key.font.getTypefaceName().hashCode64());
    hash = mix (hash, (std::uint64_t) key.font.getTypefaceStyle().hashCode64());
    hash = mix (hash, bitsOf (key.font.getHeight()));
    hash = mix (hash, bitsOf (key.font.getHorizontalScale()));
    hash = mix (hash, key.colour);
    hash = mix (hash, bitsOf (key.width));
    hash = mix (hash, bitsOf (key.height));
    hash = mix (hash, bitsOf (key.offsetX));
    hash = mix (hash, bitsOf (key.offsetY));
    hash = mix (hash, (std::uint64_t) key.justification);
    return mix (hash, key.ellipses ? 1u : 0u);
}

void TextImageCache::clear()
{
    entries.clear();
}

TextImageCache::Entry& TextImageCache::find (const Key& key)
{
    const auto hash = hashOf (key);

    for (auto& entry : entries)
        if (entry.hash == hash && entry.key == key)
            return entry;

    Entry* slot = nullptr;

    if (entries.size() < capacity)
    {
        slot = &entries.emplace_back();
    }
    else
    {
        slot = &entries.front();

        for (auto& entry : entries)
            if (entry.lastUse < slot->lastUse)
                slot = &entry;
    }

    // Glyphs may reach past their box (descenders, a box lower than the font), so the picture
    // leaves room for them all round, as the box itself would not clip them.
    const auto margin = (int) std::ceil (key.font.getHeight()) + 2;
    const auto pictureWidth = (int) std::ceil (key.width + key.offsetX + 2.0f * (float) margin);
    const auto pictureHeight = (int) std::ceil (key.height + key.offsetY + 2.0f * (float) margin);

    slot->hash = hash;
    slot->key = key;
    slot->margin = margin;
    slot->image = juce::Image (juce::Image::ARGB, juce::jmax (1, pictureWidth), juce::jmax (1, pictureHeight), true);

    juce::Graphics ig (slot->image);
    ig.setColour (juce::Colour (key.colour));
    ig.setFont (key.font);
    ig.drawText (key.text,
                 juce::Rectangle<float> ((float) margin + key.offsetX, (float) margin + key.offsetY, key.width,
                                         key.height),
                 juce::Justification (key.justification), key.ellipses);

    // Copying costs per pixel, transparent ones too, and the glyphs of a small text cover a
    // fraction of the picture: only the pixels they touched are kept.
    const auto kept = trimmed (slot->image, {});
    slot->trim = kept.position;
    slot->image = kept.image.isValid() ? kept.image.createCopy() : juce::Image();

    return *slot;
}

void TextImageCache::drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                               juce::Colour colour, juce::Rectangle<float> box, juce::Justification justification,
                               bool useEllipses)
{
    g.setColour (colour);
    g.setFont (font);

    // Under a scaling transform the picture's pixels would not meet the screen's pixels (the
    // context's translation is unknown here), so such text is drawn in place.
    if (text.isEmpty() || colour.getAlpha() == 0 || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f
        || ! std::isfinite (box.getX()) || ! std::isfinite (box.getY())
        || ! (box.getWidth() >= 0.0f && box.getWidth() < 100000.0f)
        || ! (box.getHeight() >= 0.0f && box.getHeight() < 100000.0f) || std::abs (box.getX()) > 1.0e6f
        || std::abs (box.getY()) > 1.0e6f)
    {
        if (text.isNotEmpty() && colour.getAlpha() != 0)
            g.drawText (text, box, justification, useEllipses);

        return;
    }

    const auto originX = std::floor (box.getX());
    const auto originY = std::floor (box.getY());

    Key key;
    key.text = text;
    key.font = font;
    key.colour = colour.withAlpha ((juce::uint8) 255).getARGB();
    key.width = box.getWidth();
    key.height = box.getHeight();
    key.offsetX = box.getX() - originX;
    key.offsetY = box.getY() - originY;
    key.justification = justification.getFlags();
    key.ellipses = useEllipses;

    auto& entry = find (key);
    entry.lastUse = ++clock;

    // The picture carries the colour; the context's colour alpha is the opacity it is copied at.
    const auto left = originX - (float) entry.margin;
    const auto top = originY - (float) entry.margin;

    if (entry.image.isValid())
        g.drawImageAt (entry.image, (int) left + entry.trim.x, (int) top + entry.trim.y);
}
} // namespace display
