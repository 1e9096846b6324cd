#include "BlendIf.h"

#include "CompositeMath.h"
#include "CompositePixels.h"
#include "ImagingLibrary.h"

using compose::Pixel;

namespace
{
// Div255Table[i]. The 8-bit blend modes bind only once the table exists; the
// fallback computes the same entry, so a weight never depends on start-up.
uint32_t D(const BYTE* table, uint32_t i)
{
    return table != nullptr ? table[i] : (i + 128u) / 255u;
}

// The luma index of the 8-bit blend-mode weights.
uint32_t ModeLuma(const BYTE* bgr)
{
    return (59u * bgr[1] + 30u * bgr[2] + 11u * bgr[0]) / 100u;
}

// The luma index of the pair weights, from byte samples.
uint32_t PairLuma(uint32_t b, uint32_t g, uint32_t r)
{
    return (77u * r + 151u * g + 28u * b) >> 8;
}
} // namespace

BYTE BlendIfWeightGray8(const BYTE* source, const BYTE* dest, const BYTE* sourceAlpha, const BYTE* destAlpha,
                        const CBlendIf& record, uint32_t o)
{
    const BYTE* table = GetDiv255Table();
    uint32_t c = 255;
    if (*sourceAlpha != 0)
        c = D(table, record.sourceRed[*source] * 255u);
    if (*destAlpha != 0)
        c = D(table, record.destRed[*dest] * c);
    return BYTE(D(table, c * o));
}

BYTE BlendIfWeightRgb8(const BYTE* source, const BYTE* dest, const BYTE* sourceAlpha, const BYTE* destAlpha,
                       const CBlendIf& record, uint32_t o)
{
    const BYTE* table = GetDiv255Table();
    const bool sourcePresent = *sourceAlpha != 0;
    const bool destPresent = *destAlpha != 0;
    uint32_t c = 255;
    if (record.sourceCompositeOff == 0 && sourcePresent)
        c = record.sourceComposite[ModeLuma(source)];
    if (record.destCompositeOff == 0 && destPresent)
        c = D(table, record.destComposite[ModeLuma(dest)] * c);
    if (sourcePresent)
        c = D(table, D(table, D(table, c * record.sourceRed[source[2]]) * record.sourceGreen[source[1]]) *
                         record.sourceBlue[source[0]]);
    if (destPresent)
        c = D(table, D(table, D(table, c * record.destRed[dest[2]]) * record.destGreen[dest[1]]) *
                         record.destBlue[dest[0]]);
    return BYTE(D(table, c * o));
}

template <int DF, int SF>
uint32_t BlendIfPairWeight(const BYTE* dest, const BYTE* source, const CBlendIf& record, uint32_t a)
{
    using DP = Pixel<DF>;
    using SP = Pixel<SF>;
    const bool sourcePresent = SP::AlphaPresent(source);
    const bool destPresent = DP::AlphaPresent(dest);
    const uint32_t sb = SP::Byte(source, 0), sg = SP::Byte(source, 1), sr = SP::Byte(source, 2);
    const uint32_t db = DP::Byte(dest, 0), dg = DP::Byte(dest, 1), dr = DP::Byte(dest, 2);
    uint32_t c = 255;
    if (record.sourceCompositeOff == 0 && sourcePresent)
        c = record.sourceComposite[PairLuma(sb, sg, sr)];
    if (record.destCompositeOff == 0 && destPresent)
        c = DivideBy255(record.destComposite[PairLuma(db, dg, dr)] * c);
    if (sourcePresent)
        c = DivideBy255(DivideBy255(DivideBy255(c * record.sourceRed[sr]) * record.sourceGreen[sg]) *
                        record.sourceBlue[sb]);
    if (destPresent)
        c = DivideBy255(DivideBy255(DivideBy255(c * record.destRed[dr]) * record.destGreen[dg]) *
                        record.destBlue[db]);
    return DivideBy255(c * a);
}

template uint32_t BlendIfPairWeight<PixelFormat::Rgb8, PixelFormat::Rgba8>(const BYTE*, const BYTE*,
                                                                           const CBlendIf&, uint32_t);
template uint32_t BlendIfPairWeight<PixelFormat::Rgb8, PixelFormat::Rgba16>(const BYTE*, const BYTE*,
                                                                            const CBlendIf&, uint32_t);
template uint32_t BlendIfPairWeight<PixelFormat::Rgba8, PixelFormat::Rgba8>(const BYTE*, const BYTE*,
                                                                            const CBlendIf&, uint32_t);
template uint32_t BlendIfPairWeight<PixelFormat::Rgb16, PixelFormat::Rgba16>(const BYTE*, const BYTE*,
                                                                             const CBlendIf&, uint32_t);
template uint32_t BlendIfPairWeight<PixelFormat::Rgba16, PixelFormat::Rgba8>(const BYTE*, const BYTE*,
                                                                             const CBlendIf&, uint32_t);
template uint32_t BlendIfPairWeight<PixelFormat::Rgba16, PixelFormat::Rgba16>(const BYTE*, const BYTE*,
                                                                              const CBlendIf&, uint32_t);

uint32_t BlendIfGrayPairWeight(BYTE sourceGray, bool sourcePresent, BYTE destGray, bool destPresent,
                               const CBlendIf& record, uint32_t a)
{
    uint32_t c = 255;
    if (sourcePresent)
        c = DivideBy255(record.sourceRed[sourceGray] * 255u);
    if (destPresent)
        c = DivideBy255(record.destRed[destGray] * c);
    return DivideBy255(c * a);
}
