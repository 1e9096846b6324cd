#include "CheckerPaint.h"
#include "ImagePaint.h"
#include "ImagingLibrary.h"
#include "PaletteCache.h"
#include "RenderContext.h"
#include "RowFunctions.h"
#include "SolidPaint.h"
#include "support/PaintTestImages.h"

#include <gtest/gtest.h>

#include <vector>

using painttest::ContextFor;
using painttest::FillBytes;
using painttest::MakeImage;
using painttest::PixelAt;

namespace
{
class PaintTest : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};

// A descriptor of the paint's own row: no pixels, format 0.
CRowDesc OwnRow(int x, int y, int count, PixelFormat format = PixelFormat::None)
{
    CRowDesc rows;
    rows.dest.format = format;
    rows.dest.count = count;
    rows.dest.x = x;
    rows.dest.y = y;
    return rows;
}

std::vector<BYTE> Bytes(const CRowDesc& rows, int bytes)
{
    return std::vector<BYTE>(rows.dest.pixels, rows.dest.pixels + bytes);
}
} // namespace

TEST_F(PaintTest, SolidColoursFillRowsExactly)
{
    CBandedImage target;
    MakeImage(&target, 8, 2, PixelFormat::Rgba8);
    CSolidPaint opaque(PackColor(10, 20, 30, 255));
    EXPECT_TRUE(opaque.IsOpaque());
    ASSERT_TRUE(opaque.Bind(ContextFor(&target)));
    EXPECT_EQ(opaque.RowBuffer().Size(), 8 * 4);
    CRowDesc rows = OwnRow(1, 0, 3);
    opaque.FillSpan(&rows);
    EXPECT_EQ(rows.dest.format, PixelFormat::Rgba8);
    EXPECT_EQ(rows.dest.pixels, opaque.RowBuffer().Data());
    EXPECT_EQ(Bytes(rows, 12), (std::vector<BYTE>{30, 20, 10, 255, 30, 20, 10, 255, 30, 20, 10, 255}));

    // A translucent colour keeps its alpha in RGBA8 rows and blends into
    // rows of the target's format.
    CSolidPaint half(PackColor(255, 0, 0, 128));
    EXPECT_FALSE(half.IsOpaque());
    CBandedImage rgb;
    MakeImage(&rgb, 4, 1, PixelFormat::Rgb8);
    ASSERT_TRUE(half.Bind(ContextFor(&rgb)));
    EXPECT_EQ(half.GetBoundOp().GetDefinition()->GetOpType(), OP_ROW_FILL_BLEND);
    rows = OwnRow(0, 0, 1);
    half.FillSpan(&rows);
    EXPECT_EQ(Bytes(rows, 4), (std::vector<BYTE>{0, 0, 255, 128}));
    std::vector<BYTE> black(3 * 4, 0);
    rows = OwnRow(0, 0, 4, PixelFormat::Rgb8);
    rows.dest.pixels = black.data();
    half.FillSpan(&rows);
    EXPECT_EQ(black[2], 128);
    EXPECT_EQ(black[0], 0);

    // A row of another format than the bound target's gets its own kernel:
    // one byte per gray pixel, nothing past the row.
    std::vector<BYTE> gray(6, 0xEE);
    rows = OwnRow(0, 0, 4, PixelFormat::Gray8);
    rows.dest.pixels = gray.data();
    half.FillSpan(&rows);
    EXPECT_EQ(gray[4], 0xEE);
    EXPECT_EQ(gray[0], RoundedProduct8(GrayFromRgb8(255, 0, 0), 128) + RoundedProduct8(0xEE, 127));
    EXPECT_TRUE(half.Unbind());
    EXPECT_FALSE(half.GetBoundOp().IsBound());
    EXPECT_EQ(half.RowBuffer().Size(), 4 * 4); // kept until the next bind
}

