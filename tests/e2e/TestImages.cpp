#include "TestImages.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace e2e
{
namespace
{
// A level in 0..1 for the pattern at (x, y), channel c.
double PatternLevel(const CImageSpec& spec, UINT x, UINT y, int c, std::mt19937& random)
{
    const double fx = spec.width > 1 ? double(x) / (spec.width - 1) : 0.0;
    const double fy = spec.height > 1 ? double(y) / (spec.height - 1) : 0.0;
    switch (spec.pattern)
    {
    case Pattern::Gradient:
        return c == 0 ? 0.1 + 0.8 * fx : c == 1 ? 0.1 + 0.8 * fy : 0.1 + 0.4 * (fx + fy);
    case Pattern::Edges:
    {
        // Soft steps: vertical bands 16 pixels wide, each edge a ramp of 6
        // pixels, and a horizontal step half way down; channels differ in
        // their levels.
        const double band = std::fmod(double(x), 16.0);
        double t = band < 5 ? 0.0 : band < 11 ? (band - 5) / 6.0 : 1.0;
        if (int(x / 16) % 2 == 1)
            t = 1.0 - t;
        const double low = 0.25 + 0.05 * c, high = 0.7 + 0.05 * c;
        double level = low + (high - low) * t;
        if (y >= spec.height / 2)
            level = 1.0 - level * 0.8;
        return level;
    }
    case Pattern::Noise:
    {
        // Box-Muller on the seeded generator (its sequence is fixed).
        const double u1 = (double(random()) + 1.0) / 4294967296.0;
        const double u2 = double(random()) / 4294967296.0;
        const double n = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
        return (128.0 + spec.noiseSigma * n) / 255.0;
    }
    }
    return 0.0;
}

uint32_t ToSample(double level, int bitDepth)
{
    const double max = bitDepth == 16 ? 65535.0 : 255.0;
    return uint32_t(std::lround(std::clamp(level, 0.0, 1.0) * max));
}

void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

struct CRawLayout
{
    UINT width;
    UINT height;
    int colorType;
    int bitDepth;
};

bool WriteRows(png_structp png, png_infop info, FILE* file, const CRawLayout& layout, png_bytep* rows,
               std::vector<png_color>& entries, const png_color_16* key)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!entries.empty())
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
    if (key)
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16p>(key));
    png_write_info(png, info);
    if (layout.bitDepth < 8)
        png_set_packing(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Writes rows of one byte per sample in a layout the host's writer does not
// offer (palette, low-depth gray, colour key), packing low depths.
bool WriteRaw(const std::string& path, const CRawLayout& layout, const std::vector<BYTE>& samples,
              const std::vector<BYTE>* palette, const png_color_16* key)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_color> entries;
    if (palette)
        for (size_t i = 0; i + 2 < palette->size(); i += 3)
            entries.push_back(png_color{(*palette)[i], (*palette)[i + 1], (*palette)[i + 2]});
    std::vector<png_bytep> rows(layout.height);
    for (UINT y = 0; y < layout.height; ++y)
        rows[y] = const_cast<png_bytep>(samples.data() + size_t(y) * layout.width);
    const bool ok = info && WriteRows(png, info, file, layout, rows.data(), entries, key);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    std::fclose(file);
    return ok;
}
} // namespace

CPngImage MakeImage(const CImageSpec& spec)
{
    CPngImage image;
    image.width = spec.width;
    image.height = spec.height;
    image.color = spec.rgb ? PngColor::Rgb : PngColor::Gray;
    image.bitDepth = spec.bitDepth;
    image.alpha = spec.alpha;
    image.Allocate();
    std::mt19937 random(spec.seed);
    const int colours = spec.rgb ? 3 : 1;
    for (UINT y = 0; y < spec.height; ++y)
        for (UINT x = 0; x < spec.width; ++x)
        {
            for (int c = 0; c < colours; ++c)
                SetSample(image, x, y, c, ToSample(PatternLevel(spec, x, y, c, random), spec.bitDepth));
            if (spec.alpha)
            {
                // Opaque on the left, fading to a quarter towards the right,
                // with a few fully transparent pixels.
                double a = 1.0 - 0.75 * double(x) / std::max(1u, spec.width - 1);
                if ((x + y) % 23 == 0)
                    a = 0.0;
                SetSample(image, x, y, colours, ToSample(a, spec.bitDepth));
            }
        }
    return image;
}

