#include "BandedImage.h"

#include "DefaultPalettes.h"
#include "GdiTestSurface.h"
#include "WinGdi.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// An image of the format whose bytes are random.
CBandedImage RandomImage(int width, int height, PixelFormat format, unsigned seed)
{
    CBandedImage image;
    EXPECT_TRUE(image.Create(width, height, format).Succeeded());
    std::mt19937 random(seed);
    const int bytes = (PixelFormat::BitsPerPixel(format) * width + 7) / 8;
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = image.GetRowPointer(y, 0, -1);
        for (int i = 0; i < bytes; ++i)
            row[i] = BYTE(random());
    }
    return image;
}

// The colour (blue, green, red) that pixel (x, y) of the image shows.
std::vector<BYTE> ShownColour(CBandedImage& image, int x, int y)
{
    const BYTE* row = image.GetRowPointer(y, 0, -1);
    auto entry = [&](int index)
    {
        const RGBQUAD e = image.GetPalette()[index];
        return std::vector<BYTE>{e.rgbBlue, e.rgbGreen, e.rgbRed};
    };
    switch (image.GetFormat())
    {
    case PixelFormat::Index1:
        return entry((row[x / 8] >> (7 - x % 8)) & 1);
    case PixelFormat::Index4:
        return entry((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case PixelFormat::Index8:
    case PixelFormat::Gray8:
        return entry(row[x]);
    case PixelFormat::Rgb8:
        return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    default:
        return {row[4 * x], row[4 * x + 1], row[4 * x + 2]};
    }
}

std::vector<GdiDrawRecord> DrawLog(HDC dc)
{
    std::vector<GdiDrawRecord> log(size_t(GdiGetDrawLogCount(dc)));
    for (size_t i = 0; i < log.size(); ++i)
        GdiGetDrawLogEntry(dc, int(i), &log[i]);
    return log;
}

TEST(ImageDrawTest, ThreeHundredRowsReproduceBandByBand)
{
    CBandedImage image = RandomImage(50, 300, PixelFormat::Rgb8, 1);
    CGdiTestSurface surface(50, 300, 0xEE);
    GdiEnableDrawLog(surface.dc, TRUE);
    ASSERT_EQ(image.DrawAt(surface.dc, 0, 0, 0, 0, 0, 0, 0, 0).GetCode(), CORE_OK);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(surface.Bgr(x, y), ShownColour(image, x, y)) << x << ", " << y;

    // One call per band, each a bottom-up bitmap of the band's padded rows.
    const std::vector<GdiDrawRecord> log = DrawLog(surface.dc);
    ASSERT_EQ(log.size(), 3u);
    const LONG tops[] = {0, 128, 256}, bottoms[] = {128, 256, 300};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(log[i].call, 2);
        EXPECT_EQ(log[i].dest.top, tops[i]);
        EXPECT_EQ(log[i].dest.bottom, bottoms[i]);
        EXPECT_EQ(log[i].dibWidth, 128);
        EXPECT_EQ(log[i].dibHeight, bottoms[i] - tops[i]);
        EXPECT_EQ(log[i].source.top, 0);
        EXPECT_EQ(log[i].bitCount, 24);
        EXPECT_EQ(log[i].rop, SRCCOPY);
    }
}

TEST(ImageDrawTest, SourceInsideOneBandIsOneCall)
{
    CBandedImage image = RandomImage(20, 300, PixelFormat::Rgb8, 2);
    CGdiTestSurface surface(10, 20);
    GdiEnableDrawLog(surface.dc, TRUE);
    ASSERT_EQ(image.Draw(surface.dc, RECT{0, 0, 10, 20}, RECT{5, 140, 15, 160}, SRCCOPY).GetCode(), CORE_OK);
    const std::vector<GdiDrawRecord> log = DrawLog(surface.dc);
    ASSERT_EQ(log.size(), 1u);
    // Rows 140..160 are band 1's rows 12..32 of 128, which start 96 rows
    // above the band's bottom.
    EXPECT_EQ(log[0].source.top, 96);
    EXPECT_EQ(log[0].source.left, 5);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(surface.Bgr(x, y), ShownColour(image, 5 + x, 140 + y));
}

TEST(ImageDrawTest, EveryDrawableFormatShowsItsColours)
{
    for (PixelFormat format : {PixelFormat::Index1, PixelFormat::Index4, PixelFormat::Index8,
                               PixelFormat::Gray8, PixelFormat::Rgb8, PixelFormat::Rgba8})
    {
        CBandedImage image = RandomImage(9, 140, format, unsigned(format));
        CGdiTestSurface surface(12, 150);
        ASSERT_EQ(image.DrawAt(surface.dc, 3, 10, 0, 0, 0, 0, 0, 0).GetCode(), CORE_OK) << format;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(surface.Bgr(3 + x, 10 + y), ShownColour(image, x, y)) << "format " << format;
        EXPECT_EQ(surface.Bgr(2, 10), (std::vector<BYTE>{0, 0, 0}));
    }
}

TEST(ImageDrawTest, ScaledDrawingRepeatsPixels)
{
    CBandedImage image = RandomImage(6, 130, PixelFormat::Rgb8, 3);
    CGdiTestSurface surface(12, 260);
    ASSERT_EQ(image.Draw(surface.dc, RECT{0, 0, 12, 260}, RECT{0, 0, 6, 130}, SRCCOPY).GetCode(), CORE_OK);
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(surface.Bgr(x, y), ShownColour(image, x / 2, y / 2)) << x << ", " << y;
}

TEST(ImageDrawTest, SourceReachingOutsideTheImageDrawsTheInsidePart)
{
    CBandedImage image = RandomImage(8, 6, PixelFormat::Rgb8, 4);
    CGdiTestSurface surface(20, 20, 0x33);
    ASSERT_EQ(image.Draw(surface.dc, RECT{0, 0, 18, 16}, RECT{-5, -5, 13, 11}, SRCCOPY).GetCode(), CORE_OK);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const bool inside = x >= 5 && x < 13 && y >= 5 && y < 11;
            ASSERT_EQ(surface.Bgr(x, y),
                      inside ? ShownColour(image, x - 5, y - 5) : std::vector<BYTE>(3, 0x33))
                << x << ", " << y;
        }
    // Wholly outside: nothing drawn, no failure.
    EXPECT_EQ(image.Draw(surface.dc, RECT{0, 0, 4, 4}, RECT{100, 100, 104, 104}, SRCCOPY).GetCode(), CORE_OK);
}

TEST(ImageDrawTest, Refusals)
{
    CGdiTestSurface surface(4, 4, 0x44);
    CBandedImage none;
    EXPECT_EQ(none.DrawAt(surface.dc, 0, 0, 0, 0, 0, 0, 0, 0).GetCode(), CORE_NOT_CREATED);
    CBandedImage deep;
    ASSERT_TRUE(deep.Create(4, 4, PixelFormat::Rgba16).Succeeded());
    EXPECT_EQ(deep.DrawAt(surface.dc, 0, 0, 0, 0, 0, 0, 0, 0).GetCode(), CORE_NOT_CREATED);
    CBandedImage image = RandomImage(4, 4, PixelFormat::Rgb8, 5);
    EXPECT_EQ(image.Draw(surface.dc, RECT{0, 0, 0, 4}, RECT{0, 0, 4, 4}, SRCCOPY).GetCode(), CORE_INVALID);
    EXPECT_EQ(image.Draw(surface.dc, RECT{0, 0, 4, 4}, RECT{2, 2, 2, 4}, SRCCOPY).GetCode(), CORE_INVALID);
    EXPECT_EQ(surface.Bgr(0, 0), std::vector<BYTE>(3, 0x44));
}
} // namespace
