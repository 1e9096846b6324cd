// Image operations run through a mask, and with progress and cancel.
#include "ApplyRowOp.h"
#include "BandedImage.h"
#include "FakeClock.h"
#include "ImageOp.h"
#include "ImageTestSupport.h"
#include "Progress.h"
#include "RowOpDefs.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <vector>

using namespace imagetest;

namespace
{
// Fills the first rectangle of the destination with a colour, row by row
// under the operation's progress; a cancel gives CORE_CANCELLED.
class CFillOp : public CImageOp
{
  public:
    explicit CFillOp(uint32_t color) : CImageOp(OP_ROW_FILL), m_color(color) {}
    bool IsSupported() const override { return true; }
    int32_t Execute(CImageOpParams& params) override
    {
        ++runs;
        const CRowOpDefRowFill fill(m_color);
        return ApplyRowOp(&fill, params.dest, nullptr, &params.area[0], nullptr, GetProgress())
                   ? CORE_OK
                   : CORE_CANCELLED;
    }

    int runs = 0;

  private:
    uint32_t m_color;
};

constexpr int kWidth = 8;
constexpr int kHeight = 5;
const RECT kArea{2, 1, 6, 4};

// Parameters of a masked run over the whole destination restricted to
// kArea, with a gray8 mask of the area's size.
CImageOpParams MaskedParams(CBandedImage* dest, CBandedImage* mask)
{
    CImageOpParams params;
    for (RECT& r : params.area)
        r = RECT{0, 0, dest->GetWidth(), dest->GetHeight()};
    params.dest = dest;
    params.mask = mask;
    params.maskArea = kArea;
    return params;
}

void MakeMask(CBandedImage& mask, int value)
{
    Make(mask, kArea.right - kArea.left, kArea.bottom - kArea.top, PixelFormat::Gray8);
    FillWith(mask, [&](int, int) { return Samples{value}; });
}

// Black, white, gray 128 and red.
const RGBQUAD kPalette[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}};

struct MaskedCase
{
    const char* what;
    PixelFormat format;
    Samples before; // every pixel before the run
    uint32_t fill;  // 0xAABBGGRR
    int maskValue;
    bool keepAlpha;
    Samples filled; // what the fill stores (outside the area)
    Samples inside; // the result inside the area
};

const uint32_t kRed = PackColor(255, 0, 0, 255);
const uint32_t kWhite = PackColor(255, 255, 255, 255);

const MaskedCase kMaskedCases[] = {
    {"all 255: the result", PixelFormat::Rgb8, {10, 20, 30}, kRed, 255, false, {0, 0, 255}, {0, 0, 255}},
    {"all 0: the pixels before", PixelFormat::Rgb8, {10, 20, 30}, kRed, 0, false, {0, 0, 255}, {10, 20, 30}},
    // The result at alpha 128 over the pixels before.
    {"half mask", PixelFormat::Rgb8, {10, 20, 30}, kRed, 128, false, {0, 0, 255}, {5, 10, 143}},
    {"gray, all 255", PixelFormat::Gray8, {40}, kWhite, 255, false, {255}, {255}},
    {"gray, all 0", PixelFormat::Gray8, {40}, kWhite, 0, false, {255}, {40}},
    {"rgba, all 255",
     PixelFormat::Rgba8,
     {10, 20, 30, 60},
     kRed,
     255,
     false,
     {0, 0, 255, 255},
     {0, 0, 255, 255}},
    // Kept alpha: whatever the operation did to alpha, the area keeps the
    // alpha from before.
    {"rgba, keep alpha",
     PixelFormat::Rgba8,
     {10, 20, 30, 60},
     kRed,
     255,
     true,
     {0, 0, 255, 255},
     {0, 0, 255, 60}},
    {"rgba, translucent result",
     PixelFormat::Rgba8,
     {10, 20, 30, 60},
     PackColor(255, 0, 0, 10),
     255,
     false,
     {0, 0, 255, 10},
     {9, 17, 63, 68}},
    {"rgba, translucent result, keep alpha",
     PixelFormat::Rgba8,
     {10, 20, 30, 60},
     PackColor(255, 0, 0, 10),
     255,
     true,
     {0, 0, 255, 10},
     {9, 17, 63, 60}},
    {"rgba16, keep alpha",
     PixelFormat::Rgba16,
     {1000, 2000, 3000, 30000},
     kWhite,
     255,
     true,
     {65535, 65535, 65535, 65535},
     {65535, 65535, 65535, 30000}},
    {"rgba16, all 0, keep alpha",
     PixelFormat::Rgba16,
     {1000, 2000, 3000, 30000},
     kWhite,
     0,
     true,
     {65535, 65535, 65535, 65535},
     {1000, 2000, 3000, 30000}},
    // A premultiplied destination is overlaid in straight alpha: gray 100
    // at alpha 128 over (199, 99, 49) at alpha 128 is (133, 100, 83) at
    // alpha 192, premultiplied (100, 75, 62).
    {"premultiplied, half mask",
     PixelFormat::PRgba8,
     {100, 50, 25, 128},
     PackColor(100, 100, 100, 255),
     128,
     false,
     {100, 100, 100, 255},
     {100, 75, 62, 192}},
    {"premultiplied, all 0",
     PixelFormat::PRgba8,
     {100, 50, 25, 128},
     PackColor(100, 100, 100, 255),
     0,
     false,
     {100, 100, 100, 255},
     {100, 50, 25, 128}},
    // Indexed pixels are overlaid in the destination's palette: half white
    // over black is the gray entry.
    {"indexed, half mask", PixelFormat::Index8, {0}, kWhite, 128, false, {1}, {2}},
    {"indexed, all 255", PixelFormat::Index8, {0}, PackColor(0, 0, 0, 255), 255, false, {0}, {0}},
};
} // namespace

