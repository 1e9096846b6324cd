#include "RowOpDefRowFillBlend.h"

#include "ImagingLibrary.h"
#include "PaletteCache.h"
#include "PixelFormat.h"
#include "RowFunctions.h"

namespace
{
// A sum of products of bytes divided by 255, rounded.
inline int Div255(int x)
{
    return (x + (x >> 8) + 128) >> 8;
}

// The gray value of the colour.
int GrayOf(uint32_t c)
{
    return GrayFromRgb8(PackedRed(c), PackedGreen(c), PackedBlue(c));
}

// A fill-blend kernel: nothing for a transparent colour, the plain fill of
// the opaque colour for alpha 255, otherwise the blend with weight a.
template <void (*Opaque)(CRowDesc* rows, uint32_t c), void (*Blend)(CRowDesc* rows, uint32_t c, int a)>
void FillBlendKernel(const CRowOpDef* def, CRowDesc* rows)
{
    const uint32_t c = static_cast<const CRowOpDefRowFillBlend*>(def)->GetColor();
    const int a = PackedAlpha(c);
    if (a == 0)
        return;
    if (a == 255)
        Opaque(rows, c);
    else
        Blend(rows, c, a);
}

void FillGray8(CRowDesc* rows, uint32_t c)
{
    FillBytes(rows->dest.pixels, BYTE(GrayOf(c)), rows->dest.count);
}

void BlendGray8(CRowDesc* rows, uint32_t c, int a)
{
    BYTE* p = rows->dest.pixels;
    const int fa = Div255(GrayOf(c) * a);
    for (int i = 0; i < rows->dest.count; ++i)
        p[i] = BYTE(fa + Div255((255 - a) * p[i]));
}

void FillGrayAlpha8(CRowDesc* rows, uint32_t c)
{
    BYTE* p = rows->dest.pixels;
    const BYTE f = BYTE(GrayOf(c));
    for (int i = 0; i < rows->dest.count; ++i, p += 2)
    {
        p[0] = f;
        p[1] = 255;
    }
}

// Straight alpha, as the RGBA8 blend: the new alpha s = alpha + a (255 -
// alpha) / 255, and the gray moves toward the colour's by a / s of its
// distance, so a transparent pixel takes the colour's gray.
void BlendGrayAlpha8(CRowDesc* rows, uint32_t c, int a)
{
    const BYTE* div255 = GetDiv255Table();
    const uint32_t* ratio = GetRatioTable();
    // The tables come with the library start-up; before it nothing is drawn.
    if (div255 == nullptr || ratio == nullptr)
        return;
    BYTE* p = rows->dest.pixels;
    const int f = GrayOf(c);
    for (int i = 0; i < rows->dest.count; ++i, p += 2)
    {
        const int alpha = p[1];
        const int s = alpha + div255[(255 - alpha) * a];
        const int64_t w = ratio[a * 256 + s];
        p[0] = BYTE(p[0] + ((int64_t(f - p[0]) * w + 32768) >> 16));
        p[1] = BYTE(s);
    }
}

// Indexed rows look colours up in the row's palette; without a palette
// there is no index to write and the row stays as it is.
void FillIndexed(CRowDesc* rows, uint32_t c)
{
    if (rows->dest.palette == nullptr)
        return;
    const int index = LookupPaletteIndex(PackedRed(c), PackedGreen(c), PackedBlue(c), rows->dest.palette,
                                         rows->dest.paletteCount);
    FillBytes(rows->dest.pixels, BYTE(index), rows->dest.count);
}

void BlendIndexed(CRowDesc* rows, uint32_t c, int a)
{
    const RGBQUAD* palette = rows->dest.palette;
    if (palette == nullptr)
        return;
    const int r = PackedRed(c), g = PackedGreen(c), b = PackedBlue(c);
    const int d = 255 - a;
    BYTE* p = rows->dest.pixels;
    int previous = -1;
    BYTE result = 0;
    for (int i = 0; i < rows->dest.count; ++i)
    {
        // A run of one index is looked up once.
        const int k = p[i];
        if (k != previous)
        {
            const RGBQUAD& e = palette[k];
            result =
                BYTE(LookupPaletteIndex(Div255(e.rgbRed * d + a * r), Div255(e.rgbGreen * d + a * g),
                                        Div255(e.rgbBlue * d + a * b), palette, rows->dest.paletteCount));
            previous = k;
        }
        p[i] = result;
    }
}

void FillRgb8(CRowDesc* rows, uint32_t c)
{
    FillBGR24(rows->dest.pixels, c, rows->dest.count);
}

void BlendRgb8(CRowDesc* rows, uint32_t c, int a)
{
    BYTE* p = rows->dest.pixels;
    const int va[3] = {Div255(a * PackedBlue(c)), Div255(a * PackedGreen(c)), Div255(a * PackedRed(c))};
    for (int i = 0; i < rows->dest.count; ++i, p += 3)
        for (int ch = 0; ch < 3; ++ch)
            p[ch] = BYTE(va[ch] + Div255((255 - a) * p[ch]));
}

void FillRgba8(CRowDesc* rows, uint32_t c)
{
    FillBGRA32(rows->dest.pixels, c, rows->dest.count);
}

void BlendRgba8(CRowDesc* rows, uint32_t c, int a)
{
    const BYTE* div255 = GetDiv255Table();
    const uint32_t* ratio = GetRatioTable();
    // The tables come with the library start-up; before it nothing is drawn.
    if (div255 == nullptr || ratio == nullptr)
        return;
    BYTE* p = rows->dest.pixels;
    const int v[3] = {PackedBlue(c), PackedGreen(c), PackedRed(c)};
    for (int i = 0; i < rows->dest.count; ++i, p += 4)
    {
        const int alpha = p[3];
        const int s = alpha + div255[(255 - alpha) * a]; // the new alpha, 1..255
        const int64_t w = ratio[a * 256 + s];            // a / s in 16.16
        for (int ch = 0; ch < 3; ++ch)
        {
            // Arithmetic shift: floor of the signed quotient.
            const int64_t t = (int64_t(v[ch] - p[ch]) * w + 32768) >> 16;
            p[ch] = BYTE(p[ch] + t);
        }
        p[3] = BYTE(s);
    }
}

void FillPremultiplied(CRowDesc* rows, uint32_t c)
{
    FillPremultipliedBGRA32(rows->dest.pixels, c, rows->dest.count);
}

void BlendPremultiplied(CRowDesc* rows, uint32_t c, int a)
{
    const uint32_t pc = PremultiplyColor(c);
    const int pv[3] = {PackedBlue(pc), PackedGreen(pc), PackedRed(pc)};
    const int d = 255 - a;
    BYTE* p = rows->dest.pixels;
    for (int i = 0; i < rows->dest.count; ++i, p += 4)
    {
        for (int ch = 0; ch < 3; ++ch)
            p[ch] = BYTE(pv[ch] + Div255(d * p[ch]));
        p[3] = BYTE(p[3] + a - Div255(a * p[3]));
    }
}

constexpr RowKernel kGray8 = FillBlendKernel<FillGray8, BlendGray8>;
constexpr RowKernel kGrayAlpha8 = FillBlendKernel<FillGrayAlpha8, BlendGrayAlpha8>;
constexpr RowKernel kIndexed = FillBlendKernel<FillIndexed, BlendIndexed>;
constexpr RowKernel kRgb8 = FillBlendKernel<FillRgb8, BlendRgb8>;
constexpr RowKernel kRgba8 = FillBlendKernel<FillRgba8, BlendRgba8>;
constexpr RowKernel kPremultiplied = FillBlendKernel<FillPremultiplied, BlendPremultiplied>;

const CKernelEntry kFillBlendKernels[] = {
    {5, 0, 0, 0, kGray8},         {6, 0, 0, 0, kGrayAlpha8}, {3, 0, 0, 0, kIndexed},
    {7, 0, 0, 0, kRgb8},          {8, 0, 0, 0, kRgba8},      {9, 0, 0, 0, kPremultiplied},
    {9, 0, 1, 0, kPremultiplied}, {7, 0, 1, 0, kRgb8},       {0, 0, 0, 0, nullptr},
};
} // namespace

CRowOpDef* CRowOpDefRowFillBlend::Clone() const
{
    return new CRowOpDefRowFillBlend(*this);
}

RowKernel CRowOpDefRowFillBlend::GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const
{
    return FindKernel(kFillBlendKernels, dest, source, request);
}

const CKernelEntry* CRowOpDefRowFillBlend::KernelTable()
{
    return kFillBlendKernels;
}
