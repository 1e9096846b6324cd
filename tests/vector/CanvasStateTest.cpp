#include "Canvas.h"
#include "PaintRenderer.h"
#include "RowOpDefs.h"
#include "TextPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A canvas with the state operations alone: drawing operations only count
// their items and record the ones that are drawn.
class CStateCanvas : public CCanvas
{
  public:
    CStateCanvas() : CCanvas(PixelFormat(8)) {}
    int32_t GetPathSupport() override { return 0; }
    void GetPalette(CCanvasPalette*) override {}
    bool ScrollContent(int32_t, int32_t, const RECT*) override { return false; }
    void FillRect(const RECT*) override
    {
        if (CountItem())
            drawn.push_back(m_itemCounter);
    }
    bool FillRegion(CRegion*) override { return false; }
    bool StrokeRegion(CRegion*) override { return false; }
    bool FillCanvasMaskAt(CBandedImage*, const CPointD*) override { return false; }
    bool FillGlyphMaskAt(CBandedImage*, const CPointD*) override { return false; }
    bool StrokeMaskAt(CBandedImage*, const CPointD*) override { return false; }
    bool PaintRegion(VSegmentSource*, int32_t, CPaintRenderer*, int32_t, const CMatrix3*) override
    {
        return CountItem();
    }
    bool PrepareCanvas(VCanvas*, const RECT*, double) override { return false; }
    bool DrawCanvas(VCanvas*, const RECT*, const CRowOpDef*) override { return false; }
    int32_t ApplyImageOp(CImageOp*, const RECT*, CBandedImage*) override { return 101; }
    bool TileImage(const CRowOpDef&, const RECT*, CBandedImage*, const RECT*, const CSamplerOptions&,
                   BYTE) override
    {
        return false;
    }
    bool BlitImage(const CRowOpDef&, const RECT*, CBandedImage*, const RECT*) override { return false; }
    bool DrawImageTransformed(const CRowOpDef&, const RECT*, CBandedImage*, const CMatrix3&,
                              const CSamplerOptions*) override
    {
        return false;
    }
    int32_t DrawImageInRect(CBandedImage*, const CRectD&, int32_t, int32_t, const CRowOpDef*) override
    {
        return 101;
    }
    bool DrawImageOnChecker(CBandedImage*, int32_t, uint32_t, uint32_t, int32_t, int32_t) override
    {
        return false;
    }
    int32_t CopyToNewImage(CBandedImage*, const RECT*) override { return 101; }
    int32_t CopyFromImage(CBandedImage*, const RECT*) override { return 101; }
    int32_t AttachImage(CBandedImage*) override { return 101; }
    int32_t DetachImage() override { return 101; }
    bool UseGlyphMasks() override { return false; }

    std::vector<int32_t> drawn;
};

// A counted object that reports its deletion.
class CWatched : public VTextPath
{
  public:
    explicit CWatched(bool* deleted) : m_deleted(deleted) {}
    ~CWatched() override { *m_deleted = true; }
    void SeekDistance(double) override {}
    CPointD* GetPoint(CPointD* p) override { return p; }
    CPointD* GetNormal(CPointD* n) override { return n; }

  private:
    bool* m_deleted;
};

void ExpectRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}
} // namespace

TEST(CanvasState, DeviceRectAndClipMapToPixelsByTheZoom)
{
    CStateCanvas canvas;
    EXPECT_EQ(canvas.SetDeviceRect(10, 20, 110, 70, 2.0), 0);
    RECT r;
    ExpectRect(*canvas.GetDeviceRect(&r, false), 0, 0, 200, 100);
    ExpectRect(*canvas.GetDeviceRect(&r, true), 10, 20, 110, 70);
    canvas.GetClipRect(&r);
    ExpectRect(r, 10, 20, 110, 70);
    ExpectRect(canvas.GetPixelClip(), 0, 0, 200, 100);

    const RECT clip{0, 0, 60, 40};
    canvas.SetClipRect(&clip);
    canvas.GetClipRect(&r);
    ExpectRect(r, 10, 20, 60, 40);
    ExpectRect(canvas.GetPixelClip(), 0, 0, 100, 40);
    // A clip that misses the device rectangle leaves nothing.
    const RECT outside{200, 200, 300, 300};
    canvas.SetClipRect(&outside);
    canvas.GetClipRect(&r);
    ExpectRect(r, 0, 0, 0, 0);
    canvas.SetClipRect(nullptr);
    canvas.GetClipRect(&r);
    ExpectRect(r, 10, 20, 110, 70);

    // Device and pixel rectangles map both ways.
    RECT d{20, 30, 40, 50};
    canvas.DeviceToPixel(&d);
    ExpectRect(d, 20, 20, 60, 60);
    canvas.PixelToDevice(&d);
    ExpectRect(d, 20, 30, 40, 50);

    // A zoom within 1e-8 of 1 maps without scaling.
    canvas.SetDeviceRect(0, 0, 100001, 3, 1.00000001);
    ExpectRect(*canvas.GetDeviceRect(&r, false), 0, 0, 100001, 3);
    canvas.SetDeviceRect(0, 0, 3, 5, 1.5);
    ExpectRect(*canvas.GetDeviceRect(&r, false), 0, 0, 5, 8);
}

