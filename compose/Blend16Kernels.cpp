#include "Blend16Kernels.h"

#include "BlendIf.h"
#include "CompositeMath.h"
#include "CompositePixels.h"
#include "ImagingLibrary.h"
#include "LayerBlendRow.h"
#include "RowOpDefLayerBlend.h"

#include <algorithm>
#include <cstdlib>

using compose::Pixel;

namespace
{
constexpr uint32_t M = 65535;

uint32_t Separable(BlendMode mode, uint32_t d, uint32_t x, uint32_t o)
{
    switch (mode)
    {
    case BLEND_DARKEN:
        return std::min(d, x);
    case BLEND_LIGHTEN:
        return std::max(d, x);
    case BLEND_MULTIPLY:
        return DivideBy65535(d * x);
    case BLEND_SCREEN:
        return M - DivideBy65535((M - d) * (M - x));
    case BLEND_OVERLAY:
        return d < 32768 ? (d * x) >> 15 : M - (((M - d) * (M - x)) >> 15);
    case BLEND_HARD_LIGHT:
        return x < 32768 ? (d * x) >> 15 : M - (((M - d) * (M - x)) >> 15);
    case BLEND_DIFFERENCE:
        return uint32_t(std::abs(int64_t(d) - int64_t((uint64_t(x) * o) >> 16)));
    case BLEND_EXCLUSION:
        return DivideBy65535((M - x) * d + (M - d) * x);
    default:
        return d;
    }
}

uint32_t Dodge16(uint32_t d, uint32_t x, uint32_t s, uint32_t a)
{
    if (uint64_t(a) * d == 0)
        return 0;
    const uint32_t u = DivideBy65535(s * x);
    if (u == M)
        return M;
    return uint32_t(std::min<uint64_t>(M, uint64_t(a) * d * 257u / (M - u)));
}

uint32_t Burn16(uint32_t d, uint32_t x, uint32_t s, uint32_t a)
{
    const uint64_t h = uint64_t(M - d) * a * 257u;
    if (h == 0)
        return M;
    const uint32_t u = DivideBy65535((M - x) * s);
    if (u == M)
        return 0;
    const uint64_t q = h / (M - u);
    return q > M ? 0 : uint32_t(M - q);
}
} // namespace

uint32_t SoftLight16(uint32_t dest, uint32_t destAlpha, uint32_t source, uint32_t share)
{
    const int32_t d8 = int32_t(dest >> 8);
    const int32_t x8 = int32_t(source >> 8);
    const int32_t a8 = int32_t(destAlpha >> 8);
    const int32_t z = (d8 - 128) * a8 + 32768;
    const int32_t p = ((z >> 8) + z) >> 8;
    int32_t f;
    if (x8 > 128)
        f = ((255 - x8) * p + (x8 - 128) * int32_t(GetSqrtTable()[p])) * 2 + 128;
    else
        f = (255 - 2 * x8) * int32_t(DivideBy255(uint32_t(p * p))) + 2 * p * x8 + 128;
    const int32_t g = (f + (f >> 8)) >> 8;
    return RoundedLerp(uint32_t(d8), uint32_t(g), share) * 257u;
}

