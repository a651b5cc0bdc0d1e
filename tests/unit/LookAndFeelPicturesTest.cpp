/*
 * Checks that text button backgrounds replayed from a lookandfeel::StackedPicture give the same
 * pixels as drawing them in place. The first two tests build pictures from raw layers: one replays
 * random premultiplied layers over RGB and ARGB targets, the other checks which pixels need a
 * second plane. The editor tests swap every own-look text button to InPlaceLook, paint the
 * children over copies of one painted background, then paint twice more with the editor's look.
 * Each result must equal the in-place image pixel for pixel, with samePixels naming the first
 * difference.
 */
#include "LookAndFeelTestSupport.h"

#include <cstring>

// Text button backgrounds are replayed from kept pictures. These tests hold them to the very
// pixels the buttons gave when drawn in place, whose drawing is kept here word for word.
namespace
{
// Size and format must match before any pixel is read. Pixels are then compared row by row, and
// the scan stops at the first mismatch after appending "x, y: a / b" to where. The text is
// appended, not assigned, so a caller that reuses where must empty it first.
bool samePixels (const juce::Image& a, const juce::Image& b, juce::String& where)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
    {
        where = "different images";
        return false;
    }

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                where << x << ", " << y << ": " << a.getPixelAt (x, y).toString() << " / "
                      << b.getPixelAt (x, y).toString();
                return false;
            }

    return true;
}

// Half the pixels get an alpha drawn from 0 to 255, and the other two quarters are exactly 0 or
// exactly 255.
juce::PixelARGB randomSource (juce::Random& random)
{
    // Mostly the kinds a control's fills leave: nothing, opaque, or partly covered.
    const auto kind = random.nextInt (4);
    const auto alpha = kind == 0 ? 0 : kind == 1 ? 255 : random.nextInt (256);
    juce::PixelARGB p ((juce::uint8) alpha, (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                       (juce::uint8) random.nextInt (256));
    // ARGB images hold premultiplied pixels, and the tests write this one raw through a pointer,
    // so the colour is scaled by its alpha first.
    p.premultiply();
    return p;
}
} // namespace

// The blends in turn, as drawing in place does them, against the folded planes: over
// opaque and transparent targets of every kind of pixel.
TEST (LookAndFeelPictures, PlanesReplayTheLayersBlendsExactly)
{
    // A fixed seed gives every run the same layers and targets, so a failing round number can be
    // reproduced.
    juce::Random random (7);
    const int w = 23, h = 17;

    for (int round = 0; round < 40; ++round)
    {
        // Layer counts cycle from 1 to 6, so each count is tried six or seven times over the 40
        // rounds.
        const auto numLayers = 1 + round % 6;
        std::vector<juce::Image> layers;
        lookandfeel::StackedPicture picture (w, h);

        for (int i = 0; i < numLayers; ++i)
        {
            juce::Image layer (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            juce::Image::BitmapData data (layer, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)) = randomSource (random);

            layers.push_back (layer);
            // The same layer goes both to the list drawn in place and to the picture, so both
            // paths blend identical sources in the same order.
            picture.addLayer (layer);
        }

        // Every draw and getPlanes call in these tests comes after finish(), once all layers are
        // added.
        picture.finish();

        for (auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            // The target is 6 by 4 pixels larger than the layers, and drawing at (3, 2) leaves a
            // border on every side. Those border pixels must come out untouched by both paths.
            juce::Image inPlace (format, w + 6, h + 4, true, juce::SoftwareImageType());

            for (int y = 0; y < inPlace.getHeight(); ++y)
                for (int x = 0; x < inPlace.getWidth(); ++x)
                    inPlace.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha (
                                                  format == juce::Image::RGB ? 1.0f : random.nextFloat()));

            // The copy is taken before any drawing, so both paths start from identical pixels.
            auto replayed = inPlace.createCopy();
            {
                juce::Graphics g (inPlace);

                for (const auto& layer : layers)
                    g.drawImageAt (layer, 3, 2);
            }
            {
                juce::Graphics g (replayed);
                // Moving the origin to (3, 2) puts the picture where drawImageAt placed the
                // layers.
                g.setOrigin ({ 3, 2 });
                picture.draw (g);
            }

            juce::String where;
            EXPECT_TRUE (samePixels (replayed, inPlace, where)) << "round " << round << ", " << where;
        }
    }
}

