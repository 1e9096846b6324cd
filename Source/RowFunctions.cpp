#include "RowFunctions.h"

#include "PixelFormat.h"
#include "VectorOps16.h"

#include <atomic>
#include <cstring>

void FillBytes(BYTE* pixels, BYTE value, int32_t count)
{
    if (count > 0)
        std::memset(pixels, value, size_t(count));
}

void FillUInt16(WORD* pixels, WORD value, int32_t count)
{
    // Every thread finds the same routine, so a race only stores it twice.
    static std::atomic<void (*)(WORD*, int32_t, int32_t)> fillInt{nullptr};
    auto fill = fillInt.load(std::memory_order_relaxed);
    if (fill == nullptr)
    {
        fill = GetUnsignedVectorOps16()->FillInt;
        fillInt.store(fill, std::memory_order_relaxed);
    }
    fill(pixels, value, count);
}

void FillBGR24(BYTE* pixels, uint32_t color, int32_t count)
{
    const BYTE b = PackedBlue(color), g = PackedGreen(color), r = PackedRed(color);
    for (int32_t i = 0; i < count; ++i, pixels += 3)
    {
        pixels[0] = b;
        pixels[1] = g;
        pixels[2] = r;
    }
}

void FillBGRA32(BYTE* pixels, uint32_t color, int32_t count)
{
    // The colour with red and blue exchanged, stored little-endian, is the
    // pixel's blue, green, red, alpha.
    const uint32_t pixel = SwapRedBlue(color);
    const BYTE bytes[4] = {BYTE(pixel), BYTE(pixel >> 8), BYTE(pixel >> 16), BYTE(pixel >> 24)};
    for (int32_t i = 0; i < count; ++i, pixels += 4)
        std::memcpy(pixels, bytes, 4);
}

void FillPremultipliedBGRA32(BYTE* pixels, uint32_t color, int32_t count)
{
    FillBGRA32(pixels, PremultiplyColor(color), count);
}

void UnpremultiplyGrayAlphaRow(CRowDesc* rows)
{
    BYTE* p = rows->dest.pixels;
    for (int32_t i = 0; i < rows->dest.count; ++i, p += 2)
    {
        const int g = p[0], a = p[1];
        if (a == 255)
            continue;
        if (a == 0)
            p[0] = 0;
        else
            p[0] = BYTE(g >= a ? 255 : g * 255 / a);
    }
}
