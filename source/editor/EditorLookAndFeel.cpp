/*
 * Draws the editor's text-button backgrounds, button icons, captions, value boxes and single-thumb
 * sliders. Button backgrounds go through drawControlLayers. It can reuse a layered picture from
 * ControlPictures, a cache of at most 96 entries that drops the least recently used one. A picture
 * is reused only when the software renderer just translates and the whole control lies inside the
 * clip. Otherwise the layers are drawn straight onto the target. Icons and thumbs are chosen by
 * comparing the component's address with the editor's own member controls.
 */
#include "PluginEditor.h"
#include "LookAndFeelMath.h"

#include <algorithm>
#include <optional>

// The look of the editor's own text buttons, value boxes and sliders. The shapes, colours and
// indents come from lookandfeel:: (LookAndFeelMath.h); these methods only draw them.

namespace
{
// Used for every icon stroke and fill; the icon fades are built from it and its fully transparent
// form.
const juce::Colour iconColour = juce::Colours::white;

// Both gradient ends sit at x = 0, so the colour changes only from topY to bottomY and stays the
// same across the width.
void fillVerticalGradient (juce::Graphics& g, const juce::Path& shape, juce::Colour top, float topY,
                           juce::Colour bottom, float bottomY)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, topY, bottom, 0.0f, bottomY, false));
    g.fillPath (shape);
}

juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

// Where the software renderer puts the control's origin on its target, when it only
// translates. Shapes are rasterised from coordinates already moved there, so a picture of a
// control is only exact for the same whole-pixel place on the target.
struct SoftwareRendererOrigin : juce::LowLevelGraphicsSoftwareRenderer
{
    // Deriving from the renderer allows a member pointer to reach the base's protected `stack` on
    // any software renderer object. Any other context, or a transform that scales or rotates,
    // gives an empty result.
    static std::optional<juce::Point<int>> read (juce::LowLevelGraphicsContext& context)
    {
        auto* software = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);

        if (software == nullptr)
            return {};

        const auto& transform = (software->*(&SoftwareRendererOrigin::stack))->transform;

        if (! transform.isOnlyTranslated)
            return {};

        // The offset is the whole-pixel translation from control coordinates to the target.
        return transform.offset;
    }
};
} // namespace

//==============================================================================
struct MORVANEAudioProcessorEditor::ControlPictures
{
    // Holds every input that changes a picture's pixels; the origin is part of it because shapes
    // rasterise differently at each pixel place.
    struct Key
    {
        juce::Point<int> origin;
        int width, height;
        std::array<juce::Colour, 3> colours;
        // Bit flags for the flat sides of the button: 1 left, 2 right, 4 top, 8 bottom.
        int shapeFlags;

        bool operator== (const Key& other) const
        {
            return origin == other.origin && width == other.width && height == other.height
                && colours == other.colours && shapeFlags == other.shapeFlags;
        }
    };

    struct Entry
    {
        Key key;
        lookandfeel::StackedPicture picture;
        // A tick from clock; the entry with the smallest value is the least recently used.
        std::uint64_t lastUse = 0;
    };

    // Enough for every text button in each of its states at two window sizes; the least
    // recently used picture makes room.
    static constexpr size_t capacity = 96;
    std::vector<Entry> entries;
    std::uint64_t clock = 0;

    // Linear search over at most 96 entries; a hit stamps the entry with a new tick, so it moves
    // away from eviction.
    Entry* find (const Key& key)
    {
        for (auto& entry : entries)
            if (entry.key == key)
            {
                entry.lastUse = ++clock;
                return &entry;
            }

        return nullptr;
    }

