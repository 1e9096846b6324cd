#include "GlyphProvider.h"
#include "IoScroll.h"
#include "PaintRenderer.h"
#include "Path.h"
#include "PathIterator.h"
#include "RasterCanvas.h"
#include "Region.h"
#include "RowOpDefs.h"
#include "SolidPaint.h"
#include "TextCursor.h"
#include "WinGdi.h"
#include "support/BoxGlyphs.h"
#include "support/PaintTestImages.h"
#include "support/PathSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using painttest::MakeImage;
using painttest::PixelAt;
using vectortest::CBoxGlyphs;

namespace
{
constexpr PixelFormat kGray8{5};

using vectortest::PathSource;

struct CanvasDeleter
{
    void operator()(CRasterCanvas* canvas) const { delete canvas; }
};
using CanvasPtr = std::unique_ptr<CRasterCanvas, CanvasDeleter>;

CanvasPtr MakeCanvas(int width, int height, double zoom = 1.0, PixelFormat format = kGray8)
{
    CanvasPtr canvas(CreateRasterCanvas(format));
    EXPECT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SetDeviceRect(0, 0, width, height, zoom), 0);
    return canvas;
}

BYTE Gray(CRasterCanvas* canvas, int x, int y)
{
    return PixelAt(canvas->GetImage(), x, y)[0];
}

// Pixels of a gray target at least half covered, in a set of rows.
int CountSet(CRasterCanvas* canvas)
{
    CBandedImage* image = canvas->GetImage();
    int n = 0;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            n += Gray(canvas, x, y) >= 128;
    return n;
}

bool SameImages(CBandedImage* a, CBandedImage* b)
{
    for (int y = 0; y < a->GetHeight(); ++y)
        if (painttest::RowBytes(a, y) != painttest::RowBytes(b, y))
            return false;
    return true;
}

void ExpectRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}
} // namespace

TEST(RasterCanvas, SetDeviceRectKeepsTheTargetOfTheSameSize)
{
    CanvasPtr canvas = MakeCanvas(10, 10);
    // A new target starts zero-filled.
    EXPECT_EQ(Gray(canvas.get(), 3, 3), 0);
    canvas->FillRect(nullptr);
    EXPECT_EQ(Gray(canvas.get(), 3, 3), 255);
    CBandedImage* target = canvas->GetImage();
    const CMatrix3 rot = CMatrix3::Rotation(0.2);
    canvas->SetUserMatrix(&rot);

    EXPECT_EQ(canvas->SetDeviceRect(5, 5, 15, 15, 1.0), 0);
    EXPECT_EQ(canvas->GetImage(), target);
    EXPECT_EQ(Gray(canvas.get(), 3, 3), 255);
    EXPECT_TRUE(CMatrix3::IsIdentity(canvas->GetUserMatrix()));

    EXPECT_EQ(canvas->SetDeviceRect(0, 0, 10, 10, 2.0), 0);
    EXPECT_EQ(canvas->GetImage()->GetWidth(), 20);
    EXPECT_EQ(Gray(canvas.get(), 3, 3), 0);
    EXPECT_EQ(canvas->GetPathSupport(), 0);
}

TEST(RasterCanvas, AttachAndDetachAnImage)
{
    CanvasPtr canvas(CreateRasterCanvas(kGray8));
    EXPECT_EQ(canvas->DetachImage(), 101);
    CBandedImage image;
    MakeImage(&image, 640, 480, PixelFormat(8));
    canvas->SetDeviceRect(3, 4, 50, 60, 2.0);
    const CMatrix3 shift = CMatrix3::Translation(2, 2);
    canvas->SetUserMatrix(&shift);
    ASSERT_EQ(canvas->AttachImage(&image), 0);
    RECT r;
    ExpectRect(*canvas->GetDeviceRect(&r, true), 0, 0, 640, 480);
    ExpectRect(*canvas->GetDeviceRect(&r, false), 0, 0, 640, 480);
    canvas->GetClipRect(&r);
    ExpectRect(r, 0, 0, 640, 480);
    EXPECT_EQ(canvas->GetZoom(), 1.0);
    EXPECT_TRUE(CMatrix3::IsIdentity(canvas->GetUserMatrix()));
    PixelFormat format;
    canvas->GetPixelFormat(&format);
    EXPECT_EQ(format.value, 8);

    // Drawing goes into the attached image.
    canvas->FillRect(nullptr);
    EXPECT_EQ(PixelAt(&image, 639, 479), (std::vector<BYTE>{255, 255, 255, 255}));
    EXPECT_EQ(canvas->DetachImage(), 0);
    EXPECT_EQ(canvas->DetachImage(), 101);
    EXPECT_TRUE(image.HasStorage());
    EXPECT_EQ(canvas->AttachImage(nullptr), 101);
}

