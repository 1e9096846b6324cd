#include "WarpSampler.h"

#include "BandedImage.h"
#include "ImagePixelSource.h"
#include "TiledTestSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A destination block of one row over its own bytes, every byte 0xEE.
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
    const BYTE* At(int i) const { return block.PixelAddress(i, 0); }
    std::vector<BYTE> bytes;
    CPixelBlock block;
};

std::unique_ptr<CWarpSampler> MakeSampler(int kind, PixelFormat format, EdgeExtendMode mode,
                                          uint32_t fill = 0)
{
    return std::unique_ptr<CWarpSampler>(CWarpSampler::Create(kind, format, mode, fill));
}

// Samples the positions into one destination row.
DestRow SampleRow(CWarpSampler& sampler, VPixelSource& source, const std::vector<WarpCoord>& coords)
{
    DestRow row(int(coords.size()), source.GetPixelFormat());
    sampler.Sample(row.block, coords.data(), &source);
    return row;
}

std::vector<BYTE> Bytes(const BYTE* p, int n)
{
    return std::vector<BYTE>(p, p + n);
}

// A one-row gray8 source of the given pixels.
CTiledTestSource GrayRow(const std::vector<BYTE>& pixels, int height = 1)
{
    CTiledTestSource source(int(pixels.size()), height, PixelFormat::Gray8, 64, 64);
    source.FillWith([&](int x, int, int) { return pixels[size_t(x)]; });
    return source;
}

TEST(WarpSamplerFactoryTest, MakesTheSamplerOfEachInterpolation)
{
    auto nearest = MakeSampler(0, PixelFormat::Rgb8, EDGE_MIRROR, 0x11223344);
    auto bilinear = MakeSampler(1, PixelFormat::Rgb8, EDGE_FILL);
    ASSERT_NE(nearest, nullptr);
    ASSERT_NE(bilinear, nullptr);
    EXPECT_NE(dynamic_cast<CWarpSamplerNearest*>(nearest.get()), nullptr);
    EXPECT_NE(dynamic_cast<CWarpSamplerBilinear*>(bilinear.get()), nullptr);
    EXPECT_EQ(nearest->GetPixelFormat(), PixelFormat::Rgb8);
    EXPECT_EQ(nearest->GetEdgeMode(), EDGE_MIRROR);
    EXPECT_EQ(nearest->GetFillColor(), 0x11223344u);
    for (int kind : {-1, 3, 90})
        EXPECT_EQ(MakeSampler(kind, PixelFormat::Rgb8, EDGE_WRAP), nullptr) << kind;
}

TEST(WarpSamplerFactoryTest, BilinearHasKernelsForFormatsFiveToFourteen)
{
    for (int format = -1; format <= 19; ++format)
        EXPECT_EQ(GetBilinearKernel(format) != nullptr, format >= 5 && format <= 14) << format;
}

TEST(WarpSamplerNearestTest, PositionsRoundTowardMinusInfinity)
{
    CTiledTestSource source = GrayRow({10, 20, 30, 40});
    struct Case
    {
        EdgeExtendMode mode;
        int32_t x;
        BYTE expected;
    };
    const Case cases[] = {
        {EDGE_WRAP, 255, 10},       {EDGE_WRAP, 256, 20},     {EDGE_WRAP, 4 * 256 - 1, 40},
        {EDGE_WRAP, -1, 40},        {EDGE_REPLICATE, -1, 10}, {EDGE_MIRROR, -1, 10},
        {EDGE_FILL, -1, 77},        {EDGE_MIRROR, -257, 20},  {EDGE_WRAP, 4 * 256, 10},
        {EDGE_REPLICATE, 9000, 40}, {EDGE_FILL, 4 * 256, 77}, {EDGE_FILL, -100000, 77},
    };
    for (const Case& c : cases)
    {
        // Fill colour gray 77: the gray-free source has no palette, so the
        // colour is stored as gray.
        auto sampler = MakeSampler(0, PixelFormat::Gray8, c.mode, 0xFF4D4D4D);
        DestRow row = SampleRow(*sampler, source, {{c.x, 0}});
        EXPECT_EQ(row.At(0)[0], c.expected) << "mode " << c.mode << " x " << c.x;
        EXPECT_EQ(source.Outstanding(), 0);
    }
}

