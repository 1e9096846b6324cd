// The per-pixel alpha-over step shared by the normal-composite kernels and
// the source-over kernels of the compositing operators: a source pixel of
// format S laid over a destination pixel of format D with an effective
// source alpha, everything in the destination's depth.
#pragma once

#include "CompositeMath.h"
#include "CompositePixels.h"

#include <cstdint>

namespace compose
{
// A sample of one depth in another: widened by 257, narrowed to its high
// byte.
template <bool DestWide, bool SourceWide> constexpr uint32_t ToDepth(uint32_t v)
{
    if constexpr (DestWide == SourceWide)
        return v;
    else if constexpr (DestWide)
        return v * 257u;
    else
        return v >> 8;
}

template <int D, int S> struct AlphaOver
{
    using DP = Pixel<D>;
    using SP = Pixel<S>;
    static_assert(SP::alpha, "the source of an alpha-over has alpha");
    static_assert(DP::gray || !SP::gray, "a gray source over a colour destination is not a pair");

    // Colour sample k of the source in the destination's depth; a colour
    // source over a gray destination gives its gray value.
    static uint32_t SourceColor(const BYTE* s, int k)
    {
        if constexpr (DP::gray && !SP::gray)
        {
            const uint32_t gray = (151u * SP::Byte(s, 1) + 77u * SP::Byte(s, 2) + 28u * SP::Byte(s, 0)) >> 8;
            return DP::wide ? gray * 257u : gray;
        }
        else
            return ToDepth<DP::wide, SP::wide>(SP::Get(s, k));
    }
    // The source alpha in the destination's depth.
    static uint32_t SourceAlpha(const BYTE* s)
    {
        return ToDepth<DP::wide, SP::wide>(SP::Get(s, SP::alphaIndex));
    }

    // The effective source alpha scaled by an opacity byte.
    static uint32_t ScaledAlpha(const BYTE* s, uint32_t opacity)
    {
        return DivideBy255(opacity * SourceAlpha(s));
    }

    // Lays the source over the destination with the effective alpha a: the
    // result alpha, the source's share of it, each colour moved by that
    // share, and the result alpha stored when the destination has alpha and
    // writeAlpha is set. a = 0 leaves the pixel.
    static void Blend(BYTE* d, const BYTE* s, uint32_t a, bool writeAlpha)
    {
        if (a == 0)
            return;
        uint32_t ra = DP::opaque;
        if constexpr (DP::alpha)
        {
            const uint32_t da = DP::Get(d, DP::alphaIndex);
            ra = DP::wide ? OverAlpha16(da, a) : OverAlpha8(da, a);
        }
        const uint32_t j = SourceShare(a, ra);
        for (int k = 0; k < DP::colors; ++k)
            DP::Set(d, k, RoundedLerp(DP::Get(d, k), SourceColor(s, k), j));
        if constexpr (DP::alpha)
            if (writeAlpha)
                DP::Set(d, DP::alphaIndex, ra);
    }
};

// Walks the pixels of the two spans of a descriptor.
#define COMPOSE_FOR_EACH_PIXEL(D, S)                                                                         \
    BYTE* d = rows->dest.pixels;                                                                             \
    const BYTE* s = rows->source.pixels;                                                                     \
    for (int32_t i = 0; i < rows->dest.count;                                                                \
         ++i, d += ::compose::Pixel<D>::bytes, s += ::compose::Pixel<S>::bytes)
} // namespace compose
