#include "ImageResize.h"

#include <algorithm>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wsign-conversion"
 #pragma GCC diagnostic ignored "-Wconversion"
 #pragma GCC diagnostic ignored "-Wshadow"
 #pragma GCC diagnostic ignored "-Wunused-parameter"
 #pragma GCC diagnostic ignored "-Wcast-align"
 #pragma GCC diagnostic ignored "-Wmissing-field-initializers"
 #pragma GCC diagnostic ignored "-Wold-style-cast"
 #pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
 #pragma GCC diagnostic ignored "-Wuseless-cast"
 #pragma GCC diagnostic ignored "-Wdouble-promotion"
 #pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#elif defined(_MSC_VER)
 #pragma warning (push, 0)
#endif
#include <stb/stb_image_resize.h>
#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#elif defined(_MSC_VER)
 #pragma warning (pop)
#endif

namespace morvane
{
std::vector<std::uint8_t> resizePackedPixels (const std::uint8_t* source, int sourceWidth, int sourceHeight,
                                              int channels, int destWidth, int destHeight, int alphaChannel)
{
    if (source == nullptr || sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0)
        return {};

    if (channels != 1 && channels != 3 && channels != 4)
        return {};

    if (alphaChannel >= channels || channels == 1)
        alphaChannel = -1;

    const auto hasAlpha = alphaChannel >= 0;
    std::vector<std::uint8_t> result ((size_t) destWidth * (size_t) destHeight * (size_t) channels);

    // Linear colour space: the data is filtered as stored, and for premultiplied pixels that
    // is the correct operation (colour and coverage are averaged with the same weights).
    const auto ok = stbir_resize_uint8_generic (source, sourceWidth, sourceHeight, 0,
                                                result.data(), destWidth, destHeight, 0,
                                                channels,
                                                hasAlpha ? alphaChannel : STBIR_ALPHA_CHANNEL_NONE,
                                                hasAlpha ? STBIR_FLAG_ALPHA_PREMULTIPLIED : 0,
                                                STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                                STBIR_COLORSPACE_LINEAR, nullptr);
    if (ok == 0)
        return {};

    // The filter's negative lobes can push a colour channel above its pixel's coverage at a
    // sharp edge; a premultiplied pixel like that is not a colour, so pull it back.
    if (hasAlpha)
    {
        for (size_t p = 0; p < result.size(); p += (size_t) channels)
        {
            const auto alpha = result[p + (size_t) alphaChannel];

            for (int c = 0; c < channels; ++c)
                if (c != alphaChannel)
                    result[p + (size_t) c] = std::min (result[p + (size_t) c], alpha);
        }
    }

    return result;
}
} // namespace morvane
