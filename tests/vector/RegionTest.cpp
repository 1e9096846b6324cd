// Regions: exact rectangle spans, polygon regions from paths and turned
// rectangles, span regions, hit tests, offsets and the refused shapes.
#include "Path.h"
#include "PathIterator.h"
#include "RasterCoverage.h"
#include "Region.h"
#include "VectorTestSinks.h"
#include "support/RecordingSpanSink.h"
#include "support/PathSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace vectortest;

namespace
{
struct Released
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};
using RegionPtr = std::unique_ptr<CRegion, Released>;

CRectD Rect(double x0, double y0, double x1, double y1)
{
    CRectD r;
    r.Set(x0, y0, x1, y1);
    return r;
}

SpanCall SpanOf(int x, int y, int coverage, int length)
{
    return {"span", x, y, length, 0, coverage, {}};
}

using vectortest::PathSource;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace

TEST(RectRegion, WorkedRectanglesGiveTheirExactSpans)
{
    struct Case
    {
        CRectD rect;
        std::vector<SpanCall> spans;
    };
    const std::vector<Case> cases = {
        {Rect(2.5, 1, 6, 3),
         {SpanOf(2, 1, 128, 1), SpanOf(3, 1, 255, 3), SpanOf(2, 2, 128, 1), SpanOf(3, 2, 255, 3)}},
        {Rect(1, 1, 3, 2.5), {SpanOf(1, 1, 255, 2), SpanOf(1, 2, 128, 2)}},
        // Both edges in one column, both in one row.
        {Rect(2.2, 1, 2.7, 2), {SpanOf(2, 1, 128, 1)}},
        {Rect(1, 2.25, 4, 2.75), {SpanOf(1, 2, 128, 3)}},
        {Rect(3.1, 4.2, 3.6, 4.4), {SpanOf(3, 4, 26, 1)}},
        // All four edges fractional.
        {Rect(0.5, 0.5, 2.25, 1.5),
         {SpanOf(0, 0, 64, 1), SpanOf(1, 0, 128, 1), SpanOf(2, 0, 32, 1), SpanOf(0, 1, 64, 1),
          SpanOf(1, 1, 128, 1), SpanOf(2, 1, 32, 1)}},
    };
    for (const Case& c : cases)
    {
        RegionPtr region(MakeRectRegion(c.rect, nullptr, nullptr, nullptr, false));
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->IsRectangle(), 1);
        EXPECT_TRUE(region->IsPixelResolved());
        EXPECT_EQ(region->ToSpanRegion(2), nullptr);
        CRecordingSpanSink sink;
        EXPECT_TRUE(region->RenderSpans(&sink, 2));
        EXPECT_EQ(sink.m_calls, c.spans)
            << c.rect.x0 << " " << c.rect.y0 << " " << c.rect.x1 << " " << c.rect.y1;
    }
}

TEST(RectRegion, EveryPixelGetsItsCoveredAreaOnce)
{
    std::mt19937 random(28);
    std::uniform_int_distribution<int> tenth(0, 60);
    std::uniform_int_distribution<int> size(1, 30);
    for (int trial = 0; trial < 400; ++trial)
    {
        const double x0 = tenth(random) / 10.0, y0 = tenth(random) / 10.0;
        const double x1 = x0 + size(random) / 10.0, y1 = y0 + size(random) / 10.0;
        RegionPtr region(MakeRectRegion(Rect(x0, y0, x1, y1), nullptr, nullptr, nullptr, false));
        ASSERT_NE(region, nullptr);
        CRecordingSpanSink sink;
        region->RenderSpans(&sink, 2);
        for (const SpanCall& call : sink.m_calls)
            ASSERT_GE(call.length, 1);
        for (int y = -1; y < 11; ++y)
            for (int x = -1; x < 11; ++x)
            {
                const double w = std::max(0.0, std::min(x1, x + 1.0) - std::max(x0, double(x)));
                const double h = std::max(0.0, std::min(y1, y + 1.0) - std::max(y0, double(y)));
                ASSERT_LE(sink.WritesAt(x, y), 1) << x << "," << y;
                ASSERT_NEAR(sink.At(x, y), w * h * 255.0, 1.0)
                    << "(" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ") at " << x << "," << y;
            }
    }
}