TEST(RasterCanvas, FillRectFillsTheClipOrItsOverlap)
{
    CanvasPtr canvas = MakeCanvas(20, 10);
    const RECT clip{2, 3, 12, 8};
    canvas->SetClipRect(&clip);
    canvas->FillRect(nullptr);
    EXPECT_EQ(CountSet(canvas.get()), 10 * 5);
    EXPECT_EQ(Gray(canvas.get(), 2, 3), 255);
    EXPECT_EQ(Gray(canvas.get(), 11, 7), 255);
    EXPECT_EQ(Gray(canvas.get(), 12, 7), 0);

    CanvasPtr other = MakeCanvas(20, 10);
    other->SetClipRect(&clip);
    const RECT partly{10, 0, 30, 5};
    other->FillRect(&partly);
    EXPECT_EQ(CountSet(other.get()), 2 * 2);
    EXPECT_EQ(Gray(other.get(), 10, 3), 255);
    EXPECT_EQ(Gray(other.get(), 11, 4), 255);

    // At zoom 2 the device rectangle maps to twice the pixels.
    CanvasPtr zoomed = MakeCanvas(10, 10, 2.0);
    const RECT one{1, 1, 2, 2};
    zoomed->FillRect(&one);
    EXPECT_EQ(CountSet(zoomed.get()), 4);
    EXPECT_EQ(Gray(zoomed.get(), 2, 2), 255);
}