TEST(CanvasState, UserAndPaintMatricesFollowTheDeviceMapping)
{
    CStateCanvas canvas;
    canvas.SetDeviceRect(10, 20, 110, 70, 2.0);
    const CMatrix3 user = CMatrix3::Translation(5, 7);
    canvas.SetUserMatrix(&user);
    CPointD p{1, 1};
    CMatrix3::MapPoint(&canvas.GetDeviceMatrix(), &p);
    EXPECT_DOUBLE_EQ(p.x, (1 + 5 - 10) * 2.0);
    EXPECT_DOUBLE_EQ(p.y, (1 + 7 - 20) * 2.0);
    CPointD q{4, 6};
    CMatrix3::MapPoint(&canvas.GetPixelToDeviceMatrix(), &q);
    EXPECT_DOUBLE_EQ(q.x, 12);
    EXPECT_DOUBLE_EQ(q.y, 23);
    EXPECT_TRUE(CMatrix3::IsEqual(canvas.GetUserMatrix(), &user));
    canvas.SetUserMatrix(nullptr);
    EXPECT_TRUE(CMatrix3::IsIdentity(canvas.GetUserMatrix()));

    EXPECT_FALSE(canvas.IsPaintMatrixEnabled());
    canvas.SetPaintMatrix(CMatrix3::Scaling(3, 3));
    EXPECT_TRUE(canvas.IsPaintMatrixEnabled());
    CPointD r{10, 10};
    CMatrix3::MapPoint(&canvas.GetPaintMatrix(), &r);
    EXPECT_DOUBLE_EQ(r.x, (30 - 10) * 2.0);
    EXPECT_DOUBLE_EQ(r.y, (30 - 20) * 2.0);
    canvas.EnablePaintMatrix(false);
    EXPECT_FALSE(canvas.IsPaintMatrixEnabled());
}

TEST(CanvasState, SubsampleLevelRenderModeAndSettings)
{
    CStateCanvas canvas;
    EXPECT_EQ(canvas.GetSubsampleLevel(), GetDefaultRenderSettings()->m_subsampleLevel);
    canvas.SetSubsampleLevel(0);
    EXPECT_EQ(canvas.GetSubsampleLevel(), 1);
    EXPECT_EQ(canvas.SetSubsampleLevel(12), 1);
    EXPECT_EQ(canvas.GetSubsampleLevel(), 8);
    EXPECT_EQ(canvas.SetRenderMode(1), 2);
    EXPECT_EQ(canvas.GetSubsampleLevel(), 4);
    canvas.SetSubsampleLevel(2);
    EXPECT_EQ(canvas.GetSubsampleLevel(), 4);
    canvas.SetRenderMode(3);
    canvas.SetSubsampleLevel(2);
    EXPECT_EQ(canvas.GetSubsampleLevel(), 2);

    EXPECT_EQ(canvas.SetFlatness(1e-4), 0.05);
    EXPECT_EQ(canvas.GetRenderSettings()->m_flatness, 1e-4);
    EXPECT_EQ(canvas.SetFillRule(1), 0);
    EXPECT_EQ(canvas.GetFillRule(), 1);
    canvas.SetHairlineFlag(0);
    EXPECT_FALSE(canvas.GetRenderSettings()->m_hairline);
    canvas.SetGlyphMaskLimits(0, 77);
    BYTE flag = 9;
    int32_t limit = 0;
    canvas.GetGlyphMaskLimits(&flag, &limit);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(limit, 77);
}

