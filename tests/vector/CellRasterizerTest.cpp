#include "ByteBuffer.h"
#include "CellRasterizer.h"
#include "RasterizerScratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace
{
enum class Rule
{
    NonZero,
    EvenOdd,
    Hairline
};

using Spans = std::vector<CSpan>;
using Points = std::vector<std::pair<int32_t, int32_t>>;

Spans RowSpans(CCellRasterizer& rasterizer, int32_t y, Rule rule, uint32_t* result = nullptr,
               int32_t maximum = 0)
{
    std::vector<CSpan> buffer(std::max(rasterizer.Width(), 10) + 1);
    int32_t count = 0;
    CRasterRow* row = rasterizer.Row(y);
    uint32_t r = 0;
    if (rule == Rule::NonZero)
        r = row->NonZeroSpans(buffer.data(), &count, rasterizer.Width(), maximum);
    else if (rule == Rule::EvenOdd)
        r = row->EvenOddSpans(buffer.data(), &count, rasterizer.Width(), maximum);
    else
        r = row->HairlineSpans(buffer.data(), &count, rasterizer.Width(), maximum);
    if (result)
        *result = r;
    buffer.resize(count);
    return buffer;
}

// Draws the points as one subpath, closed back to the first point when asked.
void Draw(CCellRasterizer& rasterizer, const Points& points, bool close)
{
    rasterizer.MoveTo(points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i)
        ASSERT_TRUE(rasterizer.LineTo(points[i].first, points[i].second));
    if (close)
    {
        ASSERT_TRUE(rasterizer.LineTo(points[0].first, points[0].second));
    }
}

std::string Text(const Spans& spans)
{
    std::string out;
    for (const CSpan& s : spans)
        out += "(" + std::to_string(s.start) + "," + std::to_string(s.end) + ")";
    return out;
}

// The rows' spans under one rule, from row first to row last.
std::vector<std::string> AllRows(CCellRasterizer& rasterizer, Rule rule, int32_t first, int32_t last)
{
    std::vector<std::string> out;
    for (int32_t y = first; y <= last; ++y)
        out.push_back(Text(RowSpans(rasterizer, y, rule)));
    return out;
}
} // namespace

TEST(CellRasterizer, ClosedSquareUnderBothFillRules)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(10, 8, false));
    Draw(rasterizer, {{2, 1}, {6, 1}, {6, 4}, {2, 4}}, true);
    EXPECT_EQ(AllRows(rasterizer, Rule::NonZero, 0, 7),
              (std::vector<std::string>{"", "(2,6)", "(2,6)", "(2,6)", "(2,6)", "", "", ""}));
    // Row 4's left cell holds one up and one down crossing: even.
    EXPECT_EQ(AllRows(rasterizer, Rule::EvenOdd, 0, 7),
              (std::vector<std::string>{"", "(2,6)", "(2,6)", "(2,6)", "", "", "", ""}));
}

TEST(CellRasterizer, ClosedTriangleUnderBothFillRules)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(12, 8, false));
    Draw(rasterizer, {{1, 1}, {9, 3}, {1, 6}}, true);
    EXPECT_EQ(AllRows(rasterizer, Rule::NonZero, 0, 7),
              (std::vector<std::string>{"", "(1,3)", "(1,7)", "(1,9)", "(1,7)", "(1,4)", "(1,2)", ""}));
    EXPECT_EQ(AllRows(rasterizer, Rule::EvenOdd, 0, 7),
              (std::vector<std::string>{"", "", "(1,4)", "(1,8)", "(1,5)", "(1,3)", "", ""}));
}

TEST(CellRasterizer, OpenLinesAsHairlines)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(10, 8, false));
    Draw(rasterizer, {{1, 1}, {7, 1}}, false);
    EXPECT_EQ(AllRows(rasterizer, Rule::Hairline, 0, 2), (std::vector<std::string>{"", "(1,7)", ""}));

    ASSERT_TRUE(rasterizer.Init(10, 8, false));
    Draw(rasterizer, {{1, 1}, {3, 5}}, false);
    EXPECT_EQ(AllRows(rasterizer, Rule::Hairline, 0, 6),
              (std::vector<std::string>{"", "(1,1)", "(1,1)", "(2,2)", "(2,2)", "", ""}));
}

