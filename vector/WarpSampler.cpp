#include "WarpSampler.h"

#include "PaletteCache.h"
#include "PixelSource.h"
#include "WarpSampleFrame.h"
#include "WarpSamplerBicubic.h"

#include <cstring>
#include <new>

CWarpSampler* CWarpSampler::Create(int32_t interpolation, PixelFormat format, EdgeExtendMode edgeMode,
                                   uint32_t fillColor)
{
    switch (interpolation)
    {
    case 0:
        return new (std::nothrow) CWarpSamplerNearest(format, edgeMode, fillColor);
    case 1:
        return new (std::nothrow) CWarpSamplerBilinear(format, edgeMode, fillColor);
    case 2:
        return CWarpSamplerBicubic::Create(format, edgeMode, fillColor);
    default:
        return nullptr;
    }
}

void CWarpSamplerNearest::Sample(const CPixelBlock& destination, const WarpCoord* coords,
                                 VPixelSource* source)
{
    const int bytes = destination.BytesPerPixel();
    if (bytes == 0 || bytes > kWarpMaxPixelBytes ||
        PixelFormat::BitsPerPixel(source->GetPixelFormat()) != 8 * bytes)
        return;

    BYTE fill[kWarpMaxPixelBytes] = {};
    if (m_edgeMode == EDGE_FILL)
    {
        if (const RGBQUAD* palette = source->GetPalette())
        {
            // An index (gray level for gray sources), then the colour's alpha
            // for the formats that carry one.
            fill[0] =
                BYTE(FindNearestPaletteIndex(PackedRed(m_fillColor), PackedGreen(m_fillColor),
                                             PackedBlue(m_fillColor), palette, source->GetPaletteCount(), 4));
            if (bytes > 1)
                fill[1] = PackedAlpha(m_fillColor);
        }
        else
            PixelFormat::StoreColor(destination.format, fill, m_fillColor);
    }

    static constexpr WarpWindow kWindow{1, 0, -256, 0};
    RunWarpWindows(kWindow, destination, coords, source, m_edgeMode, fill, bytes,
                   [bytes](BYTE* out, const BYTE* window, int32_t, int, int)
                   { std::memcpy(out, window, size_t(bytes)); });
}
