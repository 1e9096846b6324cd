#include "WarpSamplerBicubic.h"

#include "TiledTestSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
struct DestRow
{
    DestRow(int count, PixelFormat format)
        : bytes(size_t(count) * (PixelFormat::BitsPerPixel(format) / 8), 0xEE)
    {
        block.format = format;
        block.width = count;
        block.height = 1;
        block.stride = int32_t(bytes.size());
        block.data = bytes.data();
    }
    std::vector<BYTE> Pixel(int i) const
    {
        const int bpp = block.BytesPerPixel();
        return std::vector<BYTE>(bytes.begin() + i * bpp, bytes.begin() + (i + 1) * bpp);
    }
    std::vector<BYTE> bytes;
    CPixelBlock block;
};

DestRow Sample(PixelFormat format, EdgeExtendMode mode, uint32_t fill, VPixelSource& source,
               const std::vector<WarpCoord>& coords)
{
    std::unique_ptr<CWarpSamplerBicubic> sampler(CWarpSamplerBicubic::Create(format, mode, fill));
    DestRow row(int(coords.size()), format);
    sampler->Sample(row.block, coords.data(), &source);
    return row;
}

// A source whose rows are all equal: column x holds the pixel bytes of
// columns[x].
CTiledTestSource RowSource(PixelFormat format, const std::vector<std::vector<BYTE>>& columns, int height = 4)
{
    CTiledTestSource source(int(columns.size()), height, format, 64, 64);
    for (int y = 0; y < height; ++y)
        for (size_t x = 0; x < columns.size(); ++x)
            source.SetPixel(int(x), y, columns[x].data());
    return source;
}