TEST(CellRasterizer, ShapesPastTheRightEdgeEndAtTheWidth)
{
    for (Rule rule : {Rule::NonZero, Rule::EvenOdd, Rule::Hairline})
    {
        CCellRasterizer rasterizer;
        ASSERT_TRUE(rasterizer.Init(10, 8, false));
        Draw(rasterizer, {{4, 1}, {15, 1}, {15, 5}, {4, 5}}, true);
        // A hairline has only its top and bottom runs across the edge.
        const std::vector<int32_t> rows =
            rule == Rule::Hairline ? std::vector<int32_t>{1, 5} : std::vector<int32_t>{2, 3};
        for (int32_t y : rows)
        {
            const Spans spans = RowSpans(rasterizer, y, rule);
            ASSERT_FALSE(spans.empty()) << y;
            EXPECT_EQ(spans.back().end, 10) << y;
            for (const CSpan& s : spans)
                EXPECT_LE(s.end, 10);
        }
        // The part right of the grid went into the right sums.
        EXPECT_FALSE(rasterizer.Row(2)->rightSum.IsZero());
    }
}

TEST(CellRasterizer, LinesOutsideTheStoredRowsLeaveNoTrace)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(10, 8, false));
    Draw(rasterizer, {{0, -9}, {8, -3}, {2, -2}}, true);  // above row -1
    Draw(rasterizer, {{0, 8}, {8, 12}, {-20, 30}}, true); // from the last row's end on
    for (int32_t y = -1; y < 8; ++y)
    {
        EXPECT_TRUE(rasterizer.Row(y)->total.IsZero()) << y;
        EXPECT_EQ(rasterizer.Row(y)->count, 0) << y;
    }
    EXPECT_FALSE(rasterizer.HasExtraStorage());
}

TEST(CellRasterizer, RowAboveTheGridHoldsCrossingsButYieldsNoSpansToReaders)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(10, 8, false));
    Draw(rasterizer, {{2, -1}, {6, -1}, {6, 3}, {2, 3}}, true);
    EXPECT_FALSE(rasterizer.Row(-1)->total.IsZero());
    EXPECT_EQ(Text(RowSpans(rasterizer, 0, Rule::NonZero)), "(2,6)");
    EXPECT_EQ(rasterizer.Row(-2), nullptr);
    EXPECT_EQ(rasterizer.Row(8), nullptr);
}

TEST(CellRasterizer, SpanResultIsTheRowTotalOrZeroPastTheMaximum)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(20, 4, false));
    Draw(rasterizer, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true);
    Draw(rasterizer, {{6, 1}, {8, 1}, {8, 3}, {6, 3}}, true);
    uint32_t result = 0;
    EXPECT_EQ(RowSpans(rasterizer, 2, Rule::NonZero, &result).size(), 2u);
    // Two up and two down crossings: the packed code 0x0202.
    EXPECT_EQ(result, 0x0202u);
    RowSpans(rasterizer, 2, Rule::NonZero, &result, 1);
    EXPECT_EQ(result, 0u);
    RowSpans(rasterizer, 2, Rule::NonZero, &result, 2);
    EXPECT_EQ(result, 0x0202u);
    // Rows touched only outside the grid still answer their total.
    ASSERT_TRUE(rasterizer.Init(20, 6, false));
    Draw(rasterizer, {{-9, 0}, {-5, 0}, {-5, 3}, {-9, 3}}, true);
    EXPECT_TRUE(RowSpans(rasterizer, 1, Rule::NonZero, &result).empty());
    EXPECT_NE(result, 0u);
    RowSpans(rasterizer, 4, Rule::NonZero, &result);
    EXPECT_EQ(result, 0u);
}

