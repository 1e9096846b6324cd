// The image view's arithmetic and its two sampling kernels.
#include "BandedImage.h"
#include "ImagingLibrary.h"
#include "ZoomRegion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

Bytes PixelOf(CBandedImage& image, int x, int y, int bytes)
{
    const BYTE* p = image.GetRowPointer(y, x, 1);
    Bytes out(p, p + bytes);
    image.ReleaseRow(y);
    return out;
}

void SetPixel(CBandedImage& image, int x, int y, const Bytes& value)
{
    BYTE* p = image.GetRowPointer(y, x, 1);
    std::memcpy(p, value.data(), value.size());
    image.ReleaseRow(y);
}

// An RGB8 image whose pixel (x, y) is (x, y, x + y) in blue, green, red.
void MakeRamp(CBandedImage& image, int w, int h, PixelFormat format = PixelFormat::Rgb8)
{
    ASSERT_TRUE(image.Create(w, h, format).Succeeded());
    const int bytes = PixelFormat::BitsPerPixel(format) / 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            Bytes p{BYTE(x), BYTE(y), BYTE(x + y), 255};
            p.resize(size_t(bytes));
            SetPixel(image, x, y, p);
        }
}

class ImagingTables : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};
} // namespace

struct StepCase
{
    const char* name;
    double zoom;
    int direction;
    double expected;
};

class ZoomStepTable : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(ZoomStepTable, MovesToTheNeighbouringEntry)
{
    EXPECT_DOUBLE_EQ(NextZoomStep(GetParam().zoom, GetParam().direction), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ZoomStepTable,
    ::testing::Values(StepCase{"InAtTen", 10.0, 0, 10.0}, StepCase{"OutAtOneTenth", 0.1, 1, 0.1},
                      StepCase{"InFromFitted03", 0.3, 0, 1.0 / 3},
                      StepCase{"OutFromFitted03", 0.3, 1, 1.0 / 4}, StepCase{"InFromOne", 1.0, 0, 1.5},
                      StepCase{"OutFromOne", 1.0, -1, 2.0 / 3}, StepCase{"InFromTwoThirds", 2.0 / 3, 0, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomMaths, FitAndCentredOrigin)
{
    EXPECT_DOUBLE_EQ(FitZoomFor(400, 400, 100, 50), 4.0);
    const POINT origin = CentredOrigin(400, 400, 100, 50, 4.0);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 100);
    EXPECT_DOUBLE_EQ(FitZoomFor(400, 300, 800, 300), 0.5);
    EXPECT_DOUBLE_EQ(FitZoomFor(400, 300, 100, 300), 1.0); // the height limits
    // An empty image or client fits at 1.0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(FitZoomFor(400, 300, 0, 0), 1.0);
    EXPECT_DOUBLE_EQ(FitZoomFor(0, 0, 100, 100), 1.0);
    // Odd leftovers are truncated; a larger zoomed image is not offset.
    const POINT odd = CentredOrigin(101, 50, 10, 100, 1.0);
    EXPECT_EQ(odd.x, 45);
    EXPECT_EQ(odd.y, 0);
}

TEST(ZoomMaths, FixedPointNeverReachesZero)
{
    EXPECT_EQ(ZoomFixedPoint(2.0), 20000);
    EXPECT_EQ(ZoomFixedPoint(1.0 / 3), 3333);
    EXPECT_EQ(ZoomFixedPoint(1e-5), 1);
    EXPECT_EQ(ZoomFixedPoint(0.0), 1);
}

TEST_F(ImagingTables, NearestAtZoomThreeReplicatesPixels)
{
    CBandedImage source, output;
    MakeRamp(source, 7, 5);
    POINT offset{-1, -1};
    ASSERT_TRUE(ZoomRegionNearest(&source, RECT{0, 0, 7, 5}, RECT{0, 0, 100, 100}, 3.0, &output, &offset));
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);
    ASSERT_EQ(output.GetWidth(), 21);
    ASSERT_EQ(output.GetHeight(), 15);
    int mismatches = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 21; ++x)
            mismatches += PixelOf(output, x, y, 3) != PixelOf(source, x / 3, y / 3, 3);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ImagingTables, NearestSamplesOnlyTheDestinationPart)
{
    CBandedImage source, output;
    MakeRamp(source, 40, 30);
    POINT offset{};
    // Image columns 10..20 at zoom 2, cut by a destination from 25 to 33.
    ASSERT_TRUE(ZoomRegionNearest(&source, RECT{10, 5, 20, 15}, RECT{25, 0, 33, 24}, 2.0, &output, &offset));
    EXPECT_EQ(offset.x, 25);
    EXPECT_EQ(offset.y, 10);
    EXPECT_EQ(output.GetWidth(), 8);
    EXPECT_EQ(output.GetHeight(), 14);
    EXPECT_EQ(PixelOf(output, 0, 0, 3), PixelOf(source, 12, 5, 3));
    EXPECT_EQ(PixelOf(output, 7, 13, 3), PixelOf(source, 16, 11, 3));
    // Nothing in common: false.
    EXPECT_FALSE(ZoomRegionNearest(&source, RECT{0, 0, 5, 5}, RECT{50, 50, 60, 60}, 1.0, &output, &offset));
}

