// Small images for the image-operation tests: creation, pixel access by
// samples and filling from a function of the position.
#pragma once

#include "BandedImage.h"
#include "RowFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace imagetest
{
using Samples = std::vector<int>;

inline int SampleCount(PixelFormat format)
{
    return PixelFormat::BitsPerPixel(format) / (PixelFormat::Is16Bit(format) ? 16 : 8);
}

// Creates the image; fails the test when that is refused.
inline void Make(CBandedImage& image, int width, int height, PixelFormat format,
                 const RGBQUAD* palette = nullptr, int paletteCount = -1)
{
    ASSERT_EQ(image.Create(width, height, format, nullptr, palette, paletteCount).GetCode(), CORE_OK);
}

// The samples of pixel (x, y) of a whole-byte format.
inline Samples Get(CBandedImage& image, int x, int y)
{
    const PixelFormat format = image.GetViewFormat();
    const int n = SampleCount(format);
    const BYTE* p = image.GetRowPointer(y, x, 1);
    Samples out;
    for (int k = 0; k < n; ++k)
        out.push_back(PixelFormat::Is16Bit(format) ? LoadSample16(p + 2 * k) : p[k]);
    image.ReleaseRow(y);
    return out;
}

inline void Set(CBandedImage& image, int x, int y, const Samples& samples)
{
    const PixelFormat format = image.GetViewFormat();
    BYTE* p = image.GetRowPointer(y, x, 1);
    for (size_t k = 0; k < samples.size(); ++k)
    {
        if (PixelFormat::Is16Bit(format))
            StoreSample16(p + 2 * k, WORD(samples[k]));
        else
            p[k] = BYTE(samples[k]);
    }
    image.ReleaseRow(y);
}

// Sets every pixel to the samples the function gives for its position.
inline void FillWith(CBandedImage& image, const std::function<Samples(int, int)>& pixel)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            Set(image, x, y, pixel(x, y));
}

inline bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
} // namespace imagetest
