#include "BandedImage.h"
#include "ConeWeights.h"
#include "CoverageFilters.h"
#include "KernelWeightCache.h"
#include "RasterCoverage.h"
#include "support/RecordingSpanSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

using vectortest::CRecordingSpanSink;
using vectortest::SpanCall;

namespace
{
struct CReleaser
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};
using CoveragePtr = std::unique_ptr<CRasterCoverage, CReleaser>;

// An iterator over given subsample rows, for feeding the filters exactly.
class CListIterator : public VSpanIterator
{
  public:
    CListIterator(int32_t level, RECT rect, std::vector<std::vector<CSpan>> rows)
        : m_level(level), m_rect(rect), m_rows(std::move(rows))
    {
    }
    void Reset() override { m_next = 0; }
    bool NextRow(const CSpan** spans, int32_t* count) override
    {
        ++m_reads;
        static const CSpan none{};
        *spans = &none;
        *count = 0;
        if (m_next >= m_rows.size())
            return false;
        const std::vector<CSpan>& row = m_rows[m_next++];
        *spans = row.data();
        *count = static_cast<int32_t>(row.size());
        return true;
    }
    void GetInfo(int32_t* h, int32_t* v, int32_t* rows, RECT* rect) override
    {
        *h = *v = m_level;
        *rows = m_rect.bottom - m_rect.top;
        *rect = m_rect;
    }
    int m_reads = 0;

  private:
    int32_t m_level;
    RECT m_rect;
    std::vector<std::vector<CSpan>> m_rows;
    size_t m_next = 0;
};

CoveragePtr FilledCoverage(RECT rect, int32_t level, const std::vector<CPointD>& points, int32_t fillRule = 0)
{
    CoveragePtr coverage(CRasterCoverage::Create(rect, fillRule, level, false, 0));
    std::unique_ptr<VPathSink> sink(coverage->NewPathSink());
    sink->MoveTo(points[0], nullptr);
    for (size_t i = 1; i < points.size(); ++i)
        sink->LineTo(points[i], nullptr);
    sink->Close(nullptr);
    return coverage;
}

SpanCall SpanOf(int32_t x, int32_t y, int coverage, int32_t length)
{
    return {"span", x, y, length, 0, coverage, {}};
}

SpanCall RunsOf(int32_t x, int32_t y, std::vector<BYTE> values)
{
    return {"runs", x, y, static_cast<int32_t>(values.size()), 0, 0, std::move(values)};
}
} // namespace

TEST(SpanSink, DefaultsBreakRowsAndRectanglesIntoSpans)
{
    CRecordingSpanSink sink(false);
    const BYTE row[] = {0, 7, 7, 0, 9};
    sink.SpansFromRuns(10, 3, row, 5);
    EXPECT_EQ(sink.m_calls, (std::vector<SpanCall>{SpanOf(11, 3, 7, 2), SpanOf(14, 3, 9, 1)}));
    sink.Clear();
    const BYTE runs[] = {5, 5, 5, 6, 0, 0, 6};
    sink.SpansFromRuns(0, 0, runs, 7);
    EXPECT_EQ(sink.m_calls,
              (std::vector<SpanCall>{SpanOf(0, 0, 5, 3), SpanOf(3, 0, 6, 1), SpanOf(6, 0, 6, 1)}));
    sink.Clear();
    sink.SpansFromRuns(0, 0, runs, 0);
    EXPECT_TRUE(sink.m_calls.empty());
    sink.FillRows(2, 5, 4, 3, 200);
    EXPECT_EQ(sink.m_calls,
              (std::vector<SpanCall>{SpanOf(2, 5, 200, 4), SpanOf(2, 6, 200, 4), SpanOf(2, 7, 200, 4)}));
    EXPECT_EQ(sink.At(5, 7), 200);
    EXPECT_EQ(sink.At(6, 7), 0);
}

TEST(CoverageFilters, LevelOneGivesFullSpansWhateverTheType)
{
    std::vector<SpanCall> first;
    for (int32_t type : {0, 1, 2, 3, 4, 7})
    {
        CoveragePtr coverage = FilledCoverage({5, 2, 15, 10}, 1, {{7, 3}, {11, 3}, {11, 6}, {7, 6}});
        CRecordingSpanSink sink;
        RenderCoverage(coverage.get(), &sink, type);
        if (first.empty())
            first = sink.m_calls;
        EXPECT_EQ(sink.m_calls, first) << type;
    }
    // Rows 1 to 4 of the coverage, columns 2 to 6 (the stopping cell
    // included), placed at the coverage's corner.
    EXPECT_EQ(first, (std::vector<SpanCall>{SpanOf(7, 3, 255, 5), SpanOf(7, 4, 255, 5), SpanOf(7, 5, 255, 5),
                                            SpanOf(7, 6, 255, 5)}));
    RenderCoverage(nullptr, nullptr, 2); // nothing happens
}