TEST_F(PaintTest, SolidOnAnIndexedTargetFillsThePaletteIndex)
{
    std::vector<RGBQUAD> palette = painttest::ColorPalette(5);
    CBandedImage target;
    MakeImage(&target, 6, 1, PixelFormat::Index8, palette.data(), 5);
    const RGBQUAD& e = palette[3];
    CSolidPaint paint(PackColor(e.rgbRed, e.rgbGreen, e.rgbBlue, 60));
    ASSERT_TRUE(paint.Bind(ContextFor(&target)));
    EXPECT_FALSE(paint.IsOpaque()); // its colour's own alpha
    EXPECT_EQ(paint.GetBoundOp().GetDefinition()->GetOpType(), OP_ROW_FILL);
    EXPECT_EQ(paint.GetFillDef().GetPaletteIndex(), 3);
    std::vector<BYTE> row(6, 0);
    CRowDesc rows = OwnRow(0, 0, 6, PixelFormat::Index8);
    rows.dest.pixels = row.data();
    rows.dest.palette = target.GetPalette();
    rows.dest.paletteCount = 5;
    paint.FillSpan(&rows);
    EXPECT_EQ(row, std::vector<BYTE>(6, 3));
    paint.Unbind();
    EXPECT_EQ(paint.GetFillDef().GetPaletteIndex(), -1);
}

TEST_F(PaintTest, UnboundPaintsFillNothing)
{
    CSolidPaint paint(0xFF00FF00u);
    CRowDesc rows = OwnRow(0, 0, 4);
    paint.FillSpan(&rows);
    EXPECT_EQ(rows.dest.pixels, nullptr);
    CBandedImage none;
    EXPECT_FALSE(paint.Bind(ContextFor(&none)));
}

TEST_F(PaintTest, ImagePaintShrinksStronglyReducedImagesOnce)
{
    CBandedImage image;
    MakeImage(&image, 1000, 4, PixelFormat::Rgb8);
    FillBytes(&image, [](int x, int, int) { return BYTE(x / 10); });
    const CMatrix3 scale = CMatrix3::Scaling(0.1, 1.0);
    CImagePaint* paint = MakeImagePaint(&image, false, &scale, nullptr);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetImage().GetWidth(), 100);
    EXPECT_EQ(paint->GetImage().GetHeight(), 4);
    EXPECT_DOUBLE_EQ(paint->GetPaintMatrix().m[0], 1.0);
    EXPECT_DOUBLE_EQ(paint->GetPaintMatrix().m[4], 1.0);
    EXPECT_FALSE(paint->IsOpaque());
    delete paint;

    // Rotation, growth and 16-bit images are taken as they are.
    const CMatrix3 rotate = CMatrix3::Rotation(0.3);
    const CMatrix3 grow = CMatrix3::Scaling(0.5, 1.5);
    for (const CMatrix3* m : {&rotate, &grow})
    {
        CImagePaint* p = MakeImagePaint(&image, false, m, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetImage().GetWidth(), 1000);
        EXPECT_TRUE(p->IsOpaque());
        EXPECT_EQ(p->GetImage().GetShareCount(), 2); // shares the image
        delete p;
    }
    CBandedImage deep;
    MakeImage(&deep, 50, 2, PixelFormat::Rgb16);
    CImagePaint* p = MakeImagePaint(&deep, true, &scale, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetImage().GetWidth(), 50);
    EXPECT_EQ(p->GetImage().GetShareCount(), 1); // a copy
    delete p;
}

