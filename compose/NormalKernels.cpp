#include "NormalKernels.h"

#include "AlphaOver.h"
#include "BlendIf.h"
#include "CompositeMath.h"
#include "CompositePixels.h"
#include "PaletteCache.h"
#include "RowKernelTables.h"
#include "RowOpDefBlendBase.h"

using compose::AlphaOver;
using compose::Pixel;

namespace
{
const CRowOpDefBlendBase& Params(const CRowOpDef* definition)
{
    return *static_cast<const CRowOpDefBlendBase*>(definition);
}

// The opacity byte that the kernels work with.
uint32_t OpacityByte(const CRowOpDef* definition)
{
    return uint32_t(Params(definition).GetOpacity()) & 0xFFu;
}

// ---- Fast kernels -------------------------------------------------------------

// Source format S over destination format D of the same depth, D without
// alpha. Plain: skip at alpha 0, copy at full alpha, otherwise the alpha
// factor. With opacity: the factor of the scaled alpha for every pixel.
template <int D, int S, bool WithOpacity> void FastOverRow(const CRowOpDef* definition, CRowDesc* rows)
{
    using DP = Pixel<D>;
    using SP = Pixel<S>;
    static_assert(!DP::alpha && SP::alpha && DP::wide == SP::wide && DP::colors == SP::colors);
    uint32_t opacity = 255;
    if constexpr (WithOpacity)
        opacity = OpacityByte(definition);
    COMPOSE_FOR_EACH_PIXEL(D, S)
    {
        const uint32_t a = SP::Get(s, SP::alphaIndex);
        uint32_t f;
        if constexpr (WithOpacity)
        {
            const uint32_t scaled = DivideBy255(a * opacity);
            f = DP::wide ? AlphaFactor16(scaled) : AlphaFactor8(scaled);
        }
        else
        {
            if (a == 0)
                continue;
            if (a == SP::opaque)
            {
                for (int k = 0; k < DP::colors; ++k)
                    DP::Set(d, k, SP::Get(s, k));
                continue;
            }
            f = DP::wide ? AlphaFactor16(a) : AlphaFactor8(a);
        }
        for (int k = 0; k < DP::colors; ++k)
            DP::Set(d, k, RoundedLerp(DP::Get(d, k), SP::Get(s, k), f));
    }
}

// ---- General alpha-over -----------------------------------------------------------

template <int D, int S> uint32_t PairWeight(const BYTE* d, const BYTE* s, const CBlendIf& record, uint32_t a)
{
    if constexpr (Pixel<D>::gray)
        return BlendIfGrayPairWeight(Pixel<S>::Byte(s, 0), Pixel<S>::AlphaPresent(s), Pixel<D>::Byte(d, 0),
                                     Pixel<D>::AlphaPresent(d), record, a);
    else
        return BlendIfPairWeight<D, S>(d, s, record, a);
}

#define NORMAL_OVER(D, S)                                                                                    \
    {                                                                                                        \
        D, S, 0, 0, &NormalOverRow<D, S>                                                                     \
    }

using namespace KernelFormats;

const CKernelEntry kNormalCompositeKernels[] = {
    NORMAL_OVER(F6, F6),
    NORMAL_OVER(F11, F11),
    {F7, F7, 0, 0, &SameFormatCopyKernel<F7>},
    NORMAL_OVER(F7, F8),
    NORMAL_OVER(F7, F13),
    NORMAL_OVER(F8, F8),
    {F12, F12, 0, 0, &SameFormatCopyKernel<F12>},
    NORMAL_OVER(F12, F13),
    NORMAL_OVER(F13, F8),
    NORMAL_OVER(F13, F13),
    {0, 0, 0, 0, nullptr},
};
#undef NORMAL_OVER

// The fast kernel of a pair, in the order indexed, RGB8, RGB16, gray8,
// gray16; null for a pair without one.
RowKernel FastKernel(PixelFormat dest, PixelFormat source, bool fullOpacity)
{
    if (dest == F3 && source == F8)
        return &NormalIndexedRow;
    if (dest == F7 && source == F8)
        return fullOpacity ? &NormalRgbRow8 : &NormalRgbOpacityRow8;
    if (dest == F12 && source == F13)
        return fullOpacity ? &NormalRgbRow16 : &NormalRgbOpacityRow16;
    if (dest == F5 && source == F6)
        return fullOpacity ? &NormalGrayRow8 : &NormalGrayOpacityRow8;
    if (dest == F10 && source == F11)
        return fullOpacity ? &NormalGrayRow16 : &NormalGrayOpacityRow16;
    return nullptr;
}
} // namespace

template <int D, int S> void NormalOverRow(const CRowOpDef* definition, CRowDesc* rows)
{
    using Over = AlphaOver<D, S>;
    const CRowOpDefBlendBase& params = Params(definition);
    const uint32_t opacity = OpacityByte(definition);
    const bool preserve = params.GetPreserveAlpha();
    if (params.HasNormalBlendIf())
    {
        const CBlendIf& record = *params.GetBlendIf();
        COMPOSE_FOR_EACH_PIXEL(D, S)
        {
            Over::Blend(d, s, PairWeight<D, S>(d, s, record, Over::ScaledAlpha(s, opacity)), !preserve);
        }
    }
    else if (preserve || params.GetOpacity() != 255)
    {
        COMPOSE_FOR_EACH_PIXEL(D, S)
        {
            Over::Blend(d, s, Over::ScaledAlpha(s, opacity), !preserve);
        }
    }
    else
    {
        COMPOSE_FOR_EACH_PIXEL(D, S)
        {
            Over::Blend(d, s, Over::SourceAlpha(s), true);
        }
    }
}