TEST(WarpSamplerNearestTest, FillPixelOfAPaletteSourceIsTheNearestEntry)
{
    // Red over a gray8 image: the gray ramp's nearest entry to (255, 0, 0)
    // in RGB distance is 85, while the stored gray of red is 76.
    CBandedImage image;
    ASSERT_TRUE(image.Create(4, 4, PixelFormat::Gray8).Succeeded());
    CImagePixelSource source(&image);
    auto nearest = MakeSampler(0, PixelFormat::Gray8, EDGE_FILL, 0xFF0000FF);
    auto bilinear = MakeSampler(1, PixelFormat::Gray8, EDGE_FILL, 0xFF0000FF);
    EXPECT_EQ(SampleRow(*nearest, source, {{-5000, 0}}).At(0)[0], 85);
    EXPECT_EQ(SampleRow(*bilinear, source, {{-5000, 0}}).At(0)[0], 76);

    // An index-with-alpha source takes the entry's index and the alpha.
    CTiledTestSource indexed(2, 2, PixelFormat::IndexAlpha8, 2, 2);
    indexed.SetPalette({{0, 0, 0, 0}, {0, 0, 250, 0}, {255, 255, 255, 0}});
    auto indexedNearest = MakeSampler(0, PixelFormat::IndexAlpha8, EDGE_FILL, 0x800000F0);
    DestRow row = SampleRow(*indexedNearest, indexed, {{-5000, 0}});
    EXPECT_EQ(Bytes(row.At(0), 2), (std::vector<BYTE>{1, 0x80}));
}

TEST(WarpSamplerNearestTest, CopiesNothingForFormatsBelowEightBits)
{
    CTiledTestSource source(8, 1, PixelFormat::Index1, 8, 1);
    auto sampler = MakeSampler(0, PixelFormat::Index1, EDGE_WRAP);
    BYTE untouched = 0xA5;
    CPixelBlock block;
    block.format = PixelFormat::Index1;
    block.width = 1;
    block.height = 1;
    block.stride = 1;
    block.data = &untouched;
    const WarpCoord at{0, 0};
    sampler->Sample(block, &at, &source);
    EXPECT_EQ(untouched, 0xA5);
}

TEST(WarpSamplerBilinearTest, WorkedValues)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> pixels;
        EdgeExtendMode mode;
        WarpCoord at;
        BYTE expected;
    };
    const Case cases[] = {
        {"halfway between 0 and 255", {0, 255}, EDGE_REPLICATE, {128, 0}, 127},
        {"whole pixel", {0, 255}, EDGE_REPLICATE, {0, 0}, 0},
        {"whole pixel on the right", {0, 255}, EDGE_REPLICATE, {256, 0}, 255},
        {"replicated column 0 with itself", {40, 200}, EDGE_REPLICATE, {-128, 0}, 40},
        {"fill beyond two pixels", {40, 200}, EDGE_FILL, {-600, 0}, 100},
        {"fill and column 0 halfway", {40, 200}, EDGE_FILL, {-128, 0}, 70},
        {"wrap mixes the last and first columns", {40, 200}, EDGE_WRAP, {-128, 0}, 120},
        {"mirror at the right edge", {40, 200}, EDGE_MIRROR, {2 * 256 - 128, 0}, 200},
    };
    for (const Case& c : cases)
    {
        CTiledTestSource source = GrayRow(c.pixels, 2);
        auto sampler = MakeSampler(1, PixelFormat::Gray8, c.mode, 0xFF646464);
        EXPECT_EQ(SampleRow(*sampler, source, {c.at}).At(0)[0], c.expected) << c.name;
    }
}

TEST(WarpSamplerBilinearTest, StraightAlphaLendsNoColourFromTransparentPixels)
{
    struct Case
    {
        PixelFormat format;
        std::vector<BYTE> opaqueRed, transparentGreen, expected;
    };
    const Case cases[] = {
        {PixelFormat::Rgba8, {0, 0, 255, 255}, {0, 255, 0, 0}, {0, 0, 255, 127}},
        // 16-bit: red 65535 at alpha 65535 beside green at alpha 0.
        {PixelFormat::Rgba16,
         {0, 0, 0, 0, 255, 255, 255, 255},
         {0, 0, 255, 255, 0, 0, 0, 0},
         {0, 0, 0, 0, 255, 255, 0xFF, 0x7F}},
        // Premultiplied pixels interpolate every channel alike.
        {PixelFormat::PRgba8, {0, 0, 255, 255}, {0, 0, 0, 0}, {0, 0, 127, 127}},
    };
    for (const Case& c : cases)
    {
        CTiledTestSource source(2, 1, c.format, 2, 1);
        source.SetPixel(0, 0, c.opaqueRed.data());
        source.SetPixel(1, 0, c.transparentGreen.data());
        auto sampler = MakeSampler(1, c.format, EDGE_REPLICATE);
        DestRow row = SampleRow(*sampler, source, {{128, 0}});
        EXPECT_EQ(Bytes(row.At(0), source.BytesPerPixel()), c.expected) << PixelFormat::Name(c.format);
    }
}