TEST (LookAndFeelPictures, OnlyPixelsWithTwoPartlyCoveredSourcesNeedASecondPlane)
{
    // Each call builds a cleared 8 by 8 image holding only the listed pixels. Values are written
    // raw as 0xAARRGGBB, so they count as already premultiplied: 0x80404040 has 0x40 per channel
    // under alpha 0x80.
    auto layer = [] (std::initializer_list<std::pair<juce::Point<int>, juce::uint32>> pixels)
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (const auto& [at, argb] : pixels)
            *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (at.x, at.y))
                = juce::PixelARGB ((juce::uint8) (argb >> 24), (juce::uint8) (argb >> 16), (juce::uint8) (argb >> 8),
                                   (juce::uint8) argb);

        return image;
    };

    lookandfeel::StackedPicture picture (8, 8);
    // (1, 1): opaque then partial, folds. (2, 3): partial over partial. (5, 6): partial over
    // partial, then opaque over both: folds again.
    picture.addLayer (layer ({ { { 1, 1 }, 0xff102030 }, { { 2, 3 }, 0x40101010 }, { { 5, 6 }, 0x40101010 } }));
    picture.addLayer (layer ({ { { 1, 1 }, 0x80404040 }, { { 2, 3 }, 0x80404040 }, { { 5, 6 }, 0x80404040 } }));
    picture.addLayer (layer ({ { { 5, 6 }, 0xff000000 } }));
    picture.finish();

    // Two planes are expected. The first is 5 by 6 at (1, 1), the box from (1, 1) to (5, 6)
    // inclusive around every covered pixel. The second is the single pixel (2, 3), the only one
    // left with two partly covered sources after folding.
    const auto& planes = picture.getPlanes();
    ASSERT_EQ (planes.size(), 2u);
    EXPECT_EQ (planes[0].position, juce::Point<int> (1, 1));
    EXPECT_EQ (planes[0].image.getBounds(), juce::Rectangle<int> (0, 0, 5, 6));
    EXPECT_EQ (planes[1].position, juce::Point<int> (2, 3));
    EXPECT_EQ (planes[1].image.getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
}

//==============================================================================
// The whole window with its children: kept pictures against drawing in place.

namespace
{
// The buttons' fills and outlines exactly as they were drawn in place; text, icons, boxes and
// thumbs still come from the editor.
struct InPlaceLook : juce::LookAndFeel_V4
{
    // The editor is held by reference and must outlive this look. Only the fill and outline are
    // drawn here; the icon, text, font and linear sliders are handed to the editor.
    explicit InPlaceLook (MORVANEAudioProcessorEditor& e) : editor (e) {}

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override
    {
        const auto bounds = lookandfeel::outlineBounds (button.getWidth(), button.getHeight());
        const auto corner = lookandfeel::cornerSize;
        const auto base = lookandfeel::buttonBaseColour (backgroundColour, button.hasKeyboardFocus (true),
                                                         button.isEnabled(), highlighted, down);
        const auto gradient = lookandfeel::buttonGradient (base, highlighted, down);

        // Both gradient points sit at x 0, from y 0.5 down to the outline's bottom edge, so the
        // colour changes only with y.
        g.setGradientFill (juce::ColourGradient (gradient.top, 0.0f, 0.5f, gradient.bottom, 0.0f,
                                                 bounds.getBottom(), false));

        const auto flatLeft = button.isConnectedOnLeft(), flatRight = button.isConnectedOnRight(),
                   flatTop = button.isConnectedOnTop(), flatBottom = button.isConnectedOnBottom();
        const auto outline = button.findColour (juce::TextEditor::outlineColourId);

        // Any connected edge squares the corners that touch it. With only flatLeft set, the
        // top-left and bottom-left corners are square and the right-hand ones stay rounded.
        if (flatLeft || flatRight || flatTop || flatBottom)
        {
            juce::Path shape;
            shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), corner,
                                       corner, ! (flatLeft || flatTop), ! (flatRight || flatTop),
                                       ! (flatLeft || flatBottom), ! (flatRight || flatBottom));
            g.fillPath (shape);
            g.setColour (outline);
            g.strokePath (shape, juce::PathStrokeType (1.0f));
        }
        else
        {
            g.fillRoundedRectangle (bounds, corner);
            g.setColour (outline);
            g.drawRoundedRectangle (bounds, corner, 1.0f);
        }