TEST(RectRegion, TurnedRectangleBecomesAPolygonRegion)
{
    CMatrix3 rotation;
    CMatrix3::Rotate(&rotation, M_PI / 4);
    CMatrix3::Translate(&rotation, 20, 5);
    RegionPtr region(MakeRectRegion(Rect(2.5, 1, 6, 3), nullptr, nullptr, &rotation, false));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->IsRectangle(), 0);
    EXPECT_FALSE(region->IsPixelResolved());
    CRecordingSpanSink sink;
    EXPECT_TRUE(region->RenderSpans(&sink, 2));
    // The area of 3.5 x 2 survives the turn.
    double sum = 0;
    for (const auto& [pixel, value] : sink.m_grid)
        sum += value;
    EXPECT_NEAR(sum / 255.0, 7.0, 0.1);

    // A matrix that only moves and scales keeps the rectangle exact.
    CMatrix3 scale;
    CMatrix3::Scale(&scale, 2, 1);
    RegionPtr upright(MakeRectRegion(Rect(1, 1, 3, 2.5), nullptr, nullptr, &scale, false));
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(upright->IsRectangle(), 1);
    RECT bounds;
    upright->GetBounds(&bounds);
    EXPECT_TRUE(SameRect(bounds, {2, 1, 6, 3}));
    // A mirroring matrix is not upright in this sense.
    CMatrix3 mirror;
    CMatrix3::Scale(&mirror, -1, 1);
    RegionPtr mirrored(MakeRectRegion(Rect(1, 1, 3, 2.5), nullptr, nullptr, &mirror, false));
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->IsRectangle(), 0);
}

TEST(PathRegion, HairlineKeepsALineThatFillingDrops)
{
    PathSource line({{1, 2}, {9, 2}}, false);
    RegionPtr hairline(BuildRegionFromPath(line.iterator, 3, nullptr, nullptr, nullptr, nullptr, false));
    ASSERT_NE(hairline, nullptr);
    CRecordingSpanSink sink;
    hairline->RenderSpans(&sink, 2);
    EXPECT_GT(sink.CoveredCount(), 0);
    EXPECT_EQ(BuildRegionFromPath(line.iterator, 0, nullptr, nullptr, nullptr, nullptr, false), nullptr);
}

TEST(PathRegion, OutsideTheClipGivesNothingAndAnEmptyOutRect)
{
    PathSource square({{20, 20}, {30, 20}, {30, 30}, {20, 30}}, true);
    const RECT clip{0, 0, 10, 10};
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(BuildRegionFromPath(square.iterator, 0, nullptr, &clip, nullptr, &out, false), nullptr);
    EXPECT_TRUE(SameRect(out, {0, 0, 0, 0}));

    // Partly inside: the out rect is the visible part, the coverage reaches
    // one pixel past the clip.
    const RECT partial{0, 0, 25, 25};
    RegionPtr region(BuildRegionFromPath(square.iterator, 0, nullptr, &partial, nullptr, &out, false));
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(SameRect(out, {20, 20, 25, 25}));
    RECT bounds;
    region->GetBounds(&bounds);
    EXPECT_TRUE(SameRect(bounds, {20, 20, 26, 26}));
    // A clip of four zeros is no clip.
    const RECT none{0, 0, 0, 0};
    RegionPtr unclipped(BuildRegionFromPath(square.iterator, 0, nullptr, &none, nullptr, &out, false));
    ASSERT_NE(unclipped, nullptr);
    EXPECT_TRUE(SameRect(out, {20, 20, 31, 31}));
}

