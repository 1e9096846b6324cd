// The image kit's decoding and the PNG resource loader: layouts, alpha,
// orientation on both roads, and the codes of missing and damaged pictures.
#include "BandedImage.h"
#include "CxImage.h"
#include "PngResource.h"
#include "ButtonTestSupport.h"

#include <gtest/gtest.h>

using widgettest::CPicture;
using widgettest::EncodePng;

namespace
{
// Top row red, bottom row blue, green between; alpha 10 x (y + 1) + x.
void Stripes(int x, int y, BYTE rgba[4])
{
    rgba[0] = y == 0 ? 255 : 0;
    rgba[1] = (y > 0 && y < 3) ? 200 : 0;
    rgba[2] = y == 3 ? 255 : 0;
    rgba[3] = BYTE(10 * (y + 1) + x);
}

struct CKitCase
{
    const char* name;
    CPicture picture;
    WORD bpp;
    bool alpha;
};

class ImageKitLayouts : public ::testing::TestWithParam<CKitCase>
{
};

TEST_P(ImageKitLayouts, StoresRowsBottomUpWithASeparateAlphaPlane)
{
    const CKitCase& c = GetParam();
    const std::vector<BYTE> bytes = EncodePng(c.picture, Stripes);
    CxImage kit;
    ASSERT_TRUE(kit.Decode(bytes.data(), DWORD(bytes.size()), CXIMAGE_FORMAT_PNG)) << kit.GetLastError();
    EXPECT_EQ(kit.GetBpp(), c.bpp);
    EXPECT_EQ(kit.AlphaIsValid(), c.alpha);
    EXPECT_EQ(kit.GetWidth(), 4u);
    EXPECT_EQ(kit.GetEffWidth(), c.bpp == 8 ? 4u : 12u);
    // Stored row 3 is the picture's top (red), stored row 0 its bottom.
    const BYTE* top = kit.GetBits(3);
    const BYTE* bottom = kit.GetBits(0);
    if (c.bpp == 24)
    {
        EXPECT_EQ(top[2], 255);
        EXPECT_EQ(top[0], 0);
        EXPECT_EQ(bottom[0], 255);
        EXPECT_EQ(bottom[2], 0);
    }
    else
    {
        EXPECT_EQ(top[0], 255);
        EXPECT_EQ(bottom[0], 0);
    }
    if (c.alpha)
    {
        EXPECT_EQ(*kit.AlphaGetPointer(0, 3), 10);
        EXPECT_EQ(*kit.AlphaGetPointer(2, 0), 42);
    }
    else
        EXPECT_EQ(kit.AlphaGetPointer(0, 0), nullptr);
    const BITMAPINFOHEADER* dib = kit.GetDIB();
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biHeight, 4);
    EXPECT_EQ(dib->biBitCount, c.bpp);
}

const CKitCase kKitCases[] = {
    {"Rgb8", {4, 4, PngColor::Rgb, false, 8}, 24, false},
    {"Rgba8", {4, 4, PngColor::Rgb, true, 8}, 24, true},
    {"Gray8", {4, 4, PngColor::Gray, false, 8}, 8, false},
    {"GrayAlpha8", {4, 4, PngColor::Gray, true, 8}, 8, true},
    {"Rgba16To8", {4, 4, PngColor::Rgb, true, 16}, 24, true},
    {"Gray16To8", {4, 4, PngColor::Gray, false, 16}, 8, false},
};
INSTANTIATE_TEST_SUITE_P(Kit, ImageKitLayouts, ::testing::ValuesIn(kKitCases),
                         [](const ::testing::TestParamInfo<CKitCase>& info)
                         { return std::string(info.param.name); });

TEST(ImageKit, PaletteBecomes24BitsWithItsTransparencyAsAlpha)
{
    const std::vector<BYTE> bytes = widgettest::EncodePalettePng(3, 4);
    CxImage kit;
    ASSERT_TRUE(kit.Decode(bytes.data(), DWORD(bytes.size()), CXIMAGE_FORMAT_PNG)) << kit.GetLastError();
    EXPECT_EQ(kit.GetBpp(), 24);
    ASSERT_TRUE(kit.AlphaIsValid());
    // Top half red and opaque (stored rows 2 and 3), bottom half blue at 64.
    EXPECT_EQ(kit.GetBits(3)[2], 255);
    EXPECT_EQ(*kit.AlphaGetPointer(1, 3), 255);
    EXPECT_EQ(kit.GetBits(0)[0], 255);
    EXPECT_EQ(kit.GetBits(0)[2], 0);
    EXPECT_EQ(*kit.AlphaGetPointer(1, 0), 64);
}