TEST_F(PaintTest, ImagePaintConvertsIndexedImages)
{
    std::vector<RGBQUAD> palette = painttest::ColorPalette(4);
    CBandedImage indexed;
    MakeImage(&indexed, 5, 3, PixelFormat::Index8, palette.data(), 4);
    FillBytes(&indexed, [](int x, int, int) { return BYTE(x % 4); });
    CImagePaint* paint = MakeImagePaint(&indexed, false, nullptr, nullptr);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetImage().GetFormat(), PixelFormat::Rgb8);
    EXPECT_FALSE(paint->IsOpaque());
    CBandedImage copy;
    ASSERT_EQ(copy.Assign(paint->GetImage()).GetCode(), 0);
    const RGBQUAD& e = palette[2];
    EXPECT_EQ(PixelAt(&copy, 2, 1), (std::vector<BYTE>{e.rgbBlue, e.rgbGreen, e.rgbRed}));
    delete paint;

    // An index with alpha keeps its alpha in an RGBA8 copy.
    CBandedImage withAlpha;
    MakeImage(&withAlpha, 3, 1, PixelFormat::IndexAlpha8, palette.data(), 4);
    FillBytes(&withAlpha, [](int x, int, int k) { return BYTE(k == 0 ? 1 : 100 * x); });
    paint = MakeImagePaint(&withAlpha, false, nullptr, nullptr);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetImage().GetFormat(), PixelFormat::Rgba8);
    ASSERT_EQ(copy.Assign(paint->GetImage()).GetCode(), 0);
    EXPECT_EQ(PixelAt(&copy, 2, 0)[3], 200);
    delete paint;

    CBandedImage empty;
    EXPECT_EQ(MakeImagePaint(&empty, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(MakeImagePaint(nullptr, true, nullptr, nullptr), nullptr);
}

TEST_F(PaintTest, ImagePaintSamplesThroughTheInverseMatrix)
{
    CBandedImage image;
    MakeImage(&image, 10, 10, PixelFormat::Gray8);
    FillBytes(&image, [](int x, int y, int) { return BYTE(10 * x + y); });
    const CMatrix3 place = CMatrix3::Translation(3, 2);
    const CSamplerOptions nearest{0, EDGE_FILL, PackColor(9, 9, 9, 255), 0};
    CImagePaint* paint = MakeImagePaint(&image, false, &place, &nearest);
    ASSERT_NE(paint, nullptr);
    CBandedImage target;
    MakeImage(&target, 20, 20, PixelFormat::Rgba8);
    CRenderContext context;
    context.target = &target;
    context.paintMatrix = CMatrix3::Translation(1, 0);
    ASSERT_TRUE(paint->Bind(context));
    EXPECT_EQ(paint->GetMatrixKind(), kMatrixTranslateX | kMatrixTranslateY);
    CRowDesc rows = OwnRow(3, 5, 3);
    paint->FillSpan(&rows);
    // Target (3, 5) is image (-1, 3): the fill colour; then (0, 3), (1, 3).
    EXPECT_EQ(Bytes(rows, 12), (std::vector<BYTE>{9, 9, 9, 255, 3, 3, 3, 255, 13, 13, 13, 255}));

    // A matrix without an inverse draws nothing.
    context.paintMatrix = CMatrix3::Scaling(0, 1);
    EXPECT_FALSE(paint->Bind(context));
    delete paint;
}

TEST_F(PaintTest, AllOpaqueTestsTheAlphaOfEveryPixel)
{
    struct Case
    {
        const char* name;
        PixelFormat format;
        int alphaByte; // the byte of the last pixel that is lowered, or -1
        bool expected;
    };
    const Case cases[] = {
        {"Rgb8", PixelFormat::Rgb8, -1, true},
        {"Gray8", PixelFormat::Gray8, -1, true},
        {"GrayAlphaAllOpaque", PixelFormat::GrayAlpha8, -1, true},
        {"GrayAlphaLast254", PixelFormat::GrayAlpha8, 1, false},
        {"Rgba8Last254", PixelFormat::Rgba8, 3, false},
        {"IndexAlphaLast254", PixelFormat::IndexAlpha8, 1, false},
        {"GrayAlpha16Low", PixelFormat::GrayAlpha16, 2, false},
        {"Rgba16AllOpaque", PixelFormat::Rgba16, -1, true},
        {"Rgba16Low", PixelFormat::Rgba16, 7, false},
        {"Premultiplied", PixelFormat::PRgba8, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBandedImage image;
        MakeImage(&image, 7, 130, c.format); // two bands
        FillBytes(&image, [](int, int, int) { return BYTE(255); });
        if (c.alphaByte >= 0)
        {
            CRowLock lock;
            ASSERT_EQ(image.LockRow(&lock, 129).GetCode(), 0);
            const int bpp = PixelFormat::BitsPerPixel(c.format) / 8;
            lock.Row()[6 * bpp + c.alphaByte] = 254;
        }
        EXPECT_EQ(AllOpaque(&image), c.expected);
    }
    EXPECT_FALSE(AllOpaque(nullptr));
}

TEST_F(PaintTest, CheckerRowsAlternateByCell)
{
    CBandedImage target;
    MakeImage(&target, 32, 20, PixelFormat::Rgb8);
    CCheckerPaint paint(8, PackColor(200, 0, 0, 10), PackColor(0, 0, 200, 128));
    EXPECT_TRUE(paint.IsOpaque());
    CRenderContext context;
    context.target = &target;
    ASSERT_TRUE(paint.Bind(context));
    EXPECT_EQ(paint.GetRowFormat(), PixelFormat::Rgb8);
    const std::vector<BYTE> first{0, 0, 200, 255}, second{200, 0, 0, 255};
    for (int x = 0; x < 16; ++x)
    {
        const BYTE* a = paint.GetPatternRow(0) + 4 * x;
        const BYTE* b = paint.GetPatternRow(1) + 4 * x;
        EXPECT_EQ(std::vector<BYTE>(a, a + 4), x < 8 ? first : second) << x;
        EXPECT_EQ(std::vector<BYTE>(b, b + 4), x < 8 ? second : first) << x;
        EXPECT_EQ(paint.GetFormatRow(0)[3 * x + 2], x < 8 ? 200 : 0) << x;
    }
    // Device rows 0 to 7 take row A, 8 to 15 row B; translucent colours are
    // drawn opaque.
    for (int y : {0, 7, 8, 15, 16})
    {
        CRowDesc rows = OwnRow(6, y, 4);
        paint.FillSpan(&rows);
        const bool rowA = (y / 8) % 2 == 0;
        EXPECT_EQ(Bytes(rows, 4), rowA ? first : second) << y;
        EXPECT_EQ(std::vector<BYTE>(rows.dest.pixels + 8, rows.dest.pixels + 12), rowA ? second : first) << y;
    }
    // Rows in the target's format copy the converted pattern.
    std::vector<BYTE> rgb(9, 0);
    CRowDesc rows = OwnRow(7, 8, 3, PixelFormat::Rgb8);
    rows.dest.pixels = rgb.data();
    paint.FillSpan(&rows);
    EXPECT_EQ(rgb, (std::vector<BYTE>{200, 0, 0, 0, 0, 200, 0, 0, 200}));

    // The device rectangle moves the cells; a span past the target is left.
    context.deviceRect = RECT{-3, -2, 29, 18};
    ASSERT_TRUE(paint.Bind(context));
    rows = OwnRow(0, 0, 1);
    paint.FillSpan(&rows);
    EXPECT_EQ(Bytes(rows, 4), first); // (-3 / 8, -2 / 8) truncate to cell 0
    rows = OwnRow(3, 0, 1);
    paint.FillSpan(&rows);
    EXPECT_EQ(Bytes(rows, 4), first);
    rows = OwnRow(11, 0, 1);
    paint.FillSpan(&rows);
    EXPECT_EQ(Bytes(rows, 4), second);
    std::vector<BYTE> keep(8, 0x77);
    rows = OwnRow(30, 0, 2, PixelFormat::Rgba8);
    rows.dest.pixels = keep.data();
    rows.dest.count = 3;
    paint.FillSpan(&rows);
    EXPECT_EQ(keep, std::vector<BYTE>(8, 0x77));
}

TEST_F(PaintTest, CheckerOnIndexedTargetsConvertsThePattern)
{
    std::vector<RGBQUAD> palette{{0, 0, 0, 0}, {255, 255, 255, 0}};
    CBandedImage target;
    MakeImage(&target, 16, 4, PixelFormat::Index8, palette.data(), 2);
    CCheckerPaint paint(4, PackColor(250, 250, 250, 255), PackColor(5, 5, 5, 255));
    CRenderContext context;
    context.target = &target;
    ASSERT_TRUE(paint.Bind(context));
    EXPECT_EQ(paint.GetRowFormat(), PixelFormat::Rgba8);
    std::vector<BYTE> row(8, 9);
    CRowDesc rows = OwnRow(2, 0, 8, PixelFormat::Index8);
    rows.dest.pixels = row.data();
    rows.dest.palette = target.GetPalette();
    rows.dest.paletteCount = 2;
    paint.FillSpan(&rows);
    EXPECT_EQ(row, (std::vector<BYTE>{1, 1, 0, 0, 0, 0, 1, 1}));
}