TEST(CanvasState, PenSettersAnswerThePreviousValues)
{
    CStateCanvas canvas;
    EXPECT_EQ(canvas.SetPenWidth(3.0, true), 1.0);
    EXPECT_TRUE(canvas.GetPen().m_deviceSpace);
    EXPECT_EQ(canvas.SetMiterLimit(2.0), 8.0);
    EXPECT_EQ(canvas.SetLineJoin(kLineJoinRound), kLineJoinMiter);

    EXPECT_EQ(canvas.SetCapKind(5, 1), 0);
    EXPECT_EQ(canvas.SetCapKind(6, 1), 5);
    EXPECT_EQ(canvas.SetCapKind(2, -2), -1);
    for (const CStrokeCap& cap : canvas.GetPen().m_caps)
        EXPECT_EQ(cap.kind, 2);
    EXPECT_EQ(canvas.SetCapKind(7, 4), -1);
    EXPECT_EQ(canvas.SetCapKind(7, -1), -1);
    for (const CStrokeCap& cap : canvas.GetPen().m_caps)
        EXPECT_EQ(cap.kind, 2);

    CPointD previous = canvas.SetCapSize(2, 3, 3);
    EXPECT_EQ(previous.x, 1.0);
    EXPECT_EQ(previous.y, 1.0);
    previous = canvas.SetCapSize(4, 5, 3);
    EXPECT_EQ(previous.x, 2.0);
    EXPECT_EQ(previous.y, 3.0);
    previous = canvas.SetCapSize(6, 7, -2);
    EXPECT_EQ(previous.x, 0.0);
    EXPECT_EQ(previous.y, 0.0);
    for (const CStrokeCap& cap : canvas.GetPen().m_caps)
        EXPECT_EQ(cap.ySize, 7.0);
    previous = canvas.SetCapSize(8, 9, 7);
    EXPECT_EQ(previous.x, 0.0);
    EXPECT_EQ(canvas.GetPen().m_caps[0].xSize, 6.0);

    // Any pattern is kept, usable or not.
    const double odd[] = {5, -5};
    EXPECT_TRUE(canvas.SetDash(odd, 2, 1.5));
    EXPECT_EQ(canvas.GetPen().m_dashCount, 2);
    EXPECT_EQ(canvas.GetPen().DashArray()[1], -5);
    EXPECT_EQ(canvas.GetPen().m_dashOffset, 1.5);
    EXPECT_TRUE(canvas.SetDash(nullptr, 3, 0));
    EXPECT_EQ(canvas.GetPen().m_dashCount, 0);
}

TEST(CanvasState, RenderersTakeTheirSidesOpacityAndReferences)
{
    CStateCanvas canvas;
    ASSERT_NE(canvas.GetFillRenderer(), nullptr);
    ASSERT_NE(canvas.GetStrokeRenderer(), nullptr);
    EXPECT_NE(canvas.GetFillRenderer(), canvas.GetStrokeRenderer());
    EXPECT_TRUE(canvas.IsFillOpaque());

    canvas.SetFillOpacity(100);
    canvas.SetStrokeOpacity(50);
    CPaintRenderer* fill = MakeSolidRenderer(0xFF0000FF);
    CPaintRenderer* stroke = MakeSolidRenderer(0x800000FF);
    ASSERT_TRUE(canvas.SetFillRenderer(fill));
    ASSERT_TRUE(canvas.SetStrokeRenderer(stroke));
    EXPECT_EQ(fill->RefCount(), 2);
    EXPECT_EQ(fill->GetOpacity(), 100);
    EXPECT_EQ(stroke->GetOpacity(), 50);
    EXPECT_EQ(canvas.GetStrokeRenderer(), stroke);
    EXPECT_FALSE(canvas.IsStrokeOpaque());
    canvas.SetStrokeOpacity(255);
    stroke->SetOpacity(255);
    // The stroke side is asked, not the fill side.
    EXPECT_FALSE(canvas.IsStrokeOpaque()); // translucent colour
    EXPECT_FALSE(canvas.IsFillOpaque());   // opacity 100

    ASSERT_TRUE(canvas.SetFillRenderer(nullptr));
    EXPECT_EQ(fill->RefCount(), 1);
    EXPECT_FALSE(canvas.IsFillOpaque());
    CRefObject::Release(fill);
    CRefObject::Release(stroke);

    CRowOpDefRowCopy copy;
    ASSERT_TRUE(canvas.SetFillRowOp(&copy));
    ASSERT_NE(canvas.GetFillRowOp(), nullptr);
    EXPECT_NE(canvas.GetFillRowOp(), &copy);
    EXPECT_EQ(canvas.GetFillRowOp()->GetOpType(), copy.GetOpType());
    ASSERT_TRUE(canvas.SetFillRowOp(nullptr));
    EXPECT_EQ(canvas.GetFillRowOp(), nullptr);
    EXPECT_TRUE(canvas.SetStrokeRowOp(&copy));
}