TEST(ImageOpMasked, ResultsPerFormatAndMask)
{
    for (const MaskedCase& c : kMaskedCases)
    {
        CBandedImage dest, mask;
        if (c.format == PixelFormat::Index8)
            Make(dest, kWidth, kHeight, c.format, kPalette, 4);
        else
            Make(dest, kWidth, kHeight, c.format);
        FillWith(dest, [&](int, int) { return c.before; });
        MakeMask(mask, c.maskValue);
        CFillOp op(c.fill);
        CImageOpParams params = MaskedParams(&dest, &mask);
        params.keepAlpha = c.keepAlpha;
        ASSERT_EQ(op.Run(params).GetCode(), CORE_OK) << c.what;
        EXPECT_EQ(op.runs, 1);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(Get(dest, x, y), Inside(kArea, x, y) ? c.inside : c.filled)
                    << c.what << " at " << x << ", " << y;
    }
}

TEST(ImageOpMasked, TheSourceIsTheBaseAndTheMaskStartsAtTheAreasCorner)
{
    CBandedImage dest, source, mask;
    Make(dest, kWidth, kHeight, PixelFormat::Rgb8);
    Make(source, kWidth, kHeight, PixelFormat::Rgb8);
    FillWith(dest, [](int, int) { return Samples{1, 2, 3}; });
    FillWith(source, [](int x, int y) { return Samples{x * 10, y * 10, 77}; });
    // A checkerboard mask: even cells keep the result, odd cells the base.
    Make(mask, 4, 3, PixelFormat::Gray8);
    FillWith(mask, [](int x, int y) { return Samples{(x + y) % 2 == 0 ? 255 : 0}; });
    CFillOp op(kRed);
    CImageOpParams params = MaskedParams(&dest, &mask);
    params.source = &source;
    ASSERT_EQ(op.Run(params).GetCode(), CORE_OK);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            Samples expected{0, 0, 255};
            if (Inside(kArea, x, y) && (x - kArea.left + y - kArea.top) % 2 != 0)
                expected = {x * 10, y * 10, 77};
            ASSERT_EQ(Get(dest, x, y), expected) << x << ", " << y;
        }
}

TEST(ImageOpMasked, RefusesBadAreasAndMasks)
{
    CBandedImage dest, mask;
    Make(dest, kWidth, kHeight, PixelFormat::Rgb8);
    MakeMask(mask, 255);
    CFillOp op(kRed);
    const RECT refused[] = {
        {2, 1, 2, 4},            // width 0
        {2, 4, 6, 1},            // negative height
        {6, 3, 10, 6},           // beyond the destination
        {-1, 0, 3, 3},           // before its left edge
        {0, 0, kWidth, kHeight}, // larger than the mask
    };
    for (const RECT& area : refused)
    {
        CImageOpParams params = MaskedParams(&dest, &mask);
        params.maskArea = area;
        EXPECT_EQ(op.Run(params).GetCode(), CORE_INVALID);
    }
    CImageOpParams params = MaskedParams(&dest, nullptr);
    EXPECT_EQ(op.RunMasked(params), CORE_INVALID);
    EXPECT_EQ(op.runs, 0);
    // Without a mask image Run is the plain operation.
    EXPECT_EQ(op.Run(params).GetCode(), CORE_OK);
    EXPECT_EQ(op.runs, 1);
}

