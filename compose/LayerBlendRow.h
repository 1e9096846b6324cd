// The setup that the 8-bit layer-blend row kernels share: pixel steps, the
// alpha bytes (a constant 255 where a side has none) and the weight function,
// chosen once per row.
#pragma once

#include "BlendIf.h"
#include "ImagingLibrary.h"
#include "PixelFormat.h"
#include "RowOp.h"
#include "RowOpDefLayerBlend.h"

#include <cstdint>

namespace layerblend
{
inline uint32_t D(uint32_t i)
{
    return GetDiv255Table()[i];
}

inline uint32_t Ratio(uint32_t a, uint32_t b)
{
    return GetRatioTable()[a * 256u + b];
}

inline bool IsGray8(PixelFormat f)
{
    return f == PixelFormat::Gray8 || f == PixelFormat::GrayAlpha8;
}

inline bool IsRgb8(PixelFormat f)
{
    return f == PixelFormat::Rgb8 || f == PixelFormat::Rgba8;
}

// Both formats 8-bit gray, or both 8-bit RGB.
inline bool SameClass8(PixelFormat dest, PixelFormat source)
{
    return (IsGray8(dest) && IsGray8(source)) || (IsRgb8(dest) && IsRgb8(source));
}

// The opacity as the kernels use it. A value outside 0..255 would index the
// tables out of range, so it is held to that range.
inline uint32_t ClampedOpacity(int32_t opacity)
{
    return uint32_t(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity);
}

struct CRow8
{
    int colors = 0;
    int destStep = 0;
    int sourceStep = 0;
    bool destAlpha = false;
    bool sourceAlpha = false;
    BYTE* dest = nullptr;
    const BYTE* source = nullptr;
    int32_t count = 0;
    bool preserveAlpha = false;
    const CBlendIf* blendIf = nullptr; // null: the weight is the opacity itself
    uint32_t opacity = 255;

    // The blend-mode kernels take a record whose enabled count is above 0;
    // the special-mode kernels (anyEnabled) any record whose count is not 0.
    CRow8(const CRowOpDefLayerBlend& definition, const CRowDesc& rows, bool anyEnabled = false)
    {
        const PixelFormat df = rows.dest.format;
        const PixelFormat sf = rows.source.format;
        colors = IsGray8(df) ? 1 : 3;
        destAlpha = df == PixelFormat::GrayAlpha8 || df == PixelFormat::Rgba8;
        sourceAlpha = sf == PixelFormat::GrayAlpha8 || sf == PixelFormat::Rgba8;
        destStep = colors + (destAlpha ? 1 : 0);
        sourceStep = colors + (sourceAlpha ? 1 : 0);
        dest = rows.dest.pixels;
        source = rows.source.pixels;
        count = rows.dest.count;
        preserveAlpha = definition.GetPreserveAlpha() || !destAlpha;
        if (anyEnabled ? definition.HasNormalBlendIf() : definition.HasModeBlendIf())
            blendIf = definition.GetBlendIf();
        opacity = ClampedOpacity(definition.GetOpacity());
    }

    uint32_t SourceAlpha(const BYTE* s) const { return sourceAlpha ? s[colors] : 255u; }
    uint32_t DestAlpha(const BYTE* d) const { return destAlpha ? d[colors] : 255u; }

    // The weight of the pixel: the blend-if weight times o, or o itself.
    uint32_t Weight(const BYTE* s, const BYTE* d, uint32_t sa, uint32_t da, uint32_t o) const
    {
        if (blendIf == nullptr)
            return o;
        const BYTE saByte = BYTE(sa);
        const BYTE daByte = BYTE(da);
        if (colors == 1)
            return BlendIfWeightGray8(s, d, &saByte, &daByte, *blendIf, o);
        return BlendIfWeightRgb8(s, d, &saByte, &daByte, *blendIf, o);
    }
};
} // namespace layerblend
