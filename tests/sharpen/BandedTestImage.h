// Banded working images painted sample by sample, for the tests of the
// filter context and the noise measurement.
#pragma once

#include "BandedImage.h"
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using SampleFunction = std::function<uint8_t(int32_t x, int32_t y, int32_t sample)>;

inline int32_t PixelBytes(const CBandedImage& image)
{
    return PixelFormat::BitsPerPixel(image.GetFormat()) / 8;
}

// Creates the image and sets every sample of every pixel.
inline void Paint(CBandedImage& image, int32_t width, int32_t height, PixelFormat format,
                  const SampleFunction& f)
{
    ASSERT_EQ(image.Create(width, height, format).GetCode(), CORE_OK);
    const int32_t bytes = PixelBytes(image);
    for (int32_t y = 0; y < height; ++y)
    {
        BYTE* row = nullptr;
        ASSERT_EQ(image.GetStorageRow(&row, y).GetCode(), CORE_OK);
        for (int32_t x = 0; x < width; ++x)
            for (int32_t s = 0; s < bytes; ++s)
                row[x * bytes + s] = f(x, y, s);
    }
}

// A second image of the same size and format with the same pixels.
inline void PaintCopy(CBandedImage& copy, CBandedImage& image)
{
    Paint(copy, image.GetWidth(), image.GetHeight(), image.GetFormat(),
          [&](int32_t x, int32_t y, int32_t s)
          {
              BYTE* row = nullptr;
              image.GetStorageRow(&row, y).GetCode();
              return row[x * PixelBytes(image) + s];
          });
}

inline uint8_t StoredSample(const CBandedImage& image, int32_t x, int32_t y, int32_t sample = 0)
{
    BYTE* row = nullptr;
    if (image.GetStorageRow(&row, y).GetCode() != CORE_OK)
        return 0;
    return row[x * PixelBytes(image) + sample];
}

// One sample of every pixel, row by row.
inline std::vector<int32_t> Plane(const CBandedImage& image, int32_t sample)
{
    std::vector<int32_t> plane;
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            plane.push_back(StoredSample(image, x, y, sample));
    return plane;
}
