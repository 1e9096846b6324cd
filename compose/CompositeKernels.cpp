#include "CompositeKernels.h"

#include "AlphaOver.h"
#include "CompositeMath.h"
#include "RowFunctions.h"

#include <algorithm>

using compose::AlphaOver;

template <int D, int S> void SourceOverRow(const CRowOpDef*, CRowDesc* rows)
{
    using Over = AlphaOver<D, S>;
    COMPOSE_FOR_EACH_PIXEL(D, S)
    {
        Over::Blend(d, s, Over::SourceAlpha(s), true);
    }
}

namespace
{
// The product of two bytes divided by 255 the operators' way.
constexpr uint32_t M(uint32_t x, uint32_t y)
{
    return Round255(x * y);
}

// The source's share outside the destination, m(Sp, 255 - Da); nothing over
// an opaque destination.
template <bool OpaqueDest> uint32_t SourceUncovered(uint32_t sp, uint32_t da)
{
    if constexpr (OpaqueDest)
        return 0;
    else
        return M(sp, 255 - da);
}

// The operator's colour from premultiplied source and destination samples
// and the two alphas. Opaque destinations (RGB8) drop the terms with
// 255 - Da, which are 0 there.
template <CompositeOp Op, bool OpaqueDest>
uint32_t OperatorColor(uint32_t sp, uint32_t dp, uint32_t sa, uint32_t da)
{
    if constexpr (Op == COMPOSITE_MULTIPLY)
        return M(dp, 255 - sa) + SourceUncovered<OpaqueDest>(sp, da) + M(sp, dp);
    else if constexpr (Op == COMPOSITE_SCREEN)
        return sp + dp - M(sp, dp);
    else if constexpr (Op == COMPOSITE_DARKEN)
        return std::min(sp + M(dp, 255 - sa), dp + SourceUncovered<OpaqueDest>(sp, da));
    else if constexpr (Op == COMPOSITE_LIGHTEN)
        return std::max(sp + M(dp, 255 - sa), dp + SourceUncovered<OpaqueDest>(sp, da));
    else if constexpr (Op == COMPOSITE_SOURCE_ATOP)
        return M(sp, da) + M(dp, 255 - sa);
    else if constexpr (Op == COMPOSITE_SOURCE_IN)
        return M(sp, da);
    else if constexpr (Op == COMPOSITE_SOURCE_OUT)
        return M(sp, 255 - da);
    else
    {
        static_assert(Op == COMPOSITE_XOR);
        return M(sp, 255 - da) + M(dp, 255 - sa);
    }
}

template <CompositeOp Op> uint32_t OperatorAlpha(uint32_t sa, uint32_t da)
{
    if constexpr (Op == COMPOSITE_SOURCE_ATOP)
        return M(sa, da) + M(da, 255 - sa);
    else if constexpr (Op == COMPOSITE_SOURCE_IN)
        return M(sa, da);
    else if constexpr (Op == COMPOSITE_SOURCE_OUT)
        return M(sa, 255 - da);
    else if constexpr (Op == COMPOSITE_XOR)
        return M(sa, 255 - da) + M(da, 255 - sa);
    else
        return da + sa - M(sa, da);
}
} // namespace

template <CompositeOp Op, int D, int S> void CompositeOperatorRow(const CRowOpDef*, CRowDesc* rows)
{
    static_assert(D == PixelFormat::Rgb8 || D == PixelFormat::Rgba8 || D == PixelFormat::PRgba8);
    static_assert(S == PixelFormat::Rgba8 || S == PixelFormat::PRgba8);
    constexpr bool opaqueDest = D == PixelFormat::Rgb8;
    constexpr int destBytes = opaqueDest ? 3 : 4;
    BYTE* d = rows->dest.pixels;
    const BYTE* s = rows->source.pixels;
    for (int32_t i = 0; i < rows->dest.count; ++i, d += destBytes, s += 4)
    {
        const uint32_t sa = s[3];
        const uint32_t da = opaqueDest ? 255u : d[3];
        for (int c = 0; c < 3; ++c)
        {
            const uint32_t sp = S == PixelFormat::Rgba8 ? M(s[c], sa) : s[c];
            const uint32_t dp = D == PixelFormat::Rgba8 ? M(d[c], da) : d[c];
            // Valid premultiplied input never passes 255; a colour above
            // its alpha can (up to 510), and saturates instead of wrapping.
            d[c] = BYTE(std::min(255u, OperatorColor<Op, opaqueDest>(sp, dp, sa, da)));
        }
        if constexpr (!opaqueDest)
            d[3] = BYTE(OperatorAlpha<Op>(sa, da));
    }
    if constexpr (D == PixelFormat::Rgba8)
        UnpremultiplyBGRARow(rows);
}

#define SOURCE_OVER(D, S) template void SourceOverRow<D, S>(const CRowOpDef*, CRowDesc*);
SOURCE_OVER(PixelFormat::Rgb8, PixelFormat::Rgba16)
SOURCE_OVER(PixelFormat::GrayAlpha8, PixelFormat::GrayAlpha8)
SOURCE_OVER(PixelFormat::GrayAlpha16, PixelFormat::GrayAlpha8)
SOURCE_OVER(PixelFormat::GrayAlpha16, PixelFormat::Rgba8)
SOURCE_OVER(PixelFormat::Rgba8, PixelFormat::Rgba8)
SOURCE_OVER(PixelFormat::Rgba8, PixelFormat::Rgba16)
SOURCE_OVER(PixelFormat::Rgba16, PixelFormat::Rgba8)
SOURCE_OVER(PixelFormat::Rgba16, PixelFormat::Rgba16)
#undef SOURCE_OVER

#define OPERATOR(Op, D, S) template void CompositeOperatorRow<Op, D, S>(const CRowOpDef*, CRowDesc*);
// The separable operators on (7, 8), (7, 9), (8, 8) and (9, 9).
#define SEPARABLE(Op)                                                                                        \
    OPERATOR(Op, PixelFormat::Rgb8, PixelFormat::Rgba8)                                                      \
    OPERATOR(Op, PixelFormat::Rgb8, PixelFormat::PRgba8)                                                     \
    OPERATOR(Op, PixelFormat::Rgba8, PixelFormat::Rgba8)                                                     \
    OPERATOR(Op, PixelFormat::PRgba8, PixelFormat::PRgba8)
// The Porter-Duff operators on (8, 8) and (9, 9).
#define PORTER_DUFF(Op)                                                                                      \
    OPERATOR(Op, PixelFormat::Rgba8, PixelFormat::Rgba8)                                                     \
    OPERATOR(Op, PixelFormat::PRgba8, PixelFormat::PRgba8)
SEPARABLE(COMPOSITE_MULTIPLY)
SEPARABLE(COMPOSITE_SCREEN)
SEPARABLE(COMPOSITE_DARKEN)
SEPARABLE(COMPOSITE_LIGHTEN)
PORTER_DUFF(COMPOSITE_SOURCE_ATOP)
PORTER_DUFF(COMPOSITE_SOURCE_IN)
PORTER_DUFF(COMPOSITE_SOURCE_OUT)
PORTER_DUFF(COMPOSITE_XOR)
#undef PORTER_DUFF
#undef SEPARABLE
#undef OPERATOR