TEST(PathRegion, ShapesBeyondTheIntRangeOrTooLargeGiveNoRegion)
{
    PathSource far({{0, 0}, {1e12, 0}, {1e12, 10}}, true);
    EXPECT_EQ(BuildRegionFromPath(far.iterator, 0, nullptr, nullptr, nullptr, nullptr, false), nullptr);
    // Within the int range, but past it at level 8.
    PathSource scaled({{0, 0}, {4e8, 0}, {4e8, 10}}, true);
    EXPECT_EQ(BuildRegionFromPath(scaled.iterator, 0, nullptr, nullptr, nullptr, nullptr, false), nullptr);
    // 70000 pixels wide: refused unclipped, fine under a clip.
    PathSource wide({{0, 0}, {70000, 0}, {70000, 10}}, true);
    EXPECT_EQ(BuildRegionFromPath(wide.iterator, 0, nullptr, nullptr, nullptr, nullptr, false), nullptr);
    const RECT clip{0, 0, 100, 100};
    RegionPtr clipped(BuildRegionFromPath(wide.iterator, 0, nullptr, &clip, nullptr, nullptr, false));
    EXPECT_NE(clipped, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(MakeRectRegion(Rect(nan, 0, 5, 5), nullptr, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(MakeRectRegion(Rect(0, 0, 1e12, 5), nullptr, nullptr, nullptr, false), nullptr);
}

TEST(Regions, HitTestsAndOffsetsOfAllThreeKinds)
{
    PathSource square({{2, 2}, {8, 2}, {8, 6}, {2, 6}}, true);
    RegionPtr polygon(BuildRegionFromPath(square.iterator, 0, nullptr, nullptr, nullptr, nullptr, false));
    ASSERT_NE(polygon, nullptr);
    RegionPtr rect(MakeRectRegion(Rect(2.5, 1, 6, 3), nullptr, nullptr, nullptr, false));
    ASSERT_NE(rect, nullptr);
    RegionPtr spans(polygon->ToSpanRegion(2));
    ASSERT_NE(spans, nullptr);
    EXPECT_TRUE(spans->IsPixelResolved());

    EXPECT_FALSE(polygon->HitPoint(4, 4));
    EXPECT_TRUE(rect->HitPoint(2, 1));
    EXPECT_TRUE(rect->HitPoint(5, 2));
    EXPECT_FALSE(rect->HitPoint(6, 2));
    EXPECT_FALSE(rect->HitPoint(3, 3));
    EXPECT_TRUE(spans->HitPoint(4, 4));
    EXPECT_FALSE(spans->HitPoint(1, 4));
    EXPECT_FALSE(spans->HitPoint(8, 4)); // in the bounds (one past), no span

    for (CRegion* region : {polygon.get(), rect.get(), spans.get()})
    {
        RECT before;
        RECT after;
        region->GetBounds(&before);
        region->Offset(3, 4);
        region->GetBounds(&after);
        EXPECT_TRUE(SameRect(after, {before.left + 3, before.top + 4, before.right + 3, before.bottom + 4}));
    }
    EXPECT_TRUE(rect->HitPoint(5, 5));
    EXPECT_TRUE(spans->HitPoint(7, 8));
    // Moved rectangles keep their exact spans.
    CRecordingSpanSink sink;
    rect->RenderSpans(&sink, 2);
    EXPECT_EQ(sink.m_calls.front(), SpanOf(5, 5, 128, 1));
}

TEST(SpanRegion, CollectorMergesOverlapsOfOneCoverageOnly)
{
    CRegionSpans* region = CRegionSpans::Create(10, 20, 16, 3);
    ASSERT_NE(region, nullptr);
    CSpanCollector collector;
    ASSERT_TRUE(collector.Begin(region));
    collector.Span(10, 20, 255, 5); // [0, 5)
    collector.Span(13, 20, 255, 4); // overlaps: [0, 7)
    collector.Span(17, 20, 255, 2); // touches: separate
    collector.Span(18, 20, 100, 3); // overlaps, other coverage: separate
    collector.Span(12, 21, 50, 0);  // no length
    collector.Span(12, 22, 50, 2);
    collector.Span(12, 19, 50, 2); // above the region
    RegionPtr spans(collector.Finish());
    ASSERT_NE(spans, nullptr);
    CRecordingSpanSink sink;
    spans->RenderSpans(&sink, 2);
    const std::vector<SpanCall> expected = {SpanOf(10, 20, 255, 7), SpanOf(17, 20, 255, 2),
                                            SpanOf(18, 20, 100, 3), SpanOf(12, 22, 50, 2)};
    EXPECT_EQ(sink.m_calls, expected);
}

TEST(SpanRegion, HoldsWhatTheFilterGaveThePolygon)
{
    PathSource triangle({{1.3, 1.1}, {14.2, 4.7}, {3.6, 11.9}}, true);
    RegionPtr polygon(BuildRegionFromPath(triangle.iterator, 0, nullptr, nullptr, nullptr, nullptr, false));
    ASSERT_NE(polygon, nullptr);
    for (int type : {1, 2, 3, 4})
    {
        CRecordingSpanSink direct;
        polygon->RenderSpans(&direct, type);
        RegionPtr spans(polygon->ToSpanRegion(type));
        ASSERT_NE(spans, nullptr);
        CRecordingSpanSink stored;
        spans->RenderSpans(&stored, 0);
        RECT bounds;
        spans->GetBounds(&bounds);
        int inside = 0;
        for (const auto& [pixel, value] : direct.m_grid)
        {
            if (pixel.second < bounds.top || pixel.second >= bounds.bottom)
                continue;
            EXPECT_EQ(stored.At(pixel.first, pixel.second), value) << "type " << type;
            inside += value != 0;
        }
        EXPECT_EQ(stored.CoveredCount(), inside) << "type " << type;
        // The cone filter works at level 4 only: nothing at the default 8.
        if (type != 1)
        {
            EXPECT_GT(inside, 0) << "type " << type;
        }
    }
}