template <int DF, int SF, BlendMode Mode> void Blend16Row(const CRowOpDef* definition, CRowDesc* rows)
{
    using DP = Pixel<DF>;
    using SP = Pixel<SF>;
    const auto& def = *static_cast<const CRowOpDefLayerBlend*>(definition);
    const uint32_t o = AlphaFactor8(layerblend::ClampedOpacity(def.GetOpacity()));
    const CBlendIf* record = def.HasNormalBlendIf() ? def.GetBlendIf() : nullptr;
    const bool writeAlpha = DP::alpha && !def.GetPreserveAlpha();
    BYTE* d = rows->dest.pixels;
    const BYTE* x = rows->source.pixels;
    for (int32_t i = 0; i < rows->dest.count; ++i, d += DP::bytes, x += SP::bytes)
    {
        const uint32_t sa = SP::Alpha(x);
        uint32_t s = uint32_t((uint64_t(sa) * o) >> 16);
        if (record != nullptr)
        {
            if constexpr (DP::gray)
                s = BlendIfGrayPairWeight(SP::Byte(x, 0), SP::AlphaPresent(x), DP::Byte(d, 0),
                                          DP::AlphaPresent(d), *record, s);
            else
                s = BlendIfPairWeight<DF, SF>(d, x, *record, s);
        }
        if (s == 0)
            continue;
        const uint32_t da = DP::Alpha(d);
        const uint32_t ra = DP::alpha ? OverAlpha16(da, s) : M;
        const uint32_t j = SourceShare(s, ra);
        const uint32_t a = DP::alpha ? da * 255u / ra : 255u;
        for (int c = 0; c < DP::colors; ++c)
        {
            const uint32_t dc = DP::Get(d, c);
            const uint32_t xc = SP::Get(x, c);
            uint32_t out;
            if constexpr (Mode == BLEND_COLOR_DODGE)
                out = Dodge16(dc, xc, s, a);
            else if constexpr (Mode == BLEND_COLOR_BURN)
                out = Burn16(dc, xc, s, a);
            else if constexpr (Mode == BLEND_SOFT_LIGHT)
                out = SoftLight16(dc, da, xc, j);
            else
            {
                uint32_t X = xc;
                uint32_t Y = dc;
                if (da != 0)
                {
                    const uint32_t t = Separable(Mode, dc, xc, o);
                    const uint32_t u = Mode == BLEND_DIFFERENCE ? t : RoundedLerp(dc, t, o);
                    Y = RoundedLerp(dc, u, AlphaFactor16(sa));
                    X = RoundedLerp(xc, u, AlphaFactor16(da));
                }
                out = RoundedLerp(Y, X, j);
            }
            DP::Set(d, c, out);
        }
        if (writeAlpha)
            DP::Set(d, DP::alphaIndex, ra);
    }
}

namespace
{
template <BlendMode Mode> struct CBlend16Table
{
    static constexpr CKernelEntry entries[] = {
        {PixelFormat::Rgb16, PixelFormat::Rgba16, 0, 0,
         &Blend16Row<PixelFormat::Rgb16, PixelFormat::Rgba16, Mode>},
        {PixelFormat::Rgba16, PixelFormat::Rgba16, 0, 0,
         &Blend16Row<PixelFormat::Rgba16, PixelFormat::Rgba16, Mode>},
        {PixelFormat::Gray16, PixelFormat::GrayAlpha16, 0, 0,
         &Blend16Row<PixelFormat::Gray16, PixelFormat::GrayAlpha16, Mode>},
        {PixelFormat::GrayAlpha16, PixelFormat::GrayAlpha16, 0, 0,
         &Blend16Row<PixelFormat::GrayAlpha16, PixelFormat::GrayAlpha16, Mode>},
        {0, 0, 0, 0, nullptr},
    };
};
} // namespace

bool HasBlend16Kernels(BlendMode mode)
{
    return GetBlend16Table(mode) != nullptr;
}

const CKernelEntry* GetBlend16Table(BlendMode mode)
{
    switch (mode)
    {
    case BLEND_DARKEN:
        return CBlend16Table<BLEND_DARKEN>::entries;
    case BLEND_LIGHTEN:
        return CBlend16Table<BLEND_LIGHTEN>::entries;
    case BLEND_MULTIPLY:
        return CBlend16Table<BLEND_MULTIPLY>::entries;
    case BLEND_SCREEN:
        return CBlend16Table<BLEND_SCREEN>::entries;
    case BLEND_OVERLAY:
        return CBlend16Table<BLEND_OVERLAY>::entries;
    case BLEND_HARD_LIGHT:
        return CBlend16Table<BLEND_HARD_LIGHT>::entries;
    case BLEND_SOFT_LIGHT:
        return CBlend16Table<BLEND_SOFT_LIGHT>::entries;
    case BLEND_DIFFERENCE:
        return CBlend16Table<BLEND_DIFFERENCE>::entries;
    case BLEND_COLOR_DODGE:
        return CBlend16Table<BLEND_COLOR_DODGE>::entries;
    case BLEND_COLOR_BURN:
        return CBlend16Table<BLEND_COLOR_BURN>::entries;
    case BLEND_EXCLUSION:
        return CBlend16Table<BLEND_EXCLUSION>::entries;
    default:
        return nullptr;
    }
}

RowKernel FindBlend16Kernel(BlendMode mode, PixelFormat dest, PixelFormat source)
{
    const CKernelEntry* table = GetBlend16Table(mode);
    if (table == nullptr)
        return &NoOpKernel;
    const RowKernel kernel = FindKernel(table, dest, source, KERNEL_PREFERRED);
    return kernel != nullptr ? kernel : &NoOpKernel;
}