TEST(CoverageFilters, BoxFilterCountsTheSubsamplesOfEachPixel)
{
    // Level 8: pixel 0 fully covered, pixel 1 half (32 subsamples), pixel 2
    // not at all but inside the rows' range.
    std::vector<std::vector<CSpan>> rows(8, std::vector<CSpan>{{0, 12}});
    rows[3].push_back({23, 24}); // one subsample of pixel 2
    CListIterator level8(8, {16, 8, 48, 16}, rows);
    CRecordingSpanSink sink;
    BoxCoverageFilter(&level8, &sink);
    EXPECT_EQ(sink.m_calls, (std::vector<SpanCall>{RunsOf(2, 1, {255, 127, 3})}));
    EXPECT_EQ(level8.m_reads, 8);

    // Level 3: nine covered subsamples give 255; the range runs to whole
    // pixels on both sides.
    CListIterator level3(3, {0, 0, 12, 6}, {{{3, 6}}, {{3, 6}}, {{3, 7}}, {}, {{10, 10}}, {}});
    sink.Clear();
    BoxCoverageFilter(&level3, &sink);
    EXPECT_EQ(sink.m_calls, (std::vector<SpanCall>{RunsOf(1, 0, {255, 28}), RunsOf(3, 1, {0})}));
}

TEST(CoverageFilters, BoxFilterOfLargeLevelsStaysExact)
{
    // At level 40, 1600 subsamples make a pixel: none gives 0, all 255.
    std::vector<std::vector<CSpan>> rows(40, std::vector<CSpan>{{0, 40}});
    CListIterator iterator(40, {0, 0, 120, 40}, rows);
    CRecordingSpanSink sink;
    BoxCoverageFilter(&iterator, &sink);
    ASSERT_EQ(sink.m_calls.size(), 1u);
    EXPECT_EQ(sink.m_calls[0].values, (std::vector<BYTE>{255}));
    rows[0] = {{0, 40}, {80, 120}};
    CListIterator wide(40, {0, 0, 120, 40}, rows);
    sink.Clear();
    BoxCoverageFilter(&wide, &sink);
    ASSERT_EQ(sink.m_calls.size(), 1u);
    EXPECT_EQ(sink.m_calls[0].values, (std::vector<BYTE>{255, 0, 6})); // 40 of 1600
}

TEST(CoverageFilters, ConeFilterNeedsLevelFour)
{
    CoveragePtr coverage = FilledCoverage({0, 0, 8, 8}, 8, {{1, 1}, {7, 1}, {7, 7}, {1, 7}});
    CRecordingSpanSink sink;
    RenderCoverage(coverage.get(), &sink, COVERAGE_FILTER_CONE);
    EXPECT_TRUE(sink.m_calls.empty());
}

TEST(CoverageFilters, ConeFilterBlendsSubsamplesIntoTheirNeighbours)
{
    CoveragePtr coverage = FilledCoverage({0, 0, 8, 8}, 4, {{1, 1}, {7, 1}, {7, 7}, {1, 7}});
    CRecordingSpanSink sink;
    RenderCoverage(coverage.get(), &sink, COVERAGE_FILTER_CONE);
    ASSERT_FALSE(sink.m_calls.empty());
    // The first row goes out over the full width (8 pixels and one more),
    // zeros where nothing is covered.
    EXPECT_EQ(sink.m_calls[0], RunsOf(0, 0, std::vector<BYTE>(9, 0)));
    // Deep inside: 65512 >> 8.
    EXPECT_EQ(sink.At(4, 4), 255);
    // The sample point of pixel 1 sits on the shape's corner: a quarter of
    // its cone is covered.
    EXPECT_GT(sink.At(1, 1), 0);
    EXPECT_LT(sink.At(1, 1), 128);
    // Output reaches one pixel right of the covered subsamples.
    EXPECT_GT(sink.At(7, 4), 0);
    EXPECT_EQ(sink.At(8, 4), 0);
    // Every pixel row was delivered once.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(sink.WritesAt(4, y), 1) << y;
}