TEST(CanvasState, RestoreTakesBackStateButNotTheRenderersOpacity)
{
    CStateCanvas canvas;
    canvas.SetDeviceRect(0, 0, 50, 50, 1.0);
    CPaintRenderer* fill = canvas.GetFillRenderer();
    ASSERT_TRUE(canvas.SaveState());
    canvas.SetFillOpacity(100);
    const RECT clip{5, 5, 10, 10};
    canvas.SetClipRect(&clip);
    canvas.SetPenWidth(4, false);
    const double dashes[] = {2, 1};
    canvas.SetDash(dashes, 2, 0);
    canvas.SetFlatness(0.5);
    canvas.SetTextPosition(3, 4);
    canvas.SetTextScale(2);
    const CMatrix3 rot = CMatrix3::Rotation(0.3);
    canvas.SetUserMatrix(&rot);
    ASSERT_TRUE(canvas.RestoreState());

    EXPECT_EQ(canvas.GetFillOpacity(), 255);
    EXPECT_EQ(canvas.GetFillRenderer(), fill);
    EXPECT_EQ(fill->GetOpacity(), 100);
    RECT r;
    canvas.GetClipRect(&r);
    ExpectRect(r, 0, 0, 50, 50);
    EXPECT_EQ(canvas.GetPen().m_width, 1.0);
    EXPECT_EQ(canvas.GetPen().DashArray(), nullptr);
    EXPECT_EQ(canvas.GetRenderSettings()->m_flatness, 0.05);
    EXPECT_EQ(canvas.GetTextState().position.x, 0.0);
    EXPECT_EQ(canvas.GetTextState().scale, 1.0);
    EXPECT_TRUE(CMatrix3::IsIdentity(canvas.GetUserMatrix()));
    EXPECT_TRUE(CMatrix3::IsIdentity(&canvas.GetDeviceMatrix()));
    EXPECT_FALSE(canvas.RestoreState());
}

TEST(CanvasState, RestoreAllStatesGoesBackToTheOldest)
{
    CStateCanvas canvas;
    EXPECT_FALSE(canvas.RestoreAllStates());
    for (int i = 0; i < 3; ++i)
    {
        canvas.SetPenWidth(10 + i, false);
        ASSERT_TRUE(canvas.SaveState());
    }
    canvas.SetPenWidth(99, false);
    EXPECT_TRUE(canvas.RestoreAllStates());
    EXPECT_EQ(canvas.GetPen().m_width, 10);
    EXPECT_FALSE(canvas.RestoreState());
}

TEST(CanvasState, SavedReferencesAreHeldUntilRestoredOrDestroyed)
{
    bool pathDeleted = false;
    bool warpDeleted = false;
    {
        CStateCanvas canvas;
        CWatched* path = new CWatched(&pathDeleted);
        CWatched* warp = new CWatched(&warpDeleted);
        canvas.SetTextStyle(path, 1, warp);
        EXPECT_EQ(path->RefCount(), 2);
        ASSERT_TRUE(canvas.SaveState());
        EXPECT_EQ(path->RefCount(), 3);
        canvas.SetTextStyle(nullptr, 0, nullptr);
        EXPECT_EQ(path->RefCount(), 2);
        CRefObject::Release(path);
        CRefObject::Release(warp);
        EXPECT_FALSE(pathDeleted);
        ASSERT_TRUE(canvas.RestoreState());
        EXPECT_EQ(canvas.GetTextState().textPath, path);
        EXPECT_EQ(canvas.GetTextState().styleFlag, 1);
        EXPECT_EQ(canvas.GetTextState().textWarp, warp);
        ASSERT_TRUE(canvas.SaveState());
        // The destructor restores the saved state and releases everything.
    }
    EXPECT_TRUE(pathDeleted);
    EXPECT_TRUE(warpDeleted);
}