TEST_F(ImagingTables, NearestReadsGrayAsGrayAndStaysInsideAtTinyZooms)
{
    CBandedImage gray, output;
    ASSERT_TRUE(gray.CreateGray8(9, 9).Succeeded());
    SetPixel(gray, 0, 0, {77});
    POINT offset{};
    ASSERT_TRUE(ZoomRegionNearest(&gray, RECT{0, 0, 9, 9}, RECT{0, 0, 50, 50}, 1e-5, &output, &offset));
    EXPECT_EQ(output.GetFormat().value, PixelFormat::Gray8);
    EXPECT_EQ(output.GetWidth(), 1);
    EXPECT_EQ(PixelOf(output, 0, 0, 1), Bytes{77});
    // A huge zoom of the last pixel is limited to the last row and column.
    ASSERT_TRUE(
        ZoomRegionNearest(&gray, RECT{8, 8, 9, 9}, RECT{0, 0, 100000, 100000}, 10.0, &output, &offset));
    EXPECT_EQ(output.GetWidth(), 10);
}

TEST_F(ImagingTables, CompositeShowsCheckerColourTwoUnderATransparentTopLeftCell)
{
    CBandedImage source, output;
    ASSERT_TRUE(source.CreateRgba8(30, 30).Succeeded()); // all transparent
    CZoomComposite layers;
    layers.cellSize = 10;
    layers.checker1 = 0x112233;
    layers.checker2 = 0x445566;
    POINT offset{};
    ASSERT_TRUE(
        ZoomRegionComposite(&source, RECT{0, 0, 30, 30}, RECT{0, 0, 30, 30}, 1.0, &output, &offset, layers));
    EXPECT_EQ(output.GetFormat().value, PixelFormat::Rgb8);
    // Blue, green, red of 0x445566 and of 0x112233.
    EXPECT_EQ(PixelOf(output, 0, 0, 3), (Bytes{0x44, 0x55, 0x66}));
    EXPECT_EQ(PixelOf(output, 9, 9, 3), (Bytes{0x44, 0x55, 0x66}));
    EXPECT_EQ(PixelOf(output, 10, 0, 3), (Bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(PixelOf(output, 0, 10, 3), (Bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(PixelOf(output, 10, 10, 3), (Bytes{0x44, 0x55, 0x66}));
    // The cells keep their size in screen pixels at another zoom.
    ASSERT_TRUE(
        ZoomRegionComposite(&source, RECT{0, 0, 30, 30}, RECT{0, 0, 90, 90}, 3.0, &output, &offset, layers));
    EXPECT_EQ(PixelOf(output, 10, 0, 3), (Bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(PixelOf(output, 20, 0, 3), (Bytes{0x44, 0x55, 0x66}));
}

TEST_F(ImagingTables, CompositeBlendsPartialAlphaOverTheChecker)
{
    CBandedImage source, output;
    ASSERT_TRUE(source.CreateRgba8(4, 4).Succeeded());
    SetPixel(source, 0, 0, {200, 0, 255, 128});
    CZoomComposite layers;
    layers.checker2 = 0x646464; // 100 in every channel
    POINT offset{};
    ASSERT_TRUE(
        ZoomRegionComposite(&source, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, 1.0, &output, &offset, layers));
    // 100 + (200 - 100) x 128 / 255, 0 + (100 - 0) x 127 / 255, 100 + 155 x 128 / 255.
    EXPECT_EQ(PixelOf(output, 0, 0, 3), (Bytes{150, 50, 178}));
}

TEST_F(ImagingTables, CompositeLaysTheSelectionMatteOverUnselectedPixels)
{
    CBandedImage source, mask, output;
    ASSERT_TRUE(source.CreateRgba8(4, 1).Succeeded());
    for (int x = 0; x < 4; ++x)
        SetPixel(source, x, 0, {255, 255, 255, 255});
    ASSERT_TRUE(mask.CreateGray8(4, 1).Succeeded());
    SetPixel(mask, 1, 0, {255});
    SetPixel(mask, 2, 0, {128});
    CZoomComposite layers;
    layers.mask = &mask;
    layers.selectionMatte = 0x7F0000FF;
    POINT offset{};
    ASSERT_TRUE(
        ZoomRegionComposite(&source, RECT{0, 0, 4, 1}, RECT{0, 0, 4, 1}, 1.0, &output, &offset, layers));
    EXPECT_EQ(PixelOf(output, 0, 0, 3), (Bytes{128, 128, 255})); // red 255, green 128, blue 128
    EXPECT_EQ(PixelOf(output, 1, 0, 3), (Bytes{255, 255, 255})); // fully selected
    const Bytes half = PixelOf(output, 2, 0, 3);
    EXPECT_GT(half[0], 128);
    EXPECT_LT(half[0], 255);
    EXPECT_EQ(half[2], 255);
}

TEST_F(ImagingTables, CompositeTintsWithTheOverlay)
{
    CBandedImage source, overlay, output;
    ASSERT_TRUE(source.CreateRgba8(2, 1).Succeeded());
    SetPixel(source, 0, 0, {0, 0, 0, 255});
    SetPixel(source, 1, 0, {0, 0, 0, 255});
    ASSERT_TRUE(overlay.CreateGray8(2, 1).Succeeded());
    SetPixel(overlay, 0, 0, {255});
    CZoomComposite layers;
    layers.overlay = &overlay;
    layers.overlayColor = 0xFFFF0000; // opaque blue
    POINT offset{};
    ASSERT_TRUE(
        ZoomRegionComposite(&source, RECT{0, 0, 2, 1}, RECT{0, 0, 2, 1}, 1.0, &output, &offset, layers));
    EXPECT_EQ(PixelOf(output, 0, 0, 3), (Bytes{255, 0, 0}));
    EXPECT_EQ(PixelOf(output, 1, 0, 3), (Bytes{0, 0, 0})); // overlay value 0: no tint
}

TEST_F(ImagingTables, KernelsRefuseImagesWithoutPixels)
{
    CBandedImage empty, output;
    POINT offset{};
    EXPECT_FALSE(ZoomRegionNearest(&empty, RECT{0, 0, 5, 5}, RECT{0, 0, 5, 5}, 1.0, &output, &offset));
    EXPECT_FALSE(ZoomRegionComposite(&empty, RECT{0, 0, 5, 5}, RECT{0, 0, 5, 5}, 1.0, &output, &offset,
                                     CZoomComposite{}));
    EXPECT_FALSE(output.HasStorage());
}