TEST(CellRasterizer, BusyRowsGiveTheSameSpansPerColumnAndAsLists)
{
    // A comb of 12 teeth: 24 crossings a row.
    Points comb{{0, 0}};
    for (int t = 0; t < 12; ++t)
    {
        comb.push_back({2 + 8 * t, 0});
        comb.push_back({2 + 8 * t, 9});
        comb.push_back({6 + 8 * t, 9});
        comb.push_back({6 + 8 * t, 0});
    }
    comb.push_back({100, 0});
    comb.push_back({100, 12});
    comb.push_back({0, 12});

    CCellRasterizer perColumn, list;
    ASSERT_TRUE(perColumn.Init(120, 16, false)); // 1920 cells
    ASSERT_TRUE(list.Init(120, 8739, false));    // 1048680 cells
    EXPECT_TRUE(perColumn.PerColumnAllowed());
    EXPECT_FALSE(list.PerColumnAllowed());
    Draw(perColumn, comb, true);
    Draw(list, comb, true);
    EXPECT_TRUE(perColumn.Row(5)->IsPerColumn());
    EXPECT_EQ(perColumn.Row(5)->count, 120);
    EXPECT_FALSE(list.Row(5)->IsPerColumn());
    EXPECT_NE(list.Row(5)->heapArray, nullptr);
    for (Rule rule : {Rule::NonZero, Rule::EvenOdd, Rule::Hairline})
        EXPECT_EQ(AllRows(perColumn, rule, -1, 15), AllRows(list, rule, -1, 15));
    EXPECT_EQ(Text(RowSpans(perColumn, 5, Rule::NonZero)),
              "(0,2)(6,10)(14,18)(22,26)(30,34)(38,42)(46,50)(54,58)(62,66)(70,74)(78,82)(86,90)(94,100)");
}

TEST(CellRasterizer, ListsOfLargeGridsGrowByTenCells)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(2000, 600, false)); // 1200000 cells
    const CCrossingCode up = kUpCrossing;
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_TRUE(rasterizer.AddCell(100 + i, 3, up));
    EXPECT_EQ(rasterizer.Row(3)->heapArray, nullptr); // inline still

    // Cell 11 needs the first list block (20 cells): with it failing, the
    // code counts in the total only.
    FailNextBufferAllocations(1);
    EXPECT_FALSE(rasterizer.AddCell(110, 3, up));
    EXPECT_EQ(rasterizer.Row(3)->count, 10);
    EXPECT_EQ(rasterizer.Row(3)->total.up, 11u);
    FailNextBufferAllocations(0);
    ASSERT_TRUE(rasterizer.AddCell(110, 3, up));
    // Cells 12 to 20 fit the block; cell 21 needs the next one (30 cells).
    FailNextBufferAllocations(1);
    for (int32_t i = 11; i < 20; ++i)
        ASSERT_TRUE(rasterizer.AddCell(100 + i, 3, up)) << i;
    EXPECT_FALSE(rasterizer.AddCell(120, 3, up));
    FailNextBufferAllocations(0);
    ASSERT_TRUE(rasterizer.AddCell(120, 3, up));
    EXPECT_EQ(rasterizer.Row(3)->count, 21);
    EXPECT_TRUE(rasterizer.HasExtraStorage());
    // Unsorted additions come out in column order, duplicates merged.
    ASSERT_TRUE(rasterizer.AddCell(105, 3, kDownCrossing));
    rasterizer.Row(3)->Sort();
    EXPECT_EQ(rasterizer.Row(3)->count, 21);
    EXPECT_EQ(rasterizer.Row(3)->cells[5].column, 105);
    EXPECT_EQ(rasterizer.Row(3)->cells[5].code, kUpCrossing + kDownCrossing);
}

TEST(CellRasterizer, PerColumnSwitchThatCannotAllocateKeepsTheList)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(50, 10, false));
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_TRUE(rasterizer.AddCell(i * 2, 1, i % 2 ? kUpCrossing : kDownCrossing));
    FailNextBufferAllocations(1);
    EXPECT_FALSE(rasterizer.AddCell(30, 1, kDownCrossing));
    EXPECT_FALSE(rasterizer.Row(1)->IsPerColumn());
    EXPECT_EQ(rasterizer.Row(1)->total.down, 6u);
    // The row still yields the spans of what it stored.
    EXPECT_EQ(Text(RowSpans(rasterizer, 1, Rule::NonZero)), "(0,2)(4,6)(8,10)(12,14)(16,18)");
}