CPngImage MakeImage(const CLayout& layout, Pattern pattern, UINT width, UINT height)
{
    CImageSpec spec;
    spec.width = width;
    spec.height = height;
    spec.rgb = layout.rgb;
    spec.bitDepth = layout.depth;
    spec.alpha = layout.alpha;
    spec.pattern = pattern;
    return MakeImage(spec);
}

uint32_t Sample(const CPngImage& image, UINT x, UINT y, int channel)
{
    const size_t index = (size_t(y) * image.width + x) * image.Channels() + channel;
    if (image.bitDepth == 16)
    {
        uint16_t v;
        std::memcpy(&v, image.pixels.data() + 2 * index, 2);
        return v;
    }
    return image.pixels[index];
}

void SetSample(CPngImage& image, UINT x, UINT y, int channel, uint32_t value)
{
    const size_t index = (size_t(y) * image.width + x) * image.Channels() + channel;
    if (image.bitDepth == 16)
    {
        const uint16_t v = uint16_t(value);
        std::memcpy(image.pixels.data() + 2 * index, &v, 2);
    }
    else
        image.pixels[index] = BYTE(value);
}

CPngImage MakeRectMask(UINT width, UINT height, UINT x0, UINT y0, UINT x1, UINT y1)
{
    CPngImage mask;
    mask.width = width;
    mask.height = height;
    mask.Allocate();
    for (UINT y = y0; y < y1; ++y)
        for (UINT x = x0; x < x1; ++x)
            mask.pixels[size_t(y) * width + x] = 255;
    return mask;
}

CPngImage MakeDiscMask(UINT width, UINT height, double radius)
{
    CPngImage mask;
    mask.width = width;
    mask.height = height;
    mask.Allocate();
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
        {
            const double d = std::hypot(x - cx, y - cy);
            // A soft rim of two pixels: partly selected pixels too.
            const double level = std::clamp((radius - d) / 2.0, 0.0, 1.0);
            mask.pixels[size_t(y) * width + x] = BYTE(std::lround(level * 255.0));
        }
    return mask;
}

bool WritePalettePng(const std::string& path, UINT width, UINT height, const std::vector<BYTE>& rgbPalette,
                     const std::vector<BYTE>& indices)
{
    return WriteRaw(path, {width, height, PNG_COLOR_TYPE_PALETTE, 8}, indices, &rgbPalette, nullptr);
}

bool WriteLowDepthGrayPng(const std::string& path, UINT width, UINT height, int bitDepth,
                          const std::vector<BYTE>& levels)
{
    return WriteRaw(path, {width, height, PNG_COLOR_TYPE_GRAY, bitDepth}, levels, nullptr, nullptr);
}

bool WriteColorKeyGrayPng(const std::string& path, UINT width, UINT height, const std::vector<BYTE>& levels,
                          BYTE transparentLevel)
{
    png_color_16 key{};
    key.gray = transparentLevel;
    return WriteRaw(path, {width, height, PNG_COLOR_TYPE_GRAY, 8}, levels, nullptr, &key);
}

double MeanAbsLaplacian(const CPngImage& image, int channel)
{
    double sum = 0.0;
    size_t count = 0;
    for (UINT y = 1; y + 1 < image.height; ++y)
        for (UINT x = 1; x + 1 < image.width; ++x)
        {
            const double centre = Sample(image, x, y, channel);
            const double around = double(Sample(image, x - 1, y, channel)) +
                                  Sample(image, x + 1, y, channel) + Sample(image, x, y - 1, channel) +
                                  Sample(image, x, y + 1, channel);
            sum += std::fabs(around - 4.0 * centre);
            ++count;
        }
    return count ? sum / double(count) : 0.0;
}

double StandardDeviation(const CPngImage& image, int channel)
{
    double sum = 0.0, squares = 0.0;
    const double n = double(image.width) * image.height;
    for (UINT y = 0; y < image.height; ++y)
        for (UINT x = 0; x < image.width; ++x)
        {
            const double v = Sample(image, x, y, channel);
            sum += v;
            squares += v * v;
        }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

std::vector<BYTE> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
} // namespace e2e