TEST(RasterCanvas, FillPathIsFilteredOnItsOwnNumber)
{
    PathSource square({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true);
    CanvasPtr canvas = MakeCanvas(10, 10);
    CCanvasOptions options;
    options.flags = 0x29;
    options.filterEnabled = 1;
    options.nextItem = 1;
    options.firstItem = 1;
    options.lastItem = 1;
    canvas->SetOptions(&options);
    EXPECT_TRUE(canvas->FillPath(square.iterator, nullptr));
    EXPECT_EQ(CountSet(canvas.get()), 0);
    // Its PaintRegion alone in the range: the FillPath draws nothing either.
    options.flags = 0x28;
    options.nextItem = 1;
    options.firstItem = 2;
    options.lastItem = 2;
    canvas->SetOptions(&options);
    EXPECT_TRUE(canvas->FillPath(square.iterator, nullptr));
    EXPECT_EQ(CountSet(canvas.get()), 0);
    // Both numbers in the range draw it.
    options.nextItem = 1;
    options.firstItem = 1;
    canvas->SetOptions(&options);
    EXPECT_TRUE(canvas->FillPath(square.iterator, nullptr));
    EXPECT_EQ(CountSet(canvas.get()), 36);
    EXPECT_EQ(canvas->GetItemCounter(), 2);
}

TEST(RasterCanvas, StrokePathWithoutWidthDrawsNothing)
{
    PathSource line({{1, 5}, {9, 5}}, false);
    CanvasPtr canvas = MakeCanvas(10, 10);
    canvas->SetPenWidth(0.0, false);
    EXPECT_TRUE(canvas->StrokePath(line.iterator, nullptr));
    EXPECT_EQ(CountSet(canvas.get()), 0);
    canvas->SetPenWidth(2.0, false);
    EXPECT_TRUE(canvas->StrokePath(line.iterator, nullptr));
    EXPECT_EQ(CountSet(canvas.get()), 16);
}

namespace
{
// A renderer that cannot be bound: whatever uses it draws nothing.
class CRefusingRenderer : public CPaintRenderer
{
  public:
    CRefusingRenderer() : CPaintRenderer(RENDERER_SOLID, new CSolidPaint(0xFFFFFFFF)) {}
    bool Bind(const CRenderContext&) override { return false; }
};

struct DeviceStrokeCase
{
    const char* name;
    bool refused; // the stroke renderer cannot be bound
};

class DeviceWidthStroke : public testing::TestWithParam<DeviceStrokeCase>
{
};
} // namespace

TEST_P(DeviceWidthStroke, KeepsTheMappingAndTheTargetAtZoomTwo)
{
    PathSource line({{2, 10}, {18, 10}}, false);
    CanvasPtr canvas = MakeCanvas(20, 20, 2.0);
    canvas->SetDeviceRect(10, 10, 30, 30, 2.0);
    const RECT clip{10, 10, 25, 30};
    canvas->SetClipRect(&clip);
    const CMatrix3 shift = CMatrix3::Translation(10, 0);
    canvas->SetUserMatrix(&shift);
    const CMatrix3 deviceMatrix = canvas->GetDeviceMatrix();
    CBandedImage* target = canvas->GetImage();
    painttest::FillBytes(target, [](int, int, int) { return BYTE(77); });
    if (GetParam().refused)
    {
        CPaintRenderer* refusing = new CRefusingRenderer;
        canvas->SetStrokeRenderer(refusing);
        CRefObject::Release(refusing);
    }
    canvas->SetPenWidth(4.0, true);
    EXPECT_EQ(canvas->StrokePath(line.iterator, nullptr), !GetParam().refused);

    // The mapping comes back and the target is the same image.
    EXPECT_EQ(canvas->GetImage(), target);
    EXPECT_EQ(target->GetWidth(), 40);
    RECT r;
    ExpectRect(*canvas->GetDeviceRect(&r, true), 10, 10, 30, 30);
    ExpectRect(*canvas->GetDeviceRect(&r, false), 0, 0, 40, 40);
    canvas->GetClipRect(&r);
    ExpectRect(r, 10, 10, 25, 30);
    ExpectRect(canvas->GetPixelClip(), 0, 0, 30, 40);
    EXPECT_EQ(canvas->GetZoom(), 2.0);
    EXPECT_TRUE(CMatrix3::IsEqual(canvas->GetUserMatrix(), &shift));
    EXPECT_TRUE(CMatrix3::IsEqual(&canvas->GetDeviceMatrix(), &deviceMatrix));
    if (GetParam().refused)
    {
        // Nothing drawn, nothing lost.
        for (int y = 0; y < 40; ++y)
            EXPECT_EQ(painttest::RowBytes(target, y), std::vector<BYTE>(40, 77)) << y;
        return;
    }
    // The line runs at pixel row 0 from x 4 to 36 (clipped at 30), 4 pixels
    // wide whatever the zoom: rows -2 to 1 of which 0 and 1 lie in the target.
    EXPECT_EQ(Gray(canvas.get(), 10, 0), 255);
    EXPECT_EQ(Gray(canvas.get(), 10, 1), 255);
    EXPECT_EQ(Gray(canvas.get(), 10, 2), 77);
    EXPECT_EQ(Gray(canvas.get(), 30, 0), 77);
    EXPECT_EQ(Gray(canvas.get(), 0, 39), 77);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceWidthStroke,
                         testing::Values(DeviceStrokeCase{"Drawn", false},
                                         DeviceStrokeCase{"RendererRefused", true}),
                         [](const testing::TestParamInfo<DeviceStrokeCase>& info)
                         { return info.param.name; });

TEST(RasterCanvas, MasksNeedAPureTranslation)
{
    CBandedImage mask;
    MakeImage(&mask, 3, 2, kGray8);
    painttest::FillBytes(&mask, [](int, int, int) { return BYTE(255); });
    CanvasPtr canvas = MakeCanvas(20, 20);
    const CMatrix3 rot = CMatrix3::Rotation(0.5);
    canvas->SetUserMatrix(&rot);
    const CPointD at{4, 5};
    EXPECT_FALSE(canvas->FillMaskAt(&mask, &at));
    EXPECT_FALSE(canvas->StrokeMaskAt(&mask, &at));
    EXPECT_EQ(CountSet(canvas.get()), 0);

    const CMatrix3 shift = CMatrix3::Translation(2.4, 1.6);
    canvas->SetUserMatrix(&shift);
    EXPECT_TRUE(canvas->FillMaskAt(&mask, &at));
    EXPECT_EQ(CountSet(canvas.get()), 6);
    EXPECT_EQ(Gray(canvas.get(), 6, 7), 255);
    EXPECT_EQ(Gray(canvas.get(), 8, 8), 255);
    EXPECT_EQ(Gray(canvas.get(), 9, 8), 0);

    // The glyph painter's mask is placed in pixels, without the matrix.
    VGlyphPainter* painter = canvas.get();
    const CPointD pixel{0.4, 0.6};
    EXPECT_TRUE(painter->FillMaskAt(&mask, &pixel));
    EXPECT_EQ(Gray(canvas.get(), 0, 1), 255);
    EXPECT_EQ(Gray(canvas.get(), 0, 0), 0);
    EXPECT_EQ(CountSet(canvas.get()), 12);
}

TEST(RasterCanvas, RegionOfFillPathToRegionCoversFillPathsPixels)
{
    PathSource triangle({{12.3, 11.1}, {27.7, 14.2}, {15.5, 28.9}}, true);
    CanvasPtr byPath = MakeCanvas(30, 30);
    byPath->SetDeviceRect(10, 10, 40, 40, 1.0);
    EXPECT_TRUE(byPath->FillPath(triangle.iterator, nullptr));

    for (bool convert : {false, true})
    {
        CanvasPtr byRegion = MakeCanvas(30, 30);
        byRegion->SetDeviceRect(10, 10, 40, 40, 1.0);
        CRegion* region = byRegion->FillPathToRegion(triangle.iterator, convert, nullptr, true);
        ASSERT_NE(region, nullptr);
        RECT bounds;
        region->GetBounds(&bounds);
        // The region lies in device units.
        EXPECT_GE(bounds.left, 12);
        EXPECT_TRUE(byRegion->FillRegion(region));
        CRefObject::Release(region);
        EXPECT_TRUE(SameImages(byPath->GetImage(), byRegion->GetImage())) << convert;
    }
    EXPECT_GT(CountSet(byPath.get()), 50);

    CanvasPtr byRegion = MakeCanvas(30, 30);
    byRegion->SetPenWidth(0.0, false);
    EXPECT_EQ(byRegion->StrokePathToRegion(triangle.iterator, false, nullptr, true), nullptr);
    byRegion->SetPenWidth(2.0, false);
    CRegion* stroke = byRegion->StrokePathToRegion(triangle.iterator, false, nullptr, true);
    ASSERT_NE(stroke, nullptr);
    CRefObject::Release(stroke);
}

TEST(RasterCanvas, MeasureTextCopiesRecordsScaled)
{
    CanvasPtr canvas = MakeCanvas(4, 4);
    CTextCursor cursor;
    cursor.text = "ABCDE";
    cursor.current = cursor.text;
    CGlyphRecord records[5];
    EXPECT_EQ(canvas->MeasureText(records, 3, &cursor), -1); // no font

    CBoxGlyphs* font = new CBoxGlyphs;
    font->glyph.values[5] = 1;
    canvas->SetFont(font);
    CRefObject::Release(font);
    canvas->SetTextScale(0.5);
    EXPECT_EQ(canvas->MeasureText(records, 3, &cursor), 3);
    EXPECT_EQ(cursor.codePage, 932u); // from the font's character set, kept
    EXPECT_EQ(records[2].values[4], 8 * 0.5);
    EXPECT_EQ(records[2].values[5], 0.5);
    EXPECT_EQ(font->chars, (std::vector<uint16_t>{'A', 'B', 'C'}));
    EXPECT_EQ(canvas->MeasureText(records, 9, &cursor), 5);

    font->missing = 'B';
    EXPECT_EQ(canvas->MeasureText(records, 5, &cursor), -1);
}

TEST(RasterCanvas, GlyphMasksAtLevelOneOrWhenTheFontWantsThem)
{
    CanvasPtr canvas = MakeCanvas(4, 4);
    EXPECT_FALSE(canvas->UseGlyphMasks()); // a stroke renderer and a pen width
    canvas->SetStrokeRenderer(nullptr);
    EXPECT_FALSE(canvas->UseGlyphMasks()); // level 8, no font
    canvas->SetSubsampleLevel(1);
    EXPECT_TRUE(canvas->UseGlyphMasks());
    canvas->SetHairlineFlag(0);
    EXPECT_FALSE(canvas->UseGlyphMasks());
    CBoxGlyphs* font = new CBoxGlyphs;
    font->supportsMasks = true;
    canvas->SetFont(font);
    CRefObject::Release(font);
    EXPECT_TRUE(canvas->UseGlyphMasks());
    EXPECT_TRUE(canvas->CanFillMasks());
}

TEST(RasterCanvas, PrepareAndCopyPixelsOutAndIn)
{
    CanvasPtr canvas = MakeCanvas(10, 10);
    canvas->SetDeviceRect(100, 200, 110, 210, 1.0);
    const RECT part{102, 203, 105, 205};
    canvas->FillRect(&part);

    CanvasPtr other(CreateRasterCanvas(PixelFormat(0)));
    EXPECT_TRUE(canvas->PrepareCanvas(other.get(), nullptr, 2.0));
    PixelFormat format;
    other->GetPixelFormat(&format);
    EXPECT_EQ(format.value, 8);
    EXPECT_EQ(other->GetImage()->GetWidth(), 20);

    CBandedImage copy;
    EXPECT_EQ(canvas->CopyToNewImage(&copy, &part), 0);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetHeight(), 2);
    EXPECT_EQ(PixelAt(&copy, 2, 1)[0], 255);
    const RECT outside{0, 0, 5, 5};
    CBandedImage none;
    EXPECT_EQ(canvas->CopyToNewImage(&none, &outside), 0);
    EXPECT_FALSE(none.HasStorage());

    CBandedImage source;
    MakeImage(&source, 4, 4, kGray8);
    painttest::FillBytes(&source, [](int, int, int) { return BYTE(9); });
    const RECT limit{100, 200, 102, 201};
    EXPECT_EQ(canvas->CopyFromImage(&source, &limit), 0);
    EXPECT_EQ(Gray(canvas.get(), 1, 0), 9);
    EXPECT_EQ(Gray(canvas.get(), 2, 0), 0);
    EXPECT_EQ(Gray(canvas.get(), 0, 1), 0);
    EXPECT_EQ(canvas->CopyFromImage(&source, nullptr), 0);
    EXPECT_EQ(Gray(canvas.get(), 3, 3), 9);
    EXPECT_EQ(Gray(canvas.get(), 4, 2), 0);
}

