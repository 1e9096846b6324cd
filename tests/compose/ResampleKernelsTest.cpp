#include "Resample.h"

#include "ByteBuffer.h"
#include "FakeClock.h"
#include "Progress.h"
#include "ResampleTestSupport.h"
#include "TimerSeconds.h"
#include "WarpSamplerBicubic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace resampletest;

namespace
{
using Kernel = std::function<int32_t(CBandedImage*, CBandedImage*, const RECT&, const CRectD&, CProgress*)>;

// The five kernels behind one signature (the sparse box average with 16
// samples).
struct NamedKernel
{
    const char* name;
    Kernel kernel;
};
const NamedKernel kKernels[] = {
    {"nearest", &ResampleNearest},
    {"bilinear", &ResampleBilinear},
    {"bicubic", &ResampleBicubic},
    {"area average", &ResampleAreaAverage},
    {"sparse box", [](CBandedImage* d, CBandedImage* s, const RECT& r, const CRectD& sr, CProgress* p)
     { return ResampleSparseBox(d, s, r, sr, 16, p); }},
};

int32_t RunKernel(const Kernel& kernel, CBandedImage& dest, CBandedImage& source, const CRectD& sourceRect,
                  const RECT* destRect = nullptr)
{
    const RECT whole{0, 0, dest.GetWidth(), dest.GetHeight()};
    return kernel(&dest, &source, destRect != nullptr ? *destRect : whole, sourceRect, nullptr);
}

int AlwaysCancel(CProgress*)
{
    return 1;
}

// ---- Weight tables ------------------------------------------------------------

TEST(ResampleWeightsTest, BilinearTellingEntries)
{
    const BilinearWeightEntry(*table)[32] = GetBilinearWeights();
    struct Case
    {
        int fy, fx;
        BilinearWeightEntry expected;
    };
    const Case cases[] = {
        {0, 0, {256, 0, 0, 0}}, {0, 1, {248, 8, 0, 0}}, {1, 1, {240, 7, 7, 2}}, {31, 31, {0, 7, 7, 242}}};
    for (const Case& c : cases)
    {
        const BilinearWeightEntry& e = table[c.fy][c.fx];
        EXPECT_EQ(std::vector<int>({e.ul, e.ur, e.ll, e.lr}),
                  std::vector<int>({c.expected.ul, c.expected.ur, c.expected.ll, c.expected.lr}))
            << c.fy << ", " << c.fx;
    }
}

TEST(ResampleWeightsTest, BicubicTellingEntriesAndUnitSums)
{
    const BicubicWeightEntry(*table)[32] = GetBicubicWeights();
    struct Case
    {
        int fy, fx;
        std::vector<int> weights;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0, 0, 16384, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 16, {0, 0, 0, 0, -2048, 10240, 10240, -2048, 0, 0, 0, 0, 0, 0, 0, 0}},
        {16,
         16,
         {256, -1280, -1280, 256, -1280, 6400, 6400, -1280, -1280, 6400, 6400, -1280, 256, -1280, -1280,
          256}},
        {31, 31, {0, 0, -15, 0, 0, 15, 526, -15, -15, 526, 16321, -479, 0, -15, -479, 14}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::vector<int>(table[c.fy][c.fx].w, table[c.fy][c.fx].w + 16), c.weights)
            << c.fy << ", " << c.fx;
    for (int fy = 0; fy < 32; ++fy)
        for (int fx = 0; fx < 32; ++fx)
        {
            int sum = 0;
            for (int16_t w : table[fy][fx].w)
                sum += w;
            EXPECT_EQ(sum, 16384) << fy << ", " << fx;
        }
}

TEST(ResampleWeightsTest, TablesAreBuiltOnceWhenThreadsAskTogether)
{
    std::vector<const void*> bilinear(8), bicubic(8), warp(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&, i]
            {
                bilinear[size_t(i)] = GetBilinearWeights();
                bicubic[size_t(i)] = GetBicubicWeights();
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::count(bilinear.begin(), bilinear.end(), bilinear[0]), 8);
    EXPECT_EQ(std::count(bicubic.begin(), bicubic.end(), bicubic[0]), 8);
    EXPECT_EQ(std::count(warp.begin(), warp.end(), warp[0]), 8);
    EXPECT_EQ(GetBicubicWeights()[16][16].w[5], 6400);
}

TEST(ResampleWeightsTest, AreaWeightRecords)
{
    struct Case
    {
        int32_t n;
        double a, b;
        std::vector<std::vector<int32_t>> records; // first index, then the weights
    };
    const Case cases[] = {
        {2, 0, 3, {{0, 43690, 21846}, {1, 21845, 43691}}},
        {2, 0, 4, {{0, 32768, 32768}, {2, 32768, 32768}}},
        {4, 0, 2, {{0, 65536}, {0, 65536}, {1, 65536}, {1, 65536}}},
        {5, 0, 3, {{0, 65536}, {0, 43690, 21846}, {1, 65536}, {1, 21845, 43691}, {2, 65536}}},
    };
    for (const Case& c : cases)
    {
        int32_t length = 0;
        int32_t* records = BuildAreaWeights(&length, c.n, c.a, c.b, 0.0, 65536);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(length, int32_t(std::ceil((c.b - c.a) / c.n)) + 3);
        for (int32_t i = 0; i < c.n; ++i)
        {
            const int32_t* r = records + i * length;
            std::vector<int32_t> got{r[0]};
            got.insert(got.end(), r + 2, r + 2 + r[1]);
            EXPECT_EQ(got, c.records[size_t(i)]) << c.n << " over " << c.b << ", record " << i;
        }
        DeleteArray(records);
    }
    int32_t length = 0;
    EXPECT_EQ(BuildAreaWeights(&length, 0, 0, 3, 0, 65536), nullptr);
    EXPECT_EQ(BuildAreaWeights(&length, 2, 3, 3, 0, 65536), nullptr);
    // The offset moves the first indices.
    int32_t* shifted = BuildAreaWeights(&length, 2, 5, 9, 5, 65536);
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(shifted[0], 0);
    EXPECT_EQ(shifted[length], 2);
    DeleteArray(shifted);
}

// ---- Nearest neighbour --------------------------------------------------------

// Pixel (x, y) of the source holds 16 y + x.
CBandedImage Numbered(int width, int height, PixelFormat format = PixelFormat::Gray8)
{
    return MakeImage(width, height, format, [](int x, int y, int) { return 16 * y + x; });
}

TEST(ResampleNearestTest, WorkedCases)
{
    struct Case
    {
        const char* name;
        CRectD source;
        int width, height;
        std::vector<std::vector<int>> rows;
    };
    const Case cases[] = {
        {"footprint corners, not centres", RectD(0, 0, 4, 4), 2, 2, {{0, 2}, {32, 34}}},
        {"enlarging repeats rows",
         RectD(0, 0, 2, 2),
         4,
         4,
         {{0, 0, 1, 1}, {0, 0, 1, 1}, {16, 16, 17, 17}, {16, 16, 17, 17}}},
        {"five covered columns into four",
         RectD(0.5, 0, 4.5, 4),
         4,
         4,
         {{0, 1, 2, 3}, {16, 17, 18, 19}, {32, 33, 34, 35}, {48, 49, 50, 51}}},
        {"covering rectangle of the destination's size is copied",
         RectD(0.5, 0, 4.4, 4),
         5,
         4,
         {{0, 1, 2, 3, 4}, {16, 17, 18, 19, 20}, {32, 33, 34, 35, 36}, {48, 49, 50, 51, 52}}},
    };
    for (const Case& c : cases)
    {
        CBandedImage source = Numbered(6, 6);
        CBandedImage dest = Blank(c.width, c.height, PixelFormat::Gray8);
        ASSERT_EQ(RunKernel(&ResampleNearest, dest, source, c.source), CORE_OK) << c.name;
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(RowOf(dest, y), c.rows[size_t(y)]) << c.name << ", row " << y;
    }
}

TEST(ResampleNearestTest, ConvertsBetweenFormats)
{
    // RGB8 into gray8: the gathered pixels are converted, and repeated rows
    // copied from the converted row above.
    CBandedImage source =
        MakeImage(2, 2, PixelFormat::Rgb8, [](int x, int y, int) { return x == 0 && y == 0 ? 255 : 0; });
    CBandedImage dest = Blank(4, 4, PixelFormat::Gray8);
    ASSERT_EQ(RunKernel(&ResampleNearest, dest, source, RectD(0, 0, 2, 2)), CORE_OK);
    EXPECT_EQ(RowOf(dest, 0), (std::vector<int>{255, 255, 0, 0}));
    EXPECT_EQ(RowOf(dest, 1), (std::vector<int>{255, 255, 0, 0}));
    EXPECT_EQ(RowOf(dest, 3), (std::vector<int>{0, 0, 0, 0}));

    // An indexed destination of another format is refused.
    CBandedImage indexed;
    ASSERT_TRUE(indexed.Create(4, 4, PixelFormat::Index8).Succeeded());
    EXPECT_EQ(RunKernel(&ResampleNearest, indexed, source, RectD(0, 0, 2, 2)), CORE_INVALID);
    // Indexed to indexed of the same format gathers the indices.
    CBandedImage indices = Numbered(4, 4, PixelFormat::Index8);
    ASSERT_EQ(RunKernel(&ResampleNearest, indexed, indices, RectD(0, 0, 2, 2)), CORE_OK);
    EXPECT_EQ(RowOf(indexed, 2), (std::vector<int>{16, 16, 17, 17}));
}

// ---- Bilinear -----------------------------------------------------------------

TEST(ResampleBilinearTest, WorkedCases)
{
    // Source 2 pixels wide (a = 10, b = 210) into 3: dx = 0.5; the last
    // column clamps to column 0 with fraction 31 and does not reach b.
    CBandedImage source = GrayRow({10, 210});
    CBandedImage dest = Blank(3, 1, PixelFormat::Gray8);
    ASSERT_EQ(RunKernel(&ResampleBilinear, dest, source, RectD(0, 0, 2, 1)), CORE_OK);
    EXPECT_EQ(RowOf(dest, 0),
              (std::vector<int>{10, (128 * 10 + 128 * 210 + 128) >> 8, (8 * 10 + 248 * 210 + 128) >> 8}));

    // A one-row source gives the same interpolated row on every row.
    CBandedImage row = GrayRow({0, 100, 200});
    CBandedImage tall = Blank(5, 4, PixelFormat::Gray8);
    ASSERT_EQ(RunKernel(&ResampleBilinear, tall, row, RectD(0, 0, 3, 1)), CORE_OK);
    EXPECT_EQ(RowOf(tall, 0), (std::vector<int>{0, 50, 100, 150, (8 * 100 + 248 * 200 + 128) >> 8}));
    for (int y = 1; y < 4; ++y)
        EXPECT_EQ(RowOf(tall, y), RowOf(tall, 0));

    // A 16-bit constant stays exact.
    CBandedImage white = MakeImage(4, 4, PixelFormat::Gray16, [](int, int, int) { return 65535; });
    CBandedImage wide = Blank(7, 9, PixelFormat::Gray16);
    ASSERT_EQ(RunKernel(&ResampleBilinear, wide, white, RectD(0, 0, 4, 4)), CORE_OK);
    for (int value : AllSamples(wide))
        ASSERT_EQ(value, 65535);
}

TEST(ResampleBilinearTest, StraightAlphaInterpolatesPremultiplied)
{
    // Transparent red beside opaque blue, halfway: half-opaque blue, no red.
    CBandedImage source = MakeImage(2, 1, PixelFormat::Rgba8,
                                    [](int x, int, int c)
                                    {
                                        static const int pixels[2][4] = {{0, 0, 255, 0}, {255, 0, 0, 255}};
                                        return pixels[x][c];
                                    });
    CBandedImage dest = Blank(3, 1, PixelFormat::Rgba8);
    ASSERT_EQ(RunKernel(&ResampleBilinear, dest, source, RectD(0, 0, 2, 1)), CORE_OK);
    EXPECT_EQ(PixelOf(dest, 1, 0), (std::vector<int>{255, 0, 0, 128}));
}

TEST(ResampleBilinearTest, OnePixelWideSourceReadsOnlyItsColumn)
{
    CBandedImage source = MakeImage(1, 2, PixelFormat::Gray8, [](int, int y, int) { return 40 + 100 * y; });
    CBandedImage dest = Blank(3, 3, PixelFormat::Gray8);
    ASSERT_EQ(RunKernel(&ResampleBilinear, dest, source, RectD(0, 0, 1, 2)), CORE_OK);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(RowOf(dest, y), std::vector<int>(3, RowOf(dest, y)[0])) << y;
    EXPECT_EQ(RowOf(dest, 0)[0], 40);
}

// ---- Bicubic ------------------------------------------------------------------

TEST(ResampleBicubicTest, WorkedCases)
{
    struct Case
    {
        const char* name;
        std::vector<int> source;
        int width;
        PixelFormat format;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Positions step by 0.5: 0, 0.5, 1, ... 3. At 0.5 the left tap is
        // column 0 again: (-2048 x 200 + 10240 x 200 + 10240 x 100 - 2048 x 0
        // + 8192) / 16384; at 2.5 the right taps both repeat column 3:
        // (-2048 x 100 + 10240 x 0 + 10240 x 60 - 2048 x 60 + 8192) / 16384.
        {"edge columns repeat", {200, 100, 0, 60}, 7, PixelFormat::Gray8, {200, 163, 100, 30, 0, 18, 60}},
        // 16-bit samples pass through 14-bit planes: whole positions give
        // 1000 back and 65535 as 65532.
        {"14-bit planes", {1000, 65535, 1000}, 5, PixelFormat::Gray16, {1000, -1, 65532, -1, 1000}},
    };
    for (const Case& c : cases)
    {
        CBandedImage source = MakeImage(int(c.source.size()), 1, c.format,
                                        [&](int x, int, int) { return c.source[size_t(x)]; });
        CBandedImage dest = Blank(c.width, 1, c.format);
        ASSERT_EQ(RunKernel(&ResampleBicubic, dest, source, RectD(0, 0, double(c.source.size()), 1)), CORE_OK)
            << c.name;
        const std::vector<int> got = RowOf(dest, 0);
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            if (c.expected[i] >= 0)
            {
                EXPECT_EQ(got[i], c.expected[i]) << c.name << ", column " << i;
            }
        }
    }
}

