#pragma once

#include <cmath>

// Number of 8 ms editor ticks without a new block after which audio counts as stopped:
// about 120 ms of blocks, plus one tick. Rates or block sizes that make no sense (a host
// that prepares with 0 Hz) keep the default rather than divide by zero.
inline int idleTickLimitFor (double sampleRate, int samplesPerBlock)
{
    constexpr int fallback = 3;

    if (! (sampleRate > 0.0) || samplesPerBlock <= 0)
        return fallback;

    const double limit = std::ceil (120.0 / (sampleRate / (double) samplesPerBlock)) + 1.0;

    if (! std::isfinite (limit) || limit > 1.0e6)
        return fallback;

    return (int) limit;
}