        // The icon goes on last, over both the fill and the outline.
        editor.drawButtonIcon (g, button, highlighted, down);
    }

    juce::Font getTextButtonFont (juce::TextButton& b, int h) override { return editor.getTextButtonFont (b, h); }
    void drawButtonText (juce::Graphics& g, juce::TextButton& b, bool hl, bool down) override
    {
        editor.drawButtonText (g, b, hl, down);
    }
    void drawLinearSlider (juce::Graphics& g, int x, int y, int w, int h, float pos, float minPos, float maxPos,
                           juce::Slider::SliderStyle style, juce::Slider& s) override
    {
        editor.drawLinearSlider (g, x, y, w, h, pos, minPos, maxPos, style, s);
    }

    MORVANEAudioProcessorEditor& editor;
};

// Text buttons whose look is the editor's own.
std::vector<juce::Component*> ownLookChildren (MORVANEAudioProcessorEditor& e)
{
    // Only direct children are checked. A child is kept when its look-and-feel is the editor
    // itself and it is a TextButton, so children with any other look are never swapped.
    std::vector<juce::Component*> children;

    for (auto* child : e.getChildren())
        if (&child->getLookAndFeel() == static_cast<juce::LookAndFeel*> (&e)
            && dynamic_cast<juce::TextButton*> (child) != nullptr)
            children.push_back (child);

    return children;
}

// `paint` with the text buttons drawn in place, then twice from pictures (made, then kept).
template <typename Paint>
std::array<juce::Image, 3> inPlaceThenFromPictures (MORVANEAudioProcessorEditor& e, Paint&& paint)
{
    // The list must be taken before the swap. Once swapped, the children no longer use the
    // editor's look, and a second query would find none to restore.
    const auto children = ownLookChildren (e);
    InPlaceLook inPlaceLook (e);

    for (auto* child : children)
        child->setLookAndFeel (&inPlaceLook);

    auto inPlace = paint();

    // Every child goes back to the editor before inPlaceLook, a local, is destroyed, so no child
    // is left pointing at it.
    for (auto* child : children)
        child->setLookAndFeel (&e);

    auto first = paint();
    // Elements of a braced list are evaluated left to right, so the second picture-based paint
    // always runs after the first one.
    return { inPlace, first, paint() };
}

// Each visible child over the window's own picture, as the framework paints children after
// their parent.
void paintChildren (MORVANEAudioProcessorEditor& e, juce::Graphics& g)
{
    // Children are painted in getChildren order. Each gets its own saved state, so its clip and
    // origin are undone before the next child. A child whose bounds fall wholly outside the clip
    // is skipped.
    for (auto* child : e.getChildren())
    {
        if (! child->isVisible())
            continue;

        juce::Graphics::ScopedSaveState state (g);

        if (g.reduceClipRegion (child->getBounds()))
        {
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, false);
        }
    }
}

// The window's own picture is painted once (it moves with every paint); its children are
// painted over copies of it on a target larger than the window, at `origin`, clipped to
// `clip` (in the window's coordinates): first with every control drawn in place, then from
// pictures, twice.
void expectSameWindow (MORVANEAudioProcessorEditor& e, juce::Point<int> origin, juce::Rectangle<int> clip,
                       const juce::String& what)
{
    // An ASSERT in a void helper returns at once. Without any own-look buttons, the comparisons
    // below would prove nothing.
    ASSERT_FALSE (ownLookChildren (e).empty());

    // The target reaches origin plus 5 pixels past the editor on the right and bottom, so shifted
    // painting still has room.
    juce::Image window (juce::Image::RGB, e.getWidth() + origin.x + 5, e.getHeight() + origin.y + 5, true,
                        juce::SoftwareImageType());
    {
        juce::Graphics g (window);
        g.setOrigin (origin);
        e.paint (g);
    }

    auto paint = [&]
    {
        auto image = window.createCopy();
        juce::Graphics g (image);
        g.setOrigin (origin);
        // The origin is set first, so clip is read in the window's coordinates.
        g.reduceClipRegion (clip);
        paintChildren (e, g);
        return image;
    };

    const auto [inPlace, first, second] = inPlaceThenFromPictures (e, paint);

    juce::String where;
    EXPECT_TRUE (samePixels (first, inPlace, where)) << what << ", first paint at " << where;
    where = {};
    EXPECT_TRUE (samePixels (second, inPlace, where)) << what << ", second paint at " << where;
}
} // namespace

