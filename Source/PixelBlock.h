// A locked rectangle of pixels: the description that band locks and tiled
// pixel sources hand out. The block does not own its pixels.
#pragma once

#include "PixelFormat.h"
#include "WinTypes.h"

#include <cstdint>

struct CPixelBlock
{
    PixelFormat format;
    int32_t width = 0;
    int32_t height = 0;
    // The first (top) row of the rectangle; null when there are no pixels.
    BYTE* data = nullptr;
    // Bytes from one row to the next (negative for bottom-up storage).
    int32_t stride = 0;
    // The palette of indexed formats (count 0 and null otherwise).
    int32_t paletteCount = 0;
    const RGBQUAD* palette = nullptr;
};