    // The returned reference is only good until the next add, which may reallocate the vector or
    // overwrite an entry.
    Entry& add (const Key& key, lookandfeel::StackedPicture picture)
    {
        if (entries.size() >= capacity)
        {
            // When the cache is full, the stalest entry is replaced in place, so the vector never
            // grows past capacity.
            auto oldest = std::min_element (entries.begin(), entries.end(),
                                            [] (const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
            *oldest = Entry { key, std::move (picture), ++clock };
            return *oldest;
        }

        entries.push_back (Entry { key, std::move (picture), ++clock });
        return entries.back();
    }

    // Each layer drawn alone onto a transparent target at the same place as on the real one.
    static lookandfeel::StackedPicture make (juce::Point<int> origin, int width, int height, int numLayers,
                                            const std::function<void (juce::Graphics&, int)>& drawLayer)
    {
        const juce::Rectangle<int> area (origin.x, origin.y, width, height);
        // The image reaches the area's right and bottom so the area sits at its real offset. For
        // example, origin (10, 20) with 80 x 24 gives a 90 x 44 image. The software image type
        // makes it rasterise like the real target.
        juce::Image target (juce::Image::ARGB, area.getRight(), area.getBottom(), false, juce::SoftwareImageType());
        lookandfeel::StackedPicture picture (width, height);
        juce::Graphics g (target);
        // Clipping to the area, then moving the origin there, lets a layer drawn in control
        // coordinates land exactly on the area.
        g.reduceClipRegion (area);
        g.setOrigin (origin);

        for (int layer = 0; layer < numLayers; ++layer)
        {
            // The area is cleared before each layer so each saved image holds that layer alone.
            target.clear (area);
            {
                // The saved state keeps colour, fill and transform changes made by one layer from
                // carrying into the next.
                juce::Graphics::ScopedSaveState state (g);
                drawLayer (g, layer);
            }
            // A copy is stored because the target is cleared and reused for the next layer.
            picture.addLayer (target.getClippedImage (area).createCopy());
        }

        // finish runs once, after the last layer has been added and before the picture is drawn.
        picture.finish();
        return picture;
    }
};

void MORVANEAudioProcessorEditor::drawControlLayers (juce::Graphics& g, int width, int height,
                                                     std::array<juce::Colour, 3> layerColours, int shapeFlags,
                                                     int numLayers,
                                                     const std::function<void (juce::Graphics&, int)>& drawLayer)
{
    // A clip that cuts through the control moves the edges of its shapes to the clip, so only
    // a control shown whole can come from a picture.
    const auto origin = SoftwareRendererOrigin::read (g.getInternalContext());

    // The layers are drawn directly in these cases: the context is not a translating software
    // renderer, the origin is negative, the size is empty, or the clip does not hold the whole
    // control from (0, 0).
    if (! origin.has_value() || origin->x < 0 || origin->y < 0 || width <= 0 || height <= 0
        || ! g.getClipBounds().contains (juce::Rectangle<int> (width, height)))
    {
        for (int layer = 0; layer < numLayers; ++layer)
            drawLayer (g, layer);

        return;
    }

    // The cache is created on the first draw that can use it.
    if (controlPictures == nullptr)
        controlPictures = std::make_shared<ControlPictures>();

    const ControlPictures::Key key { *origin, width, height, layerColours, shapeFlags };
    auto* entry = controlPictures->find (key);

    // On a miss, the layers are drawn once into a new picture and stored; later draws with an
    // equal key reuse it.
    if (entry == nullptr)
        entry = &controlPictures->add (key, ControlPictures::make (*origin, width, height, numLayers, drawLayer));

    entry->picture.draw (g);
}

//==============================================================================
void MORVANEAudioProcessorEditor::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                        const juce::Colour& backgroundColour, bool highlighted,
                                                        bool down)
{
    const auto bounds = lookandfeel::outlineBounds (button.getWidth(), button.getHeight());
    const auto corner = lookandfeel::cornerSize;
    const auto base = lookandfeel::buttonBaseColour (backgroundColour, button.hasKeyboardFocus (true),
                                                     button.isEnabled(), highlighted, down);
    const auto gradient = lookandfeel::buttonGradient (base, highlighted, down);

    // A side connected to a neighbouring button is drawn flat.
    const auto flatLeft = button.isConnectedOnLeft(), flatRight = button.isConnectedOnRight(),
               flatTop = button.isConnectedOnTop(), flatBottom = button.isConnectedOnBottom();
    const auto outline = button.findColour (juce::TextEditor::outlineColourId);

    struct Background
    {
        juce::Rectangle<float> bounds;
        float corner;
        lookandfeel::Gradient gradient;
        juce::Colour outline;
        bool flatLeft, flatRight, flatTop, flatBottom;
    };

    // The lambda captures this struct by reference; that is sound because drawControlLayers calls
    // it only before this method returns.
    const Background background { bounds, corner, gradient, outline, flatLeft, flatRight, flatTop, flatBottom };

    // Layer 0 the gradient fill, layer 1 the outline.
    auto drawLayer = [&background] (juce::Graphics& target, int layer)
    {
        const auto& b = background;

        if (layer == 0)
            target.setGradientFill (juce::ColourGradient (b.gradient.top, 0.0f, 0.5f, b.gradient.bottom, 0.0f,
                                                     b.bounds.getBottom(), false));
        else
            target.setColour (b.outline);

        if (b.flatLeft || b.flatRight || b.flatTop || b.flatBottom)
        {
            juce::Path shape;
            // A corner stays round only when neither of its two sides is flat. With only flatLeft
            // set, the top-left and bottom-left corners are square and the right ones are round.
            shape.addRoundedRectangle (b.bounds.getX(), b.bounds.getY(), b.bounds.getWidth(), b.bounds.getHeight(),
                                       b.corner, b.corner, ! (b.flatLeft || b.flatTop), ! (b.flatRight || b.flatTop),
                                       ! (b.flatLeft || b.flatBottom), ! (b.flatRight || b.flatBottom));

            if (layer == 0)
                target.fillPath (shape);
            else
                target.strokePath (shape, juce::PathStrokeType (1.0f));
        }
        else if (layer == 0)
        {
            target.fillRoundedRectangle (b.bounds, b.corner);
        }
        else
        {
            target.drawRoundedRectangle (b.bounds, b.corner, 1.0f);
        }
    };

    // The flat sides go into the key so buttons of equal size and colour but different connections
    // never share a picture.
    const auto shapeFlags = (flatLeft ? 1 : 0) | (flatRight ? 2 : 0) | (flatTop ? 4 : 0) | (flatBottom ? 8 : 0);
    drawControlLayers (g, button.getWidth(), button.getHeight(), { gradient.top, gradient.bottom, outline },
                       shapeFlags, 2, drawLayer);
    g.setColour (outline);

    drawButtonIcon (g, button, highlighted, down);
}

void MORVANEAudioProcessorEditor::drawButtonIcon (juce::Graphics& g, juce::Button& button, bool highlighted,
                                                  bool down)
{
    // Most icons use W and H, one pixel less than the size and never below 0; the channel, peak
    // and mini-spectrum icons use the full w and h.
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto W = juce::jmax (0.0f, w - 1.0f), H = juce::jmax (0.0f, h - 1.0f);
    const auto white = iconColour, clear = juce::Colour (0x00000000);

    g.setColour (iconColour);

    // Buttons other than the eight listed here get a background and no icon.
    if (&button == &oscFilledInButton)
    {
        const auto line = lookandfeel::stepLine (W, H, oscFilledIn).createPathWithRoundedCorners (1.5f);
        g.strokePath (line, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // The step line is always stroked; it is filled only while the filled-in mode is on.
        if (oscFilledIn)
            g.fillPath (line);
    }
    else if (&button == &oscShadedButton)
    {
        // Shaded: white at the outer edges, fading toward the middle; plain: the reverse.
        const auto blocks = lookandfeel::shadedBlocks (W, H);
        const auto outerEdge = oscShaded ? white : clear, innerEdge = oscShaded ? clear : white;

        fillVerticalGradient (g, roundedRectangle (blocks.upper, 2.0f), outerEdge, blocks.upper.getY(), innerEdge,
                              blocks.upper.getBottom());
        fillVerticalGradient (g, roundedRectangle (blocks.lower, 2.0f), innerEdge, blocks.lower.getY(), outerEdge,
                              blocks.lower.getBottom());
    }
    else if (&button == &oscNormalizedButton)
    {
        // The corners are rounded with radius 2 when normalised and 1.5 otherwise.
        g.fillPath (lookandfeel::normalizedTriangles (W, H, oscNormalized)
                        .createPathWithRoundedCorners (oscNormalized ? 2.0f : 1.5f));
    }
    else if (&button == &oscChannelSeparatedButton)
    {
        const auto icon = lookandfeel::channelIcon (w, h, oscChannelSeparated);

        for (const auto& dot : icon.dots)
            g.fillEllipse (dot);

        // Only the first barCount entries of the bar array are drawn.
        for (int i = 0; i < icon.barCount; ++i)
            g.fillRoundedRectangle (icon.bars[(size_t) i], 1.5f);
    }
    else if (&button == &oscMidSideButton)
    {
        const auto font = makeEditorFont (11.0f, true);
        g.setFont (font);

        for (const auto& letter : lookandfeel::midSideLetters (button.getWidth(), button.getHeight(),
                                                               (int) font.getHeight(), oscMidSideActive))
            g.drawText (letter.letter, letter.area, juce::Justification::centred, true);
    }
    else if (&button == &oscPeakButton)
    {
        const auto icon = lookandfeel::peakIcon (w, h);
        juce::Path ellipse;
        ellipse.addEllipse (icon.outer);

        // Two gradients overlap on the same ellipse: one fades out going down from the top, the
        // other fades in toward the bottom.
        fillVerticalGradient (g, ellipse, white, icon.fadeOutTop, white.withAlpha (0.0f), icon.fadeOutBottom);
        fillVerticalGradient (g, ellipse, white.withAlpha (0.0f), icon.fadeInTop, white, icon.fadeInBottom);
        // The inner ellipse takes its colour from the hover and press state, covering the middle
        // of the fades.
        g.setColour (lookandfeel::peakIconInnerColour (highlighted, down));
        g.fillEllipse (icon.inner);

        // The dots are drawn only while peak mode is active, back in the icon colour.
        if (oscPeakActive)
        {
            g.setColour (iconColour);

            for (const auto& dot : icon.dots)
                g.fillEllipse (dot);
        }
    }
    else if (&button == &miniSpectrumButton)
    {
        g.fillPath (lookandfeel::miniSpectrumTriangle (w, h).createPathWithRoundedCorners (8.0f / 3.0f));
    }
    else if (&button == &widthModeButton)
    {
        // Enabled width mode shows bars; disabled, it shows a lightning bolt that is stroked and
        // then filled.
        if (widthModeEnabled)
        {
            const auto bars = lookandfeel::widthModeBars (W, H);

            for (auto y : bars.centreY)
                fillCentredRoundedRectangle (g, bars.centreX, y, bars.width, bars.height, 0.75f);
        }
        else
        {
            const auto bolt = lookandfeel::lightningBolt (W, H).createPathWithRoundedCorners (3.0f);
            g.strokePath (bolt, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            g.fillPath (bolt);
        }
    }
}

//==============================================================================
juce::Font MORVANEAudioProcessorEditor::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font height comes only from the button height; the button itself is not used.
    return makeEditorFont (lookandfeel::textButtonFontHeight (buttonHeight), false);
}

// Hover, press and the enabled state leave the caption as it is; only the toggle state
// picks its colour.
void MORVANEAudioProcessorEditor::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));

    const auto area = lookandfeel::captionArea (button.getWidth(), button.getHeight(), button.isConnectedOnLeft(),
                                                button.isConnectedOnRight());

    // Nothing is drawn when the caption area is empty; otherwise the text is fitted over at most
    // two lines.
    if (! area.isEmpty())
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

