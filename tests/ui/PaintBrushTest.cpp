// The mask brush: brush images from size, hardness and opacity, the traced
// outline, dabs on images and the inverted outline on a device context.
#include "BandedImage.h"
#include "Dc.h"
#include "GdiTestSurface.h"
#include "PaintBrush.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
int At(CBandedImage* image, int x, int y)
{
    const int v = *image->GetRowPointer(y, x, 1);
    image->ReleaseRow(y);
    return v;
}

std::string Points(const std::vector<POINT>& points)
{
    std::string s;
    for (const POINT& p : points)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

void FillImage(CBandedImage& image, const std::vector<BYTE>& pixel)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        BYTE* row = image.GetRowPointer(y, 0, -1);
        for (int x = 0; x < image.GetWidth(); ++x)
            std::memcpy(row + x * pixel.size(), pixel.data(), pixel.size());
        image.ReleaseRow(y);
    }
}

std::vector<BYTE> Pixel(CBandedImage& image, int x, int y, int bytes)
{
    const BYTE* p = image.GetRowPointer(y, x, 1);
    std::vector<BYTE> out(p, p + bytes);
    image.ReleaseRow(y);
    return out;
}
} // namespace

TEST(PaintBrush, HardBrushOfSize40IsAnOddDiscOfFullStrength)
{
    CPaintBrush brush;
    brush.SetBrush(40, 100, 100);
    ASSERT_EQ(brush.GetSize(), 41);
    CBandedImage* image = brush.GetBrushImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 41);
    ASSERT_EQ(image->GetHeight(), 41);
    EXPECT_EQ(image->GetViewFormat().value, PixelFormat::Gray8);
    int mismatches = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
        {
            const int d2 = (x - 20) * (x - 20) + (y - 20) * (y - 20);
            mismatches += At(image, x, y) != (d2 <= 400 ? 255 : 0);
        }
    EXPECT_EQ(mismatches, 0);
}

struct StrengthCase
{
    const char* name;
    int opacity;
    int strength;
};

class PaintBrushStrength : public ::testing::TestWithParam<StrengthCase>
{
};

