#include "ApplyRowOp.h"

#include "BandedImage.h"
#include "FakeClock.h"
#include "ImageTestSupport.h"
#include "Progress.h"
#include "RowOpDefs.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <vector>

using namespace imagetest;

namespace
{
// A row operation that counts the rows it runs and moves the fake clock on
// by a quarter second per row, so that every row's progress step calls back.
struct RowCounter
{
    int rows = 0;
    CFakeClock* clock = nullptr;
    std::vector<int> positions;
    int cancelAt = 1000; // the position from which the report asks to cancel
};
RowCounter* g_counter = nullptr;

void CountingKernel(const CRowOpDef*, CRowDesc*)
{
    ++g_counter->rows;
    g_counter->clock->Advance(0.25);
}

class CCountingDef : public CRowOpDef
{
  public:
    CCountingDef() : CRowOpDef(OP_ROW_FILL) {}
    CRowOpDef* Clone() const override { return new CCountingDef(*this); }
    RowKernel GetKernel(PixelFormat, PixelFormat, KernelRequest) const override { return &CountingKernel; }
};

int RecordPosition(CProgress* p)
{
    g_counter->positions.push_back(p->LastPosition());
    return p->LastPosition() >= g_counter->cancelAt ? 1 : 0;
}

int AlwaysCancel(CProgress*)
{
    return 1;
}

class ApplyRowOpTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The clock's origin, then well past the first 0.2 seconds, so that a
        // new progress object calls back at once.
        TimerSeconds(nullptr);
        clock.Advance(1.0);
        counter.clock = &clock;
        g_counter = &counter;
    }
    void TearDown() override { g_counter = nullptr; }

    CFakeClock clock;
    RowCounter counter;
};

Samples Gray(int x, int y)
{
    return {(x * 2 + y * 3) & 255};
}
} // namespace

TEST_F(ApplyRowOpTest, CopiesEveryRowWithoutProgress)
{
    CBandedImage dest, source;
    Make(dest, 100, 50, PixelFormat::Rgb8);
    Make(source, 100, 50, PixelFormat::Gray8);
    FillWith(source, Gray);
    const CRowOpDefRowCopy copy;
    EXPECT_TRUE(ApplyRowOp(&copy, &dest, &source, nullptr, nullptr, nullptr));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const int g = Gray(x, y)[0];
            ASSERT_EQ(Get(dest, x, y), (Samples{g, g, g})) << x << ", " << y;
        }
}

TEST_F(ApplyRowOpTest, RefusesRectanglesOfDifferentSizes)
{
    CBandedImage dest, source;
    Make(dest, 100, 50, PixelFormat::Gray8);
    Make(source, 100, 50, PixelFormat::Gray8);
    FillWith(source, Gray);
    const CRowOpDefRowCopy copy;
    const RECT d{0, 0, 100, 50};
    const RECT s{0, 0, 100, 49};
    EXPECT_FALSE(ApplyRowOp(&copy, &dest, &source, &d, &s, nullptr));
    // A null rectangle is the whole image, here 100 x 50 against 100 x 49.
    EXPECT_FALSE(ApplyRowOp(&copy, &dest, &source, nullptr, &s, nullptr));
    EXPECT_EQ(Get(dest, 10, 10), (Samples{0}));
    EXPECT_FALSE(ApplyRowOp(nullptr, &dest, &source, nullptr, nullptr, nullptr));
    EXPECT_FALSE(ApplyRowOp(&copy, nullptr, &source, nullptr, nullptr, nullptr));
}

TEST_F(ApplyRowOpTest, RectanglesPlaceTheRows)
{
    CBandedImage dest, source;
    Make(dest, 20, 10, PixelFormat::Gray8);
    Make(source, 30, 30, PixelFormat::Gray8);
    FillWith(source, Gray);
    const CRowOpDefRowCopy copy;
    const RECT d{5, 2, 15, 7};
    const RECT s{12, 20, 22, 25};
    EXPECT_TRUE(ApplyRowOp(&copy, &dest, &source, &d, &s, nullptr));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const Samples expected = Inside(d, x, y) ? Gray(x - 5 + 12, y - 2 + 20) : Samples{0};
            ASSERT_EQ(Get(dest, x, y), expected) << x << ", " << y;
        }
}

TEST_F(ApplyRowOpTest, FillsWithoutASource)
{
    CBandedImage dest;
    Make(dest, 8, 4, PixelFormat::Rgba8);
    const CRowOpDefRowFill fill(PackColor(10, 20, 30, 40));
    const RECT r{2, 1, 6, 3};
    EXPECT_TRUE(ApplyRowOp(&fill, &dest, nullptr, &r, nullptr, nullptr));
    EXPECT_EQ(Get(dest, 2, 1), (Samples{30, 20, 10, 40}));
    EXPECT_EQ(Get(dest, 5, 2), (Samples{30, 20, 10, 40}));
    EXPECT_EQ(Get(dest, 6, 2), (Samples{0, 0, 0, 0}));
    EXPECT_EQ(Get(dest, 2, 0), (Samples{0, 0, 0, 0}));
}

