#include "DisplayTestSupport.h"

#include "display/LayerCache.h"

#include <functional>

// The cached layers of the window put down what drawing in place puts down: the gradient rows
// exactly, the pictures within two steps of 255, and each picture is made again when one of
// its inputs changes and not otherwise.

namespace
{
// The largest difference of any channel between two images of one size.
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Point<int>* where = nullptr)
{
    auto largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                       std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));

            if (d > largest)
            {
                largest = d;

                if (where != nullptr)
                    *where = { x, y };
            }
        }

    return largest;
}

// Something under the fills, so a blend that went wrong shows.
juce::Image noise (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    juce::Random random (7);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));

    return image;
}
} // namespace

TEST (LayerCacheTest, GradientRowRunsPutDownTheGradientsOwnPixels)
{
    struct Case
    {
        const char* name;
        juce::ColourGradient gradient;
        int top, bottom;
    };

    const juce::Colour bandGrey (0xff282828), clear (0x00000000);
    const Case cases[] {
        { "top bar, 90", { bandGrey, 0.0f, 0.0f, juce::Colours::black, 0.0f, 50.0f, false }, 0, 90 },
        { "top bar, 41", { bandGrey, 0.0f, 0.0f, juce::Colours::black, 0.0f, 1.0f, false }, 0, 41 },
        { "top bar, 30", { bandGrey, 0.0f, 0.0f, juce::Colours::black, 0.0f, -10.0f, false }, 0, 30 },
        { "top shadow", { clear, 0.0f, 100.0f, juce::Colours::black, 0.0f, 90.0f, false }, 90, 100 },
        { "bottom shadow", { clear, 0.0f, 495.0f, juce::Colours::black, 0.0f, 505.0f, false }, 495, 505 },
        { "shadow, odd rows", { clear, 0.0f, 44.0f, juce::Colours::black, 0.0f, 34.0f, false }, 34, 44 },
    };

    for (auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        for (const auto& c : cases)
        {
            auto inPlace = noise (format, 64, 520);
            auto runs = inPlace.createCopy();
            {
                juce::Graphics g (inPlace);
                g.setGradientFill (c.gradient);
                g.fillRect (0, c.top, 64, c.bottom - c.top);
            }
            {
                juce::Graphics g (runs);
                display::fillRowRuns (g, display::gradientRowRuns (c.gradient, c.top, c.bottom), 0, 64);
            }

            juce::Point<int> at;
            EXPECT_EQ (largestDifference (inPlace, runs, &at), 0) << c.name << " at " << at.x << "," << at.y;
        }
    }
}

TEST (LayerCacheTest, AValueIsMadeAgainOnlyForADifferentKey)
{
    display::Cached<std::pair<int, int>, int> cached;
    auto made = 0;
    auto make = [&] { return ++made; };

    EXPECT_EQ (cached.get ({ 1, 2 }, make), 1);
    EXPECT_EQ (cached.get ({ 1, 2 }, make), 1);
    EXPECT_EQ (cached.get ({ 1, 3 }, make), 2);
    EXPECT_EQ (cached.get ({ 1, 2 }, make), 3);
    EXPECT_EQ (cached.buildCount(), 3);
}

// A picture is trimmed to the same box as when every pixel is read as a colour: scattered
// black pixels of every alpha from 1 up (only their alpha byte is not 0), lit pixels only on an edge or a corner, nothing lit, and
// the formats with only an alpha channel or none.
TEST (LayerCacheTest, TrimmingKeepsTheBoxOfEveryPixelThatIsNotFullyTransparent)
{
    auto colourBox = [] (const juce::Image& picture)
    {
        juce::Rectangle<int> box;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y).getAlpha() != 0)
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });

        return box;
    };

    juce::Random random (11);
    std::vector<juce::Image> pictures;

    for (auto format : { juce::Image::ARGB, juce::Image::SingleChannel })
    {
        for (int i = 0; i < 40; ++i)
        {
            juce::Image picture (format, 1 + random.nextInt (60), 1 + random.nextInt (30), true, juce::SoftwareImageType());

            for (int n = random.nextInt (4); n-- > 0;)
                picture.setPixelAt (random.nextInt (picture.getWidth()), random.nextInt (picture.getHeight()),
                                    juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) (1 + random.nextInt (255))));

            pictures.push_back (picture);
        }

        for (auto corner : { juce::Point<int> (0, 0), { 23, 0 }, { 0, 9 }, { 23, 9 } })
        {
            juce::Image picture (format, 24, 10, true, juce::SoftwareImageType());
            picture.setPixelAt (corner.x, corner.y, juce::Colour (0x01ffffffu));
            pictures.push_back (picture);
        }
    }

    pictures.push_back (noise (juce::Image::RGB, 7, 5));

    for (const auto& picture : pictures)
    {
        const auto expected = colourBox (picture);
        const auto placed = display::trimmed (picture, { 100, 200 });

        if (expected.isEmpty())
        {
            EXPECT_FALSE (placed.image.isValid());
            continue;
        }

        ASSERT_TRUE (placed.image.isValid());
        EXPECT_EQ (juce::Rectangle<int> (placed.position.x - 100, placed.position.y - 200, placed.image.getWidth(),
                                         placed.image.getHeight()),
                   expected);
    }
}