TEST(ResampleBicubicTest, ConstantsStayAndStepsOvershootUntilSaturated)
{
    CBandedImage flat = MakeImage(5, 5, PixelFormat::Gray8, [](int, int, int) { return 200; });
    CBandedImage flatOut = Blank(13, 11, PixelFormat::Gray8);
    ASSERT_EQ(RunKernel(&ResampleBicubic, flatOut, flat, RectD(0, 0, 5, 5)), CORE_OK);
    for (int value : AllSamples(flatOut))
        ASSERT_EQ(value, 200);

    // A step from 50 to 200, enlarged by 4, rings on both sides; the same
    // step from 0 to 255 saturates where it would ring.
    auto step = [](int low, int high) { return GrayRow({low, low, low, low, high, high, high, high}); };
    CBandedImage soft = step(50, 200), hard = step(0, 255);
    CBandedImage softOut = Blank(32, 1, PixelFormat::Gray8), hardOut = Blank(32, 1, PixelFormat::Gray8);
    ASSERT_EQ(RunKernel(&ResampleBicubic, softOut, soft, RectD(0, 0, 8, 1)), CORE_OK);
    ASSERT_EQ(RunKernel(&ResampleBicubic, hardOut, hard, RectD(0, 0, 8, 1)), CORE_OK);
    const std::vector<int> softRow = RowOf(softOut, 0), hardRow = RowOf(hardOut, 0);
    const auto [low, high] = std::minmax_element(softRow.begin(), softRow.end());
    EXPECT_LT(*low, 50);
    EXPECT_GT(*high, 200);
    EXPECT_EQ(hardRow[size_t(low - softRow.begin())], 0);
    EXPECT_EQ(hardRow[size_t(high - softRow.begin())], 255);
}