TEST_F(ApplyRowOpTest, SourceOverOntoAnIndexedImage)
{
    // Operator 0 has no (3, 8) kernel: the rows are composited as RGBA8 and
    // quantised back to the destination's palette.
    const RGBQUAD palette[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}};
    CBandedImage dest, source;
    Make(dest, 3, 1, PixelFormat::Index8, palette, 4);
    Make(source, 3, 1, PixelFormat::Rgba8);
    Set(dest, 1, 0, {1});
    Set(source, 0, 0, {255, 255, 255, 128});
    Set(source, 1, 0, {0, 0, 255, 255});
    const CRowOpDefRowBlend over;
    EXPECT_TRUE(ApplyRowOp(&over, &dest, &source, nullptr, nullptr, nullptr));
    EXPECT_EQ(Get(dest, 0, 0), (Samples{2}));
    EXPECT_EQ(Get(dest, 1, 0), (Samples{3}));
    EXPECT_EQ(Get(dest, 2, 0), (Samples{0}));
}

TEST_F(ApplyRowOpTest, ReportsProgressPerRowAndAdvancesTheParent)
{
    CBandedImage dest;
    Make(dest, 4, 10, PixelFormat::Gray8);
    CProgress root;
    root.SetReportCallback(&RecordPosition);
    const CCountingDef counting;
    EXPECT_TRUE(ApplyRowOp(&counting, &dest, nullptr, nullptr, nullptr, &root));
    EXPECT_EQ(counter.rows, 10);
    // Row 0 reports nothing new (position 0); then one report per row.
    EXPECT_EQ(counter.positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(root.PartsDone(), 1);
}

TEST_F(ApplyRowOpTest, CancelStopsBeforeTheNextRow)
{
    CBandedImage dest;
    Make(dest, 4, 10, PixelFormat::Gray8);
    CProgress root;
    root.SetReportCallback(&RecordPosition);
    counter.cancelAt = 30;
    const CCountingDef counting;
    EXPECT_FALSE(ApplyRowOp(&counting, &dest, nullptr, nullptr, nullptr, &root));
    EXPECT_EQ(counter.rows, 3);
    EXPECT_EQ(root.PartsDone(), 1) << "a cancelled child still advances its parent";
}

TEST_F(ApplyRowOpTest, CancelAtTheFirstCallbackRunsNoRow)
{
    CBandedImage dest;
    Make(dest, 4, 10, PixelFormat::Gray8);
    CProgress root;
    root.SetCancelPoll(&AlwaysCancel);
    const CCountingDef counting;
    EXPECT_FALSE(ApplyRowOp(&counting, &dest, nullptr, nullptr, nullptr, &root));
    EXPECT_EQ(counter.rows, 0);
}

TEST_F(ApplyRowOpTest, RowOutsideTheImageRaises)
{
    CBandedImage dest, source;
    Make(dest, 10, 10, PixelFormat::Gray8);
    Make(source, 10, 10, PixelFormat::Gray8);
    const CRowOpDefRowCopy copy;
    const RECT d{0, 5, 10, 15};
    const RECT s{0, 0, 10, 10};
    try
    {
        ApplyRowOp(&copy, &dest, &source, &d, &s, nullptr);
        ADD_FAILURE() << "no error raised";
    }
    catch (const CCoreError& e)
    {
        EXPECT_EQ(e.Code(), CORE_INVALID);
    }
    CBandedImage empty;
    EXPECT_THROW(ApplyRowOp(&copy, &empty, &source, &s, &s, nullptr), CCoreError);
}

TEST(CopyRect, ConvertsBetweenFormats)
{
    CBandedImage rgb, gray;
    Make(rgb, 6, 3, PixelFormat::Rgb8);
    Make(gray, 6, 3, PixelFormat::Gray8);
    FillWith(rgb, [](int x, int y) { return Samples{x * 40, y * 100, 255 - x * 10}; });
    EXPECT_TRUE(gray.CopyFrom(&rgb));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const int b = x * 40, g = y * 100, r = 255 - x * 10;
            EXPECT_EQ(Get(gray, x, y), (Samples{(77 * r + 151 * g + 28 * b) >> 8})) << x << ", " << y;
        }
}

TEST(CopyRect, CopiesOneRectangleAndRefusesMismatches)
{
    CBandedImage dest, source;
    Make(dest, 10, 10, PixelFormat::Rgba16);
    Make(source, 10, 10, PixelFormat::Rgba8);
    FillWith(source, [](int x, int y) { return Samples{x, y, x + y, 200}; });
    const RECT d{1, 2, 4, 5};
    const RECT s{6, 7, 9, 10};
    EXPECT_TRUE(dest.CopyRect(d, &source, s));
    EXPECT_EQ(Get(dest, 1, 2), (Samples{6 * 257, 7 * 257, 13 * 257, 200 * 257}));
    EXPECT_EQ(Get(dest, 3, 4), (Samples{8 * 257, 9 * 257, 17 * 257, 200 * 257}));
    EXPECT_EQ(Get(dest, 4, 4), (Samples{0, 0, 0, 0}));

    const RECT wider{0, 0, 4, 3};
    EXPECT_FALSE(dest.CopyRect(wider, &source, s));
    EXPECT_FALSE(dest.CopyRect(d, nullptr, s));
    EXPECT_EQ(Get(dest, 0, 0), (Samples{0, 0, 0, 0}));
    const RECT outside{8, 8, 11, 11};
    EXPECT_THROW(dest.CopyRect(outside, &source, s), CCoreError);
}
