#pragma once

#include <cstdint>
#include <vector>

namespace morvane
{
// Scales packed 8-bit pixel rows (rows back to back, no padding) of 1, 3 or 4 channels to
// destWidth x destHeight with a band-limited filter, so that detail finer than the new pixel
// grid averages out instead of aliasing. When alphaChannel names a channel, the colour
// channels are taken as premultiplied by it (as the framework's ARGB images store them) and
// stay within it after filtering. Returns an empty vector for a null or empty source, an
// unsupported channel count or a destination size of 0 or less.
std::vector<std::uint8_t> resizePackedPixels (const std::uint8_t* source, int sourceWidth, int sourceHeight,
                                              int channels, int destWidth, int destHeight,
                                              int alphaChannel = -1);
} // namespace morvane