namespace
{
struct ProgressLog
{
    std::vector<int> positions;
    int cancelAt = 1000;
};

int Record(CProgress* p)
{
    auto* log = static_cast<ProgressLog*>(p->Owner());
    log->positions.push_back(p->LastPosition());
    return p->LastPosition() >= log->cancelAt ? 1 : 0;
}

// A fill op that moves the fake clock on by a quarter second per row, so
// that every row's progress step calls back.
class CSlowFillOp : public CFillOp
{
  public:
    CSlowFillOp(CFakeClock* clock) : CFillOp(kRed), m_clock(clock) {}
    int32_t Execute(CImageOpParams& params) override
    {
        CProgress phase(GetProgress());
        phase.SetTotalSteps(params.dest->GetHeight());
        for (int y = 0; y < params.dest->GetHeight(); ++y)
        {
            if (phase.SetDone(y) != 0)
                return CORE_CANCELLED;
            const RECT row{0, y, params.dest->GetWidth(), y + 1};
            const CRowOpDefRowFill fill(kRed);
            ApplyRowOp(&fill, params.dest, nullptr, &row, nullptr, nullptr);
            m_clock->Advance(0.25);
        }
        return CORE_OK;
    }

  private:
    CFakeClock* m_clock;
};

class ImageOpProgressTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TimerSeconds(nullptr);
        clock.Advance(1.0);
        root.SetOwner(&log);
        root.SetReportCallback(&Record);
        Make(dest, 4, 10, PixelFormat::Rgb8);
        Make(mask, 4, 10, PixelFormat::Gray8);
        FillWith(mask, [](int, int) { return Samples{255}; });
    }

    CFakeClock clock;
    ProgressLog log;
    CProgress root;
    CBandedImage dest, mask;
};
} // namespace

TEST_F(ImageOpProgressTest, RunsWithProgress)
{
    CSlowFillOp op(&clock);
    op.SetProgress(&root);
    EXPECT_EQ(op.RunOnImages(&dest, nullptr).GetCode(), CORE_OK);
    EXPECT_EQ(log.positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(Get(dest, 3, 9), (Samples{0, 0, 255}));
}

TEST_F(ImageOpProgressTest, MaskedRunWithProgress)
{
    CSlowFillOp op(&clock);
    op.SetProgress(&root);
    CImageOpParams params;
    params.dest = &dest;
    params.mask = &mask;
    params.maskArea = RECT{0, 0, 4, 10};
    EXPECT_EQ(op.Run(params).GetCode(), CORE_OK);
    EXPECT_EQ(log.positions.back(), 90);
    EXPECT_EQ(Get(dest, 0, 0), (Samples{0, 0, 255}));
}

TEST_F(ImageOpProgressTest, CancelEndsTheRunWithCancelled)
{
    log.cancelAt = 30;
    CSlowFillOp op(&clock);
    op.SetProgress(&root);
    EXPECT_EQ(op.RunOnImages(&dest, nullptr).GetCode(), CORE_CANCELLED);
    EXPECT_EQ(log.positions.back(), 30);
    // Rows from the cancel on were not written.
    EXPECT_EQ(Get(dest, 0, 2), (Samples{0, 0, 255}));
    EXPECT_EQ(Get(dest, 0, 3), (Samples{0, 0, 0}));
}

TEST_F(ImageOpProgressTest, CancelledMaskedRunReturnsTheOperationsCode)
{
    log.cancelAt = 30;
    CSlowFillOp op(&clock);
    op.SetProgress(&root);
    CImageOpParams params;
    params.dest = &dest;
    params.mask = &mask;
    params.maskArea = RECT{0, 0, 4, 10};
    params.keepAlpha = true;
    EXPECT_EQ(op.Run(params).GetCode(), CORE_CANCELLED);
}
