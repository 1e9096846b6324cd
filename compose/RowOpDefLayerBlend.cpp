#include "RowOpDefLayerBlend.h"

#include "Blend16Kernels.h"
#include "ColorModels.h"
#include "CompositeMath.h"
#include "LayerBlendRow.h"
#include "NormalKernels.h"
#include "SpecialBlendKernels.h"

#include <algorithm>

using layerblend::CRow8;
using layerblend::D;
using layerblend::Ratio;

namespace
{
const CRowOpDefLayerBlend& Def(const CRowOpDef* definition)
{
    return *static_cast<const CRowOpDefLayerBlend*>(definition);
}

// Steps 1 and 2 of the separable and colour kernels: the effective alpha E,
// the result alpha and the source share J. False when E is 0.
struct CMix
{
    uint32_t w, e, ra, j, k;
    CMix(const CRow8& row, const BYTE* s, const BYTE* d, uint32_t sa, uint32_t da, uint32_t opacity)
    {
        w = row.Weight(s, d, sa, da, opacity);
        e = D(sa * w);
        ra = da + D((255u - da) * e);
        j = e == 0 ? 0 : Ratio(e, ra);
        k = 65536u - j;
    }
};

// Steps 3 and 4: the function's value f mixed with both alphas.
BYTE MixChannel(uint32_t f, uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da, const CMix& m)
{
    uint32_t x = sc;
    uint32_t y = dc;
    if (da != 0)
    {
        x = D(f * da + sc * (255u - da));
        y = D(dc * (255u - sa) + f * sa);
    }
    return BYTE((x * m.j + y * m.k + 32768u) >> 16);
}

void Triple(BlendFunctionKind kind, const BYTE* bgr, int32_t* out)
{
    if (kind == BlendFunctionKind::ColorHsl)
        RgbToHslFixed(bgr[2], bgr[1], bgr[0], &out[0], &out[1], &out[2]);
    else
        RgbToHueChromaLuma(bgr[2], bgr[1], bgr[0], &out[0], &out[1], &out[2]);
}
} // namespace

void LayerBlendSeparableRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const BlendChannelFunction function = def.GetBoundFunction().channel;
    if (function == nullptr)
        return;
    const CRow8 row(def, *rows);
    const uint32_t opacity = row.opacity;
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep)
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t da = row.DestAlpha(d);
        const CMix m(row, s, d, sa, da, opacity);
        if (m.e == 0)
            continue;
        for (int c = 0; c < row.colors; ++c)
        {
            const uint32_t f = function(d[c], s[c], m.w, 255u - m.w);
            d[c] = MixChannel(f, s[c], d[c], sa, da, m);
        }
        if (!row.preserveAlpha)
            d[row.colors] = BYTE(m.ra);
    }
}

void LayerBlendColorRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const CBlendFunction& bound = def.GetBoundFunction();
    if (bound.color == nullptr)
        return;
    const CRow8 row(def, *rows);
    const uint32_t opacity = row.opacity;
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep)
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t da = row.DestAlpha(d);
        const CMix m(row, s, d, sa, da, opacity);
        if (m.e == 0)
            continue;
        BYTE g[3] = {0, 0, 0};
        if (da != 0)
        {
            int32_t base[3];
            int32_t blend[3];
            Triple(bound.kind, d, base);
            Triple(bound.kind, s, blend);
            bound.color(base, blend, &g[0], &g[1], &g[2]);
        }
        for (int c = 0; c < 3; ++c)
        {
            const uint32_t f = D(d[c] * (255u - m.w) + m.w * g[c]);
            d[c] = MixChannel(f, s[c], d[c], sa, da, m);
        }
        if (!row.preserveAlpha)
            d[3] = BYTE(m.ra);
    }
}

void LayerBlendInPlaceRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const BlendInPlaceFunction function = def.GetBoundFunction().inPlace;
    if (function == nullptr)
        return;
    const CRow8 row(def, *rows);
    const uint32_t opacity = row.opacity;
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep)
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t da = row.DestAlpha(d);
        const uint32_t w = row.Weight(s, d, sa, da, opacity);
        const uint32_t e = D(sa * w);
        if (e == 0)
            continue;
        const uint32_t ra = da + D((255u - da) * e);
        const uint32_t a = da * 255u / ra;
        for (int c = 0; c < row.colors; ++c)
            function(&d[c], &s[c], a, e, ra, da);
        if (!row.preserveAlpha)
            d[row.colors] = BYTE(ra);
    }
}

void LayerBlendLuminosityRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const CRow8 row(def, *rows);
    const uint32_t opacity = row.opacity;
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep)
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t da = row.DestAlpha(d);
        // The weight here already holds the source alpha.
        const uint32_t w = row.Weight(s, d, sa, da, D(sa * opacity));
        if (w == 0)
            continue;
        if (da == 0)
            std::copy(s, s + 3, d);
        else
        {
            const uint32_t t = D((255u - da) * w);
            const uint32_t j = Ratio(t, da + t);
            BYTE mixed[3];
            for (int c = 0; c < 3; ++c)
                mixed[c] = BYTE((s[c] * j + d[c] * (65536u - j) + 32768u) >> 16);
            int32_t hd, cd, ld, hs, cs, ls, hm, cm, lm;
            RgbToHueChromaLuma(d[2], d[1], d[0], &hd, &cd, &ld);
            RgbToHueChromaLuma(s[2], s[1], s[0], &hs, &cs, &ls);
            RgbToHueChromaLuma(mixed[2], mixed[1], mixed[0], &hm, &cm, &lm);
            const int32_t q = int32_t(D((255u - w) * da));
            const int32_t l = (q * ld + int32_t(w) * ls) / (q + int32_t(w));
            HueChromaLumaToRgb(hm, cm, l, &d[2], &d[1], &d[0]);
        }
        if (!row.preserveAlpha)
            d[3] = BYTE(da + D((255u - da) * w));
    }
}

