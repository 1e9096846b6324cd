// The stroker: pen width, outlines of lines, corners, rings and caps, dashes,
// the chain's parts and what it releases.
#include "CapShapes.h"
#include "Path.h"
#include "PathIterator.h"
#include "RenderSettings.h"
#include "Stroker.h"
#include "VectorTestSinks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vectortest;

namespace
{
// A path of one subpath through the points, closed when asked.
CPath* Polyline(const std::vector<CPointD>& points, bool close = false)
{
    CPath* path = CPath::Create();
    path->MoveTo(points[0], nullptr);
    for (size_t i = 1; i < points.size(); ++i)
        path->LineTo(points[i], nullptr);
    if (close)
        path->Close(nullptr);
    return path;
}

CStrokePen Pen(double width, int join = kLineJoinMiter)
{
    CStrokePen pen;
    pen.m_width = width;
    pen.m_lineJoin = join;
    return pen;
}

// The outline records of the path stroked through the chain (mode 1,
// widthMode 1).
std::vector<CSegmentRecord> Stroke(CPath* path, const CStrokePen& pen, int widthMode = 1)
{
    CPathIterator* iterator = CPathIterator::Create(path);
    VSegmentSource* chain = CreateStrokeChain(iterator, 1, &pen, nullptr, 1e-4, widthMode, true);
    EXPECT_NE(chain, nullptr);
    std::vector<CSegmentRecord> out = chain ? Drain(chain) : std::vector<CSegmentRecord>();
    ReleaseSource(chain);
    return out;
}

int CountKind(const std::vector<CSegmentRecord>& records, int32_t kind)
{
    int n = 0;
    for (const CSegmentRecord& r : records)
        n += r.kind == kind;
    return n;
}

bool HasPoint(const std::vector<CSegmentRecord>& records, const CPointD& p)
{
    for (const CSegmentRecord& r : records)
        if (r.kind != kSegmentClose && Near(r.end, p, 1e-9))
            return true;
    return false;
}

struct Released
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};
using PathPtr = std::unique_ptr<CPath, Released>;
} // namespace

TEST(Stroker, WidthModeOneWidensThinPensOthersShrinkAHair)
{
    CListSource input({Rec(kSegmentMove, {0, 0}), Rec(kSegmentLine, {1, 0})});
    const CStrokePen pen = Pen(0.5);
    CStrokeFilter* one = CStrokeFilter::Create(&input, &pen, nullptr, 1, false);
    CStrokeFilter* eight = CStrokeFilter::Create(&input, &pen, nullptr, 8, false);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(eight, nullptr);
    EXPECT_DOUBLE_EQ(one->Pen().m_width, 1.0);
    EXPECT_DOUBLE_EQ(eight->Pen().m_width, 0.5 * 0.999999);
    EXPECT_EQ(input.RefCount(), 3);
    CRefObject::Release(one);
    CRefObject::Release(eight);
    EXPECT_EQ(input.RefCount(), 1);
}

TEST(Stroker, ButtLineIsOneClosedRectangle)
{
    PathPtr path(Polyline({{0, 0}, {10, 0}}));
    const auto records = Stroke(path.get(), Pen(2));
    ASSERT_EQ(records.size(), 5u);
    const std::vector<CPointD> expected = {{0, 1}, {0, -1}, {10, -1}, {10, 1}};
    EXPECT_EQ(records[0].kind, kSegmentMove);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(records[i].kind, i == 0 ? kSegmentMove : kSegmentLine) << i;
        EXPECT_TRUE(Near(records[i].end, expected[i], 1e-12)) << i;
    }
    EXPECT_EQ(records[4].kind, kSegmentClose);
}