TEST(ResampleBicubicTest, OneRowSourceAndPlainCopy)
{
    CBandedImage row = GrayRow({0, 90, 30, 250, 10});
    CBandedImage tall = Blank(9, 6, PixelFormat::Gray8);
    ASSERT_EQ(RunKernel(&ResampleBicubic, tall, row, RectD(0, 0, 5, 1)), CORE_OK);
    for (int y = 1; y < 6; ++y)
        EXPECT_EQ(RowOf(tall, y), RowOf(tall, 0)) << y;

    // A destination of the covering rectangle's size is a plain copy, which
    // also converts RGB8 into gray.
    CBandedImage colour =
        MakeImage(6, 4, PixelFormat::Rgb8, [](int x, int y, int c) { return c == 1 ? 40 * x + y : 0; });
    CBandedImage gray = Blank(5, 4, PixelFormat::Gray8);
    ASSERT_EQ(RunKernel(&ResampleBicubic, gray, colour, RectD(0.5, 0, 4.4, 4)), CORE_OK);
    CBandedImage expected = Blank(5, 4, PixelFormat::Gray8);
    ASSERT_TRUE(expected.CopyRect(RECT{0, 0, 5, 4}, &colour, RECT{0, 0, 5, 4}));
    EXPECT_EQ(AllSamples(gray), AllSamples(expected));
}