void LayerBlendDissolveRow(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefLayerBlend& def = Def(definition);
    const CRow8 row(def, *rows);
    const uint32_t opacity = row.opacity;
    const BYTE* noise = GetNoiseTable();
    const auto wrap = [](int64_t v)
    { return int32_t(((v % kNoiseTableSide) + kNoiseTableSide) % kNoiseTableSide); };
    int64_t x = int64_t(def.GetNoiseXOffset()) + rows->dest.x;
    const int32_t y = wrap(int64_t(def.GetNoiseYOffset()) + rows->dest.y);
    BYTE* d = row.dest;
    const BYTE* s = row.source;
    for (int32_t i = 0; i < row.count; ++i, d += row.destStep, s += row.sourceStep, x += def.GetNoiseXStep())
    {
        const uint32_t sa = row.SourceAlpha(s);
        const uint32_t da = row.DestAlpha(d);
        const uint32_t w = row.Weight(s, d, sa, da, D(sa * opacity));
        const uint32_t n = noise[y * kNoiseTableSide + wrap(x)];
        if (w == 0 || w < n)
            continue;
        std::copy(s, s + row.colors, d);
        if (!row.preserveAlpha)
            d[row.colors] = 255;
    }
}

// ---- CRowOpDefLayerBlend ---------------------------------------------------

CRowOpDefLayerBlend::CRowOpDefLayerBlend(BlendMode mode) : CRowOpDefBlendBase(OP_LAYER_BLEND), m_mode(mode) {}

CRowOpDef* CRowOpDefLayerBlend::Clone() const
{
    return new CRowOpDefLayerBlend(*this);
}

void CRowOpDefLayerBlend::Bind(CRowOp* op, const CRowDesc& rows, KernelRequest request) const
{
    op->SetBoundDefinition(this);
    m_function = CBlendFunction{};
    const PixelFormat dest = rows.dest.format;
    const PixelFormat source = rows.source.format;
    RowKernel kernel = nullptr;
    // Every mode but normal reads the arithmetic tables; until the library
    // has built them those modes bind the no-op kernel.
    const bool tables = GetDiv255Table() != nullptr && GetRatioTable() != nullptr &&
                        GetSqrtTable() != nullptr && GetNoiseTable() != nullptr;
    if (m_mode != BLEND_NORMAL && !tables)
        kernel = &NoOpKernel;
    else if (m_mode == BLEND_DODGE_TOOL)
        kernel = GetDodgeToolKernel(dest, source, m_toneRange);
    else if (m_mode == BLEND_BURN_TOOL)
        kernel = GetBurnToolKernel(dest, source, m_toneRange);
    else if (m_mode == BLEND_BEHIND)
        kernel = GetBehindKernel(dest, source);
    else if (m_mode == BLEND_LINEAR_DODGE)
        kernel = GetLinearDodgeKernel(dest, source);
    else if (m_mode == BLEND_LINEAR_BURN)
        kernel = GetLinearBurnKernel(dest, source);
    else if (PixelFormat::Is16Bit(source) && HasBlend16Kernels(m_mode))
        kernel = FindBlend16Kernel(m_mode, dest, source);
    else if (m_mode == BLEND_NORMAL)
        kernel = SelectNormalKernel(this, rows);
    else
    {
        m_function = GetBlendFunction(m_mode);
        kernel = GetKernel(dest, source, request);
    }
    op->SetKernel(kernel != nullptr ? kernel : &NoOpKernel);
}

void CRowOpDefLayerBlend::Unbind(CRowOp* op) const
{
    CRowOpDef::Unbind(op);
    m_function = CBlendFunction{};
}

RowKernel CRowOpDefLayerBlend::GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const
{
    if (request == KERNEL_ALTERNATIVE || GetDiv255Table() == nullptr)
        return &NoOpKernel;
    const bool rgb = layerblend::IsRgb8(dest) && layerblend::IsRgb8(source);
    const bool gray = layerblend::IsGray8(dest) && layerblend::IsGray8(source);
    if (!rgb && !gray)
        return &NoOpKernel;
    switch (m_mode)
    {
    case BLEND_DARKEN:
    case BLEND_LIGHTEN:
    case BLEND_MULTIPLY:
    case BLEND_SCREEN:
    case BLEND_OVERLAY:
    case BLEND_HARD_LIGHT:
    case BLEND_DIFFERENCE:
    case BLEND_EXCLUSION:
        return &LayerBlendSeparableRow;
    case BLEND_SOFT_LIGHT:
    case BLEND_COLOR_DODGE:
    case BLEND_COLOR_BURN:
        return &LayerBlendInPlaceRow;
    case BLEND_DISSOLVE:
        return &LayerBlendDissolveRow;
    case BLEND_HUE:
    case BLEND_SATURATION:
    case BLEND_COLOR:
    case BLEND_HSL_HUE:
    case BLEND_HSL_SATURATION:
    case BLEND_HSL_COLOR:
    case BLEND_HSL_LUMINOSITY:
        return rgb ? &LayerBlendColorRow : &NoOpKernel;
    case BLEND_LUMINOSITY:
        return rgb ? &LayerBlendLuminosityRow : &NoOpKernel;
    default:
        return &NoOpKernel;
    }
}