TEST(ImageKit, RefusesDamagedAndForeignData)
{
    std::vector<BYTE> bytes = EncodePng(CPicture{}, Stripes);
    CxImage kit;
    EXPECT_FALSE(kit.Decode(bytes.data(), DWORD(bytes.size()), 2)) << "only PNG is offered";
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_FALSE(kit.Decode(cut.data(), DWORD(cut.size()), CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(kit.IsValid());
    const BYTE junk[] = "not a picture at all";
    EXPECT_FALSE(kit.Decode(junk, sizeof junk, CXIMAGE_FORMAT_PNG));
    EXPECT_FALSE(kit.Decode(bytes.data(), 0, CXIMAGE_FORMAT_PNG));
}

// A 1 x 1 RGB8 image of a known colour, to see that failures leave it.
void Marker(CBandedImage& image)
{
    const CColorValue green(0, 255, 0, 255);
    ASSERT_TRUE(image.CreateRgb8(1, 1, &green).Succeeded());
}

bool IsMarker(CBandedImage& image)
{
    if (image.GetFormat() != PixelFormat::Rgb8 || image.GetWidth() != 1)
        return false;
    CRowLock lock;
    if (image.LockRow(&lock, 0).Failed())
        return false;
    return lock.Row()[0] == 0 && lock.Row()[1] == 255 && lock.Row()[2] == 0;
}

class PngResourceLoader : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CPicture rgba{4, 4, PngColor::Rgb, true, 8};
        CPicture rgb{4, 4, PngColor::Rgb, false, 8};
        CPicture grayAlpha{4, 4, PngColor::Gray, true, 8};
        std::vector<BYTE> damaged = EncodePng(rgb, Stripes);
        damaged.resize(damaged.size() - 30);
        widgettest::InstallResources({{3401, EncodePng(rgba, Stripes)},
                                      {3402, EncodePng(rgb, Stripes)},
                                      {3403, EncodePng(grayAlpha, Stripes)},
                                      {3404, damaged}});
    }
};

TEST_F(PngResourceLoader, MissingIdAnswers201AndLeavesTheImage)
{
    CBandedImage image;
    Marker(image);
    EXPECT_EQ(LoadPngResource(999, &image), 201);
    EXPECT_TRUE(IsMarker(image));
}

TEST_F(PngResourceLoader, DamagedStreamAnswers101AndLeavesTheImage)
{
    CBandedImage image;
    Marker(image);
    EXPECT_EQ(LoadPngResource(3404, &image), 101);
    EXPECT_TRUE(IsMarker(image));
}

TEST_F(PngResourceLoader, AlphaPictureGivesRgba8WithItsAlphaAndTheTopRowFirst)
{
    CBandedImage image;
    ASSERT_EQ(LoadPngResource(3401, &image), 0);
    EXPECT_EQ(image.GetFormat(), PixelFormat::Rgba8);
    EXPECT_EQ(image.GetWidth(), 4);
    CRowLock top, bottom;
    ASSERT_TRUE(image.LockRow(&top, 0).Succeeded());
    ASSERT_TRUE(image.LockRow(&bottom, 3).Succeeded());
    // Bytes blue, green, red, alpha.
    EXPECT_EQ(top.Row()[2], 255);
    EXPECT_EQ(top.Row()[0], 0);
    EXPECT_EQ(top.Row()[3], 10);
    EXPECT_EQ(top.Row()[4 * 3 + 3], 13);
    EXPECT_EQ(bottom.Row()[0], 255);
    EXPECT_EQ(bottom.Row()[2], 0);
    EXPECT_EQ(bottom.Row()[3], 40);
}

TEST_F(PngResourceLoader, OpaquePictureGivesRgb8WithTheTopRowFirst)
{
    CBandedImage image;
    ASSERT_EQ(LoadPngResource(3402, &image), 0);
    EXPECT_EQ(image.GetFormat(), PixelFormat::Rgb8);
    CRowLock top, bottom;
    ASSERT_TRUE(image.LockRow(&top, 0).Succeeded());
    ASSERT_TRUE(image.LockRow(&bottom, 3).Succeeded());
    EXPECT_EQ(top.Row()[2], 255);
    EXPECT_EQ(top.Row()[0], 0);
    EXPECT_EQ(bottom.Row()[0], 255);
    EXPECT_EQ(bottom.Row()[2], 0);
}

TEST_F(PngResourceLoader, GrayAlphaPictureGivesGrayAlpha8)
{
    CBandedImage image;
    ASSERT_EQ(LoadPngResource(3403, &image), 0);
    EXPECT_EQ(image.GetFormat(), PixelFormat::GrayAlpha8);
    CRowLock top;
    ASSERT_TRUE(image.LockRow(&top, 0).Succeeded());
    EXPECT_EQ(top.Row()[0], 255);
    EXPECT_EQ(top.Row()[1], 10);
}
} // namespace