// ---- Area average -------------------------------------------------------------

TEST(ResampleAreaAverageTest, WorkedCases)
{
    struct Case
    {
        const char* name;
        CBandedImage source;
        CRectD sourceRect;
        int width, height;
        std::vector<int> expected;
    };
    Case cases[] = {
        {"2 x 2 blocks round down",
         MakeImage(4, 4, PixelFormat::Gray8, [](int x, int, int) { return 1 + x % 2; }),
         RectD(0, 0, 4, 4),
         2,
         2,
         {1, 1, 1, 1}},
        {"a weighs 43690 of 65536", GrayRow({255, 0, 0}), RectD(0, 0, 3, 1), 2, 1, {169, 0}},
        {"b weighs 21846, then 21845", GrayRow({0, 255, 0}), RectD(0, 0, 3, 1), 2, 1, {85, 84}},
        {"enlarging takes the pixel or a two-tap mix",
         GrayRow({10, 100, 200}),
         RectD(0, 0, 3, 1),
         5,
         1,
         {10, 40, 100, 166, 200}},
        {"constant 8-bit",
         MakeImage(7, 5, PixelFormat::Gray8, [](int, int, int) { return 77; }),
         RectD(0, 0, 7, 5),
         3,
         2,
         {77, 77, 77, 77, 77, 77}},
        {"constant 16-bit",
         MakeImage(7, 5, PixelFormat::Gray16, [](int, int, int) { return 54321; }),
         RectD(0.3, 0.6, 6.9, 4.5),
         3,
         2,
         {54321, 54321, 54321, 54321, 54321, 54321}},
    };
    for (Case& c : cases)
    {
        CBandedImage dest = Blank(c.width, c.height, c.source.GetFormat());
        ASSERT_EQ(RunKernel(&ResampleAreaAverage, dest, c.source, c.sourceRect), CORE_OK) << c.name;
        EXPECT_EQ(AllSamples(dest), c.expected) << c.name;
    }
}