TEST(CanvasState, FontAndTextState)
{
    CStateCanvas canvas;
    VGlyphProvider* out = reinterpret_cast<VGlyphProvider*>(0x1234);
    canvas.GetFont(&out);
    EXPECT_EQ(out, reinterpret_cast<VGlyphProvider*>(0x1234));
    EXPECT_EQ(*canvas.GetFontSlot(), nullptr);
    canvas.SetTextPosition(1.5, -2.5);
    CPointD p;
    canvas.GetTextPosition(&p);
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -2.5);
    // The slot is followed by the text position.
    const CCanvasTextState* state = reinterpret_cast<const CCanvasTextState*>(canvas.GetFontSlot());
    EXPECT_EQ(state->position.y, -2.5);
}

TEST(CanvasState, OptionsFilterCountedItems)
{
    CStateCanvas canvas;
    CCanvasOptions options;
    options.flags = 0x29;
    options.filterEnabled = 1;
    options.nextItem = 5;
    options.firstItem = 5;
    options.lastItem = 5;
    EXPECT_TRUE(canvas.SetOptions(&options));
    canvas.FillRect(nullptr);
    canvas.FillRect(nullptr);
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0], 5);

    CCanvasOptions read;
    read.flags = 0x16;
    EXPECT_TRUE(canvas.SetOptions(&read));
    EXPECT_EQ(read.filterEnabled, 1);
    EXPECT_EQ(read.nextItem, 7);
    EXPECT_EQ(read.firstItem, 5);
    EXPECT_EQ(read.lastItem, 5);

    // Setting and reading in one call: the read sees the new values.
    CCanvasOptions both;
    both.flags = 0x01 | 0x02 | 0x04 | 0x08;
    both.filterEnabled = 0;
    both.nextItem = 1;
    canvas.SetOptions(&both);
    EXPECT_EQ(both.filterEnabled, 0);
    EXPECT_EQ(both.nextItem, 1);
    canvas.FillRect(nullptr);
    EXPECT_EQ(canvas.drawn.size(), 2u);

    CStateCanvas plain;
    VCanvas* base = &plain;
    EXPECT_TRUE(base->SetOptions(&options));
    EXPECT_EQ(base->GetImage(), nullptr);
}

TEST(CanvasState, MaskImageSharesStorageWithDefaults)
{
    CStateCanvas canvas;
    CBandedImage mask;
    ASSERT_EQ(mask.CreateGray8(30, 20).GetCode(), 0);
    canvas.SetMaskImage(&mask, nullptr, nullptr);
    EXPECT_TRUE(canvas.GetMaskImage().HasStorage());
    EXPECT_EQ(canvas.GetMaskRect().x1, 30.0);
    EXPECT_EQ(canvas.GetMaskRect().y1, 20.0);
    EXPECT_EQ(canvas.GetMaskSamplerOptions().edgeMode, EDGE_FILL);
    const CRectD rect{1, 2, 3, 4};
    const CSamplerOptions nearest{0, EDGE_WRAP, 0, 0};
    canvas.SetMaskImage(&mask, &rect, &nearest);
    EXPECT_EQ(canvas.GetMaskRect().x0, 1.0);
    EXPECT_EQ(canvas.GetMaskSamplerOptions().interpolation, 0);
    canvas.SetMaskImage(nullptr, nullptr, nullptr);
    EXPECT_FALSE(canvas.GetMaskImage().HasStorage());
    EXPECT_TRUE(mask.HasStorage());
}

TEST(CanvasState, PixelFormatIsStoredNotConverted)
{
    CStateCanvas canvas;
    PixelFormat previous;
    EXPECT_EQ(canvas.SetPixelFormat(&previous, PixelFormat(5)), &previous);
    EXPECT_EQ(previous.value, 8);
    PixelFormat now;
    canvas.GetPixelFormat(&now);
    EXPECT_EQ(now.value, 5);
}