TEST(WarpSamplerBilinearTest, AlphaWeightedColourDividesByTheInterpolatedAlpha)
{
    // Gray 200 at alpha 100 beside gray 0 at alpha 200, a quarter of the way:
    // A = 125; colour ((256 x 20000 + 64 x (0 - 20000)) >> 8 = 15000) / 125.
    CTiledTestSource source(2, 1, PixelFormat::GrayAlpha8, 2, 1);
    const BYTE left[] = {200, 100}, right[] = {0, 200};
    source.SetPixel(0, 0, left);
    source.SetPixel(1, 0, right);
    auto sampler = MakeSampler(1, PixelFormat::GrayAlpha8, EDGE_REPLICATE);
    DestRow row = SampleRow(*sampler, source, {{64, 0}});
    EXPECT_EQ(Bytes(row.At(0), 2), (std::vector<BYTE>{120, 125}));
}

TEST(WarpSamplerBilinearTest, FormatsWithoutKernelOrMismatchedBlocksWriteNothing)
{
    CTiledTestSource indexed(4, 4, PixelFormat::Index8, 4, 4);
    auto sampler = MakeSampler(1, PixelFormat::Index8, EDGE_WRAP);
    EXPECT_EQ(SampleRow(*sampler, indexed, {{0, 0}}).At(0)[0], 0xEE);

    // A gray8 sampler over an RGBA8 source would read past the pixels it
    // expects: it leaves the destination alone.
    CTiledTestSource rgba(4, 4, PixelFormat::Rgba8, 4, 4);
    auto gray = MakeSampler(1, PixelFormat::Gray8, EDGE_WRAP);
    DestRow row(1, PixelFormat::Gray8);
    const WarpCoord at{0, 0};
    gray->Sample(row.block, &at, &rgba);
    EXPECT_EQ(row.At(0)[0], 0xEE);
}

TEST(WarpSamplerTest, TilesWithoutPixelsGiveTheFillPixel)
{
    CTiledTestSource source(4, 4, PixelFormat::Gray8, 2, 2);
    source.FillWith([](int, int, int) { return 9; });
    source.MakeEmpty(TileKey{1, 0});
    for (int kind : {0, 1})
    {
        auto sampler = MakeSampler(kind, PixelFormat::Gray8, EDGE_FILL, 0xFF373737);
        DestRow row = SampleRow(*sampler, source, {{0, 0}, {2 * 256, 0}, {0, 2 * 256}});
        EXPECT_EQ(Bytes(row.At(0), 3), (std::vector<BYTE>{9, 55, 9})) << kind;
        EXPECT_EQ(source.Outstanding(), 0);
    }
}

TEST(WarpSamplerTest, ConsecutivePixelsReuseTheHeldTile)
{
    CTiledTestSource source(8, 8, PixelFormat::Gray8, 8, 4);
    auto sampler = MakeSampler(1, PixelFormat::Gray8, EDGE_WRAP);
    std::vector<WarpCoord> coords;
    for (int i = 0; i < 6; ++i)
        coords.push_back({i * 100, 0});
    for (int i = 0; i < 6; ++i)
        coords.push_back({i * 100, 5 * 256});
    SampleRow(*sampler, source, coords);
    EXPECT_EQ(source.LockCount(), 2);
    EXPECT_EQ(source.Outstanding(), 0);
}

TEST(WarpSamplerTest, ARaisingSourceLeavesNoTileLocked)
{
    CTiledTestSource source(4, 4, PixelFormat::Gray8, 2, 2);
    source.MakeFailing(TileKey{1, 1});
    for (int kind : {0, 1, 2})
    {
        auto sampler = MakeSampler(kind, PixelFormat::Gray8, EDGE_REPLICATE);
        EXPECT_THROW(SampleRow(*sampler, source, {{0, 0}, {3 * 256, 3 * 256}}), std::runtime_error) << kind;
        EXPECT_EQ(source.Outstanding(), 0) << kind;
    }
}

TEST(WarpSamplerTest, NeighbourhoodAcrossTwoBandsMatchesOneInsideABand)
{
    // Rows 126 to 129 of the image (two bands) hold the same pixels as rows
    // 19 to 22 (one band).
    CBandedImage image;
    ASSERT_TRUE(image.Create(6, 300, PixelFormat::Rgba8).Succeeded());
    std::mt19937 random(7);
    for (int y = 0; y < 300; ++y)
    {
        BYTE* row = image.GetRowPointer(y, 0, -1);
        for (int i = 0; i < 6 * 4; ++i)
            row[i] = BYTE(random());
    }
    for (int k = 0; k < 4; ++k)
        std::memcpy(image.GetRowPointer(126 + k, 0, -1), image.GetRowPointer(19 + k, 0, -1), 6 * 4);
    CImagePixelSource source(&image);
    for (int kind : {0, 1, 2})
    {
        auto sampler = MakeSampler(kind, PixelFormat::Rgba8, EDGE_REPLICATE);
        for (int32_t x : {0, 77, 300, 640})
        {
            const int32_t fy = 150;
            DestRow across = SampleRow(*sampler, source, {{x, 127 * 256 + fy}});
            DestRow inside = SampleRow(*sampler, source, {{x, 20 * 256 + fy}});
            EXPECT_EQ(across.bytes, inside.bytes) << "kind " << kind << " x " << x;
        }
    }
}