TEST(ResampleAreaAverageTest, StraightAlphaIsWeightedButNotInTheSparseBox)
{
    // Opaque red beside transparent blue: the area average keeps the red and
    // drops the blue; the sparse box averages the stored bytes.
    CBandedImage source = MakeImage(3, 3, PixelFormat::Rgba8,
                                    [](int x, int, int c)
                                    {
                                        static const int pixels[2][4] = {{0, 0, 255, 255}, {255, 0, 0, 0}};
                                        return pixels[x % 2][c];
                                    });
    CBandedImage area = Blank(1, 1, PixelFormat::Rgba8), sparse = Blank(1, 1, PixelFormat::Rgba8);
    ASSERT_EQ(RunKernel(&ResampleAreaAverage, area, source, RectD(0, 0, 2, 1)), CORE_OK);
    EXPECT_EQ(PixelOf(area, 0, 0), (std::vector<int>{0, 0, 255, 127}));
    ASSERT_EQ(ResampleSparseBox(&sparse, &source, RECT{0, 0, 1, 1}, RectD(0, 0, 3, 3), 4, nullptr), CORE_OK);
    EXPECT_EQ(PixelOf(sparse, 0, 0), (std::vector<int>{128, 0, 128, 128}));
}

// An exact box average of a detailed picture (fine lines, noise and
// gradients) reduced by 4 in both directions; the area average may only
// lose the fractions to truncation.
TEST(ResampleAreaAverageTest, DownscaleByFourStaysWithinOneLevelOfTheExactMean)
{
    for (PixelFormat format : {PixelFormat::Rgb8, PixelFormat::Gray16, PixelFormat::Rgba8})
    {
        std::mt19937 random(42);
        const int maximum = PixelFormat::Is16Bit(format) ? 65535 : 255;
        const bool alpha = PixelFormat::HasAlpha(format);
        CBandedImage source =
            MakeImage(256, 192, format,
                      [&](int x, int y, int c)
                      {
                          if (alpha && c == 3)
                              return 255;
                          const int noise = int(random() % 41) - 20;
                          int v = (x * 3 + y * (c + 1)) * maximum / 1024 + noise * maximum / 255;
                          if (x % 7 == 0 || (x + 2 * y) % 11 == 0)
                              v = (x + y + c) % 2 ? maximum : 0; // one-pixel lines
                          return std::clamp(v, 0, maximum);
                      });
        CBandedImage dest = Blank(64, 48, format);
        ASSERT_EQ(RunKernel(&ResampleAreaAverage, dest, source, RectD(0, 0, 256, 192)), CORE_OK);
        const int samples = SamplesPerPixel(format);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < samples; ++c)
                {
                    double sum = 0;
                    for (int v = 0; v < 4; ++v)
                        for (int u = 0; u < 4; ++u)
                            sum += GetSample(source, 4 * x + u, 4 * y + v, c);
                    const double exact = sum / 16.0;
                    const int got = GetSample(dest, x, y, c);
                    ASSERT_LE(std::abs(got - exact), 1.0)
                        << PixelFormat::Name(format) << " at " << x << ", " << y << " channel " << c;
                }
    }
}