namespace
{
// An RGBA8 image whose pixel (x, y) is (x, y, 10 x + y, alpha).
void MakeNumberedImage(CBandedImage* image, int w, int h, BYTE alpha)
{
    MakeImage(image, w, h, PixelFormat(8));
    painttest::FillBytes(image,
                         [alpha](int x, int y, int k) {
                             return BYTE(k == 0 ? x : k == 1 ? y : k == 2 ? 10 * x + y : alpha);
                         });
}
} // namespace

TEST(RasterCanvas, BlitImageCopiesInsideTheClipAndTheSource)
{
    CBandedImage image;
    MakeNumberedImage(&image, 4, 4, 255);
    CanvasPtr canvas = MakeCanvas(10, 10, 1.0, PixelFormat(8));
    const CRowOpDefRowCopy copy;
    const RECT dest{2, 2, 6, 6};
    const RECT wrongSize{0, 0, 3, 4};
    EXPECT_FALSE(canvas->BlitImage(copy, &dest, &image, &wrongSize));
    EXPECT_EQ(canvas->GetItemCounter(), 1); // counted all the same

    const RECT clip{3, 3, 10, 10};
    canvas->SetClipRect(&clip);
    EXPECT_TRUE(canvas->BlitImage(copy, &dest, &image, nullptr));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 3, 3), (std::vector<BYTE>{1, 1, 11, 255}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 5, 5), (std::vector<BYTE>{3, 3, 33, 255}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 2, 2), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 6, 5), (std::vector<BYTE>{0, 0, 0, 0}));

    // A source rectangle reaching past the image draws only what lies in it.
    CanvasPtr other = MakeCanvas(10, 10, 1.0, PixelFormat(8));
    const RECT source{2, 1, 6, 5};
    EXPECT_TRUE(other->BlitImage(copy, &dest, &image, &source));
    EXPECT_EQ(PixelAt(other->GetImage(), 2, 2), (std::vector<BYTE>{2, 1, 21, 255}));
    EXPECT_EQ(PixelAt(other->GetImage(), 3, 4), (std::vector<BYTE>{3, 3, 33, 255}));
    EXPECT_EQ(PixelAt(other->GetImage(), 4, 2), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(other->GetImage(), 2, 5), (std::vector<BYTE>{0, 0, 0, 0}));
}

