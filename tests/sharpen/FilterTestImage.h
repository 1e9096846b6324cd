// Row-pointer images for the filter library's tests, and plain reference
// versions of the filters to compare against.
#pragma once

#include "FilterEngine.h"
#include "BorderIndex.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

struct TestImage
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelBytes = 1;
    FilterFormat format = 11;
    std::vector<uint8_t> data;
    std::vector<uint8_t*> rows;

    TestImage(int32_t w, int32_t h, FilterFormat f = 11, uint8_t fill = 0)
        : width(w), height(h), pixelBytes(FilterFormatBits(f) / 8), format(f),
          data(static_cast<size_t>(w) * h * (FilterFormatBits(f) / 8), fill), rows(h)
    {
        for (int32_t y = 0; y < h; ++y)
            rows[y] = data.data() + static_cast<size_t>(y) * w * pixelBytes;
    }
    TestImage(const TestImage&) = delete;

    uint8_t& at(int32_t x, int32_t y, int32_t sample = 0) { return rows[y][x * pixelBytes + sample]; }
    uint8_t at(int32_t x, int32_t y, int32_t sample = 0) const { return rows[y][x * pixelBytes + sample]; }
    // The sample under the library's mirror rule.
    int32_t Mirrored(int32_t x, int32_t y) const { return at(MirrorIndex(x, width), MirrorIndex(y, height)); }

    FilterImage View() { return FilterImage{rows.data(), width, height, format}; }

    void Fill(const std::function<uint8_t(int32_t, int32_t, int32_t)>& f)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                for (int32_t s = 0; s < pixelBytes; ++s)
                    at(x, y, s) = f(x, y, s);
    }
    void Random(uint32_t seed)
    {
        std::mt19937 gen(seed);
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(gen());
    }
    // One sample of every pixel as a gray image.
    void Channel(int32_t sample, TestImage& gray) const
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                gray.at(x, y) = at(x, y, sample);
    }
};

// A join's test filter: the sum of all its inputs, low 8 bits.
inline void SumInputs(CFilterNode* n)
{
    const int32_t inputs = FilterNodeCount(n->producers);
    for (int32_t x = 0; x < n->width; ++x)
    {
        int32_t sum = 0;
        for (int32_t j = 0; j < inputs; ++j)
            sum += FilterInputRow(n, j, n->rowCounter)[x];
        n->outputRow[x] = static_cast<uint8_t>(sum & 0xFF);
    }
}

inline CFilterParams FilterBlock(int32_t kernel, FilterFormat format)
{
    CFilterParams p{};
    p.kernelSize = kernel;
    p.borderMode = FILTER_BORDER_MIRROR;
    p.channel = FILTER_ALL_CHANNELS;
    p.format = format;
    return p;
}

inline int32_t Filter(TestImage& dst, TestImage& src, int32_t kernel, FilterGraphBuilder builder,
                      FilterProgressCallback callback = nullptr, void* context = nullptr)
{
    FilterImage d = dst.View();
    FilterImage s = src.View();
    CFilterParams p = FilterBlock(kernel, src.format);
    return RunFilter(&d, &s, &p, builder, callback, context);
}

// The box mean as the formulas state it: the n x n window's sum over the
// mirrored image, shifted by floor(log2 n^2) and looked up in a table built
// here from its formula.
inline std::vector<int32_t> ReferenceBlur(const std::vector<int32_t>& in, int32_t w, int32_t h, int32_t n)
{
    const int64_t d = int64_t{n} * n;
    int32_t s = 0;
    while ((int64_t{1} << (s + 1)) <= d)
        ++s;
    auto table = [&](int64_t i)
    {
        double v = std::trunc(static_cast<double>(i) * std::ldexp(1.0, s) / static_cast<double>(d) + 0.9);
        return static_cast<int32_t>(std::fmin(255.0, std::fmax(0.0, v)));
    };
    const int32_t e = n >> 1;
    std::vector<int32_t> out(in.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            int64_t sum = 0;
            for (int32_t dy = -e; dy <= e; ++dy)
                for (int32_t dx = -e; dx <= e; ++dx)
                    sum += in[MirrorIndex(y + dy, h) * w + MirrorIndex(x + dx, w)];
            out[y * w + x] = table(sum >> s);
        }
    return out;
}

// The surface fit with its five moments summed directly over each window.
inline std::vector<int32_t> ReferenceInterpolar(const std::vector<int32_t>& in, int32_t w, int32_t h,
                                                int32_t g)
{
    const int32_t e = g >> 1;
    std::vector<int32_t> out(in.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            int64_t s0 = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
            for (int32_t q = 0; q < g; ++q)
                for (int32_t p = 0; p < g; ++p)
                {
                    int64_t i = in[MirrorIndex(y - e + q, h) * w + MirrorIndex(x - e + p, w)];
                    s0 += i;
                    sx += p * i;
                    sy += q * i;
                    sxx += p * p * i;
                    syy += q * q * i;
                }
            int64_t t1 = (sx + sy - sxx - syy) / (g - 2);
            int64_t t2 = 15 * (sx + sy + s0 + t1) / (g + 2);
            int64_t v = (t2 - 4 * s0) / (int64_t{g} * g);
            out[y * w + x] = static_cast<int32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    return out;
}

inline std::vector<int32_t> Samples(const TestImage& img)
{
    std::vector<int32_t> v;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            v.push_back(img.at(x, y));
    return v;
}