TEST_P(PaintBrushStrength, OpacityGivesTheCoreValue)
{
    CPaintBrush brush;
    brush.SetBrush(21, 100, GetParam().opacity);
    ASSERT_EQ(brush.GetSize(), 21);
    EXPECT_EQ(At(brush.GetBrushImage(), 10, 10), GetParam().strength);
    EXPECT_EQ(At(brush.GetBrushImage(), 10, 0), GetParam().strength); // on the rim of the disc
    EXPECT_EQ(At(brush.GetBrushImage(), 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Opacities, PaintBrushStrength,
                         ::testing::Values(StrengthCase{"Opacity1", 1, 3}, StrengthCase{"Opacity50", 50, 127},
                                           StrengthCase{"Opacity100", 100, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaintBrush, SoftBrushFallsOffFromACentreBelowFullStrength)
{
    CPaintBrush brush;
    brush.SetBrush(30, 0, 100);
    CBandedImage* image = brush.GetBrushImage();
    const int n = brush.GetSize();
    ASSERT_EQ(n % 2, 1);
    const int c = n / 2;
    EXPECT_EQ(At(image, c, c), 255); // a wide profile is flat over the centre pixel
    // Falling off toward the rim, point-symmetric, the far corner cut to 0.
    for (int x = c; x + 1 < n; ++x)
        EXPECT_GE(At(image, x, c), At(image, x + 1, c)) << x;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            ASSERT_EQ(At(image, x, y), At(image, n - 1 - x, n - 1 - y));
    EXPECT_EQ(At(image, 0, 0), 0);
    EXPECT_GT(At(image, c + 8, c), 0);
}

TEST(PaintBrush, SmallSoftBrushAveragesItsProfileOverTheCentrePixel)
{
    CPaintBrush brush;
    brush.SetBrush(6, 0, 100);
    const int c = brush.GetSize() / 2;
    const int centre = At(brush.GetBrushImage(), c, c);
    EXPECT_LT(centre, 255);
    EXPECT_GT(centre, 200);
    EXPECT_GE(centre, At(brush.GetBrushImage(), c + 1, c));
}

TEST(PaintBrush, FaintTailIsCutToZeroAndStretchedBelowTwoPercent)
{
    // Strength 255: a tail value at or below 0.51 becomes 0; between 0.51
    // and 5.1 it is stretched down so that the cut-off has no step.
    CPaintBrush brush;
    ASSERT_TRUE(brush.BuildMask(40, 0, 255, true));
    CBandedImage* image = brush.GetBrushImage();
    const int n = brush.GetSize(), c = n / 2;
    int lastNonZero = -1;
    for (int x = c; x < n; ++x)
        if (At(image, x, c))
            lastNonZero = x;
    ASSERT_GT(lastNonZero, c);
    ASSERT_LT(lastNonZero, n - 1);
    // Without the stretch the last values would stay at 5 or more.
    EXPECT_LE(At(image, lastNonZero, c), 4);
}

TEST(PaintBrush, TraceOfAThreeByThreeSquareAndItsOutline)
{
    CBandedImage square;
    ASSERT_TRUE(square.CreateGray8(3, 3).Succeeded());
    FillImage(square, {200});
    std::vector<POINT> traced;
    EXPECT_EQ(CPaintBrush::TraceOutline(&square, POINT{0, 0}, 3, 3, traced), 0);
    EXPECT_EQ(Points(traced), "(1,0)(2,0)(2,1)(2,2)(1,2)(0,2)(0,1)(0,0)(1,0)");

    // A hard brush of size 3 is that square at full strength.
    CPaintBrush brush;
    brush.SetBrush(3, 100, 100);
    ASSERT_EQ(brush.GetSize(), 3);
    EXPECT_EQ(Points(brush.GetOutline()), "(1,0)(3,0)(3,3)(0,3)(0,0)(1,0)");
}

TEST(PaintBrush, TraceRefusesOtherFormatsEmptyStartsAndLonePixels)
{
    std::vector<POINT> traced;
    CBandedImage rgb;
    ASSERT_TRUE(rgb.CreateRgb8(3, 3).Succeeded());
    EXPECT_EQ(CPaintBrush::TraceOutline(&rgb, POINT{0, 0}, 3, 3, traced), kTraceNotGray8);

    CBandedImage gray;
    ASSERT_TRUE(gray.CreateGray8(5, 5).Succeeded());
    EXPECT_EQ(CPaintBrush::TraceOutline(&gray, POINT{2, 2}, 5, 5, traced), 101); // zero start
    EXPECT_EQ(CPaintBrush::TraceOutline(&gray, POINT{7, 2}, 5, 5, traced), 101); // outside
    gray.GetRowPointer(2, 2, 1)[0] = 9;
    gray.ReleaseRow(2);
    EXPECT_EQ(CPaintBrush::TraceOutline(&gray, POINT{2, 2}, 5, 5, traced), 101); // a lone pixel
    EXPECT_TRUE(traced.empty());
}

TEST(PaintBrush, OutlineOfASoftBrushIsAClosedAxisAlignedPolygon)
{
    CPaintBrush brush;
    brush.SetBrush(25, 40, 70);
    const std::vector<POINT>& outline = brush.GetOutline();
    ASSERT_GE(outline.size(), 5u);
    EXPECT_EQ(outline.front().x, outline.back().x);
    EXPECT_EQ(outline.front().y, outline.back().y);
    for (size_t k = 1; k < outline.size(); ++k)
    {
        const POINT a = outline[k - 1], b = outline[k];
        EXPECT_TRUE((a.x == b.x) != (a.y == b.y)) << k;
        EXPECT_GE(b.x, 0);
        EXPECT_LE(b.x, brush.GetSize());
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.y, brush.GetSize());
    }
}

struct ApplyCase
{
    const char* name;
    PixelFormat format;
    int bytes;
    std::vector<BYTE> destination, source, expected; // at a brush weight of 127
};

class PaintBrushApply : public ::testing::TestWithParam<ApplyCase>
{
};

TEST_P(PaintBrushApply, BlendsColourBytesUnderTheBrushAndKeepsAlpha)
{
    const ApplyCase& c = GetParam();
    CBandedImage destination, source;
    ASSERT_TRUE(destination.Create(50, 50, c.format).Succeeded());
    ASSERT_TRUE(source.Create(50, 50, c.format).Succeeded());
    FillImage(destination, c.destination);
    FillImage(source, c.source);
    CPaintBrush brush;
    // 50 x 2.55 is just below 127.5 in doubles: weight 127 inside a disc of
    // radius 20.
    brush.SetBrush(40, 100, 50);
    brush.Apply(POINT{10, 10}, &destination, &source);
    EXPECT_EQ(Pixel(destination, 10, 10, c.bytes), c.expected);
    EXPECT_EQ(Pixel(destination, 0, 10, c.bytes), c.expected);     // the disc reaches past the left edge
    EXPECT_EQ(Pixel(destination, 31, 10, c.bytes), c.destination); // beyond the disc
    // The brush's corner (value 0) leaves a differing byte alone.
    EXPECT_EQ(Pixel(destination, 26, 26, c.bytes), c.destination);
    EXPECT_EQ(Pixel(destination, 40, 40, c.bytes), c.destination);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PaintBrushApply,
    ::testing::Values(
        ApplyCase{"Gray8", PixelFormat::Gray8, 1, {0}, {255}, {127}},
        ApplyCase{"GrayAlpha8", PixelFormat::GrayAlpha8, 2, {0, 7}, {255, 99}, {127, 7}},
        ApplyCase{"Rgb8", PixelFormat::Rgb8, 3, {0, 100, 255}, {255, 100, 0}, {127, 100, 128}},
        ApplyCase{"Rgba8", PixelFormat::Rgba8, 4, {0, 10, 20, 30}, {255, 10, 20, 200}, {127, 10, 20, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaintBrush, ApplyLeavesOtherFormatsAlone)
{
    CBandedImage destination, source;
    ASSERT_TRUE(destination.Create(8, 8, PixelFormat::Gray16).Succeeded());
    ASSERT_TRUE(source.Create(8, 8, PixelFormat::Gray16).Succeeded());
    FillImage(source, {0xFF, 0xFF});
    CPaintBrush brush;
    brush.SetBrush(6, 100, 100);
    EXPECT_EQ(brush.Apply(POINT{4, 4}, &destination, &source), 0);
    EXPECT_EQ(Pixel(destination, 4, 4, 2), (std::vector<BYTE>{0, 0}));
}

TEST(PaintBrush, OutlineDrawnTwiceRestoresThePixels)
{
    CGdiTestSurface surface(80, 80, 0x40);
    const std::vector<BYTE> before(surface.pixels, surface.pixels + 80 * 80 * 4);
    CDC dc;
    dc.Attach(surface.dc);
    CPaintBrush brush;
    brush.SetBrush(20, 50, 100);
    brush.DrawOutline(&dc, POINT{40, 40}, 1.5);
    EXPECT_NE(std::vector<BYTE>(surface.pixels, surface.pixels + 80 * 80 * 4), before);
    // Inverted: the outline's pixels flip 0x40 to 0xBF.
    int inverted = 0;
    for (int k = 0; k < 80 * 80 * 4; k += 4)
        inverted += surface.pixels[k] == 0xBF;
    EXPECT_GT(inverted, 40);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    brush.DrawOutline(&dc, POINT{40, 40}, 1.5);
    EXPECT_EQ(std::vector<BYTE>(surface.pixels, surface.pixels + 80 * 80 * 4), before);
    dc.Detach();
}