TEST(RasterCanvas, ImageOnCheckerCellsFromItsCorner)
{
    // Left half transparent, right half opaque.
    CBandedImage image;
    MakeImage(&image, 16, 16, PixelFormat(8));
    painttest::FillBytes(&image,
                         [](int x, int, int k) { return BYTE(x < 8 ? 0 : (k == 2 || k == 3 ? 255 : 0)); });
    CanvasPtr canvas = MakeCanvas(20, 20, 1.0, PixelFormat(8));
    canvas->SetDeviceRect(5, 5, 25, 25, 1.0);
    const CMatrix3 shift = CMatrix3::Translation(1, 1);
    canvas->SetUserMatrix(&shift);
    const RECT clip{5, 5, 20, 20};
    canvas->SetClipRect(&clip);
    CPaintRenderer* fill = canvas->GetFillRenderer();
    ASSERT_TRUE(canvas->DrawImageOnChecker(&image, 8, 0xFF202020, 0xFFC0C0C0, 5, 5));
    CBandedImage* target = canvas->GetImage();
    EXPECT_EQ(PixelAt(target, 1, 1), (std::vector<BYTE>{0x20, 0x20, 0x20, 255}));
    EXPECT_EQ(PixelAt(target, 1, 9), (std::vector<BYTE>{0xC0, 0xC0, 0xC0, 255}));
    EXPECT_EQ(PixelAt(target, 7, 12), (std::vector<BYTE>{0xC0, 0xC0, 0xC0, 255}));
    EXPECT_EQ(PixelAt(target, 9, 1), (std::vector<BYTE>{0, 0, 255, 255}));
    // The image is clipped at (15, 15); the checkerboard fills its extent.
    EXPECT_EQ(PixelAt(target, 15, 15), (std::vector<BYTE>{0x20, 0x20, 0x20, 255}));
    EXPECT_EQ(PixelAt(target, 16, 3), (std::vector<BYTE>{0, 0, 0, 0}));
    // The state comes back.
    EXPECT_EQ(canvas->GetFillRenderer(), fill);
    EXPECT_TRUE(CMatrix3::IsEqual(canvas->GetUserMatrix(), &shift));
    RECT r;
    canvas->GetClipRect(&r);
    ExpectRect(r, 5, 5, 20, 20);
    ExpectRect(*canvas->GetDeviceRect(&r, true), 5, 5, 25, 25);
}

TEST(RasterCanvas, TransformedImagesBlitWholeShiftsAndWarpTheRest)
{
    CBandedImage image;
    MakeNumberedImage(&image, 10, 10, 255);
    const CRowOpDefRowCopy copy;
    CanvasPtr canvas = MakeCanvas(10, 10, 1.0, PixelFormat(8));
    const CMatrix3 whole = CMatrix3::Translation(3, -2);
    EXPECT_TRUE(canvas->DrawImageTransformed(copy, nullptr, &image, whole, nullptr));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 5, 5), (std::vector<BYTE>{2, 7, 27, 255}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 2, 5), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 5, 8), (std::vector<BYTE>{0, 0, 0, 0}));

    // Half a pixel is sampled, between the neighbours.
    CanvasPtr half = MakeCanvas(10, 10, 1.0, PixelFormat(8));
    const CMatrix3 shift = CMatrix3::Translation(0.5, 0);
    const CSamplerOptions bilinear{1, EDGE_REPLICATE, 0, 0};
    EXPECT_TRUE(half->DrawImageTransformed(copy, nullptr, &image, shift, &bilinear));
    const std::vector<BYTE> p = PixelAt(half->GetImage(), 5, 5);
    EXPECT_GT(p[2], 45);
    EXPECT_LT(p[2], 55);
    EXPECT_NE(p[2] % 10, 5);

    // Tiling wraps the image.
    CanvasPtr tiled = MakeCanvas(25, 3, 1.0, PixelFormat(8));
    const CSamplerOptions wrap{0, EDGE_WRAP, 0, 0};
    EXPECT_FALSE(tiled->TileImage(copy, nullptr, &image, nullptr, wrap, 1));
    EXPECT_TRUE(tiled->TileImage(copy, nullptr, &image, nullptr, wrap, 0));
    EXPECT_EQ(PixelAt(tiled->GetImage(), 23, 2), (std::vector<BYTE>{3, 2, 32, 255}));
}