TEST(CellRasterizer, SortsRowsOfTwoAndFourCells)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(20, 4, false));
    rasterizer.AddCell(9, 0, kUpCrossing);
    rasterizer.AddCell(3, 0, kDownCrossing);
    for (int32_t c : {7, 2, 7, 1})
        rasterizer.AddCell(c, 1, kDownCrossing);
    rasterizer.Row(0)->Sort();
    rasterizer.Row(1)->Sort();
    EXPECT_EQ(rasterizer.Row(0)->cells[0].column, 3);
    EXPECT_EQ(rasterizer.Row(0)->cells[1].column, 9);
    ASSERT_EQ(rasterizer.Row(1)->count, 3);
    EXPECT_EQ(rasterizer.Row(1)->cells[0].column, 1);
    EXPECT_EQ(rasterizer.Row(1)->cells[1].column, 2);
    EXPECT_EQ(rasterizer.Row(1)->cells[2].column, 7);
    EXPECT_EQ(rasterizer.Row(1)->cells[2].code.down, 2u);
    EXPECT_EQ(rasterizer.Row(1)->sorted, 1);
}

TEST(CellRasterizer, ManyCrossingsNeverCarryIntoEachOther)
{
    // 300 closed rectangles left of the grid put 300 run starts and ends and
    // crossings into the left sums of the same rows as a square inside.
    for (Rule rule : {Rule::NonZero, Rule::EvenOdd})
    {
        CCellRasterizer rasterizer;
        ASSERT_TRUE(rasterizer.Init(20, 10, false));
        for (int t = 0; t < 300; ++t)
            Draw(rasterizer, {{-40 + t % 7, 2}, {-30, 2}, {-30, 6}, {-40 + t % 7, 6}}, true);
        Draw(rasterizer, {{5, 2}, {10, 2}, {10, 6}, {5, 6}}, true);
        EXPECT_GE(rasterizer.Row(2)->leftSum.starts, 300u);
        for (int32_t y = 2; y <= 5; ++y)
            EXPECT_EQ(Text(RowSpans(rasterizer, y, rule)), "(5,10)") << y;
        EXPECT_EQ(Text(RowSpans(rasterizer, 7, rule)), "");
    }
    // So does one column that 300 edges run through.
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(20, 10, false));
    for (int t = 0; t < 300; ++t)
        Draw(rasterizer, {{3, 1}, {8, 1}, {8, 8}, {3, 8}}, true);
    EXPECT_EQ(rasterizer.Row(4)->Columns()[3].up, 300u);
    EXPECT_EQ(Text(RowSpans(rasterizer, 4, Rule::NonZero)), "(3,8)");
    EXPECT_EQ(Text(RowSpans(rasterizer, 4, Rule::EvenOdd)), ""); // 300 is even
}

TEST(CellRasterizer, ScratchBlockServesOneRasterizerOfUpTo2998Rows)
{
    FreeRasterizerScratch();
    {
        CCellRasterizer first, second, tall;
        ASSERT_TRUE(first.Init(50, 2998, true));
        EXPECT_TRUE(first.UsesScratch());
        EXPECT_TRUE(IsRasterizerScratchInUse());
        ASSERT_TRUE(second.Init(50, 20, true));
        EXPECT_FALSE(second.UsesScratch());
        // Each has its own rows.
        Draw(first, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, true);
        EXPECT_TRUE(second.Row(2)->total.IsZero());
        Draw(second, {{10, 1}, {15, 1}, {15, 5}, {10, 5}}, true);
        EXPECT_EQ(Text(RowSpans(first, 2, Rule::NonZero)), "(1,5)");
        EXPECT_EQ(Text(RowSpans(second, 2, Rule::NonZero)), "(10,15)");
        first.Free();
        EXPECT_FALSE(IsRasterizerScratchInUse());
        EXPECT_TRUE(IsRasterizerScratchAllocated());
        ASSERT_TRUE(tall.Init(50, 2999, true));
        EXPECT_FALSE(tall.UsesScratch());
        EXPECT_FALSE(IsRasterizerScratchInUse());
        // Re-initialising a rasterizer gives the scratch block back first.
        ASSERT_TRUE(first.Init(50, 100, true));
        EXPECT_TRUE(first.UsesScratch());
        ASSERT_TRUE(first.Init(50, 100, true));
        EXPECT_TRUE(first.UsesScratch());
        ASSERT_TRUE(first.Init(50, 100, false));
        EXPECT_FALSE(first.UsesScratch());
        EXPECT_FALSE(IsRasterizerScratchInUse());
    }
    EXPECT_FALSE(IsRasterizerScratchInUse());
    // Without memory for the scratch block the rows come from the heap.
    FreeRasterizerScratch();
    FailNextBufferAllocations(1);
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(10, 10, true));
    EXPECT_FALSE(rasterizer.UsesScratch());
    FailNextBufferAllocations(1);
    EXPECT_FALSE(rasterizer.Init(10, 10, false));
    EXPECT_EQ(rasterizer.Row(0), nullptr);
    FreeRasterizerScratch();
}

