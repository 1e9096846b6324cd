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
        const int a = p[1];
        if (a != 255)
            p[0] = a == 0 ? BYTE(0) : UnpremultiplySample8(p[0], a);
    }
}

namespace
{
// Applies a colour rule to the three colours of each B, G, R, A pixel whose
// alpha is neither full nor 0; alpha 0 clears them.
template <BYTE (*Rule)(int c, int a)> void ApplyToColours(BYTE* pixels, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, pixels += 4)
    {
        const int a = pixels[3];
        if (a != 255)
            for (int c = 0; c < 3; ++c)
                pixels[c] = a == 0 ? BYTE(0) : Rule(pixels[c], a);
    }
}
} // namespace

void PremultiplyBGRA(BYTE* pixels, int32_t count)
{
    ApplyToColours<&PremultiplySample8>(pixels, count);
}

void UnpremultiplyBGRA(BYTE* pixels, int32_t count)
{
    ApplyToColours<&UnpremultiplySample8>(pixels, count);
}

void PremultiplyBGRARow(CRowDesc* rows)
{
    PremultiplyBGRA(rows->dest.pixels, rows->dest.count);
}

void UnpremultiplyBGRARow(CRowDesc* rows)
{
    UnpremultiplyBGRA(rows->dest.pixels, rows->dest.count);
}

namespace
{
void ScaleAlphaBytes(BYTE* pixels, int32_t count, int opacity)
{
    for (int32_t i = 0; i < count; ++i, pixels += 4)
        pixels[3] = RoundedProduct8(pixels[3], opacity);
}

void ScaleAllBytes(BYTE* pixels, int32_t count, int opacity)
{
    for (int32_t i = 0; i < count * 4; ++i)
        pixels[i] = RoundedProduct8(pixels[i], opacity);
}

template <int DestStep, int SourceStep, typename T> void StridedLoop(T* dest, const T* source, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, dest += DestStep, source += SourceStep)
        *dest = *source;
}

template <typename T>
void GeneralStridedLoop(T* dest, int32_t destStep, const T* source, int32_t sourceStep, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, dest += destStep, source += sourceStep)
        *dest = *source;
}

// Straight loops for source steps of 1 to 4 under a fixed destination step.
template <int DestStep, typename T>
void StridedFromSource(T* dest, const T* source, int32_t sourceStep, int32_t count)
{
    switch (sourceStep)
    {
    case 1:
        if constexpr (DestStep == 1)
            std::memmove(dest, source, size_t(count) * sizeof(T));
        else
            StridedLoop<DestStep, 1>(dest, source, count);
        return;
    case 2:
        return StridedLoop<DestStep, 2>(dest, source, count);
    case 3:
        return StridedLoop<DestStep, 3>(dest, source, count);
    case 4:
        return StridedLoop<DestStep, 4>(dest, source, count);
    default:
        return GeneralStridedLoop(dest, DestStep, source, sourceStep, count);
    }
}

// Straight loops for steps of 1 to 4 on both sides; any other step takes the
// general loop.
template <typename T>
void StridedCopy(T* dest, int32_t destStep, const T* source, int32_t sourceStep, int32_t count)
{
    if (count <= 0)
        return;
    switch (destStep)
    {
    case 1:
        return StridedFromSource<1>(dest, source, sourceStep, count);
    case 2:
        return StridedFromSource<2>(dest, source, sourceStep, count);
    case 3:
        return StridedFromSource<3>(dest, source, sourceStep, count);
    case 4:
        return StridedFromSource<4>(dest, source, sourceStep, count);
    default:
        return GeneralStridedLoop(dest, destStep, source, sourceStep, count);
    }
}
} // namespace

OpacityKernel GetOpacityKernel(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::Rgba8:
        return &ScaleAlphaBytes;
    case PixelFormat::PRgba8:
        return &ScaleAllBytes;
    default:
        return nullptr;
    }
}

void InvertBytes(void* bytes, int32_t count)
{
    BYTE* p = static_cast<BYTE*>(bytes);
    for (; count >= 4; count -= 4, p += 4)
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = ~v;
        std::memcpy(p, &v, 4);
    }
    for (; count > 0; --count, ++p)
        *p = BYTE(~*p);
}

void StridedCopy8(BYTE* dest, int32_t destStep, const BYTE* source, int32_t sourceStep, int32_t count)
{
    StridedCopy(dest, destStep, source, sourceStep, count);
}

void StridedCopy16(WORD* dest, int32_t destStep, const WORD* source, int32_t sourceStep, int32_t count)
{
    StridedCopy(dest, destStep, source, sourceStep, count);
}