TEST(RasterCanvas, RotatedImagesFillTheirCornersByAlpha)
{
    CMatrix3 rotation;
    CMatrix3::Translate(&rotation, -5, -5);
    CMatrix3::Rotate(&rotation, std::numbers::pi / 6);
    CMatrix3::Translate(&rotation, 10, 10);

    CBandedImage rgb;
    MakeImage(&rgb, 10, 10, PixelFormat(7));
    painttest::FillBytes(&rgb, [](int, int, int) { return BYTE(100); });
    CanvasPtr canvas = MakeCanvas(20, 20, 1.0, PixelFormat(8));
    const CRowOpDefRowCopy copy;
    EXPECT_TRUE(canvas->DrawImageTransformed(copy, nullptr, &rgb, rotation, nullptr));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 0, 0), (std::vector<BYTE>{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 10, 10), (std::vector<BYTE>{100, 100, 100, 255}));

    CBandedImage rgba;
    MakeImage(&rgba, 10, 10, PixelFormat(8));
    painttest::FillBytes(&rgba, [](int, int, int) { return BYTE(200); });
    CanvasPtr clear = MakeCanvas(20, 20, 1.0, PixelFormat(8));
    const CRowOpDefRowBlend over(COMPOSITE_SOURCE_OVER);
    EXPECT_TRUE(clear->DrawImageTransformed(over, nullptr, &rgba, rotation, nullptr));
    EXPECT_EQ(PixelAt(clear->GetImage(), 0, 0), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(clear->GetImage(), 19, 0), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(clear->GetImage(), 10, 10)[3], 200);
}

TEST(RasterCanvas, ImageOperationWithoutSourceWritesIntoTheAttachedImage)
{
    CBandedImage image;
    MakeImage(&image, 8, 2, kGray8);
    painttest::FillBytes(&image, [](int x, int, int) { return BYTE(10 + x); });
    CBandedImage expected;
    ASSERT_EQ(expected.CreateCopy(image).GetCode(), 0);
    ScrollImage(&expected, 3, 0, nullptr);
    CanvasPtr canvas(CreateRasterCanvas(kGray8));
    ASSERT_EQ(canvas->AttachImage(&image), 0);
    CIoScroll scroll(3, 0);
    EXPECT_EQ(canvas->ApplyImageOp(&scroll, nullptr, nullptr), 0);
    // The attached image has the scrolled pixels.
    EXPECT_TRUE(SameImages(&image, &expected));
    EXPECT_NE(PixelAt(&image, 3, 1)[0], 13);
    EXPECT_EQ(canvas->ApplyImageOp(nullptr, nullptr, nullptr), 101);
}

