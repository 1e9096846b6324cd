#include "ByteBuffer.h"
#include "CheckerPaint.h"
#include "ImagingLibrary.h"
#include "PackedBits.h"
#include "PaintRenderer.h"
#include "PaletteCache.h"
#include "RowOpDefs.h"
#include "support/PaintTestImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using painttest::ContextFor;
using painttest::FillBytes;
using painttest::MakeImage;
using painttest::PixelAt;
using painttest::RowBytes;

namespace
{
struct CReleaser
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};
using RendererPtr = std::unique_ptr<CPaintRenderer, CReleaser>;

class PaintRendererTest : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override
    {
        FailNextBufferAllocations(0);
        ExitImagingLibrary();
    }
};

// Every byte of every row.
std::vector<std::vector<BYTE>> Snapshot(CBandedImage* image)
{
    std::vector<std::vector<BYTE>> rows;
    for (int y = 0; y < image->GetHeight(); ++y)
        rows.push_back(RowBytes(image, y));
    return rows;
}
} // namespace

TEST_F(PaintRendererTest, SpansOutsideTheClipDrawNothing)
{
    CBandedImage target;
    MakeImage(&target, 10, 10, PixelFormat::Rgba8);
    RendererPtr renderer(MakeSolidRenderer(0xFF0000FFu));
    ASSERT_NE(renderer, nullptr);
    CRenderContext context = ContextFor(&target);
    context.pixelClip = RECT{2, 2, 8, 8};
    ASSERT_TRUE(renderer->Bind(context));
    const auto before = Snapshot(&target);
    const BYTE full[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    renderer->Span(2, 1, 255, 6);  // above
    renderer->Span(2, 8, 255, 6);  // below
    renderer->Span(-4, 4, 255, 6); // left: ends at the clip's left edge
    renderer->Span(8, 4, 255, 6);  // right
    renderer->SpansFromRuns(-10, 3, full, 12);
    renderer->SpansFromRuns(0, 9, full, 12);
    renderer->FillRows(0, 0, 10, 2, 255);
    renderer->FillRows(8, 0, 2, 10, 255);
    renderer->Span(3, 4, 255, 0);
    EXPECT_EQ(Snapshot(&target), before);

    // A span across the clip is cut to it.
    renderer->Span(0, 4, 255, 10);
    EXPECT_EQ(PixelAt(&target, 1, 4)[3], 0);
    EXPECT_EQ(PixelAt(&target, 2, 4), (std::vector<BYTE>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(&target, 7, 4)[3], 255);
    EXPECT_EQ(PixelAt(&target, 8, 4)[3], 0);
    renderer->Unbind();
    // An unbound renderer draws nothing.
    renderer->Span(0, 5, 255, 10);
    EXPECT_EQ(PixelAt(&target, 4, 5)[3], 0);
}

TEST_F(PaintRendererTest, OpaqueSolidWritesDirectlyUnlessTheContextNamesAnOperation)
{
    CBandedImage target;
    MakeImage(&target, 6, 3, PixelFormat::Gray8);
    FillBytes(&target, [](int, int, int) { return BYTE(200); });
    RendererPtr renderer(MakeSolidRenderer(PackColor(128, 128, 128, 255)));
    EXPECT_EQ(renderer->GetMode(), RENDERER_SOLID);
    ASSERT_TRUE(renderer->Bind(ContextFor(&target)));
    EXPECT_TRUE(renderer->IsDirect());
    EXPECT_TRUE(renderer->IsOpaque());
    renderer->Span(0, 0, 255, 6);
    renderer->FillRows(0, 2, 3, 1, 255);
    EXPECT_EQ(RowBytes(&target, 0), std::vector<BYTE>(6, 128));
    EXPECT_EQ(RowBytes(&target, 2), (std::vector<BYTE>{128, 128, 128, 200, 200, 200}));
    renderer->Unbind();

    // Multiplying compositing from the context: every span goes through it.
    const CRowOpDefRowBlend multiply(COMPOSITE_MULTIPLY);
    CRenderContext context = ContextFor(&target);
    context.rowOp = &multiply;
    ASSERT_TRUE(renderer->Bind(context));
    EXPECT_FALSE(renderer->IsDirect());
    EXPECT_FALSE(renderer->IsOpaque());
    EXPECT_EQ(renderer->GetRowOpDef(), &multiply);
    renderer->Span(0, 1, 255, 6);
    renderer->FillRows(3, 2, 3, 1, 255);
    for (int x : {0, 5})
        EXPECT_NEAR(PixelAt(&target, x, 1)[0], 200 * 128 / 255, 1) << x;
    EXPECT_NEAR(PixelAt(&target, 4, 2)[0], 200 * 128 / 255, 1);
    renderer->Unbind();
    EXPECT_TRUE(renderer->IsDirect());
}

TEST_F(PaintRendererTest, OpacityCountsOnceInEveryForm)
{
    const auto makeTarget = [](CBandedImage* t)
    {
        MakeImage(t, 8, 3, PixelFormat::Rgba8);
        FillBytes(t, [](int x, int y, int k) { return BYTE(k == 3 ? 60 + 20 * x : 30 * k + 10 * y + x); });
    };
    CBandedImage spans, runs, rows, reference;
    for (CBandedImage* t : {&spans, &runs, &rows, &reference})
        makeTarget(t);
    RendererPtr renderer(MakeSolidRenderer(PackColor(250, 40, 0, 255)));
    renderer->SetOpacity(128);
    EXPECT_EQ(renderer->GetEffectiveOpacity(), 128);

    const std::vector<BYTE> full(8, 255);
    ASSERT_TRUE(renderer->Bind(ContextFor(&spans)));
    EXPECT_FALSE(renderer->IsOpaque());
    for (int y = 0; y < 3; ++y)
        renderer->Span(0, y, 255, 8);
    renderer->Unbind();
    ASSERT_TRUE(renderer->Bind(ContextFor(&runs)));
    for (int y = 0; y < 3; ++y)
        renderer->SpansFromRuns(0, y, full.data(), 8);
    renderer->Unbind();
    ASSERT_TRUE(renderer->Bind(ContextFor(&rows)));
    renderer->FillRows(0, 0, 8, 3, 255);
    renderer->Unbind();

    // The colour at alpha 128 under full opacity.
    RendererPtr half(MakeSolidRenderer(PackColor(250, 40, 0, 128)));
    ASSERT_TRUE(half->Bind(ContextFor(&reference)));
    EXPECT_FALSE(half->IsDirect());
    half->FillRows(0, 0, 8, 3, 255);
    half->Unbind();

    EXPECT_EQ(Snapshot(&spans), Snapshot(&reference));
    EXPECT_EQ(Snapshot(&runs), Snapshot(&reference));
    EXPECT_EQ(Snapshot(&rows), Snapshot(&reference));
    // Something was drawn: half red over alpha 60 gives alpha 60 + 128 x 195 / 255.
    EXPECT_NEAR(PixelAt(&reference, 0, 0)[3], 60 + 128 * 195 / 255, 1);
}

TEST_F(PaintRendererTest, IndexedTargetsGetFullCoverage)
{
    std::vector<RGBQUAD> palette = painttest::ColorPalette(5);
    CBandedImage target;
    MakeImage(&target, 6, 2, PixelFormat::Index8, palette.data(), 5);
    const RGBQUAD& e = palette[2];
    RendererPtr renderer(MakeSolidRenderer(PackColor(e.rgbRed, e.rgbGreen, e.rgbBlue, 255)));
    ASSERT_TRUE(renderer->Bind(ContextFor(&target)));
    renderer->Span(1, 0, 40, 3);
    renderer->FillRows(0, 1, 6, 1, 1);
    renderer->Span(4, 0, 0, 2); // no coverage: nothing
    EXPECT_EQ(RowBytes(&target, 0), (std::vector<BYTE>{0, 2, 2, 2, 0, 0}));
    EXPECT_EQ(RowBytes(&target, 1), std::vector<BYTE>(6, 2));
    renderer->Unbind();

    // Gray with alpha has a palette (the gray ramp) but takes partial
    // coverage.
    CBandedImage grayAlpha;
    MakeImage(&grayAlpha, 4, 1, PixelFormat::GrayAlpha8);
    ASSERT_TRUE(renderer->Bind(ContextFor(&grayAlpha)));
    renderer->Span(0, 0, 40, 4);
    EXPECT_EQ(PixelAt(&grayAlpha, 2, 0)[1], 40);
    renderer->Unbind();
}

TEST_F(PaintRendererTest, CoverageRowsStartAtTheClip)
{
    CBandedImage target;
    MakeImage(&target, 12, 1, PixelFormat::Rgba8);
    RendererPtr renderer(MakeSolidRenderer(0xFFFF0000u));
    CRenderContext context = ContextFor(&target);
    context.pixelClip = RECT{5, 0, 10, 1};
    ASSERT_TRUE(renderer->Bind(context));
    const BYTE coverage[8] = {11, 22, 33, 100, 0, 255, 7, 8};
    renderer->SpansFromRuns(2, 0, coverage, 8);
    EXPECT_EQ(PixelAt(&target, 4, 0)[3], 0);
    EXPECT_EQ(PixelAt(&target, 5, 0), (std::vector<BYTE>{255, 0, 0, 100}));
    EXPECT_EQ(PixelAt(&target, 6, 0)[3], 0);
    EXPECT_EQ(PixelAt(&target, 7, 0)[3], 255);
    EXPECT_EQ(PixelAt(&target, 9, 0)[3], 8);
    EXPECT_EQ(PixelAt(&target, 10, 0)[3], 0);
}

TEST_F(PaintRendererTest, MasksWeighTheAlpha)
{
    CBandedImage target;
    MakeImage(&target, 8, 8, PixelFormat::Rgba8);
    RendererPtr renderer(MakeSolidRenderer(0xFF00FF00u));
    EXPECT_TRUE(renderer->IsOpaque());
    CBandedImage mask;
    MakeImage(&mask, 8, 8, PixelFormat::Gray8);
    FillBytes(&mask, [](int x, int, int) { return BYTE(x < 4 ? 128 : 255); });
    const CSamplerOptions nearest{0, EDGE_REPLICATE, 0, 0};
    EXPECT_EQ(renderer->SetMaskImage(&mask, false, nullptr, &nearest), 0);
    ASSERT_NE(renderer->GetOwnMask(), nullptr);
    EXPECT_FALSE(renderer->IsOpaque());
    ASSERT_TRUE(renderer->Bind(ContextFor(&target)));
    EXPECT_FALSE(renderer->IsOpaque());
    renderer->Span(0, 0, 255, 8);
    EXPECT_EQ(PixelAt(&target, 1, 0), (std::vector<BYTE>{0, 255, 0, 128}));
    EXPECT_EQ(PixelAt(&target, 5, 0)[3], 255);
    renderer->Unbind();

    // The canvas mask lies on the mask rectangle: a 4 x 4 mask over 8 x 8
    // pixels, each mask pixel on 2 x 2 target pixels.
    EXPECT_EQ(renderer->SetMaskImage(nullptr, false, nullptr, nullptr), 0);
    EXPECT_EQ(renderer->GetOwnMask(), nullptr);
    CBandedImage canvasMask;
    MakeImage(&canvasMask, 4, 4, PixelFormat::Gray8);
    FillBytes(&canvasMask, [](int x, int y, int) { return BYTE(60 * x + y); });
    CBandedImage second;
    MakeImage(&second, 8, 8, PixelFormat::Rgba8);
    CRenderContext context = ContextFor(&second);
    context.maskImage = &canvasMask;
    context.maskRect.Set(0, 0, 8, 8);
    context.maskSamplerOptions = nearest;
    ASSERT_TRUE(renderer->Bind(context));
    EXPECT_NE(renderer->GetCanvasMask(), nullptr);
    EXPECT_FALSE(renderer->IsOpaque());
    const std::vector<BYTE> full(8, 255);
    renderer->SpansFromRuns(0, 5, full.data(), 8);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(&second, x, 5)[3], 60 * (x / 2) + 2) << x;
    renderer->Unbind();
    EXPECT_EQ(renderer->GetCanvasMask(), nullptr);

    // An image that cannot be used leaves the renderer without an own mask.
    EXPECT_EQ(renderer->SetMaskImage(&mask, false, nullptr, nullptr), 0);
    CBandedImage empty;
    EXPECT_EQ(renderer->SetMaskImage(&empty, true, nullptr, nullptr), 102);
    EXPECT_EQ(renderer->GetOwnMask(), nullptr);
    EXPECT_TRUE(renderer->IsOpaque());
}

TEST_F(PaintRendererTest, FailedBindsUndoEveryStep)
{
    std::vector<RGBQUAD> palette = painttest::ColorPalette(5);
    CBandedImage target;
    MakeImage(&target, 6, 2, PixelFormat::Index8, palette.data(), 5);
    CBandedImage mask;
    MakeImage(&mask, 6, 2, PixelFormat::Gray8);
    const int before = PaletteCacheCount();

    RendererPtr renderer(MakeSolidRenderer(0xFF112233u));
    // The renderer's row buffer is the first buffer of a bind; the own
    // mask's row buffer, then the paint's follow.
    struct Case
    {
        const char* name;
        bool ownMask;
        int skip;
        bool emptyCanvasMask;
    };
    CBandedImage empty;
    for (const Case& c : {Case{"RowBuffer", false, 0, false}, Case{"OwnMask", true, 1, false},
                          Case{"PaintAfterOwnMask", true, 2, false}, Case{"Paint", false, 1, false},
                          Case{"CanvasMask", true, -1, true}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(renderer->SetMaskImage(c.ownMask ? &mask : nullptr, false, nullptr, nullptr), 0);
        CRenderContext context = ContextFor(&target);
        if (c.emptyCanvasMask)
            context.maskImage = &empty;
        if (c.skip >= 0)
            FailNextBufferAllocations(1, c.skip);
        EXPECT_FALSE(renderer->Bind(context));
        FailNextBufferAllocations(0);
        EXPECT_FALSE(renderer->IsBound());
        EXPECT_EQ(PaletteCacheCount(), before);
        EXPECT_EQ(renderer->GetCanvasMask(), nullptr);
    }

    ASSERT_TRUE(renderer->Bind(ContextFor(&target)));
    EXPECT_EQ(PaletteCacheCount(), before + 1);
    renderer->Unbind();
    EXPECT_EQ(PaletteCacheCount(), before);

    // A cache someone else registered stays.
    RegisterPaletteCache(target.GetPalette(), target.GetPaletteCount());
    ASSERT_TRUE(renderer->Bind(ContextFor(&target)));
    renderer->Unbind();
    EXPECT_EQ(PaletteCacheCount(), before + 1);
    UnregisterPaletteCache(target.GetPalette());
}

TEST_F(PaintRendererTest, PackedTargetsTakeSpansAtAnyColumn)
{
    const RGBQUAD two[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    CBandedImage target;
    MakeImage(&target, 20, 3, PixelFormat::Index1, two, 2);
    RendererPtr white(MakeSolidRenderer(0xFFFFFFFFu));
    ASSERT_TRUE(white->Bind(ContextFor(&target)));
    white->Span(3, 0, 255, 6);
    white->FillRows(11, 1, 5, 1, 255);
    white->Unbind();
    // Through compositing: a translucent white that the palette rounds up.
    RendererPtr light(MakeSolidRenderer(0xD0FFFFFFu));
    ASSERT_TRUE(light->Bind(ContextFor(&target)));
    EXPECT_FALSE(light->IsDirect());
    light->Span(5, 2, 255, 3);
    light->Unbind();

    const auto bits = [&](int y)
    {
        std::vector<BYTE> row = RowBytes(&target, y);
        std::vector<int> out;
        for (int x = 0; x < 20; ++x)
            out.push_back(GetPackedIndex1(row.data(), x));
        return out;
    };
    for (int y = 0; y < 3; ++y)
    {
        const std::vector<int> row = bits(y);
        for (int x = 0; x < 20; ++x)
        {
            const bool set =
                (y == 0 && x >= 3 && x < 9) || (y == 1 && x >= 11 && x < 16) || (y == 2 && x >= 5 && x < 8);
            EXPECT_EQ(row[size_t(x)], set ? 1 : 0) << x << ", " << y;
        }
    }
}

TEST_F(PaintRendererTest, CheckerRendererOnAnIndexedTarget)
{
    std::vector<RGBQUAD> palette{{0, 0, 0, 0}, {255, 255, 255, 0}};
    CBandedImage target;
    MakeImage(&target, 6, 2, PixelFormat::Index8, palette.data(), 2);
    RendererPtr renderer(MakeCheckerRenderer(0, 0xFFFFFFFFu, 0xFF000000u));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMode(), RENDERER_CHECKER);
    EXPECT_EQ(static_cast<CCheckerPaint*>(renderer->GetPaint())->GetCellSize(), 1);
    ASSERT_TRUE(renderer->Bind(ContextFor(&target)));
    EXPECT_TRUE(renderer->IsDirect());
    renderer->FillRows(0, 0, 6, 2, 255);
    EXPECT_EQ(RowBytes(&target, 0), (std::vector<BYTE>{1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(RowBytes(&target, 1), (std::vector<BYTE>{0, 1, 0, 1, 0, 1}));

    CBandedImage empty;
    EXPECT_EQ(MakeImagePaintRenderer(&empty, false, nullptr, nullptr), nullptr);
    RendererPtr image(MakeImagePaintRenderer(&target, false, nullptr, nullptr));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetMode(), RENDERER_IMAGE_PATTERN);
    EXPECT_EQ(image->RefCount(), 1);
}