TEST_F (EditorTest, ButtonsFromPicturesGiveTheSamePixelsAsDrawnInPlace)
{
    auto& e = openEditor();

    struct Case
    {
        int width, height;
        bool matrix, settingsOpen;
    };

    // The sizes run from 455 by 333 up to 1920 by 1080. matrix shows the side panel and hides the
    // mini spectrum, and the reverse when it is false.
    const Case cases[] = { { 714, 595, false, false }, { 714, 595, true, true }, { 1920, 1080, true, false },
                           { 1003, 677, false, true }, { 455, 333, true, false } };

    for (const auto& c : cases)
    {
        e.setSize (c.width, c.height);
        e.miniSpectrumActive = ! c.matrix;
        e.sidePanelVisible = c.matrix;
        e.settingsOpen = c.settingsOpen;
        // setSize does nothing when the size has not changed. resized() is therefore called
        // directly, so the changed flags are laid out.
        e.resized();
        tick (3);

        const auto what = juce::String (c.width) + " x " + juce::String (c.height) + (c.matrix ? " matrix" : " mini");
        const auto whole = e.getLocalBounds();
        expectSameWindow (e, {}, whole, what);
        // Odd places on the target, and clips that cut through the top bar's controls.
        expectSameWindow (e, { 37, 11 }, whole, what + " moved");
        expectSameWindow (e, { 3, 0 }, { 0, 17, c.width, c.height / 2 }, what + " clipped rows");
        // The clip takes the middle third of the columns, shifted by 7: at 714 wide, that is x 245
        // to 483.
        expectSameWindow (e, {}, { c.width / 3 + 7, 0, c.width / 3, c.height }, what + " clipped columns");
    }
}

TEST_F (EditorTest, EveryButtonStateFromPicturesGivesTheSamePixels)
{
    auto& e = openEditor();
    e.setSize (714, 595);
    e.settingsOpen = true;
    e.resized();
    tick (3);

    std::vector<juce::Button*> buttons;

    for (auto* child : ownLookChildren (e))
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);

    // All checked buttons get each state together, so every state is compared across at least six
    // of them.
    ASSERT_GE (buttons.size(), 6u);

    struct State
    {
        juce::Button::ButtonState state;
        bool toggled, enabled;
        int edges;
    };

    const State states[] = {
        { juce::Button::buttonNormal, false, true, 0 },
        { juce::Button::buttonOver, false, true, 0 },
        { juce::Button::buttonDown, true, true, 0 },
        { juce::Button::buttonNormal, true, false, 0 },
        { juce::Button::buttonOver, false, true, juce::Button::ConnectedOnLeft },
        { juce::Button::buttonDown, false, true, juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop },
        { juce::Button::buttonNormal, true, true, juce::Button::ConnectedOnBottom | juce::Button::ConnectedOnLeft },
    };

    for (const auto& s : states)
    {
        for (auto* button : buttons)
        {
            // Toggling without notification sets the look without running the buttons' callbacks.
            // setState forces hover or down without any mouse.
            button->setToggleState (s.toggled, juce::dontSendNotification);
            button->setEnabled (s.enabled);
            button->setConnectedEdges (s.edges);
            button->setState (s.state);
        }

        expectSameWindow (e, { 1, 2 }, e.getLocalBounds(), juce::String ("state ") + juce::String ((int) s.state)
                                                               + " edges " + juce::String (s.edges));
    }

}

// Under a scaling transform no picture is used: the buttons are drawn as before.
TEST_F (EditorTest, ScaledWindowDrawsItsControlsInPlace)
{
    auto& e = openEditor();
    e.setSize (714, 595);
    e.resized();
    tick (3);

    // 714 by 595 scaled by 1.5 gives 1071 by 892.5. 893 rows cover the half row.
    juce::Image window (juce::Image::RGB, 1071, 893, true, juce::SoftwareImageType());
    {
        juce::Graphics g (window);
        // The transform is applied before the background is painted and before every child paint,
        // so all three images go through the same scaling.
        g.addTransform (juce::AffineTransform::scale (1.5f));
        e.paint (g);
    }

    auto paint = [&]
    {
        auto image = window.createCopy();
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        paintChildren (e, g);
        return image;
    };

    ASSERT_FALSE (ownLookChildren (e).empty());
    const auto [inPlace, first, second] = inPlaceThenFromPictures (e, paint);
    juce::String where;
    EXPECT_TRUE (samePixels (first, inPlace, where)) << where;
    where = {};
    EXPECT_TRUE (samePixels (second, inPlace, where)) << where;
}
