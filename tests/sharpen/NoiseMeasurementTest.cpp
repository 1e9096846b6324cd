#include "NoiseMeasurement.h"

#include "BandedTestImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// Gaussian noise of the given sigma around `level`, rounded and clamped;
// inside `flat` the picture is `flatLevel` with noise of `flatSigma`.
void PaintNoise(CBandedImage& image, int32_t width, int32_t height, PixelFormat format, double sigma,
                const RECT& flat, double flatSigma, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    const int32_t channels = PixelFormat::ChannelCount(format);
    Paint(image, width, height, format,
          [&](int32_t x, int32_t y, int32_t s)
          {
              const bool inside = x >= flat.left && x < flat.right && y >= flat.top && y < flat.bottom;
              if ((channels == 2 && s == 1) || (channels == 4 && s == 3))
                  return static_cast<uint8_t>(gen()); // alpha plays no part
              const double v = 128.0 + noise(gen) * (inside ? flatSigma : sigma);
              return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
          });
}

void ExpectPoint(POINT p, int32_t x, int32_t y)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}
} // namespace

TEST(FindFlattestPoint, FindsAPlantedFlatPatch)
{
    const RECT patch{50, 30, 74, 54};
    for (PixelFormat format :
         {PixelFormat::Gray8, PixelFormat::GrayAlpha8, PixelFormat::Rgb8, PixelFormat::Rgba8})
    {
        SCOPED_TRACE(format.value);
        CBandedImage image;
        PaintNoise(image, 96, 80, format, 20.0, patch, 0.0, 17);
        const POINT p = FindFlattestPoint(&image, 9);
        EXPECT_GE(p.x, patch.left);
        EXPECT_LT(p.x, patch.right);
        EXPECT_GE(p.y, patch.top);
        EXPECT_LT(p.y, patch.bottom);
        // A second search does not depend on the first.
        const POINT again = FindFlattestPoint(&image, 9);
        ExpectPoint(again, p.x, p.y);
    }
}

TEST(FindFlattestPoint, QuieterPatchWinsOverNoisierSurroundings)
{
    // Not flat, only less noisy: the search still settles in it.
    const RECT patch{20, 60, 52, 92};
    CBandedImage image;
    PaintNoise(image, 120, 100, PixelFormat::Rgb8, 25.0, patch, 4.0, 5);
    const POINT p = FindFlattestPoint(&image, 11);
    EXPECT_GE(p.x, patch.left);
    EXPECT_LT(p.x, patch.right);
    EXPECT_GE(p.y, patch.top);
    EXPECT_LT(p.y, patch.bottom);
}

TEST(FindFlattestPoint, ConstantOrTooSmallImagesGiveTheStartPoint)
{
    struct Case
    {
        int32_t width, height, window, x, y;
    };
    const Case cases[] = {
        {40, 30, 9, 4, 4},       // every estimate 0: the first qualifying pixel
        {40, 30, 10, 5, 5},      // an even window searches 2 (window / 2) + 1
        {40, 30, 1, 0, 0},       // a one-pixel window
        {100, 200, 150, 75, 75}, // no column holds a whole window
        {8, 8, 8, 4, 4},         // neither rows nor columns do
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " window " << c.window);
        CBandedImage image;
        Paint(image, c.width, c.height, PixelFormat::Gray8,
              [&](int32_t x, int32_t, int32_t) { return uint8_t(c.width >= 100 ? x * 2 : 77); });
        ExpectPoint(FindFlattestPoint(&image, c.window), c.x, c.y);
    }
}

TEST(FindFlattestPoint, ImagesItCannotFilterGiveTheStartPoint)
{
    CBandedImage gray16, empty;
    Paint(gray16, 30, 30, PixelFormat::Gray16, [](int32_t x, int32_t, int32_t) { return uint8_t(x * 40); });
    ExpectPoint(FindFlattestPoint(&gray16, 6), 3, 3);
    ExpectPoint(FindFlattestPoint(&empty, 6), 3, 3);
    ExpectPoint(FindFlattestPoint(nullptr, 6), 3, 3);
}

namespace
{
CBandedImage* g_inner = nullptr;
POINT g_innerAnswer{-1, -1};

// A view whose row conversion starts a second search while the first one is
// preparing its rows.
void SearchWhileConverting(const CBandedImage*, BYTE* destination, const BYTE* source, int count)
{
    if (g_innerAnswer.x < 0)
        g_innerAnswer = FindFlattestPoint(g_inner, 20);
    for (int i = 0; i < count; ++i)
        destination[i] = source[i];
}
} // namespace

TEST(FindFlattestPoint, ASearchStartedDuringASearchAnswersAtOnce)
{
    const RECT patch{10, 10, 30, 30};
    CBandedImage outer, inner;
    PaintNoise(outer, 50, 50, PixelFormat::Gray8, 30.0, patch, 0.0, 8);
    PaintNoise(inner, 50, 50, PixelFormat::Gray8, 30.0, RECT{30, 30, 50, 50}, 0.0, 9);
    ASSERT_EQ(outer.SetRowConverters(SearchWhileConverting, nullptr, VIEW_ACCESS_READ).GetCode(), CORE_OK);
    g_inner = &inner;
    const POINT p = FindFlattestPoint(&outer, 5);
    ExpectPoint(g_innerAnswer, 10, 10);
    EXPECT_GE(p.x, patch.left);
    EXPECT_LT(p.x, patch.right);
    EXPECT_GE(p.y, patch.top);
    EXPECT_LT(p.y, patch.bottom);
    // Once the outer search is over, the inner image is searched properly.
    const POINT q = FindFlattestPoint(&inner, 5);
    EXPECT_GE(q.x, 30);
    EXPECT_GE(q.y, 30);
}