namespace
{
// The line recording written out plainly, one column or row at a time, on
// the rasterizer's public cell and run operations: the reference that the
// rasterizer's own LineTo, which passes over rows that are not stored and
// searches for the columns where shallow lines change rows, must match.
class CPlainLines
{
  public:
    explicit CPlainLines(CCellRasterizer& rasterizer) : m_r(rasterizer) {}

    void MoveTo(int32_t x, int32_t y)
    {
        m_x = m_sx = x;
        m_y = m_sy = y;
        m_lastRow = y;
        m_lastDirection = 0;
    }

    void LineTo(int32_t x1, int32_t y1)
    {
        const int64_t x0 = m_x, y0 = m_y;
        const int64_t dy = y1 - y0, dx = x1 - x0;
        const int e = dy == 0 ? 0 : (dy < 0 ? -1 : 1);
        const CCrossingCode k = dy < 0 ? kUpCrossing : kDownCrossing;
        const bool closes = x1 == m_sx && y1 == m_sy;
        const CCrossingCode t = e != 0 && e != m_lastDirection ? k : CCrossingCode{};
        if (dy == 0)
        {
            if (dx != 0)
            {
                m_r.AddRun(int32_t(x0), x1, int32_t(y0), RowCode(y0));
                m_lastRow = int32_t(y0);
                m_x = x1;
            }
            if (closes)
                m_r.CloseRow(m_sx, m_sy);
            return;
        }
        if (std::llabs(dy) >= std::llabs(dx))
        {
            const double slope = double(dx) / double(std::llabs(dy));
            for (int64_t i = 0; i < std::llabs(dy); ++i)
            {
                const int64_t y = y0 + i * e;
                m_r.AddCell(int32_t(R(double(x0) + double(i) * slope)), int32_t(y),
                            i == 0 ? RowCode(y) + t : RowCode(y));
                m_lastRow = int32_t(y);
            }
        }
        else
        {
            const double slope = double(dy) / double(std::llabs(dx));
            const int64_t s = dx < 0 ? -1 : 1;
            int64_t runStart = x0, y = y0;
            bool first = true;
            for (int64_t i = 0; i <= std::llabs(dx); ++i)
            {
                const int64_t x = x0 + i * s;
                const int64_t r = R(double(y0) + double(i) * slope);
                if (r != y)
                {
                    m_r.AddRun(int32_t(runStart), int32_t(x - s), int32_t(y),
                               first ? RowCode(y) + t : RowCode(y));
                    first = false;
                    m_lastRow = int32_t(y);
                    runStart = x;
                    y = r;
                }
            }
            if (x1 != runStart)
            {
                m_r.AddRun(int32_t(runStart), x1, int32_t(y), RowCode(y));
                m_lastRow = int32_t(y);
            }
        }
        m_x = x1;
        m_y = y1;
        m_lastDirection = e;
        if (closes)
            m_r.CloseRow(m_sx, m_sy);
    }

  private:
    static int64_t R(double v) { return v < 0 ? int64_t(v - 0.49999) : int64_t(v + 0.49999); }
    CCrossingCode RowCode(int64_t r) const
    {
        return r == m_lastRow ? CCrossingCode{} : (r < m_lastRow ? kUpCrossing : kDownCrossing);
    }

