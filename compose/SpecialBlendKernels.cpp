#include "SpecialBlendKernels.h"

#include "CompositeMath.h"
#include "LayerBlendRow.h"

#include <algorithm>
#include <cmath>

using layerblend::CRow8;
using layerblend::D;
using layerblend::Ratio;

namespace
{
constexpr uint32_t kDodgeConstant = 51;
constexpr uint32_t kBurnConstant = 204;

const CRowOpDefLayerBlend& Def(const CRowOpDef* definition)
{
    return *static_cast<const CRowOpDefLayerBlend*>(definition);
}

bool TablesBuilt()
{
    return GetDiv255Table() != nullptr && GetRatioTable() != nullptr;
}

// Linear interpolation through knots every 16 entries (the last at 255).
void FillFromKnots(BYTE* curve, const int (&knots)[17])
{
    for (int i = 0; i < 256; ++i)
    {
        const int k = std::min(i / 16, 15);
        const int x0 = k * 16;
        const int x1 = k == 15 ? 255 : x0 + 16;
        const double t = double(i - x0) / double(x1 - x0);
        curve[i] = BYTE(std::lround(knots[k] + (knots[k + 1] - knots[k]) * t - 0.49999));
    }
}

struct CToneCurves
{
    BYTE burn[3][256];
    BYTE dodge[3][256];

    CToneCurves()
    {
        static const int dodgeShadows[17] = {50,  63,  76,  89,  102, 115, 127, 140, 153,
                                             166, 179, 192, 205, 217, 230, 243, 255};
        static const int dodgeMidtones[17] = {0,   31,  54,  73,  89,  105, 120, 134, 149,
                                              163, 176, 190, 203, 217, 230, 243, 255};
        static const int burnMidtones[17] = {0,   10,  21,  33,  45,  58,  72,  87, 103,
                                             119, 136, 154, 174, 193, 213, 235, 255};
        FillFromKnots(dodge[0], dodgeShadows);
        FillFromKnots(dodge[1], dodgeMidtones);
        FillFromKnots(burn[1], burnMidtones);
        for (int i = 0; i < 256; ++i)
        {
            burn[0][i] = BYTE(std::clamp((255 * i - 12544) / 205, 0, 255));
            dodge[2][i] = BYTE(std::clamp((255 * i - 1) / 205, 0, 255));
        }
        // The highlight curves mirror the shadow curves of the other tool.
        for (int i = 0; i < 256; ++i)
            burn[2][i] = BYTE(255 - dodge[0][255 - i]);
    }
};

const CToneCurves& ToneCurves()
{
    static const CToneCurves curves;
    return curves;
}

void BehindRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const CRow8 row(def, *rows, true);
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep)
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t da = row.DestAlpha(d);
        const uint32_t e = row.Weight(s, d, sa, da, row.opacity);
        const uint32_t g = Round255(Round255(sa * e) * (255u - da));
        const uint32_t a = std::min(255u, da + g);
        const uint32_t q = Ratio(255, a);
        const uint32_t q1 = (q + (q >> 8) + 128u) >> 8;
        for (int c = 0; c < row.colors; ++c)
            d[c] = a == 0 ? 0 : BYTE(std::min(255u, ((s[c] * g + d[c] * da) * q1 + 32767u) >> 16));
        if (!row.preserveAlpha)
            d[row.colors] = BYTE(a);
    }
}

// Linear dodge (Subtract false) and linear burn (Subtract true) in
// premultiplied space. Both cap the premultiplied value at the destination
// alpha, so un-premultiplying never leaves the byte range.
template <bool Subtract> void LinearRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const CRow8 row(def, *rows, true);
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep)
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t da = row.DestAlpha(d);
        const uint32_t e = row.Weight(s, d, sa, da, row.opacity);
        const uint32_t h = Round255(sa * e);
        const uint32_t unpremultiply = Ratio(255, da);
        for (int c = 0; c < row.colors; ++c)
        {
            int32_t sum = int32_t(s[c] * sa + d[c] * da);
            if constexpr (Subtract)
                sum -= int32_t(sa * da);
            uint32_t x;
            if (sum < 0)
                x = 0;
            else if (uint32_t(sum) > 255u * da)
                x = da;
            else
                x = Round255(uint32_t(sum));
            const uint32_t p = D(x * h + D(d[c] * da) * (255u - h));
            d[c] = da == 0 ? 0 : BYTE(std::min(255u, (p * unpremultiply) >> 16));
        }
    }
}

// The tools with a constant colour. The colour is computed as on an opaque
// pixel whatever the destination alpha, which they never write: on a
// translucent pixel the dodge still brightens and the burn still darkens.
template <bool Burn> void ToolRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const CRow8 row(def, *rows, true);
    const uint32_t k = Burn ? kBurnConstant : kDodgeConstant;
    const BYTE constant[3] = {BYTE(k), BYTE(k), BYTE(k)};
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep)
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t e = row.Weight(constant, d, sa, row.DestAlpha(d), row.opacity);
        const uint32_t h = Round255(sa * e);
        for (int c = 0; c < row.colors; ++c)
        {
            int32_t sum = int32_t(k * sa + d[c] * 255u);
            if constexpr (Burn)
                sum -= int32_t(255u * sa);
            uint32_t x;
            if (sum < 0)
                x = 0;
            else if (uint32_t(sum) > 255u * 255u)
                x = 255;
            else
                x = Round255(uint32_t(sum));
            d[c] = BYTE(D(x * h + d[c] * (255u - h)));
        }
    }
}

