#include "ByteBuffer.h"
#include "Matrix3.h"
#include "ObjectCache.h"
#include "Path.h"
#include "PathIterator.h"
#include "RasterCoverage.h"
#include "RasterizerScratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Releases a counted object at the end of a scope.
struct CReleaser
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};
using CoveragePtr = std::unique_ptr<CRasterCoverage, CReleaser>;
using IteratorPtr = std::unique_ptr<VSpanIterator, CReleaser>;

CoveragePtr MakeCoverage(RECT rect, int32_t level, int32_t fillRule = 0, int32_t mode = 0)
{
    return CoveragePtr(CRasterCoverage::Create(rect, fillRule, level, false, mode));
}

// Feeds a closed polygon (pixel coordinates) through the coverage's sink.
void Fill(CRasterCoverage* coverage, const std::vector<CPointD>& points, const CMatrix3* matrix = nullptr,
          bool close = true)
{
    std::unique_ptr<VPathSink> sink(coverage->NewPathSink());
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(sink->MoveTo(points[0], matrix));
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_TRUE(sink->LineTo(points[i], matrix));
    if (close)
    {
        EXPECT_TRUE(sink->Close(matrix));
    }
}

std::string Text(const CSpan* spans, int32_t count)
{
    std::string out;
    for (int32_t i = 0; i < count; ++i)
        out += "(" + std::to_string(spans[i].start) + "," + std::to_string(spans[i].end) + ")";
    return out;
}

// Every row NextRow hands out, with what it answered, until it answers
// false (at most limit calls).
struct CRowRead
{
    std::vector<std::string> spans;
    std::vector<bool> answers;
};

CRowRead ReadAll(VSpanIterator* iterator, int limit = 10000)
{
    CRowRead read;
    for (int i = 0; i < limit; ++i)
    {
        const CSpan* spans = nullptr;
        int32_t count = -1;
        const bool more = iterator->NextRow(&spans, &count);
        read.spans.push_back(Text(spans, count));
        read.answers.push_back(more);
        if (!more)
            break;
    }
    return read;
}
} // namespace

TEST(RasterCoverage, RectangleBoundsAndOffsetAtLevel8)
{
    CoveragePtr coverage = MakeCoverage({10, 20, 30, 25}, 8);
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(coverage->GetSubsampleLevel(), 8);
    const RECT& sub = coverage->SubsampleRect();
    EXPECT_EQ(sub.left, 80);
    EXPECT_EQ(sub.top, 160);
    EXPECT_EQ(sub.right, 240);
    EXPECT_EQ(sub.bottom, 200);
    EXPECT_EQ(coverage->Rasterizer().Width(), 160);
    EXPECT_EQ(coverage->Rasterizer().Height(), 40);
    RECT bounds{};
    EXPECT_EQ(coverage->GetBounds(&bounds), &bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.top, 20);
    EXPECT_EQ(bounds.right, 30);
    EXPECT_EQ(bounds.bottom, 25);
    coverage->Offset(2, -1);
    coverage->GetBounds(&bounds);
    EXPECT_EQ(bounds.left, 12);
    EXPECT_EQ(bounds.top, 19);
    EXPECT_EQ(bounds.right, 32);
    EXPECT_EQ(bounds.bottom, 24);

    // The point (10.5, 20.9) lands on grid point (4, 7) of the first rectangle.
    CoveragePtr fresh = MakeCoverage({10, 20, 30, 25}, 8);
    std::unique_ptr<VPathSink> sink(fresh->NewPathSink());
    EXPECT_TRUE(sink->MoveTo({10.5, 20.9}, nullptr));
    EXPECT_EQ(fresh->Rasterizer().CurrentX(), 4);
    EXPECT_EQ(fresh->Rasterizer().CurrentY(), 7);
    EXPECT_EQ(sink->m_startPoint.x, 10.5);
    EXPECT_EQ(sink->m_currentPoint.y, 20.9);
}

