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

uint32_t ColorOf(const CRowOpDef* def)
{
    return static_cast<const CRowOpDefRowFillBlend*>(def)->GetColor();
}

void FillBlendGray8(const CRowOpDef* def, CRowDesc* rows)
{
    const uint32_t c = ColorOf(def);
    const int a = PackedAlpha(c);
    if (a == 0)
        return;
    const int f = GrayFromRgb8(PackedRed(c), PackedGreen(c), PackedBlue(c));
    BYTE* p = rows->dest.pixels;
    const int n = rows->dest.count;
    if (a == 255)
    {
        FillBytes(p, BYTE(f), n);
        return;
    }
    const int fa = Div255(f * a);
    for (int i = 0; i < n; ++i)
        p[i] = BYTE(fa + Div255((255 - a) * p[i]));
}

void FillBlendGrayAlpha8(const CRowOpDef* def, CRowDesc* rows)
{
    const uint32_t c = ColorOf(def);
    const int a = PackedAlpha(c);
    if (a == 0)
        return;
    const int f = GrayFromRgb8(PackedRed(c), PackedGreen(c), PackedBlue(c));
    BYTE* p = rows->dest.pixels;
    const int n = rows->dest.count;
    if (a == 255)
    {
        for (int i = 0; i < n; ++i, p += 2)
        {
            p[0] = BYTE(f);
            p[1] = 255;
        }
        return;
    }
    const int fa = Div255(f * a);
    for (int i = 0; i < n; ++i, p += 2)
    {
        p[0] = BYTE(fa + Div255((255 - a) * p[0]));
        p[1] = BYTE(p[1] + a - Div255(a * p[1]));
    }
    UnpremultiplyGrayAlphaRow(rows);
}

void FillBlendIndexed(const CRowOpDef* def, CRowDesc* rows)
{
    const uint32_t c = ColorOf(def);
    const int a = PackedAlpha(c);
    const RGBQUAD* palette = rows->dest.palette;
    // Without a palette there is no index to write.
    if (a == 0 || palette == nullptr)
        return;
    const int r = PackedRed(c), g = PackedGreen(c), b = PackedBlue(c);
    const int paletteCount = rows->dest.paletteCount;
    BYTE* p = rows->dest.pixels;
    const int n = rows->dest.count;
    if (a == 255)
    {
        FillBytes(p, BYTE(LookupPaletteIndex(r, g, b, palette, paletteCount)), n);
        return;
    }
    const int d = 255 - a;
    int previous = -1;
    BYTE result = 0;
    for (int i = 0; i < n; ++i)
    {
        const int k = p[i];
        if (k != previous)
        {
            const RGBQUAD& e = palette[k];
            result = BYTE(LookupPaletteIndex(Div255(e.rgbRed * d + a * r), Div255(e.rgbGreen * d + a * g),
                                             Div255(e.rgbBlue * d + a * b), palette, paletteCount));
            previous = k;
        }
        p[i] = result;
    }
}

void FillBlendRgb8(const CRowOpDef* def, CRowDesc* rows)
{
    const uint32_t c = ColorOf(def);
    const int a = PackedAlpha(c);
    if (a == 0)
        return;
    BYTE* p = rows->dest.pixels;
    const int n = rows->dest.count;
    if (a == 255)
    {
        FillBGR24(p, c, n);
        return;
    }
    const int va[3] = {Div255(a * PackedBlue(c)), Div255(a * PackedGreen(c)), Div255(a * PackedRed(c))};
    for (int i = 0; i < n; ++i, p += 3)
        for (int ch = 0; ch < 3; ++ch)
            p[ch] = BYTE(va[ch] + Div255((255 - a) * p[ch]));
}

void FillBlendRgba8(const CRowOpDef* def, CRowDesc* rows)
{
    const uint32_t c = ColorOf(def);
    const int a = PackedAlpha(c);
    if (a == 0)
        return;
    BYTE* p = rows->dest.pixels;
    const int n = rows->dest.count;
    if (a == 255)
    {
        FillBGRA32(p, c, n);
        return;
    }
    const BYTE* div255 = GetDiv255Table();
    const uint32_t* ratio = GetRatioTable();
    // The tables come with the library start-up; before it nothing is drawn.
    if (div255 == nullptr || ratio == nullptr)
        return;
    const int v[3] = {PackedBlue(c), PackedGreen(c), PackedRed(c)};
    for (int i = 0; i < n; ++i, p += 4)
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

void FillBlendPremultiplied(const CRowOpDef* def, CRowDesc* rows)
{
    const uint32_t c = ColorOf(def);
    const int a = PackedAlpha(c);
    if (a == 0)
        return;
    BYTE* p = rows->dest.pixels;
    const int n = rows->dest.count;
    if (a == 255)
    {
        FillPremultipliedBGRA32(p, c, n);
        return;
    }
    const uint32_t pc = PremultiplyColor(c);
    const int pv[3] = {PackedBlue(pc), PackedGreen(pc), PackedRed(pc)};
    const int d = 255 - a;
    for (int i = 0; i < n; ++i, p += 4)
    {
        for (int ch = 0; ch < 3; ++ch)
            p[ch] = BYTE(pv[ch] + Div255(d * p[ch]));
        p[3] = BYTE(p[3] + a - Div255(a * p[3]));
    }
}

const CKernelEntry kFillBlendKernels[] = {
    {5, 0, 0, 0, FillBlendGray8},
    {6, 0, 0, 0, FillBlendGrayAlpha8},
    {3, 0, 0, 0, FillBlendIndexed},
    {7, 0, 0, 0, FillBlendRgb8},
    {8, 0, 0, 0, FillBlendRgba8},
    {9, 0, 0, 0, FillBlendPremultiplied},
    {9, 0, 1, 0, FillBlendPremultiplied},
    {7, 0, 1, 0, FillBlendRgb8},
    {0, 0, 0, 0, nullptr},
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