// The whole window with the layers cached against the same state drawn in place, through the
// changes that must remake a picture: a resize, new colours, a pressed logo and indicator,
// headphone mode, a title without its version, a short top bar, the matrix view.
TEST_F (DisplayTest, CachedLayersDrawWhatDrawingInPlaceDraws)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
    };

    setParameter ("gridLines", true);
    setParameter ("currentGridLinesAlpha", 1.0);
    setParameter ("lcrLabels", true);
    setParameter ("currentLCRLabelsAlpha", 1.0);
    analyse ({ { 1000.0, 0.5, 0.2 }, { 150.0, 0.1, 0.5 } }, 3);

    const Case cases[] {
        { "default", [] {} },
        { "resized", [&] { editor->setSize (1000, 700); } },
        { "colours", [&] { editor->colourOneRgb = { 30, 200, 90 }; editor->colourTwoRgb = { 250, 20, 120 }; } },
        { "bright first colour", [&] { editor->colourOneRgb = { 240, 240, 240 }; } },
        { "pressed", [&] { editor->fullscreenHotspotPressed = true; editor->headphoneTogglePressed = true; } },
        { "headphone mode", [&] { processor->headphoneMode.store (true); } },
        { "no version", [&] { editor->setSize (420, 595); } },
        { "short top bar", [&] { editor->topBarHeight = 30; } },
        { "matrix and side panel", [&] { editor->miniSpectrumActive = false; editor->sidePanelVisible = true; editor->resized(); } },
    };

    for (const auto& c : cases)
    {
        c.change();

        // Let every per-paint animation settle so two paints in a row draw the same frame.
        for (int i = 0; i < 150; ++i)
            render();

        const auto logoBuilds = editor->logoPicture.buildCount();
        const auto titleBuilds = editor->titlePicture.buildCount();
        const auto cached = render();
        EXPECT_EQ (editor->logoPicture.buildCount(), logoBuilds) << c.name << ": the logo is not remade every paint";
        EXPECT_EQ (editor->titlePicture.buildCount(), titleBuilds) << c.name;

        editor->layerCachesEnabled = false;
        const auto inPlace = render();
        editor->layerCachesEnabled = true;

        // The logo, the title, the indicator, and the bars' shadows with the display between.
        const auto w = editor->getWidth();
        const juce::Rectangle<int> areas[] { { 0, 0, 88, 30 }, { 0, 0, 92, 84 }, { 85, 0, 200, 32 }, { w - 26, 38, 20, 20 },
                                             { 0, editor->topBarHeight, w, editor->getHeight() - editor->topBarHeight } };

        for (auto area : areas)
        {
            area = area.getIntersection (cached.getBounds());
            juce::Point<int> at;
            EXPECT_LE (largestDifference (cached.getClippedImage (area), inPlace.getClippedImage (area), &at), 2)
                << c.name << " at " << area.getX() + at.x << "," << area.getY() + at.y;
        }
    }

    // Each change above that touches a picture's inputs made it again.
    EXPECT_GE (editor->logoPicture.buildCount(), 4);
    EXPECT_GE (editor->headphonePicture.buildCount(), 3);
    EXPECT_GE (editor->topBarRuns.buildCount(), 2);
}