TEST(WarpCubicWeightsTest, TellingEntriesAndUnitSums)
{
    const WarpCubicEntry* table = GetWarpCubicWeights();
    struct Case
    {
        int fraction;
        int32_t w[4];
    };
    const Case cases[] = {
        {0, {0, 256, 0, 0}},         {1, {0, 255, 1, 0}},        {64, {-36, 228, 76, -12}},
        {128, {-32, 160, 160, -32}}, {192, {-12, 76, 228, -36}}, {255, {0, 1, 255, 0}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(table[c.fraction].w[k], c.w[k]) << "fraction " << c.fraction << " tap " << k;
    for (int f = 0; f < 256; ++f)
        EXPECT_EQ(table[f].w[0] + table[f].w[1] + table[f].w[2] + table[f].w[3], 256) << f;
    EXPECT_EQ(GetWarpCubicWeights(), table);
}

TEST(WarpSamplerBicubicTest, FactoryMakesItForKindTwo)
{
    std::unique_ptr<CWarpSampler> sampler(CWarpSampler::Create(2, PixelFormat::Rgba16, EDGE_MIRROR, 7));
    auto* bicubic = dynamic_cast<CWarpSamplerBicubic*>(sampler.get());
    ASSERT_NE(bicubic, nullptr);
    EXPECT_EQ(bicubic->GetPixelFormat(), PixelFormat::Rgba16);
    EXPECT_EQ(bicubic->GetEdgeMode(), EDGE_MIRROR);
    EXPECT_EQ(bicubic->GetFillColor(), 7u);
    for (int format = -1; format <= 19; ++format)
        EXPECT_EQ(GetWarpCubicRoutine(format) != nullptr, format >= 5 && format <= 14) << format;
}

TEST(WarpSamplerBicubicTest, FormatWithoutRoutineWritesNothing)
{
    CTiledTestSource source(4, 4, PixelFormat::Index8, 4, 4);
    DestRow row = Sample(PixelFormat::Index8, EDGE_WRAP, 0, source, {{256, 256}});
    EXPECT_EQ(row.Pixel(0), std::vector<BYTE>{0xEE});
}

TEST(WarpSamplerBicubicTest, WholePixelsComeBackExactlyInEveryFormat)
{
    // Straight-alpha formats divide premultiplied colours by alpha again,
    // which is exact only for opaque and transparent pixels (a transparent
    // pixel comes back as all zero); their alphas are kept to those two.
    for (int format = PixelFormat::Gray8; format <= PixelFormat::PRgba16; ++format)
    {
        const bool straightAlpha = PixelFormat::HasAlpha(format) && !PixelFormat::IsPremultiplied(format);
        const int alphaBytes = PixelFormat::Is16Bit(format) ? 2 : 1;
        CTiledTestSource source(6, 5, format, 4, 3);
        const int bpp = source.BytesPerPixel();
        std::mt19937 random(format);
        source.FillWith(
            [&](int x, int y, int k)
            {
                if (straightAlpha && k >= bpp - alphaBytes)
                    return (x + y) % 3 == 0 ? 0 : 255;
                return int(random() & 255);
            });
        std::vector<WarpCoord> coords;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                coords.push_back({x * 256, y * 256});
        DestRow row = Sample(format, EDGE_REPLICATE, 0, source, coords);
        for (int i = 0; i < 30; ++i)
        {
            const int x = i % 6, y = i / 6;
            const BYTE* p = source.Pixel(x, y);
            std::vector<BYTE> expected(p, p + bpp);
            if (straightAlpha && (x + y) % 3 == 0)
                expected.assign(size_t(bpp), 0);
            EXPECT_EQ(row.Pixel(i), expected) << "format " << format << " pixel " << i;
        }
    }
}

TEST(WarpSamplerBicubicTest, WorkedValues)
{
    struct Case
    {
        const char* name;
        PixelFormat format;
        std::vector<std::vector<BYTE>> columns;
        EdgeExtendMode mode;
        WarpCoord at;
        std::vector<BYTE> expected;
    };
    const uint32_t fill = 0xFF505050; // gray 80
    const Case cases[] = {
        {"halfway between 0 and 255",
         PixelFormat::Gray8,
         {{0}, {0}, {255}, {255}},
         EDGE_REPLICATE,
         {384, 256},
         {127}},
        {"overshoot is clamped above",
         PixelFormat::Gray8,
         {{0}, {0}, {255}, {255}},
         EDGE_REPLICATE,
         {576, 256},
         {255}},
        {"overshoot is clamped below",
         PixelFormat::Gray8,
         {{0}, {0}, {255}, {255}},
         EDGE_REPLICATE,
         {192, 256},
         {0}},
        {"four pixels left of the source is the fill colour",
         PixelFormat::Gray8,
         {{10}, {20}, {30}, {40}},
         EDGE_FILL,
         {-4 * 256, 256},
         {80}},
        // Columns -2, -1 (fill 80) and 0, 1 (10, 20): (-32 x 80 + 160 x 80
        // + 160 x 10 - 32 x 20) >> 8.
        {"half a pixel left mixes fill and source",
         PixelFormat::Gray8,
         {{10}, {20}, {30}, {40}},
         EDGE_FILL,
         {-128, 256},
         {43}},
        {"transparent window",
         PixelFormat::Rgba8,
         {{9, 8, 7, 0}, {9, 8, 7, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}},
         EDGE_REPLICATE,
         {384, 256},
         {0, 0, 0, 0}},
        // Opaque: the plain arithmetic per channel.
        {"opaque window",
         PixelFormat::Rgba8,
         {{0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
         EDGE_REPLICATE,
         {384, 256},
         {127, 127, 127, 255}},
        // Colour 100, 200, 50, 0 at alpha 255, 128, 64, 0, halfway between
        // the middle columns: A = 88, the premultiplied row 58, colour
        // 58 x 255 / 88.
        {"alpha-weighted colour",
         PixelFormat::Rgba8,
         {{100, 100, 100, 255}, {200, 200, 200, 128}, {50, 50, 50, 64}, {0, 0, 0, 0}},
         EDGE_REPLICATE,
         {384, 256},
         {168, 168, 168, 88}},
    };
    for (const Case& c : cases)
    {
        CTiledTestSource source = RowSource(c.format, c.columns);
        EXPECT_EQ(Sample(c.format, c.mode, fill, source, {c.at}).Pixel(0), c.expected) << c.name;
    }
}

TEST(WarpSamplerBicubicTest, WrapSamplesThePixelOneWidthToTheRightAgain)
{
    CTiledTestSource source(5, 5, PixelFormat::Rgb16, 2, 2);
    std::mt19937 random(3);
    source.FillWith([&](int, int, int) { return random(); });
    for (int32_t x : {0, 300, 700, 1100})
    {
        const int32_t y = 2 * 256 + 77;
        DestRow row =
            Sample(PixelFormat::Rgb16, EDGE_WRAP, 0, source, {{x, y}, {x + 5 * 256, y}, {x, y + 5 * 256}});
        EXPECT_EQ(row.Pixel(1), row.Pixel(0)) << x;
        EXPECT_EQ(row.Pixel(2), row.Pixel(0)) << x;
    }
}

TEST(WarpSamplerBicubicTest, SixteenBitAlphaWeighting)
{
    // Gray16 with alpha: colour 40000 at alpha 65535 beside colour 0 at
    // alpha 0, a quarter of the way (fx = 64, taps -36, 228, 76, -12).
    // A = (228 x 65535 - 36 x 65535) >> 8 = 49151 (columns -1 and 0 are
    // the opaque pixel, 1 and 2 the transparent one); each premultiplied
    // tap 40000 x 65535 / 65535 is weighted and shifted alone:
    // (-36 x 40000) >> 8 + (228 x 40000) >> 8 = -5625 + 35625 = 30000;
    // colour 30000 x 65535 / 49151.
    const std::vector<BYTE> opaque{0x40, 0x9C, 0xFF, 0xFF}, clear{0, 0, 0, 0};
    CTiledTestSource source = RowSource(PixelFormat::GrayAlpha16, {opaque, opaque, clear, clear});
    DestRow row = Sample(PixelFormat::GrayAlpha16, EDGE_REPLICATE, 0, source, {{256 + 64, 256}});
    const uint32_t a = 49151, colour = uint32_t(30000ull * 65535 / a);
    EXPECT_EQ(row.Pixel(0), (std::vector<BYTE>{BYTE(colour), BYTE(colour >> 8), BYTE(a), BYTE(a >> 8)}));
}
} // namespace
