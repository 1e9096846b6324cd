// Integer arithmetic shared by the compositing kernels.
//
// Two different divisions of a product by 255 are in use, and they are kept
// apart on purpose: the alpha-over kernels and the blend-if pair weights
// divide with DivideBy255 (the rounded quotient), the Porter-Duff and
// separable compositing operators with Round255 (a shift form that is one
// lower for 126 of the products of two bytes, such as 33023). Mixing them
// changes results.
//
// All values are unsigned 32-bit; every intermediate of the callers fits.
#pragma once

#include <cstdint>

// x / 255 rounded to nearest: (y + (y >> 8)) >> 8 with y = x + 128. Exact for
// every product of two bytes; above 65662 it can fall one short (255 x a
// gives a - 1 for a 16-bit a from 32897 on).
constexpr uint32_t DivideBy255(uint32_t x)
{
    const uint32_t y = x + 128u;
    return (y + (y >> 8)) >> 8;
}

// x / 65535 rounded to nearest: (y + (y >> 16)) >> 16 with y = x + 32768.
constexpr uint32_t DivideBy65535(uint32_t x)
{
    const uint32_t y = x + 32768u;
    return (y + (y >> 16)) >> 16;
}

// The compositing operators' quotient of a product by 255:
// (x + (x >> 8) + 128) >> 8.
constexpr uint32_t Round255(uint32_t x)
{
    return (x + (x >> 8) + 128u) >> 8;
}

// The 16.16 factor of an 8-bit alpha: a x 257 + 1, so that 0 gives 1 and 255
// gives exactly 65536.
constexpr uint32_t AlphaFactor8(uint32_t a)
{
    return a * 257u + 1u;
}

// The 16.16 factor of a 16-bit alpha: a + 1.
constexpr uint32_t AlphaFactor16(uint32_t a)
{
    return a + 1u;
}

// Moves d towards t by the 16.16 factor f (0..65536), rounding the step half
// up in the direction of travel; t = d leaves d.
constexpr uint32_t RoundedLerp(uint32_t d, uint32_t t, uint32_t f)
{
    if (t > d)
        return d + (((t - d) * f + 32768u) >> 16);
    return d - (((d - t) * f + 32768u) >> 16);
}

// The share of an effective source alpha s in a result alpha ra, in 16.16:
// 65536 when they are equal, 0 for a transparent result, otherwise s / ra
// rounded.
constexpr uint32_t SourceShare(uint32_t s, uint32_t ra)
{
    if (s == ra)
        return 65536u;
    if (ra == 0)
        return 0;
    return ((s << 16) + ra / 2) / ra;
}

// The result alpha of s over d: d + s - d x s / full scale, rounded as
// DivideBy255 (8-bit) or DivideBy65535 (16-bit).
constexpr uint32_t OverAlpha8(uint32_t d, uint32_t s)
{
    return d + s - DivideBy255(s * d);
}
constexpr uint32_t OverAlpha16(uint32_t d, uint32_t s)
{
    return d + s - DivideBy65535(s * d);
}
