// Pixel access for the compositing kernels of the gray and RGB formats 5 to
// 13: the layout of one pixel and its samples at full depth or as bytes.
#pragma once

#include "PixelFormat.h"
#include "RowFunctions.h"
#include "WinTypes.h"

#include <cstdint>

namespace compose
{
template <int F> struct Pixel
{
    static_assert(F >= PixelFormat::Gray8 && F <= PixelFormat::Rgba16 && F != PixelFormat::PRgba8);
    static constexpr bool wide = F >= PixelFormat::Gray16;
    static constexpr bool gray = F == PixelFormat::Gray8 || F == PixelFormat::GrayAlpha8 ||
                                 F == PixelFormat::Gray16 || F == PixelFormat::GrayAlpha16;
    static constexpr bool alpha = F == PixelFormat::GrayAlpha8 || F == PixelFormat::Rgba8 ||
                                  F == PixelFormat::GrayAlpha16 || F == PixelFormat::Rgba16;
    // Colour samples (gray, or blue, green, red), then the alpha's index.
    static constexpr int colors = gray ? 1 : 3;
    static constexpr int alphaIndex = colors;
    static constexpr int samples = colors + (alpha ? 1 : 0);
    static constexpr int bytes = samples * (wide ? 2 : 1);
    static constexpr uint32_t opaque = wide ? 65535u : 255u;

    // Sample k at the format's depth.
    static uint32_t Get(const BYTE* p, int k)
    {
        if constexpr (wide)
            return LoadSample16(p + 2 * k);
        else
            return p[k];
    }
    static void Set(BYTE* p, int k, uint32_t v)
    {
        if constexpr (wide)
            StoreSample16(p + 2 * k, WORD(v));
        else
            p[k] = BYTE(v);
    }
    // Sample k as a byte: 16-bit samples by their high byte.
    static BYTE Byte(const BYTE* p, int k)
    {
        if constexpr (wide)
            return p[2 * k + 1];
        else
            return p[k];
    }
    // The alpha at full depth, opaque without alpha.
    static uint32_t Alpha(const BYTE* p)
    {
        if constexpr (alpha)
            return Get(p, alphaIndex);
        else
            return opaque;
    }
    // Whether the alpha counts as present for blend-if: a non-zero alpha
    // byte (the high byte of a 16-bit alpha); always without alpha.
    static bool AlphaPresent(const BYTE* p)
    {
        if constexpr (alpha)
            return Byte(p, alphaIndex) != 0;
        else
            return true;
    }
};
} // namespace compose
