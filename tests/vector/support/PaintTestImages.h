// Images for the sampler, paint and renderer tests: made, filled and read
// pixel by pixel through row locks.
#pragma once

#include "BandedImage.h"
#include "PixelFormat.h"
#include "RenderContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace painttest
{
// A new image of the format; fails the test when it cannot be made.
inline void MakeImage(CBandedImage* image, int width, int height, PixelFormat format,
                      const RGBQUAD* palette = nullptr, int paletteCount = -1)
{
    ASSERT_EQ(image->Create(width, height, format, nullptr, palette, paletteCount).GetCode(), 0);
}

// Every pixel's bytes from fn (x, y, sample index) for formats of whole
// bytes per pixel.
inline void FillBytes(CBandedImage* image, const std::function<BYTE(int x, int y, int k)>& fn)
{
    const int bpp = PixelFormat::BitsPerPixel(image->GetViewFormat()) / 8;
    for (int y = 0; y < image->GetHeight(); ++y)
    {
        CRowLock lock;
        ASSERT_EQ(image->LockRow(&lock, y).GetCode(), 0);
        for (int x = 0; x < image->GetWidth(); ++x)
            for (int k = 0; k < bpp; ++k)
                lock.Row()[x * bpp + k] = fn(x, y, k);
    }
}

// The bytes of one pixel.
inline std::vector<BYTE> PixelAt(CBandedImage* image, int x, int y)
{
    const int bpp = PixelFormat::BitsPerPixel(image->GetViewFormat()) / 8;
    CRowLock lock;
    EXPECT_EQ(image->LockRow(&lock, y).GetCode(), 0);
    if (lock.Row() == nullptr)
        return {};
    return std::vector<BYTE>(lock.Row() + x * bpp, lock.Row() + (x + 1) * bpp);
}

// All bytes of one row (whole bytes of the row's pixels).
inline std::vector<BYTE> RowBytes(CBandedImage* image, int y)
{
    const int bits = PixelFormat::BitsPerPixel(image->GetViewFormat());
    CRowLock lock;
    EXPECT_EQ(image->LockRow(&lock, y).GetCode(), 0);
    if (lock.Row() == nullptr)
        return {};
    const int bytes = (image->GetWidth() * bits + 7) / 8;
    return std::vector<BYTE>(lock.Row(), lock.Row() + bytes);
}

// A render context over the whole target.
inline CRenderContext ContextFor(CBandedImage* target)
{
    CRenderContext c;
    c.target = target;
    c.pixelRect = RECT{0, 0, target->GetWidth(), target->GetHeight()};
    c.pixelClip = c.pixelRect;
    c.deviceRect = c.pixelRect;
    return c;
}

// A small colour palette of distinct entries.
inline std::vector<RGBQUAD> ColorPalette(int count)
{
    std::vector<RGBQUAD> p(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        p[size_t(i)] = RGBQUAD{BYTE(i * 37), BYTE(255 - i * 23), BYTE(i * 61), 0};
    return p;
}
} // namespace painttest
