// Plain row functions that kernels call: typed fills, opacity scaling,
// premultiplying and un-premultiplying in place, byte inversion and strided
// copies. Colours are packed 0xAABBGGRR; pixels in memory hold blue, green,
// red, alpha.
//
// None of them allocates; FillUInt16 alone keeps state (the fill routine of
// the unsigned 16-bit vector table, remembered after its first call). Counts
// of 0 or less do nothing.
#pragma once

#include "PixelFormat.h"
#include "RowOp.h"
#include "WinTypes.h"

#include <cstdint>
#include <cstring>

// count bytes of one value.
void FillBytes(BYTE* pixels, BYTE value, int32_t count);
// count 16-bit values, through the FillInt routine of the unsigned 16-bit
// vector table (looked up once and remembered).
void FillUInt16(WORD* pixels, WORD value, int32_t count);
// count pixels of three bytes: blue, green, red of the colour.
void FillBGR24(BYTE* pixels, uint32_t color, int32_t count);
// count 32-bit pixels: blue, green, red, alpha of the colour.
void FillBGRA32(BYTE* pixels, uint32_t color, int32_t count);
// FillBGRA32 of the premultiplied colour.
void FillPremultipliedBGRA32(BYTE* pixels, uint32_t color, int32_t count);

// Un-premultiplies the gray byte of the destination span's gray8 + alpha
// pixels in place: alpha 255 leaves a pixel, alpha 0 sets its gray to 0,
// otherwise the gray g becomes 255 when g >= alpha, else g x 255 / alpha
// truncated. Alpha never changes.
void UnpremultiplyGrayAlphaRow(CRowDesc* rows);
// The rules of PremultiplyBGRA and UnpremultiplyBGRA on the destination
// span's RGBA8 pixels (its pixels and count).
void UnpremultiplyBGRARow(CRowDesc* rows);
void PremultiplyBGRARow(CRowDesc* rows);

// Premultiplies count B, G, R, A pixels in place: alpha 255 leaves a pixel,
// alpha 0 sets its colours to 0, otherwise each colour c becomes c x a / 255
// rounded ((t + (t >> 8)) >> 8 with t = c x a + 128). Alpha never changes.
void PremultiplyBGRA(BYTE* pixels, int32_t count);
// Un-premultiplies count B, G, R, A pixels in place: alpha 255 leaves a
// pixel, alpha 0 sets its colours to 0, otherwise each colour c becomes 255
// when c >= a, else c x 255 / a truncated. Alpha never changes.
void UnpremultiplyBGRA(BYTE* pixels, int32_t count);

// Scales samples of count pixels in place by an opacity 0..255.
typedef void (*OpacityKernel)(BYTE* pixels, int32_t count, int opacity);
// For RGBA8 (8) a function that scales the alpha byte of each 4-byte pixel,
// for premultiplied RGBA8 (9) one that scales all four bytes; null for every
// other format. Scaling is the rounded product of RoundedProduct8.
OpacityKernel GetOpacityKernel(PixelFormat format);

// Replaces each of count bytes by its bitwise complement.
void InvertBytes(void* bytes, int32_t count);

// Copy count samples, advancing each pointer by its step (in samples).
void StridedCopy8(BYTE* dest, int32_t destStep, const BYTE* source, int32_t sourceStep, int32_t count);
void StridedCopy16(WORD* dest, int32_t destStep, const WORD* source, int32_t sourceStep, int32_t count);

// The premultiply and un-premultiply rules of one colour sample at an alpha
// that is neither 0 nor full: c x a / 255 rounded and c x 255 / a truncated
// (255 when c >= a); the 16-bit forms c x A / 65535 rounded and c x 65535 / A
// truncated, in unsigned 32-bit arithmetic.
constexpr BYTE PremultiplySample8(int c, int a)
{
    const int t = c * a + 128;
    return BYTE((t + (t >> 8)) >> 8);
}
constexpr BYTE UnpremultiplySample8(int c, int a)
{
    return c >= a ? BYTE(255) : BYTE(c * 255 / a);
}
constexpr WORD PremultiplySample16(uint32_t c, uint32_t a)
{
    const uint32_t t = c * a + 32768u;
    return WORD(((t >> 16) + t) >> 16);
}
constexpr WORD UnpremultiplySample16(uint32_t c, uint32_t a)
{
    return c >= a ? WORD(65535) : WORD(c * 65535u / a);
}

// Unaligned access to the 16-bit samples of a row.
inline WORD LoadSample16(const BYTE* p)
{
    WORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StoreSample16(BYTE* p, WORD v)
{
    std::memcpy(p, &v, sizeof v);
}
