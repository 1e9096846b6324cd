// Images of samples for the resampling tests: made from a function of
// (x, y, channel) and read back sample by sample.
#pragma once

#include "BandedImage.h"
#include "Geometry.h"
#include "PixelFormat.h"
#include "RowFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace resampletest
{
using SampleFn = std::function<int(int x, int y, int channel)>;

inline int SamplesPerPixel(PixelFormat format)
{
    return PixelFormat::BitsPerPixel(format) / (PixelFormat::Is16Bit(format) ? 16 : 8);
}

inline void SetSample(CBandedImage& image, int x, int y, int channel, int value)
{
    BYTE* row = image.GetRowPointer(y, 0, -1);
    const int index = x * SamplesPerPixel(image.GetFormat()) + channel;
    if (PixelFormat::Is16Bit(image.GetFormat()))
        StoreSample16(row + 2 * index, WORD(value));
    else
        row[index] = BYTE(value);
}

inline int GetSample(CBandedImage& image, int x, int y, int channel = 0)
{
    const BYTE* row = image.GetRowPointer(y, 0, -1);
    const int index = x * SamplesPerPixel(image.GetFormat()) + channel;
    return PixelFormat::Is16Bit(image.GetFormat()) ? LoadSample16(row + 2 * index) : row[index];
}

inline void Fill(CBandedImage& image, const SampleFn& value)
{
    const int samples = SamplesPerPixel(image.GetFormat());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int c = 0; c < samples; ++c)
                SetSample(image, x, y, c, value(x, y, c));
}

inline CBandedImage MakeImage(int width, int height, PixelFormat format, const SampleFn& value)
{
    CBandedImage image;
    EXPECT_TRUE(image.Create(width, height, format).Succeeded());
    Fill(image, value);
    return image;
}

// A gray8 image of one row of the given values.
inline CBandedImage GrayRow(const std::vector<int>& values, int height = 1)
{
    return MakeImage(int(values.size()), height, PixelFormat::Gray8,
                     [&](int x, int, int) { return values[size_t(x)]; });
}

// The first channel of row y.
inline std::vector<int> RowOf(CBandedImage& image, int y, int channel = 0)
{
    std::vector<int> row;
    for (int x = 0; x < image.GetWidth(); ++x)
        row.push_back(GetSample(image, x, y, channel));
    return row;
}

// The samples of pixel (x, y).
inline std::vector<int> PixelOf(CBandedImage& image, int x, int y)
{
    std::vector<int> pixel;
    for (int c = 0; c < SamplesPerPixel(image.GetFormat()); ++c)
        pixel.push_back(GetSample(image, x, y, c));
    return pixel;
}

// Every sample of the image, row by row.
inline std::vector<int> AllSamples(CBandedImage& image)
{
    std::vector<int> all;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int value : PixelOf(image, x, y))
                all.push_back(value);
    return all;
}

inline CRectD RectD(double x0, double y0, double x1, double y1)
{
    CRectD r;
    r.Set(x0, y0, x1, y1);
    return r;
}

// A destination image of every sample `value`.
inline CBandedImage Blank(int width, int height, PixelFormat format, int value = 0xAB)
{
    return MakeImage(width, height, format, [value](int, int, int) { return value; });
}
} // namespace resampletest