// ---- Sparse box ---------------------------------------------------------------

TEST(ResampleSparseBoxTest, SamplePositionsInTheBlock)
{
    // 4:1: 3 x 3 blocks. One source pixel of 200 at a time shows whether it
    // is sampled: with 100 samples all nine (N = 9; 200 / 9 = 22.2 comes out
    // as 23, the multiply-and-shift rounding up), with 4 the positions (0,
    // 0), (0, 2), (1, 1) and (2, 0) (200 / 4).
    struct Case
    {
        int sampleCount;
        std::vector<std::vector<int>> expected; // [row][column] of the 4 x 4 footprint
    };
    const Case cases[] = {
        {100, {{23, 23, 23, 0}, {23, 23, 23, 0}, {23, 23, 23, 0}, {0, 0, 0, 0}}},
        {4, {{50, 0, 50, 0}, {0, 50, 0, 0}, {50, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases)
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 4; ++px)
            {
                CBandedImage source =
                    MakeImage(4, 4, PixelFormat::Gray8,
                              [&](int x, int y, int) { return x == px && y == py ? 200 : 0; });
                CBandedImage dest = Blank(1, 1, PixelFormat::Gray8);
                ASSERT_EQ(ResampleSparseBox(&dest, &source, RECT{0, 0, 1, 1}, RectD(0, 0, 4, 4),
                                            c.sampleCount, nullptr),
                          CORE_OK);
                EXPECT_EQ(GetSample(dest, 0, 0), c.expected[size_t(py)][size_t(px)])
                    << c.sampleCount << " samples, pixel " << px << ", " << py;
            }
}

TEST(ResampleSparseBoxTest, HalvingPicksOnePixelAndHalvesRoundUp)
{
    CBandedImage source = Numbered(6, 4);
    CBandedImage dest = Blank(3, 2, PixelFormat::Gray8);
    ASSERT_EQ(ResampleSparseBox(&dest, &source, RECT{0, 0, 3, 2}, RectD(0, 0, 6, 4), 16, nullptr), CORE_OK);
    EXPECT_EQ(AllSamples(dest), (std::vector<int>{0, 2, 4, 32, 34, 36}));

    // Samples 1 and 2 (a 3 x 2 footprint, 2 x 1 block) give 2.
    CBandedImage pair =
        MakeImage(3, 2, PixelFormat::Gray8, [](int x, int y, int) { return y == 0 ? 1 + x : 0; });
    CBandedImage one = Blank(1, 1, PixelFormat::Gray8);
    ASSERT_EQ(ResampleSparseBox(&one, &pair, RECT{0, 0, 1, 1}, RectD(0, 0, 3, 2), 16, nullptr), CORE_OK);
    EXPECT_EQ(GetSample(one, 0, 0), 2);
}

TEST(ResampleSparseBoxTest, Refusals)
{
    struct Case
    {
        const char* name;
        PixelFormat sourceFormat, destFormat;
        CRectD sourceRect;
        int sampleCount;
    };
    const Case cases[] = {
        {"different formats", PixelFormat::Rgb8, PixelFormat::Rgba8, RectD(0, 0, 8, 8), 16},
        {"ratio below 2", PixelFormat::Gray8, PixelFormat::Gray8, RectD(0, 0, 7.9, 8), 16},
        {"no samples", PixelFormat::Gray8, PixelFormat::Gray8, RectD(0, 0, 8, 8), 0},
        {"indexed", PixelFormat::Index8, PixelFormat::Index8, RectD(0, 0, 8, 8), 16},
    };
    for (const Case& c : cases)
    {
        CBandedImage source = Blank(8, 8, c.sourceFormat, 9);
        CBandedImage dest = Blank(4, 4, c.destFormat);
        const std::vector<int> before = AllSamples(dest);
        EXPECT_EQ(ResampleSparseBox(&dest, &source, RECT{0, 0, 4, 4}, c.sourceRect, c.sampleCount, nullptr),
                  CORE_INVALID)
            << c.name;
        EXPECT_EQ(AllSamples(dest), before) << c.name;
    }
}

// ---- Every kernel ---------------------------------------------------------------

TEST(ResampleKernelsTest, RectanglesOutsideTheirImagesAreRefused)
{
    struct Case
    {
        const char* name;
        CRectD source;
        RECT dest;
    };
    const Case cases[] = {
        {"source left of the image", RectD(-1, 0, 7, 8), RECT{0, 0, 2, 2}},
        {"source one pixel past the right", RectD(1, 0, 9, 8), RECT{0, 0, 2, 2}},
        {"source below the image", RectD(0, 1, 8, 9), RECT{0, 0, 2, 2}},
        {"source without width", RectD(4, 0, 4, 8), RECT{0, 0, 2, 2}},
        {"source turned round", RectD(8, 0, 0, 8), RECT{0, 0, 2, 2}},
        {"destination with a negative left edge", RectD(0, 0, 8, 8), RECT{-1, 0, 2, 2}},
        {"destination past the bottom", RectD(0, 0, 8, 8), RECT{0, 1, 2, 4}},
        {"destination without height", RectD(0, 0, 8, 8), RECT{0, 2, 2, 2}},
    };
    for (const NamedKernel& kernel : kKernels)
        for (const Case& c : cases)
        {
            CBandedImage source = Numbered(8, 8);
            CBandedImage dest = Blank(3, 3, PixelFormat::Gray8);
            EXPECT_EQ(RunKernel(kernel.kernel, dest, source, c.source, &c.dest), CORE_INVALID)
                << kernel.name << ": " << c.name;
            EXPECT_EQ(AllSamples(dest), std::vector<int>(9, 0xAB)) << kernel.name << ": " << c.name;
        }
}

TEST(ResampleKernelsTest, CancelAtTheFirstRowWritesNothing)
{
    // The clock's origin, then well past the first 0.2 seconds, so that a
    // new progress object calls back at its first row.
    TimerSeconds(nullptr);
    CFakeClock clock;
    clock.Advance(1.0);
    for (const NamedKernel& kernel : kKernels)
    {
        CBandedImage source = Numbered(8, 8);
        CBandedImage dest = Blank(3, 3, PixelFormat::Gray8);
        CProgress root;
        root.SetCancelPoll(&AlwaysCancel);
        EXPECT_EQ(kernel.kernel(&dest, &source, RECT{0, 0, 3, 3}, RectD(0, 0, 7, 7), &root), CORE_CANCELLED)
            << kernel.name;
        EXPECT_EQ(AllSamples(dest), std::vector<int>(9, 0xAB)) << kernel.name;
        EXPECT_EQ(root.PartsDone(), 1) << kernel.name;
    }
}

TEST(ResampleKernelsTest, NoMemoryWritesNothing)
{
    for (const NamedKernel& kernel : kKernels)
    {
        CBandedImage source = Numbered(8, 8, PixelFormat::Rgb8);
        CBandedImage dest = Blank(3, 3, PixelFormat::Rgb8);
        FailNextBufferAllocations(1);
        const int32_t code = RunKernel(kernel.kernel, dest, source, RectD(0, 0, 7, 7));
        FailNextBufferAllocations(0);
        EXPECT_EQ(code, CORE_OUT_OF_MEMORY) << kernel.name;
        EXPECT_EQ(AllSamples(dest), std::vector<int>(27, 0xAB)) << kernel.name;
    }
}

TEST(ResampleKernelsTest, DestinationRectangleLimitsTheWrite)
{
    for (const NamedKernel& kernel : kKernels)
    {
        CBandedImage source = MakeImage(8, 8, PixelFormat::Gray8, [](int, int, int) { return 60; });
        CBandedImage dest = Blank(5, 5, PixelFormat::Gray8);
        const RECT inner{1, 2, 4, 4};
        ASSERT_EQ(RunKernel(kernel.kernel, dest, source, RectD(0, 0, 8, 8), &inner), CORE_OK) << kernel.name;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
                ASSERT_EQ(GetSample(dest, x, y), inside ? 60 : 0xAB)
                    << kernel.name << " at " << x << ", " << y;
            }
    }
}
} // namespace