TEST(RasterCanvas, DrawCanvasCompositesTheOtherTargetResampledToTheRectangle)
{
    CanvasPtr other = MakeCanvas(5, 5, 1.0, PixelFormat(8));
    other->FillRect(nullptr);
    CanvasPtr canvas = MakeCanvas(12, 12, 1.0, PixelFormat(8));
    const RECT place{2, 2, 7, 7};
    EXPECT_TRUE(canvas->DrawCanvas(other.get(), &place, nullptr));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 2, 2), (std::vector<BYTE>{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 6, 6), (std::vector<BYTE>{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 7, 6), (std::vector<BYTE>{0, 0, 0, 0}));

    // Another size is resampled; what lies outside the target is cut.
    CanvasPtr larger = MakeCanvas(12, 12, 1.0, PixelFormat(8));
    const RECT stretched{4, 4, 14, 14};
    EXPECT_TRUE(larger->DrawCanvas(other.get(), &stretched, nullptr));
    EXPECT_EQ(PixelAt(larger->GetImage(), 11, 11), (std::vector<BYTE>{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(larger->GetImage(), 3, 11), (std::vector<BYTE>{0, 0, 0, 0}));
    const RECT away{20, 20, 30, 30};
    EXPECT_TRUE(larger->DrawCanvas(other.get(), &away, nullptr));
}

namespace
{
// An RGB8 image whose green is 2 y and red x.
void MakeRampImage(CBandedImage* image, int w, int h)
{
    MakeImage(image, w, h, PixelFormat(7));
    painttest::FillBytes(image, [](int x, int y, int k) { return BYTE(k == 1 ? 2 * y : k == 2 ? x : 7); });
}
} // namespace

TEST(RasterCanvas, ImageInRectBlitsScalesOrPaints)
{
    CBandedImage image;
    MakeRampImage(&image, 100, 100);
    CanvasPtr canvas = MakeCanvas(200, 200, 1.0, PixelFormat(7));
    CRectD exact;
    exact.Set(10, 20, 110, 120);
    EXPECT_EQ(canvas->DrawImageInRect(&image, exact, 1, 1, nullptr), 0);
    EXPECT_EQ(PixelAt(canvas->GetImage(), 10, 20), (std::vector<BYTE>{7, 0, 0}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 109, 119), (std::vector<BYTE>{7, 198, 99}));
    EXPECT_EQ(PixelAt(canvas->GetImage(), 110, 119), (std::vector<BYTE>{0, 0, 0}));
    // A whole-pixel user shift blits at dest moved by it.
    CanvasPtr shifted = MakeCanvas(200, 200, 1.0, PixelFormat(7));
    const CMatrix3 shift = CMatrix3::Translation(3, -4);
    shifted->SetUserMatrix(&shift);
    EXPECT_EQ(shifted->DrawImageInRect(&image, exact, 1, 1, nullptr), 0);
    EXPECT_EQ(PixelAt(shifted->GetImage(), 13, 16), (std::vector<BYTE>{7, 0, 0}));
    EXPECT_EQ(PixelAt(shifted->GetImage(), 112, 115), (std::vector<BYTE>{7, 198, 99}));
    EXPECT_EQ(PixelAt(shifted->GetImage(), 12, 16), (std::vector<BYTE>{0, 0, 0}));

    // Under a rotation the image paints its rectangle; the state stays.
    CanvasPtr rotated = MakeCanvas(200, 200, 1.0, PixelFormat(7));
    CMatrix3 rotation;
    CMatrix3::Translate(&rotation, -50, -50);
    CMatrix3::Rotate(&rotation, 0.4);
    CMatrix3::Translate(&rotation, 100, 100);
    rotated->SetUserMatrix(&rotation);
    rotated->SetFillOpacity(255);
    rotated->SetStrokeOpacity(90);
    const CRowOpDefRowCopy copy;
    rotated->SetFillRowOp(&copy);
    const RECT clip{0, 0, 150, 200};
    rotated->SetClipRect(&clip);
    CPaintRenderer* fill = rotated->GetFillRenderer();
    CPaintRenderer* stroke = rotated->GetStrokeRenderer();
    CRectD place;
    place.Set(0, 0, 100, 100);
    EXPECT_EQ(rotated->DrawImageInRect(&image, place, 1, 1, nullptr), 0);
    EXPECT_EQ(rotated->GetFillRenderer(), fill);
    EXPECT_EQ(rotated->GetStrokeRenderer(), stroke);
    EXPECT_EQ(fill->RefCount(), 1);
    EXPECT_EQ(rotated->GetStrokeOpacity(), 90);
    ASSERT_NE(rotated->GetFillRowOp(), nullptr);
    EXPECT_EQ(rotated->GetFillRowOp()->GetOpType(), copy.GetOpType());
    EXPECT_TRUE(CMatrix3::IsEqual(rotated->GetUserMatrix(), &rotation));
    RECT r;
    rotated->GetClipRect(&r);
    ExpectRect(r, 0, 0, 150, 200);
    EXPECT_EQ(PixelAt(rotated->GetImage(), 160, 100), (std::vector<BYTE>{0, 0, 0}));
    // The image's centre lands at the canvas's centre.
    const std::vector<BYTE> c = PixelAt(rotated->GetImage(), 100, 100);
    EXPECT_NEAR(c[1], 100, 4);
    EXPECT_NEAR(c[2], 50, 3);
    EXPECT_EQ(PixelAt(rotated->GetImage(), 2, 2), (std::vector<BYTE>{0, 0, 0}));
}

TEST(RasterCanvas, UnusableDashPatternsStrokeSolid)
{
    PathSource line({{1, 5}, {19, 5}}, false);
    CanvasPtr solid = MakeCanvas(20, 10);
    solid->SetPenWidth(2.0, false);
    EXPECT_TRUE(solid->StrokePath(line.iterator, nullptr));
    const double unusable[] = {5, -5};
    CanvasPtr odd = MakeCanvas(20, 10);
    odd->SetPenWidth(2.0, false);
    ASSERT_TRUE(odd->SetDash(unusable, 2, 0));
    EXPECT_TRUE(odd->StrokePath(line.iterator, nullptr));
    EXPECT_TRUE(SameImages(solid->GetImage(), odd->GetImage()));
    // A usable pattern leaves gaps.
    const double dashes[] = {3, 3};
    CanvasPtr dashed = MakeCanvas(20, 10);
    dashed->SetPenWidth(2.0, false);
    ASSERT_TRUE(dashed->SetDash(dashes, 2, 0));
    EXPECT_TRUE(dashed->StrokePath(line.iterator, nullptr));
    EXPECT_LT(CountSet(dashed.get()), CountSet(solid.get()));
    EXPECT_GT(CountSet(dashed.get()), 0);
}

namespace
{
struct ImageInRectCase
{
    const char* name;
    PixelFormat format; // of the image and the target
    double zoom;
    POINT origin;  // the device rectangle's top-left
    double x0, y0; // dest's top-left, 100 x 100 user units
    RECT pixels;   // the covering rectangle of dest in pixels
};

class ImageInRectScaling : public testing::TestWithParam<ImageInRectCase>
{
};
} // namespace

// A dest of the image's size off the pixel grid, or any dest at another
// zoom, resamples the image into the pixels that dest covers.
TEST_P(ImageInRectScaling, ResamplesIntoTheCoveredPixels)
{
    const ImageInRectCase& c = GetParam();
    CBandedImage image;
    MakeImage(&image, 100, 100, c.format);
    const int bpp = PixelFormat::BitsPerPixel(c.format) / 8;
    painttest::FillBytes(&image,
                         [](int x, int y, int k) {
                             return BYTE(k == 1 ? 2 * y : k == 2 ? x : k == 3 ? 255 : 7);
                         });
    CanvasPtr canvas = MakeCanvas(10, 10, 1.0, c.format);
    ASSERT_EQ(canvas->SetDeviceRect(c.origin.x, c.origin.y, c.origin.x + 130, c.origin.y + 130, c.zoom), 0);
    CPaintRenderer* fill = canvas->GetFillRenderer();
    CRectD dest;
    dest.Set(c.x0, c.y0, c.x0 + 100, c.y0 + 100);
    EXPECT_EQ(canvas->DrawImageInRect(&image, dest, 1, 1, nullptr), 0);
    EXPECT_EQ(canvas->GetFillRenderer(), fill);
    EXPECT_TRUE(CMatrix3::IsIdentity(canvas->GetUserMatrix()));

    // Every covered pixel has the image's blue, the pixels beside them none.
    CBandedImage* target = canvas->GetImage();
    const RECT& p = c.pixels;
    for (const POINT in :
         {POINT{p.left, p.top}, POINT{p.right - 1, p.bottom - 1}, POINT{p.left, p.bottom - 1}})
        EXPECT_EQ(PixelAt(target, in.x, in.y)[0], 7) << in.x << ", " << in.y;
    for (const POINT out :
         {POINT{p.left - 1, p.top}, POINT{p.right, p.top}, POINT{p.left, p.top - 1}, POINT{p.left, p.bottom}})
        EXPECT_EQ(PixelAt(target, out.x, out.y), std::vector<BYTE>(size_t(bpp), 0)) << out.x << ", " << out.y;
    // The middle of the area shows the middle of the image.
    const std::vector<BYTE> middle = PixelAt(target, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
    EXPECT_NEAR(middle[1], 100, 3);
    EXPECT_NEAR(middle[2], 50, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageInRectScaling,
    testing::Values(
        ImageInRectCase{"OpaqueHalfAPixelDown", PixelFormat(7), 1.0, {0, 0}, 10, 20.5, {10, 20, 110, 121}},
        ImageInRectCase{"OpaqueHalfAPixelRight", PixelFormat(7), 1.0, {0, 0}, 10.5, 20, {10, 20, 111, 120}},
        ImageInRectCase{"AlphaHalfAPixelRight", PixelFormat(8), 1.0, {5, 5}, 10.5, 20, {5, 15, 106, 115}},
        ImageInRectCase{"AlphaAtZoomTwo", PixelFormat(8), 2.0, {0, 0}, 10.5, 20, {21, 40, 221, 240}}),
    [](const testing::TestParamInfo<ImageInRectCase>& info) { return info.param.name; });

TEST(RasterCanvas, ScrollContentMovesTheTargetsPixels)
{
    CanvasPtr canvas(CreateRasterCanvas(kGray8));
    EXPECT_FALSE(canvas->ScrollContent(1, 0, nullptr)); // no target
    canvas = MakeCanvas(6, 2);
    const auto fill = [&canvas]
    { painttest::FillBytes(canvas->GetImage(), [](int x, int y, int) { return BYTE(10 * y + x); }); };
    fill();
    EXPECT_TRUE(canvas->ScrollContent(2, 0, nullptr));
    EXPECT_EQ(painttest::RowBytes(canvas->GetImage(), 1), (std::vector<BYTE>{12, 13, 14, 15, 14, 15}));
    // Only the area (pixels) moves; an empty one means the whole target.
    fill();
    const RECT area{0, 0, 4, 2};
    EXPECT_TRUE(canvas->ScrollContent(-1, 0, &area));
    EXPECT_EQ(painttest::RowBytes(canvas->GetImage(), 0), (std::vector<BYTE>{0, 0, 1, 2, 4, 5}));
    fill();
    const RECT empty{3, 0, 3, 0};
    EXPECT_TRUE(canvas->ScrollContent(0, 1, &empty));
    EXPECT_EQ(painttest::RowBytes(canvas->GetImage(), 0), (std::vector<BYTE>{10, 11, 12, 13, 14, 15}));
}

TEST(RasterCanvas, GetPaletteGivesTheTargetsPalette)
{
    CCanvasPalette palette{7, reinterpret_cast<const RGBQUAD*>(&palette)};
    CanvasPtr canvas(CreateRasterCanvas(kGray8));
    canvas->GetPalette(&palette);
    EXPECT_EQ(palette.count, 0);
    EXPECT_EQ(palette.entries, nullptr);

    canvas = MakeCanvas(4, 4);
    canvas->GetPalette(&palette);
    ASSERT_EQ(palette.count, 256);
    EXPECT_EQ(palette.entries[0].rgbRed, 0);
    EXPECT_EQ(palette.entries[200].rgbGreen, 200);
    EXPECT_EQ(palette.entries[255].rgbBlue, 255);

    const std::vector<RGBQUAD> colors = painttest::ColorPalette(5);
    CBandedImage indexed;
    MakeImage(&indexed, 4, 4, PixelFormat(3), colors.data(), 5);
    ASSERT_EQ(canvas->AttachImage(&indexed), 0);
    canvas->GetPalette(&palette);
    ASSERT_EQ(palette.count, 5);
    EXPECT_EQ(palette.entries[3].rgbGreen, colors[3].rgbGreen);
    EXPECT_EQ(palette.entries[4].rgbRed, colors[4].rgbRed);
}

TEST(RasterCanvas, ARestoredOpacityIsNotGivenToTheRenderer)
{
    CanvasPtr canvas = MakeCanvas(4, 4);
    ASSERT_TRUE(canvas->SaveState());
    canvas->SetFillOpacity(100);
    ASSERT_TRUE(canvas->RestoreState());
    EXPECT_EQ(canvas->GetFillOpacity(), 255);
    canvas->FillRect(nullptr);
    EXPECT_EQ(Gray(canvas.get(), 2, 2), 100);
}