TEST(Stroker, CollinearPointsMergeIntoTheCorners)
{
    PathPtr merged(Polyline({{0, 0}, {3, 0}, {6, 0}, {10, 0}, {10, 4}, {10, 10}}));
    PathPtr corners(Polyline({{0, 0}, {10, 0}, {10, 10}}));
    const auto a = Stroke(merged.get(), Pen(2));
    const auto b = Stroke(corners.get(), Pen(2));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_TRUE(Near(a[i].end, b[i].end, 1e-12)) << i;
    }
}

TEST(Stroker, RightAngleMitersOutsideAndBevelsInside)
{
    PathPtr path(Polyline({{0, 0}, {10, 0}, {10, 10}}));
    const auto records = Stroke(path.get(), Pen(2));
    // Forward side: cap (0, 1), (0, -1), the miter point, the end cap.
    // Backward: the inner bevel, then the close.
    const std::vector<CPointD> expected = {{0, 1}, {0, -1}, {11, -1}, {11, 10}, {9, 10}, {9, 0}, {10, 1}};
    ASSERT_EQ(records.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(Near(records[i].end, expected[i], 1e-12)) << i;
    EXPECT_EQ(records.back().kind, kSegmentClose);

    // Miter limit 1 is below sqrt 2: both sides bevelled.
    CStrokePen low = Pen(2);
    low.m_miterLimit = 1.0;
    const auto bevelled = Stroke(path.get(), low);
    EXPECT_TRUE(HasPoint(bevelled, {10, -1}));
    EXPECT_TRUE(HasPoint(bevelled, {11, 0}));
    EXPECT_FALSE(HasPoint(bevelled, {11, -1}));
}

TEST(Stroker, SharpTurnExceedsTheMiterLimit)
{
    const double a = 10.0 * M_PI / 180.0;
    PathPtr path(Polyline({{0, 0}, {10, 0}, {10 - 10 * std::cos(a), 10 * std::sin(a)}}));
    const auto records = Stroke(path.get(), Pen(2));
    // Cap 2 + two bevel points + cap 2 + two bevel points, then the close.
    ASSERT_EQ(records.size(), 9u);
    EXPECT_TRUE(HasPoint(records, {10, -1}));
    EXPECT_TRUE(HasPoint(records, {10, 1}));
}

TEST(Stroker, RoundJoinsWriteArcs)
{
    PathPtr path(Polyline({{0, 0}, {10, 0}, {10, 10}}));
    const auto records = Stroke(path.get(), Pen(2, kLineJoinRound));
    ASSERT_EQ(CountKind(records, kSegmentArc), 2);
    for (const CSegmentRecord& r : records)
        if (r.kind == kSegmentArc)
        {
            EXPECT_TRUE(Near(r.p0, {1, 1}, 1e-12));
            EXPECT_EQ(r.ArcSweep(), 1);
            EXPECT_EQ(r.ArcLargeArc(), 0);
        }
    // An unknown join gives no corner points at all.
    const auto none = Stroke(path.get(), Pen(2, 7));
    EXPECT_EQ(none.size(), 5u);
}

TEST(Stroker, ClosedSquareIsTwoRingsWithoutCaps)
{
    PathPtr path(Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true));
    CStrokePen pen = Pen(2);
    pen.m_caps[2] = {kCapTriangle, 1, 1};
    pen.m_caps[3] = {kCapTriangle, 1, 1};
    const auto records = Stroke(path.get(), pen);
    EXPECT_EQ(CountKind(records, kSegmentMove), 2);
    EXPECT_EQ(CountKind(records, kSegmentClose), 1);
    EXPECT_EQ(records.back().kind, kSegmentClose);
    // The outer ring's miter corners, the inner ring's bevels; no triangle.
    for (const CPointD& corner : {CPointD{-1, -1}, {11, -1}, {11, 11}, {-1, 11}})
        EXPECT_TRUE(HasPoint(records, corner));
    for (const CSegmentRecord& r : records)
        if (r.kind != kSegmentClose)
        {
            EXPECT_GE(r.end.x, -1 - 1e-12);
            EXPECT_LE(r.end.x, 11 + 1e-12);
        }
    // The outer ring returns to its first point before the inner one starts.
    size_t secondMove = 1;
    while (records[secondMove].kind != kSegmentMove)
        ++secondMove;
    EXPECT_TRUE(Near(records[secondMove - 1].end, records[0].end, 0.0));
}