TEST(RasterCoverage, OffsetMovesTheContentWithTheRectangle)
{
    CoveragePtr coverage = MakeCoverage({0, 0, 4, 4}, 2);
    Fill(coverage.get(), {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    coverage->Offset(5, 7);
    IteratorPtr iterator(coverage->NewSpanIterator());
    int32_t h = 0, v = 0, rows = 0;
    RECT rect{};
    iterator->GetInfo(&h, &v, &rows, &rect);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 14);
    const CRowRead read = ReadAll(iterator.get());
    EXPECT_EQ(read.spans[2], "(2,6)");
    // A move past the coordinate limit is refused.
    coverage->Offset(1 << 27, 0);
    EXPECT_EQ(coverage->SubsampleRect().left, 10);
}

TEST(RasterCoverage, LevelsBelowTwoGiveHardEdgedExclusiveSpans)
{
    for (int32_t level : {-3, 0, 1})
    {
        CoveragePtr coverage = MakeCoverage({0, 0, 10, 8}, level);
        ASSERT_NE(coverage, nullptr);
        EXPECT_EQ(coverage->GetSubsampleLevel(), 1);
        Fill(coverage.get(), {{2, 1}, {6, 1}, {6, 4}, {2, 4}});
        IteratorPtr iterator(coverage->NewSpanIterator());
        const CRowRead read = ReadAll(iterator.get());
        // Each run's stopping cell is covered: the ends grow by one.
        EXPECT_EQ(read.spans,
                  (std::vector<std::string>{"", "(2,7)", "(2,7)", "(2,7)", "(2,7)", "", "", "", "", ""}))
            << level;
    }
}

TEST(RasterCoverage, EmptyCoverageYieldsNoSpans)
{
    CoveragePtr coverage = MakeCoverage({0, 0, 6, 3}, 4);
    IteratorPtr iterator(coverage->NewSpanIterator());
    auto* spanIterator = static_cast<CSpanIterator*>(iterator.get());
    EXPECT_EQ(spanIterator->FirstTouchedRow(), 12);
    EXPECT_EQ(spanIterator->LastTouchedRow(), 0);
    EXPECT_FALSE(spanIterator->StopsEarly());
    const CRowRead read = ReadAll(iterator.get());
    EXPECT_EQ(read.spans.size(), 14u); // rows 0 to 11, the row past them, the refusal
    for (const std::string& row : read.spans)
        EXPECT_EQ(row, "");
    EXPECT_FALSE(coverage->IntersectsRect({0, 0, 6, 3}));
}

TEST(RasterCoverage, LastTouchedRowOnAPixelBoundaryStopsEarly)
{
    struct Case
    {
        double bottom;   // of the shape, pixels
        int32_t lastRow; // last touched subsample row
        bool stops;
    };
    for (const Case& c : {Case{2.0, 16, true}, Case{17.0 / 8.0, 17, false}})
    {
        CoveragePtr coverage = MakeCoverage({0, 0, 10, 4}, 8);
        Fill(coverage.get(), {{1, 3.0 / 8.0}, {5, 3.0 / 8.0}, {5, c.bottom}, {1, c.bottom}});
        IteratorPtr iterator(coverage->NewSpanIterator());
        auto* spanIterator = static_cast<CSpanIterator*>(iterator.get());
        EXPECT_EQ(spanIterator->FirstTouchedRow(), 3);
        EXPECT_EQ(spanIterator->LastTouchedRow(), c.lastRow);
        EXPECT_EQ(spanIterator->StopsEarly(), c.stops);
        const CRowRead read = ReadAll(iterator.get());
        for (int32_t y = 3; y < 16; ++y)
            EXPECT_EQ(read.spans[y], "(8,40)") << y;
        if (c.stops)
        {
            ASSERT_EQ(read.spans.size(), 17u);
            EXPECT_EQ(read.spans[16], "");
            EXPECT_FALSE(read.answers[16]);
        }
        else
        {
            EXPECT_EQ(read.spans[17], "(8,40)"); // the bottom edge's run
            ASSERT_EQ(read.spans.size(), 34u);
            EXPECT_TRUE(read.answers[32]); // once more at row = height, empty
            EXPECT_EQ(read.spans[32], "");
            EXPECT_FALSE(read.answers[33]);
        }
        // Reset starts over.
        iterator->Reset();
        EXPECT_EQ(ReadAll(iterator.get()).spans, read.spans);
    }
}

TEST(RasterCoverage, RectanglesPastTheCoordinateLimitAreRefused)
{
    const int32_t limit = 1 << 28;
    EXPECT_EQ(MakeCoverage({0, 0, limit / 8 + 1, 1}, 8), nullptr);
    EXPECT_EQ(MakeCoverage({-limit / 8 - 1, 0, 0, 1}, 8), nullptr);
    EXPECT_EQ(MakeCoverage({0, 0, 1, 1}, limit + 1), nullptr);
    EXPECT_EQ(MakeCoverage({0, 0, 1 << 30, 1}, 1 << 30), nullptr); // the product would wrap in 32 bits
    CoveragePtr atLimit = MakeCoverage({limit / 8 - 2, 0, limit / 8, 1}, 8);
    ASSERT_NE(atLimit, nullptr);
    EXPECT_EQ(atLimit->SubsampleRect().right, limit);
    // A rectangle the rasterizer cannot get rows for gives null too.
    FailNextBufferAllocations(1);
    EXPECT_EQ(MakeCoverage({0, 0, 4, 4}, 2), nullptr);
    // So does one with negative size.
    EXPECT_EQ(MakeCoverage({4, 0, 0, 4}, 2), nullptr);
}

TEST(RasterCoverage, FarPointsAreClippedKeepingTheWindings)
{
    // A band from x = 2 to a point far past the grid coordinate range, and a
    // triangle around the whole coverage with corners at infinity: inside the
    // coverage both come out as if nothing was clipped.
    const double inf = std::numeric_limits<double>::infinity();
    for (int32_t fillRule : {0, 1})
    {
        CoveragePtr band = MakeCoverage({0, 0, 8, 8}, 8, fillRule);
        Fill(band.get(), {{2, 2}, {1e15, 2}, {1e15, 6}, {2, 6}});
        IteratorPtr iterator(band->NewSpanIterator());
        const CRowRead read = ReadAll(iterator.get());
        for (int32_t y = 16; y < 48; ++y)
            EXPECT_EQ(read.spans[y], "(16,64)") << y;
        EXPECT_EQ(read.spans[8], "");

        CoveragePtr around = MakeCoverage({0, 0, 8, 8}, 8, fillRule);
        Fill(around.get(), {{-inf, -inf}, {inf, -1e300}, {4, 1e200}});
        iterator.reset(around->NewSpanIterator());
        const CRowRead all = ReadAll(iterator.get());
        for (int32_t y = 0; y < 64; ++y)
            EXPECT_EQ(all.spans[y], "(0,64)") << y;
        EXPECT_TRUE(around->IntersectsRect({3, 3, 4, 4}));
    }
    // A segment that enters and leaves the box: the square's far corner
    // region adds nothing wrong to a square seen through the grid.
    CoveragePtr square = MakeCoverage({0, 0, 8, 8}, 8);
    Fill(square.get(), {{-1e16, -1e16}, {1e16, -1e16}, {1e16, 1e16}, {-1e16, 1e16}});
    IteratorPtr iterator(square->NewSpanIterator());
    EXPECT_EQ(ReadAll(iterator.get()).spans[30], "(0,64)");
}

TEST(RasterCoverage, PointsThatAreNotNumbersAreLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CoveragePtr plain = MakeCoverage({0, 0, 8, 8}, 4);
    CoveragePtr withNan = MakeCoverage({0, 0, 8, 8}, 4);
    Fill(plain.get(), {{1, 1}, {6, 1}, {6, 5}, {1, 5}});
    Fill(withNan.get(), {{1, 1}, {6, 1}, {nan, 3}, {6, 5}, {1, nan}, {1, 5}});
    IteratorPtr a(plain->NewSpanIterator()), b(withNan->NewSpanIterator());
    EXPECT_EQ(ReadAll(a.get()).spans, ReadAll(b.get()).spans);
}

TEST(RasterCoverage, PointsAreMappedThroughTheMatrix)
{
    CoveragePtr mapped = MakeCoverage({0, 0, 8, 8}, 4);
    CoveragePtr direct = MakeCoverage({0, 0, 8, 8}, 4);
    const CMatrix3 m = CMatrix3::Scaling(2, 3);
    Fill(mapped.get(), {{0.5, 0.5}, {3, 0.5}, {3, 2}, {0.5, 2}}, &m);
    Fill(direct.get(), {{1, 1.5}, {6, 1.5}, {6, 6}, {1, 6}});
    IteratorPtr a(mapped->NewSpanIterator()), b(direct->NewSpanIterator());
    const CRowRead read = ReadAll(a.get());
    EXPECT_EQ(read.spans, ReadAll(b.get()).spans);
    EXPECT_EQ(read.spans[10], "(4,24)");
}

TEST(RasterCoverage, CurvesArriveAsLinesAndPathsReplayIntoTheSink)
{
    // A circle of radius 3 around (4, 4) from a path of arcs.
    CPath* path = CPath::Create();
    ASSERT_NE(path, nullptr);
    path->MoveTo({7, 4}, nullptr);
    path->ArcTo({3, 3}, 0, 0, 1, {1, 4}, nullptr);
    path->ArcTo({3, 3}, 0, 0, 1, {7, 4}, nullptr);
    path->Close(nullptr);
    CoveragePtr coverage = MakeCoverage({0, 0, 8, 8}, 8);
    std::unique_ptr<VPathSink> sink(coverage->NewPathSink());
    CPathIterator* source = CPathIterator::Create(path);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(sink->AppendSource(source, nullptr, true));
    CRefObject::Release(source);
    CRefObject::Release(path);
    IteratorPtr iterator(coverage->NewSpanIterator());
    const CRowRead read = ReadAll(iterator.get());
    // The middle row runs from x = 1 to 7; a row 2 pixels off the centre
    // spans 2 x sqrt(5) pixels.
    for (int32_t row : {16, 32, 48})
    {
        const double dy = (row - 32) / 8.0;
        const double half = std::sqrt(9.0 - dy * dy) * 8.0;
        int32_t s = 0, e = 0;
        ASSERT_EQ(std::sscanf(read.spans[row].c_str(), "(%d,%d)", &s, &e), 2) << read.spans[row];
        EXPECT_NEAR(s, 32 - half, 2.5) << row; // the flattening tolerance is about 0.22 pixels
        EXPECT_NEAR(e, 32 + half, 2.5) << row;
    }
    EXPECT_EQ(read.spans[4], "");
}

TEST(RasterCoverage, HairlineModeDrawsTheOutlineOnly)
{
    CoveragePtr coverage = MakeCoverage({0, 0, 10, 8}, 1, 0, 3);
    Fill(coverage.get(), {{1, 1}, {3, 5}}, nullptr, false);
    IteratorPtr iterator(coverage->NewSpanIterator());
    const CRowRead read = ReadAll(iterator.get());
    EXPECT_EQ(read.spans[1], "(1,2)");
    EXPECT_EQ(read.spans[3], "(2,3)");
    EXPECT_EQ(read.spans[5], "");
}

TEST(RasterCoverage, IntersectsRectLooksAtTheCoveredSubsamples)
{
    CoveragePtr coverage = MakeCoverage({0, 0, 8, 8}, 8);
    Fill(coverage.get(), {{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    EXPECT_TRUE(coverage->IntersectsRect({3, 3, 3.5, 3.5}));
    EXPECT_TRUE(coverage->IntersectsRect({0, 0, 2.5, 2.5}));
    EXPECT_FALSE(coverage->IntersectsRect({0, 0, 1.5, 8}));
    EXPECT_FALSE(coverage->IntersectsRect({4.5, 0, 8, 8}));
    EXPECT_FALSE(coverage->IntersectsRect({2, 5, 4, 8}));
    EXPECT_FALSE(coverage->IntersectsRect({9, 9, 12, 12})); // outside the coverage
    CoveragePtr flat = MakeCoverage({0, 0, 8, 0}, 8);
    ASSERT_NE(flat, nullptr);
    EXPECT_FALSE(flat->IntersectsRect({0, 0, 8, 8}));
}

TEST(RasterCoverage, ScratchBlockIsTakenAndGivenBack)
{
    FreeRasterizerScratch();
    {
        CoveragePtr first(CRasterCoverage::Create({0, 0, 10, 10}, 0, 8, true, 0));
        CoveragePtr second(CRasterCoverage::Create({0, 0, 10, 10}, 0, 8, true, 0));
        EXPECT_TRUE(first->Rasterizer().UsesScratch());
        EXPECT_FALSE(second->Rasterizer().UsesScratch());
    }
    EXPECT_FALSE(IsRasterizerScratchInUse());
    FreeRasterizerScratch();
}

TEST(RasterCoverage, MakersFailCleanlyWithoutMemory)
{
    CoveragePtr coverage = MakeCoverage({0, 0, 4, 4}, 4);
    FailNextBufferAllocations(1);
    EXPECT_EQ(coverage->NewSpanIterator(), nullptr);
    FailNextBufferAllocations(0);
    // The object cache stays empty through start-up and shutdown.
    EXPECT_TRUE(InitObjectCache());
    EXPECT_EQ(GetObjectCache().Count(), 0);
    FreeObjectCache();
}