// The tools through a tone curve; the source is a mask (its alpha) only.
template <bool Burn> void ToolCurveRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const CRow8 row(def, *rows, true);
    const int32_t range = def.GetToneRange();
    const int index = range >= 1 && range <= 3 ? range - 1 : 0;
    const BYTE* curve = Burn ? ToneCurves().burn[index] : ToneCurves().dodge[index];
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep)
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t e = row.Weight(s, d, sa, row.DestAlpha(d), row.opacity);
        const uint32_t h = Round255(sa * e);
        for (int c = 0; c < row.colors; ++c)
        {
            const uint32_t x = D(curve[d[c]] * sa + (255u - sa) * d[c]);
            d[c] = BYTE(D(x * h + (255u - h) * d[c]));
        }
    }
}

RowKernel Select(PixelFormat dest, PixelFormat source, RowKernel gray, RowKernel rgb)
{
    if (!TablesBuilt())
        return nullptr;
    if (layerblend::IsRgb8(dest) && layerblend::IsRgb8(source))
        return rgb;
    if (layerblend::IsGray8(dest) && layerblend::IsGray8(source))
        return gray;
    return nullptr;
}
} // namespace

// The gray and RGB kernels share their bodies; the row's formats decide the
// pixel steps.
void BehindGray8(const CRowOpDef* definition, CRowDesc* rows)
{
    BehindRow(definition, rows);
}
void BehindRgb8(const CRowOpDef* definition, CRowDesc* rows)
{
    BehindRow(definition, rows);
}
void LinearDodgeGray8(const CRowOpDef* definition, CRowDesc* rows)
{
    LinearRow<false>(definition, rows);
}
void LinearDodgeRgb8(const CRowOpDef* definition, CRowDesc* rows)
{
    LinearRow<false>(definition, rows);
}
void LinearBurnGray8(const CRowOpDef* definition, CRowDesc* rows)
{
    LinearRow<true>(definition, rows);
}
void LinearBurnRgb8(const CRowOpDef* definition, CRowDesc* rows)
{
    LinearRow<true>(definition, rows);
}
void DodgeToolGray8(const CRowOpDef* definition, CRowDesc* rows)
{
    ToolRow<false>(definition, rows);
}
void DodgeToolRgb8(const CRowOpDef* definition, CRowDesc* rows)
{
    ToolRow<false>(definition, rows);
}
void BurnToolGray8(const CRowOpDef* definition, CRowDesc* rows)
{
    ToolRow<true>(definition, rows);
}
void BurnToolRgb8(const CRowOpDef* definition, CRowDesc* rows)
{
    ToolRow<true>(definition, rows);
}
void DodgeToolCurveGray8(const CRowOpDef* definition, CRowDesc* rows)
{
    ToolCurveRow<false>(definition, rows);
}
void DodgeToolCurveRgb8(const CRowOpDef* definition, CRowDesc* rows)
{
    ToolCurveRow<false>(definition, rows);
}
void BurnToolCurveGray8(const CRowOpDef* definition, CRowDesc* rows)
{
    ToolCurveRow<true>(definition, rows);
}
void BurnToolCurveRgb8(const CRowOpDef* definition, CRowDesc* rows)
{
    ToolCurveRow<true>(definition, rows);
}

RowKernel GetBehindKernel(PixelFormat dest, PixelFormat source)
{
    return Select(dest, source, &BehindGray8, &BehindRgb8);
}

RowKernel GetLinearDodgeKernel(PixelFormat dest, PixelFormat source)
{
    return Select(dest, source, &LinearDodgeGray8, &LinearDodgeRgb8);
}

RowKernel GetLinearBurnKernel(PixelFormat dest, PixelFormat source)
{
    return Select(dest, source, &LinearBurnGray8, &LinearBurnRgb8);
}

RowKernel GetDodgeToolKernel(PixelFormat dest, PixelFormat source, int32_t toneRange)
{
    if (toneRange == 0)
        return Select(dest, source, &DodgeToolGray8, &DodgeToolRgb8);
    return Select(dest, source, &DodgeToolCurveGray8, &DodgeToolCurveRgb8);
}

RowKernel GetBurnToolKernel(PixelFormat dest, PixelFormat source, int32_t toneRange)
{
    if (toneRange == 0)
        return Select(dest, source, &BurnToolGray8, &BurnToolRgb8);
    return Select(dest, source, &BurnToolCurveGray8, &BurnToolCurveRgb8);
}

const BYTE (&BurnToneCurves())[3][256]
{
    return ToneCurves().burn;
}

const BYTE (&DodgeToneCurves())[3][256]
{
    return ToneCurves().dodge;
}