TEST(CoverageFilters, ConeFilterPairsMatchSeparateAdditions)
{
    // Random rows through the cone filter against a plain weighting of every
    // subsample into the pixels around it.
    std::vector<std::vector<CSpan>> rows(16);
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r] = {{int32_t(r % 5), int32_t(9 + r % 5)}, {int32_t(14 + r % 3), int32_t(15 + r % 9)}};
    CListIterator iterator(4, {0, 0, 24, 16}, rows);
    CRecordingSpanSink sink;
    ConeCoverageFilter(&iterator, &sink);
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 7; ++px)
        {
            uint32_t sum = 0;
            for (int r = 0; r < 16; ++r)
                for (const CSpan& s : rows[r])
                    for (int k = s.start; k < s.end; ++k)
                    {
                        const int dy = std::abs(r - 4 * py), dx = std::abs(k - 4 * px);
                        if (dy <= 4 && dx <= 4)
                            sum += kConeWeights[dy][dx];
                    }
            EXPECT_EQ(sink.At(px, py), int(sum >> 8)) << px << "," << py;
        }
}

TEST(CoverageFilters, KernelWeightsSumTo65535)
{
    uint16_t w[256];
    GetKernelWeights(5, 4, w);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(w[i], i == 8 ? 4110 : 4095) << i;
    GetKernelWeights(3, 2, w);
    EXPECT_EQ(w[0], 16383);
    EXPECT_EQ(w[1], 16383);
    EXPECT_EQ(w[2], 16386);
    EXPECT_EQ(w[3], 16383);
    for (int32_t type : {3, 4})
        for (int32_t n : {1, 3, 8, 16})
        {
            GetKernelWeights(type, n, w);
            EXPECT_EQ(std::accumulate(w, w + n * n, 0), 65535) << type << " " << n;
            // Symmetric profiles peak in the middle.
            EXPECT_EQ(w[0], w[n * n - 1]);
            EXPECT_GE(w[(n / 2) * n + n / 2], w[0]);
        }
    // Sizes past 16 x 16 do not fit the table: nothing is written.
    uint16_t untouched[4] = {1, 2, 3, 4};
    GetKernelWeights(3, 17, untouched);
    GetKernelWeights(3, 0, untouched);
    EXPECT_EQ(untouched[0], 1);
}

TEST(CoverageFilters, KernelWeightsComeFromTheCacheForTheSameKernel)
{
    uint16_t w[256];
    GetKernelWeights(4, 3, w);
    CKernelWeightCache& cache = GetKernelWeightCache();
    EXPECT_EQ(cache.type, 4);
    EXPECT_EQ(cache.size, 3);
    // Marked weights come back unchanged: the kernel is not rebuilt.
    cache.lock.Lock();
    cache.weights[0] = 12345;
    cache.lock.Unlock();
    GetKernelWeights(4, 3, w);
    EXPECT_EQ(w[0], 12345);
    // Another size rebuilds.
    GetKernelWeights(4, 2, w);
    GetKernelWeights(4, 3, w);
    EXPECT_NE(w[0], 12345);
}

TEST(CoverageFilters, KernelFilterMergesEqualPixelsAndSkipsZeros)
{
    for (int32_t type : {COVERAGE_FILTER_CONE_KERNEL, COVERAGE_FILTER_GAUSSIAN_KERNEL})
    {
        // Pixels 1 and 2 covered fully, pixel 4 half: full pixels give 255,
        // merged into one span.
        std::vector<std::vector<CSpan>> rows(4, std::vector<CSpan>{{4, 12}, {16, 18}});
        CListIterator iterator(4, {0, 0, 24, 4}, rows);
        CRecordingSpanSink sink;
        KernelCoverageFilter(&iterator, &sink, type);
        ASSERT_EQ(sink.m_calls.size(), 2u) << type;
        EXPECT_EQ(sink.m_calls[0], SpanOf(1, 0, 255, 2));
        EXPECT_EQ(sink.m_calls[1].x, 4);
        EXPECT_GT(sink.m_calls[1].coverage, 0);
        EXPECT_LT(sink.m_calls[1].coverage, 255);
    }
    // One corner subsample of a 16 x 16 Gaussian weighs too little: t = 0
    // and nothing is sent.
    std::vector<std::vector<CSpan>> rows(16);
    rows[0] = {{0, 1}};
    CListIterator corner(16, {0, 0, 32, 16}, rows);
    CRecordingSpanSink sink;
    KernelCoverageFilter(&corner, &sink, COVERAGE_FILTER_GAUSSIAN_KERNEL);
    EXPECT_TRUE(sink.m_calls.empty());
    // Levels past the kernel table give nothing either.
    CListIterator big(17, {0, 0, 34, 17}, std::vector<std::vector<CSpan>>(17, {{0, 34}}));
    KernelCoverageFilter(&big, &sink, COVERAGE_FILTER_CONE_KERNEL);
    EXPECT_TRUE(sink.m_calls.empty());
}