void NormalRgbRow8(const CRowOpDef* definition, CRowDesc* rows)
{
    FastOverRow<F7, F8, false>(definition, rows);
}

void NormalRgbOpacityRow8(const CRowOpDef* definition, CRowDesc* rows)
{
    FastOverRow<F7, F8, true>(definition, rows);
}

void NormalRgbRow16(const CRowOpDef* definition, CRowDesc* rows)
{
    FastOverRow<F12, F13, false>(definition, rows);
}

void NormalRgbOpacityRow16(const CRowOpDef* definition, CRowDesc* rows)
{
    FastOverRow<F12, F13, true>(definition, rows);
}

void NormalGrayRow8(const CRowOpDef* definition, CRowDesc* rows)
{
    FastOverRow<F5, F6, false>(definition, rows);
}

void NormalGrayOpacityRow8(const CRowOpDef* definition, CRowDesc* rows)
{
    FastOverRow<F5, F6, true>(definition, rows);
}

void NormalGrayRow16(const CRowOpDef* definition, CRowDesc* rows)
{
    FastOverRow<F10, F11, false>(definition, rows);
}

void NormalGrayOpacityRow16(const CRowOpDef* definition, CRowDesc* rows)
{
    FastOverRow<F10, F11, true>(definition, rows);
}

void NormalIndexedRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const uint32_t opacity = OpacityByte(definition);
    const RGBQUAD* palette = rows->dest.palette;
    const int32_t count = rows->dest.paletteCount;
    if (opacity == 0 || palette == nullptr || count <= 0)
        return;

    // The last colour looked up in this row and its index.
    bool haveLast = false;
    uint32_t lastR = 0, lastG = 0, lastB = 0;
    BYTE lastIndex = 0;

    BYTE* d = rows->dest.pixels;
    const BYTE* s = rows->source.pixels;
    for (int32_t i = 0; i < rows->dest.count; ++i, ++d, s += 4)
    {
        uint32_t a = s[3];
        if (a == 0)
            continue;
        if (opacity != 255)
            a = DivideBy255(opacity * a);
        const uint32_t f = AlphaFactor8(a);
        uint32_t b = s[0], g = s[1], r = s[2];
        if (f != 65536)
        {
            // An index beyond the palette reads as black.
            const RGBQUAD entry = *d < count ? palette[*d] : RGBQUAD{0, 0, 0, 0};
            b = RoundedLerp(entry.rgbBlue, b, f);
            g = RoundedLerp(entry.rgbGreen, g, f);
            r = RoundedLerp(entry.rgbRed, r, f);
        }
        if (!haveLast || r != lastR || g != lastG || b != lastB)
        {
            lastIndex = BYTE(LookupPaletteIndex(int(r), int(g), int(b), palette, count));
            lastR = r;
            lastG = g;
            lastB = b;
            haveLast = true;
        }
        *d = lastIndex;
    }
}

RowKernel SelectNormalKernel(const CRowOpDefBlendBase* definition, const CRowDesc& rows)
{
    if (definition == nullptr)
        return &NoOpKernel;
    if (!definition->HasNormalBlendIf())
    {
        const RowKernel fast =
            FastKernel(rows.dest.format, rows.source.format, definition->GetOpacity() == 255);
        if (fast != nullptr)
            return fast;
    }
    return FindKernel(kNormalCompositeKernels, rows.dest.format, rows.source.format, KERNEL_PREFERRED);
}

const CKernelEntry* GetNormalCompositeTable()
{
    return kNormalCompositeKernels;
}

template void NormalOverRow<PixelFormat::GrayAlpha8, PixelFormat::GrayAlpha8>(const CRowOpDef*, CRowDesc*);
template void NormalOverRow<PixelFormat::GrayAlpha16, PixelFormat::GrayAlpha16>(const CRowOpDef*, CRowDesc*);
template void NormalOverRow<PixelFormat::Rgb8, PixelFormat::Rgba8>(const CRowOpDef*, CRowDesc*);
template void NormalOverRow<PixelFormat::Rgb8, PixelFormat::Rgba16>(const CRowOpDef*, CRowDesc*);
template void NormalOverRow<PixelFormat::Rgba8, PixelFormat::Rgba8>(const CRowOpDef*, CRowDesc*);
template void NormalOverRow<PixelFormat::Rgb16, PixelFormat::Rgba16>(const CRowOpDef*, CRowDesc*);
template void NormalOverRow<PixelFormat::Rgba16, PixelFormat::Rgba8>(const CRowOpDef*, CRowDesc*);
template void NormalOverRow<PixelFormat::Rgba16, PixelFormat::Rgba16>(const CRowOpDef*, CRowDesc*);