    CCellRasterizer& m_r;
    int32_t m_x = 0, m_y = 0, m_sx = 0, m_sy = 0, m_lastRow = 0, m_lastDirection = 0;
};

void ExpectSameRows(CCellRasterizer& a, CCellRasterizer& b, const std::string& what)
{
    for (int32_t y = -1; y < a.Height(); ++y)
    {
        EXPECT_EQ(a.Row(y)->total, b.Row(y)->total) << what << " row " << y;
        EXPECT_EQ(a.Row(y)->leftSum, b.Row(y)->leftSum) << what << " row " << y;
        EXPECT_EQ(a.Row(y)->rightSum, b.Row(y)->rightSum) << what << " row " << y;
        for (Rule rule : {Rule::NonZero, Rule::EvenOdd, Rule::Hairline})
            EXPECT_EQ(Text(RowSpans(a, y, rule)), Text(RowSpans(b, y, rule))) << what << " row " << y;
    }
}
} // namespace

TEST(CellRasterizer, LongLinesMatchThePlainColumnByColumnRecording)
{
    std::mt19937 random(26);
    for (int32_t height : {0, 1, 5, 40})
        for (int trial = 0; trial < 60; ++trial)
        {
            const int spread = trial % 3 == 0 ? 40 : (trial % 3 == 1 ? 3000 : 60000);
            std::uniform_int_distribution<int32_t> x(-spread, spread + 30),
                y(-spread / 10 - 3, height + spread / 10 + 3);
            Points points;
            const int n = 3 + trial % 6;
            for (int i = 0; i < n; ++i)
                points.push_back({x(random), y(random)});
            const bool close = trial % 2 == 0;
            CCellRasterizer fast, plain;
            ASSERT_TRUE(fast.Init(30, height, false));
            ASSERT_TRUE(plain.Init(30, height, false));
            Draw(fast, points, close);
            CPlainLines lines(plain);
            lines.MoveTo(points[0].first, points[0].second);
            for (size_t i = 1; i < points.size(); ++i)
                lines.LineTo(points[i].first, points[i].second);
            if (close)
                lines.LineTo(points[0].first, points[0].second);
            ExpectSameRows(fast, plain,
                           "height " + std::to_string(height) + " trial " + std::to_string(trial));
        }
}

TEST(CellRasterizer, LinesAcrossTheWholeCoordinateRangeStayCheap)
{
    // Lines 2^30 subsamples long cross a grid of a few rows: only the rows and
    // row changes inside it are visited.
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(64, 8, false));
    const int32_t far = 1 << 29;
    Draw(rasterizer, {{-far, 2}, {far, 3}, {far, 6}, {-far, 5}}, true);
    Draw(rasterizer, {{10, -far}, {20, far}, {30, -far}}, true);
    const Spans spans = RowSpans(rasterizer, 4, Rule::NonZero);
    EXPECT_EQ(Text(spans), "(0,15)(25,64)");
    // The triangle turns the other way round: inside it the windings cancel.
    EXPECT_EQ(Text(RowSpans(rasterizer, 4, Rule::EvenOdd)), "(0,15)(25,64)");
}

TEST(CellRasterizer, FreeEmptiesAndLineToAfterReadingStillCounts)
{
    CCellRasterizer rasterizer;
    ASSERT_TRUE(rasterizer.Init(10, 8, false));
    Draw(rasterizer, {{2, 1}, {6, 1}, {6, 4}, {2, 4}}, true);
    EXPECT_EQ(Text(RowSpans(rasterizer, 2, Rule::NonZero)), "(2,6)");
    EXPECT_EQ(rasterizer.Row(2)->sorted, 1);
    Draw(rasterizer, {{7, 1}, {9, 1}, {9, 4}, {7, 4}}, true);
    EXPECT_EQ(rasterizer.Row(2)->sorted, 0);
    EXPECT_EQ(Text(RowSpans(rasterizer, 2, Rule::NonZero)), "(2,6)(7,9)");
    rasterizer.Free();
    EXPECT_EQ(rasterizer.Width(), 0);
    EXPECT_EQ(rasterizer.Height(), 0);
    EXPECT_EQ(rasterizer.Row(0), nullptr);
    EXPECT_TRUE(rasterizer.PerColumnAllowed());
    EXPECT_FALSE(rasterizer.Init(-1, 4, false));
}