TEST(CoverageFilters, RenderCoverageChoosesTheFilterByType)
{
    CoveragePtr coverage = FilledCoverage({0, 0, 6, 6}, 4, {{1, 1}, {5, 1}, {5, 5}, {1, 5}});
    CRecordingSpanSink box, kernel, cone;
    RenderCoverage(coverage.get(), &box, 2);
    RenderCoverage(coverage.get(), &kernel, 3);
    RenderCoverage(coverage.get(), &cone, 1);
    EXPECT_EQ(box.m_calls[0].op, "runs");
    EXPECT_EQ(kernel.m_calls[0].op, "span");
    EXPECT_EQ(cone.m_calls[0], RunsOf(0, 0, std::vector<BYTE>(7, 0)));
    EXPECT_EQ(box.At(3, 3), 255);
    EXPECT_EQ(kernel.At(3, 3), 255);
    // Reading does not consume the coverage.
    CRecordingSpanSink again;
    RenderCoverage(coverage.get(), &again, 2);
    EXPECT_EQ(again.m_calls, box.m_calls);
}

namespace
{
// A gray8 mask with pixel (x, y) = 10 x + y + 1.
CBandedImage GrayMask(int width, int height)
{
    CBandedImage image;
    EXPECT_EQ(image.Create(width, height, PixelFormat::Gray8).GetCode(), 0);
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = nullptr;
        EXPECT_EQ(image.LockRow(&row, y).GetCode(), 0);
        for (int x = 0; x < width; ++x)
            row[x] = BYTE(10 * x + y + 1);
    }
    return image;
}
} // namespace

TEST(MaskImageToSpans, RowsOfTheMaskGoOutCutToTheClip)
{
    CBandedImage mask = GrayMask(5, 3);
    CRecordingSpanSink sink;
    MaskImageToSpans(&sink, &mask, 20, 30, nullptr);
    ASSERT_EQ(sink.m_calls.size(), 3u);
    EXPECT_EQ(sink.m_calls[1], RunsOf(20, 31, {2, 12, 22, 32, 42}));

    sink.Clear();
    const RECT clip{22, 31, 100, 100};
    MaskImageToSpans(&sink, &mask, 20, 30, &clip);
    EXPECT_EQ(sink.m_calls,
              (std::vector<SpanCall>{RunsOf(22, 31, {22, 32, 42}), RunsOf(22, 32, {23, 33, 43})}));

    sink.Clear();
    for (const RECT& miss :
         {RECT{0, 0, 20, 100}, RECT{25, 30, 40, 33}, RECT{20, 33, 25, 40}, RECT{22, 31, 22, 33}})
        MaskImageToSpans(&sink, &mask, 20, 30, &miss);
    EXPECT_TRUE(sink.m_calls.empty());
    CBandedImage empty;
    MaskImageToSpans(&sink, &empty, 0, 0, nullptr);
    EXPECT_TRUE(sink.m_calls.empty());
}

TEST(MaskImageToSpans, MasksOfOtherFormatsAreReadAsGray8)
{
    // A 1-bit glyph mask: set bits give 255, clear ones 0, even when the
    // clip starts inside a byte.
    CBandedImage bits;
    ASSERT_EQ(bits.Create(13, 2, PixelFormat::Index1).GetCode(), 0);
    BYTE* row = nullptr;
    ASSERT_EQ(bits.LockRow(&row, 0).GetCode(), 0);
    row[0] = 0xA5; // 1010 0101
    row[1] = 0xF0; // 1111 0...
    ASSERT_EQ(bits.LockRow(&row, 1).GetCode(), 0);
    row[0] = 0x00;
    row[1] = 0x08;
    CRecordingSpanSink sink;
    MaskImageToSpans(&sink, &bits, 0, 0, nullptr);
    ASSERT_EQ(sink.m_calls.size(), 2u);
    EXPECT_EQ(sink.m_calls[0].values,
              (std::vector<BYTE>{255, 0, 255, 0, 0, 255, 0, 255, 255, 255, 255, 255, 0}));
    EXPECT_EQ(sink.m_calls[1].values, (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
    sink.Clear();
    const RECT clip{3, 0, 10, 1};
    MaskImageToSpans(&sink, &bits, 0, 0, &clip);
    EXPECT_EQ(sink.m_calls, (std::vector<SpanCall>{RunsOf(3, 0, {0, 0, 255, 0, 255, 255, 255})}));

    // An RGB mask goes through its gray value.
    CBandedImage rgb;
    const CColorValue white(255, 255, 255, 255);
    ASSERT_EQ(rgb.Create(3, 1, PixelFormat::Rgb8, &white).GetCode(), 0);
    sink.Clear();
    MaskImageToSpans(&sink, &rgb, 1, 1, nullptr);
    EXPECT_EQ(sink.m_calls, (std::vector<SpanCall>{RunsOf(1, 1, {255, 255, 255})}));
}