//==============================================================================
// Both box methods size themselves from the box, whatever size the framework passes.
void MORVANEAudioProcessorEditor::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& box)
{
    // The fill colour depends on focus, read-only state and enabled state, starting from the box's
    // background colour.
    g.setColour (lookandfeel::valueBoxFill (box.findColour (juce::TextEditor::backgroundColourId),
                                            box.hasKeyboardFocus (true), box.isReadOnly(), box.isEnabled()));
    g.fillRoundedRectangle (lookandfeel::outlineBounds (box.getWidth(), box.getHeight()), lookandfeel::cornerSize);
}

void MORVANEAudioProcessorEditor::drawTextEditorOutline (juce::Graphics& g, int, int, juce::TextEditor& box)
{
    // A disabled box gets no outline.
    if (! box.isEnabled())
        return;

    // The focused outline colour is used only while the box has focus and can be edited.
    const auto typing = box.hasKeyboardFocus (true) && ! box.isReadOnly();
    g.setColour (box.findColour (typing ? juce::TextEditor::focusedOutlineColourId
                                        : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle (lookandfeel::outlineBounds (box.getWidth(), box.getHeight()), lookandfeel::cornerSize,
                            1.0f);
}

//==============================================================================
// Only the thumb is drawn: the scales behind the sliders are part of the display.
void MORVANEAudioProcessorEditor::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float minSliderPos, float maxSliderPos,
                                                    juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Bar styles get no thumb drawn at all.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        return;

    // No control of this editor has two or three thumbs; should one appear, it keeps the
    // framework's drawing rather than a single thumb that would hide the others.
    if (slider.isTwoValue() || slider.isThreeValue())
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    // k is the thumb point for this style and slider position, which every thumb shape below is
    // built around.
    const auto k = lookandfeel::thumbPoint (style, x, y, width, height, sliderPos);
    const auto one = juce::Colour (colourOneRgb[0], colourOneRgb[1], colourOneRgb[2]);
    const auto two = juce::Colour (colourTwoRgb[0], colourTwoRgb[1], colourTwoRgb[2]);

    if (&slider == &leftAmpOscSlider || &slider == &rightAmpOscSlider || &slider == &stereoAmpOscSlider)
    {
        // The left amplitude slider uses colour one, the right uses colour two, and the stereo
        // slider uses their halfway mix.
        g.setColour (&slider == &leftAmpOscSlider    ? one
                     : &slider == &rightAmpOscSlider ? two
                                                     : one.interpolatedWith (two, 0.5f));
        g.fillEllipse (lookandfeel::amplitudeThumb (k));
    }
    else if (&slider == &colourShadeSliderLeft || &slider == &colourShadeSliderRight)
    {
        g.setColour (juce::Colours::lightgrey);
        // The same shade thumb is drawn in a different form for the left slider and the right one.
        g.fillPath (lookandfeel::shadeThumb (k, &slider == &colourShadeSliderLeft).createPathWithRoundedCorners (2.0f));
    }
    else if (! lookandfeel::isVerticalStyle (style))
    {
        g.setColour (juce::Colours::white);
        g.fillEllipse (lookandfeel::horizontalThumb (k));
    }
    else
    {
        g.setColour (juce::Colours::lightgrey);
        g.fillRoundedRectangle (lookandfeel::verticalThumbBar (k), 1.5f);
    }
}