TEST(MeasureNoiseLevel, GaussianNoiseOfKnownSigma)
{
    const RECT patch{16, 8, 80, 72};
    for (PixelFormat format : {PixelFormat::Gray8, PixelFormat::Rgba8})
        for (double sigma : {1.5, 4.0, 10.0})
        {
            SCOPED_TRACE(testing::Message() << "format " << format.value << " sigma " << sigma);
            CBandedImage image;
            // Colour pixels carry the same noise in every channel so that the
            // luminance sees it unchanged.
            std::mt19937 gen(31);
            std::normal_distribution<double> noise(0.0, sigma);
            uint8_t last = 0;
            Paint(image, 96, 80, format,
                  [&](int32_t x, int32_t y, int32_t s)
                  {
                      if (s == 0)
                      {
                          const bool inside =
                              x >= patch.left && x < patch.right && y >= patch.top && y < patch.bottom;
                          last = inside ? static_cast<uint8_t>(std::lround(100.0 + noise(gen))) : 250;
                      }
                      return s == 3 ? uint8_t(0) : last;
                  });
            const NoiseLevel level = MeasureNoiseLevel(&image, patch);
            // Rounding to whole levels adds a variance of 1/12.
            const double expected = std::sqrt(sigma * sigma + 1.0 / 12.0);
            EXPECT_NEAR(level.deviation, expected, 0.05 * expected);
            EXPECT_NEAR(level.mean, 100.0, 0.5);
        }
}

TEST(MeasureNoiseLevel, WorkedValues)
{
    struct Case
    {
        PixelFormat format;
        std::vector<uint8_t> left, right; // pixel of the left and the right half
        float deviation, mean;
    };
    const Case cases[] = {
        {PixelFormat::Gray8, {80}, {80}, 0.0f, 80.0f},
        {PixelFormat::Gray8, {0}, {100}, 50.0f, 50.0f},
        {PixelFormat::GrayAlpha8, {0, 255}, {100, 3}, 50.0f, 50.0f},
        {PixelFormat::Rgb8, {0, 0, 255}, {0, 0, 255}, 0.0f, 76.0f},        // pure red
        {PixelFormat::Rgb8, {0, 255, 0}, {0, 255, 0}, 0.0f, 149.0f},       // pure green
        {PixelFormat::Rgba8, {255, 0, 0, 9}, {255, 0, 0, 1}, 0.0f, 29.0f}, // pure blue
        {PixelFormat::Rgb8, {40, 40, 40}, {140, 140, 140}, 50.0f, 90.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format.value << " mean " << c.mean);
        CBandedImage image;
        Paint(image, 20, 6, c.format,
              [&](int32_t x, int32_t, int32_t s) { return x < 10 ? c.left[s] : c.right[s]; });
        const NoiseLevel level = MeasureNoiseLevel(&image, RECT{0, 0, 20, 6});
        EXPECT_FLOAT_EQ(level.deviation, c.deviation);
        EXPECT_FLOAT_EQ(level.mean, c.mean);
    }
}

TEST(MeasureNoiseLevel, GrayPixelsGiveTheirOwnValue)
{
    CBandedImage image;
    Paint(image, 16, 16, PixelFormat::Rgb8,
          [](int32_t x, int32_t y, int32_t) { return uint8_t(y * 16 + x); });
    for (int32_t v = 0; v < 256; ++v)
    {
        const NoiseLevel level = MeasureNoiseLevel(&image, RECT{v % 16, v / 16, v % 16 + 1, v / 16 + 1});
        ASSERT_EQ(level.mean, static_cast<float>(v));
        ASSERT_EQ(level.deviation, 0.0f);
    }
}

TEST(MeasureNoiseLevel, RectangleIsClippedToTheImage)
{
    // Columns 0 to 4 are 0, columns 5 to 9 are 100.
    CBandedImage image;
    Paint(image, 10, 10, PixelFormat::Gray8,
          [](int32_t x, int32_t, int32_t) { return uint8_t(x < 5 ? 0 : 100); });
    struct Case
    {
        RECT rect;
        float deviation, mean;
    };
    const Case cases[] = {
        {{5, -4, 30, 20}, 0.0f, 100.0f},    // only the right half remains
        {{-10, -10, 20, 20}, 50.0f, 50.0f}, // the whole image
        {{3, 2, 7, 3}, 50.0f, 50.0f},
        // Empty after clipping: no samples, so no level.
        {{10, 0, 20, 10}, 0.0f, 0.0f},
        {{-5, -5, 0, 0}, 0.0f, 0.0f},
        {{4, 4, 4, 9}, 0.0f, 0.0f},
        {{6, 6, 2, 2}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        const NoiseLevel level = MeasureNoiseLevel(&image, c.rect);
        EXPECT_FLOAT_EQ(level.deviation, c.deviation);
        EXPECT_FLOAT_EQ(level.mean, c.mean);
    }
    CBandedImage empty;
    const NoiseLevel none = MeasureNoiseLevel(&empty, RECT{0, 0, 5, 5});
    EXPECT_EQ(none.deviation, 0.0f);
    EXPECT_EQ(none.mean, 0.0f);
}