// Sampling a small tiled source under an edge mode must give what sampling
// the source's edge extension gives: a large single-tile image that holds
// the source in its middle and, around it, the pixels that the edge mode
// names. The extension is sampled only well inside itself, so that run
// reads every window in place, while the small tiles of the original send
// windows across tile borders and past the edges.
struct EquivalenceCase
{
    int width, height, tileWidth, tileHeight;
    PixelFormat format;
};

class WarpSamplerEdgeTest : public ::testing::TestWithParam<std::tuple<int, EdgeExtendMode, EquivalenceCase>>
{
};

TEST_P(WarpSamplerEdgeTest, MatchesTheEdgeExtendedSource)
{
    const auto [kind, mode, shape] = GetParam();
    constexpr int kMargin = 8;
    // Opaque, so that a window of fill pixels interpolates to the fill
    // pixel exactly in every format.
    constexpr uint32_t kFillColor = 0xFF3A7FC4;
    CTiledTestSource source(shape.width, shape.height, shape.format, shape.tileWidth, shape.tileHeight);
    std::mt19937 random(shape.width * 31 + shape.height);
    source.FillWith([&](int, int, int) { return random(); });

    const int bpp = source.BytesPerPixel();
    std::vector<BYTE> fill(size_t(bpp), 0);
    PixelFormat::StoreColor(shape.format, fill.data(), kFillColor);
    CTiledTestSource extended(shape.width + 2 * kMargin, shape.height + 2 * kMargin, shape.format, 1 << 20,
                              1 << 20);
    for (int y = 0; y < extended.GetHeight(); ++y)
        for (int x = 0; x < extended.GetWidth(); ++x)
        {
            const int sx = EdgeReferencePosition(x - kMargin, shape.width, mode);
            const int sy = EdgeReferencePosition(y - kMargin, shape.height, mode);
            extended.SetPixel(x, y, sx < 0 || sy < 0 ? fill.data() : source.Pixel(sx, sy));
        }

    std::vector<WarpCoord> coords, shifted;
    for (int32_t y = -5 * 256; y < (shape.height + 5) * 256; y += 53)
        for (int32_t x = -5 * 256; x < (shape.width + 5) * 256; x += 37)
        {
            coords.push_back({x, y});
            shifted.push_back({x + kMargin * 256, y + kMargin * 256});
        }
    auto sampler = MakeSampler(kind, shape.format, mode, kFillColor);
    DestRow got = SampleRow(*sampler, source, coords);
    DestRow expected = SampleRow(*sampler, extended, shifted);
    EXPECT_EQ(source.Outstanding(), 0);
    for (size_t i = 0; i < coords.size(); ++i)
        ASSERT_EQ(Bytes(got.At(int(i)), bpp), Bytes(expected.At(int(i)), bpp))
            << "at (" << coords[i].x << ", " << coords[i].y << ")";
}

std::string EdgeCaseName(const ::testing::TestParamInfo<WarpSamplerEdgeTest::ParamType>& info)
{
    const auto [kind, mode, shape] = info.param;
    static const char* const kKinds[] = {"Nearest", "Bilinear", "Bicubic"};
    static const char* const kModes[] = {"Wrap", "Replicate", "Fill", "Mirror"};
    return std::string(kKinds[kind]) + kModes[mode] + "Format" + std::to_string(shape.format) + "_" +
           std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

INSTANTIATE_TEST_SUITE_P(
    AllSamplers, WarpSamplerEdgeTest,
    ::testing::Combine(::testing::Values(0, 1, 2),
                       ::testing::Values(EDGE_WRAP, EDGE_REPLICATE, EDGE_FILL, EDGE_MIRROR),
                       ::testing::Values(EquivalenceCase{7, 5, 3, 2, PixelFormat::Gray8},
                                         EquivalenceCase{7, 5, 2, 3, PixelFormat::Rgba8},
                                         EquivalenceCase{6, 6, 4, 1, PixelFormat::GrayAlpha16},
                                         EquivalenceCase{5, 4, 2, 2, PixelFormat::Rgb16},
                                         EquivalenceCase{1, 1, 1, 1, PixelFormat::Rgba8},
                                         EquivalenceCase{1, 1, 1, 1, PixelFormat::Gray8})),
    EdgeCaseName);
} // namespace