TEST(Stroker, EndAtTheStartWithoutCloseIsOpenWithDashPieceCaps)
{
    PathPtr path(Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    CStrokePen pen = Pen(2);
    pen.m_caps[0] = {kCapButt, 1, 1};
    pen.m_caps[1] = {kCapButt, 1, 1};
    pen.m_caps[2] = {kCapSquare, 1, 1};
    pen.m_caps[3] = {kCapRound, 1, 1};
    const auto records = Stroke(path.get(), pen);
    EXPECT_EQ(CountKind(records, kSegmentMove), 1);
    EXPECT_EQ(CountKind(records, kSegmentClose), 1);
    // The square start cap reaches 1 behind (0, 0) along the first segment.
    EXPECT_TRUE(HasPoint(records, {-1, 1}));
    EXPECT_TRUE(HasPoint(records, {-1, -1}));
    // The end cap is one arc.
    EXPECT_EQ(CountKind(records, kSegmentArc), 1);
}

TEST(Stroker, ClosedSubpathOfOneRepeatedPointHasNoOutline)
{
    PathPtr path(Polyline({{5, 5}, {5, 5}, {5, 5}}, true));
    EXPECT_TRUE(Stroke(path.get(), Pen(2)).empty());
    // A subpath after it is still stroked.
    path->MoveTo({0, 0}, nullptr);
    path->LineTo({4, 0}, nullptr);
    const auto records = Stroke(path.get(), Pen(2));
    EXPECT_EQ(records.size(), 5u);
}

TEST(Stroker, DashedOpenLineCapsFirstThenDashPiecesThenLast)
{
    PathPtr path(Polyline({{0, 0}, {100, 0}}));
    CStrokePen pen = Pen(2);
    pen.m_caps[0] = {kCapButt, 1, 1};      // start of the line: reaches 0 back
    pen.m_caps[1] = {kCapTriangle, 1, 1};  // end of the line: reaches W = 2
    pen.m_caps[2] = {kCapSquare, 1, 1};    // start of a dash: reaches h = 1 back
    pen.m_caps[3] = {kCapDiamond, 0.5, 1}; // end of a dash: reaches 1
    const double dashes[] = {10, 10};
    ASSERT_TRUE(pen.SetDash(dashes, 2, 0));
    const auto records = Stroke(path.get(), pen);
    ASSERT_EQ(CountKind(records, kSegmentMove), 5);
    // Each outline from its move to its close: the reach behind its start
    // and beyond its end along x.
    std::vector<std::pair<double, double>> extents;
    for (const CSegmentRecord& r : records)
    {
        if (r.kind == kSegmentMove)
            extents.push_back({r.end.x, r.end.x});
        else if (r.kind != kSegmentClose)
        {
            extents.back().first = std::min(extents.back().first, r.end.x);
            extents.back().second = std::max(extents.back().second, r.end.x);
        }
    }
    ASSERT_EQ(extents.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        const double start = 20.0 * i, end = start + 10.0;
        EXPECT_NEAR(extents[i].first, i == 0 ? start : start - 1.0, 1e-12) << i;
        EXPECT_NEAR(extents[i].second, i == 4 ? end + 2.0 : end + 1.0, 1e-12) << i;
    }

    // A pattern that cannot advance strokes solid: one outline.
    const double zeros[] = {0, 0};
    ASSERT_TRUE(pen.SetDash(zeros, 2, 0));
    const auto solid = Stroke(path.get(), pen);
    EXPECT_EQ(CountKind(solid, kSegmentMove), 1);
    EXPECT_TRUE(HasPoint(solid, {102, 0}));
}

TEST(Stroker, TrimClosedPolylineDropsTheSeam)
{
    struct Case
    {
        std::vector<CPointD> in;
        std::vector<CPointD> out;
    };
    const std::vector<Case> cases = {
        // Copies of the first point at the end.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 0}, {0, 0}}, {{0, 0}, {10, 0}, {10, 10}}},
        // The last point lies straight between its neighbours.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        // The first point lies straight: the last takes its place.
        {{{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        // Nothing to drop.
        {{{0, 0}, {10, 0}, {5, 5}}, {{0, 0}, {10, 0}, {5, 5}}},
        // One repeated point.
        {{{2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
    };
    for (const Case& c : cases)
    {
        std::vector<CPointD> points = c.in;
        int32_t count = static_cast<int32_t>(points.size());
        TrimClosedPolyline(points.data(), &count);
        ASSERT_EQ(count, static_cast<int32_t>(c.out.size()));
        for (int32_t i = 0; i < count; ++i)
            EXPECT_TRUE(Near(points[i], c.out[i], 1e-12)) << i;
    }
}

TEST(Stroker, ChainPartsAndReleases)
{
    bool deleted = false;
    auto* input = new CListSource({Rec(kSegmentMove, {0, 0}), Rec(kSegmentLine, {4, 0})}, 1, &deleted);
    CStrokePen pen = Pen(1);
    // Hairline modes hand the flattened centre line on.
    VSegmentSource* hairline = CreateStrokeChain(input, 3, &pen, nullptr, 0.05, 1, false);
    ASSERT_NE(hairline, nullptr);
    const auto centre = Drain(hairline);
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_TRUE(Near(centre[1].end, {4, 0}, 0.0));
    ReleaseSource(hairline);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(input->RefCount(), 1);
    // Curves in the stroke filter's input end its stream.
    CListSource curves({Rec(kSegmentMove, {0, 0}), ArcRec({2, 2}, 0, 0, 1, {4, 0})});
    CStrokeFilter* direct = CStrokeFilter::Create(&curves, &pen, nullptr, 1, false);
    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE(Drain(direct).empty());
    CRefObject::Release(direct);
    // Adopting, the chain's release frees the input.
    VSegmentSource* chain = CreateStrokeChain(input, 1, &pen, nullptr, 0.05, 1, true);
    ASSERT_NE(chain, nullptr);
    ReleaseSource(chain);
    EXPECT_TRUE(deleted);
}

TEST(Stroker, HairlinePens)
{
    CRenderSettings settings;
    settings.m_subsampleLevel = 1;
    CStrokePen pen = Pen(1.0);
    EXPECT_TRUE(pen.IsHairline(&settings, nullptr));
    CMatrix3 shift;
    CMatrix3::Translate(&shift, 3, 4);
    EXPECT_TRUE(pen.IsHairline(&settings, &shift));
    CMatrix3 scale;
    CMatrix3::Scale(&scale, 2, 2);
    EXPECT_FALSE(pen.IsHairline(&settings, &scale));
    pen.m_deviceSpace = true;
    EXPECT_TRUE(pen.IsHairline(&settings, &scale));
    pen.m_caps[3].kind = kCapTriangle;
    EXPECT_FALSE(pen.IsHairline(&settings, nullptr));
    pen.m_caps[3].kind = kCapRound;
    pen.m_width = 1.5;
    EXPECT_FALSE(pen.IsHairline(&settings, nullptr));
    pen.m_width = 1.0;
    settings.m_subsampleLevel = 8;
    EXPECT_FALSE(pen.IsHairline(&settings, nullptr));
    settings.m_subsampleLevel = 1;
    settings.m_hairline = false;
    EXPECT_FALSE(pen.IsHairline(&settings, nullptr));
    settings.m_hairline = true;
    const double dashes[] = {2, 2};
    pen.SetDash(dashes, 2, 0);
    EXPECT_FALSE(pen.IsHairline(&settings, nullptr));
}

TEST(Stroker, MissingStartCapStartsTheOutlineAtItsFirstPoint)
{
    PathPtr path(Polyline({{0, 0}, {10, 0}}));
    for (int kind : {15, -1})
    {
        CStrokePen pen = Pen(2);
        pen.m_caps[0] = {kind, 1, 1};
        const auto records = Stroke(path.get(), pen);
        // The end cap's first point becomes the outline's move.
        ASSERT_EQ(records.size(), 3u) << kind;
        EXPECT_EQ(records[0].kind, kSegmentMove);
        EXPECT_TRUE(Near(records[0].end, {10, -1}, 1e-12));
        EXPECT_EQ(records[1].kind, kSegmentLine);
        EXPECT_TRUE(Near(records[1].end, {10, 1}, 1e-12));
        EXPECT_EQ(records[2].kind, kSegmentClose);
    }
    // Neither cap and no join: nothing to draw.
    CStrokePen none = Pen(2);
    none.m_caps[0].kind = 20;
    none.m_caps[1].kind = 20;
    EXPECT_TRUE(Stroke(path.get(), none).empty());
}

namespace
{
// A source that reports fewer subpaths than its records use.
class CUndercountingSource : public CListSource
{
  public:
    using CListSource::CListSource;
    int32_t GetSubpathCount() override { return 1; }
};
} // namespace

TEST(Stroker, SubpathsBeyondTheCountTakeTheDashPieceCaps)
{
    CUndercountingSource input({Rec(kSegmentMove, {0, 0}, 0), Rec(kSegmentLine, {10, 0}, 0),
                                Rec(kSegmentMove, {0, 20}, 3), Rec(kSegmentLine, {10, 20}, 3)});
    CStrokePen pen = Pen(2);
    pen.m_caps[0] = {kCapButt, 1, 1};
    pen.m_caps[1] = {kCapButt, 1, 1};
    pen.m_caps[2] = {kCapSquare, 1, 1};
    pen.m_caps[3] = {kCapSquare, 1, 1};
    CStrokeFilter* filter = CStrokeFilter::Create(&input, &pen, nullptr, 1, false);
    ASSERT_NE(filter, nullptr);
    const auto records = Drain(filter);
    CRefObject::Release(filter);
    // The counted subpath has butt ends, the other square ones.
    EXPECT_TRUE(HasPoint(records, {0, 1}));
    EXPECT_FALSE(HasPoint(records, {-1, 1}));
    EXPECT_TRUE(HasPoint(records, {-1, 21}));
    EXPECT_TRUE(HasPoint(records, {11, 19}));
}

TEST(Stroker, OutlineSourceNeedsTwoPointsOpenAndThreeAsARing)
{
    const CStrokePen pen = Pen(2);
    const CPointD points[] = {{0, 0}, {10, 0}, {10, 10}};
    struct Case
    {
        int32_t count;
        bool ring;
        bool any;
    };
    for (const Case& c :
         {Case{1, false, false}, Case{2, false, true}, Case{2, true, false}, Case{3, true, true}})
    {
        CStrokeOutlineSource* outline =
            CStrokeOutlineSource::Create(points, c.count, 4, c.ring, &pen, 0, 1, nullptr);
        ASSERT_NE(outline, nullptr);
        const auto records = Drain(outline);
        EXPECT_EQ(!records.empty(), c.any) << c.count << (c.ring ? " ring" : " open");
        for (const CSegmentRecord& r : records)
            EXPECT_EQ(r.subpath, 4);
        EXPECT_EQ(outline->GetSubpathCount(), 1);
        EXPECT_EQ(outline->IsSubpathClosed(0), c.ring);
        // A second walk gives the same outline.
        EXPECT_EQ(Drain(outline).size(), records.size());
        CRefObject::Release(outline);
    }
}
