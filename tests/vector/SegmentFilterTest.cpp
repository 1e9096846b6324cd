#include "DashFilter.h"
#include "DefaultFlatness.h"
#include "FlattenFilter.h"
#include "Path.h"
#include "PathIterator.h"
#include "SegmentBuffer.h"
#include "SubpathExcludeFilter.h"
#include "TransformFilter.h"

#include "VectorTestSinks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace vectortest;

namespace
{
constexpr double kPi = std::numbers::pi;

// The records as a compact string: "M x,y", "L x,y", "C", "Z", ... joined by
// spaces, coordinates rounded to 1e-6.
std::string Shape(const std::vector<CSegmentRecord>& records)
{
    auto num = [](double v)
    {
        const double r = std::round(v * 1e6) / 1e6;
        std::string s = std::to_string(r == 0 ? 0.0 : r);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    };
    const char* letters = "MLQCAZ";
    std::string out;
    for (const CSegmentRecord& r : records)
    {
        if (!out.empty())
            out += ' ';
        out += r.kind >= 0 && r.kind <= kSegmentClose ? letters[r.kind] : '?';
        if (r.kind != kSegmentClose)
            out += num(r.end.x) + "," + num(r.end.y);
    }
    return out;
}

std::vector<CSegmentRecord> Polyline(std::vector<CPointD> points, int32_t subpath = 0, bool close = false)
{
    std::vector<CSegmentRecord> out{Rec(kSegmentMove, points[0], subpath)};
    for (size_t i = 1; i < points.size(); ++i)
        out.push_back(Rec(kSegmentLine, points[i], subpath));
    if (close)
        out.push_back(Rec(kSegmentClose, {}, subpath));
    return out;
}

std::vector<CSegmentRecord> Join(std::vector<CSegmentRecord> a, const std::vector<CSegmentRecord>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lengths of the dashes (line runs after a move) of a dashed stream.
std::vector<double> DashLengths(const std::vector<CSegmentRecord>& records)
{
    std::vector<double> out;
    CPointD current;
    for (const CSegmentRecord& r : records)
    {
        if (r.kind == kSegmentMove)
            out.push_back(0.0);
        else if (r.kind == kSegmentLine && !out.empty())
            out.back() += std::hypot(r.end.x - current.x, r.end.y - current.y);
        current = r.end;
    }
    return out;
}
} // namespace

// ---- CTransformFilter ------------------------------------------------------

TEST(TransformFilter, MapsPointsAndTurnsArcsIntoCubicPieces)
{
    const CMatrix3 quarter = CMatrix3::Rotation(kPi / 2);
    struct
    {
        const char* name;
        int32_t largeArc;
        CPointD end;
        int pieces;
    } cases[] = {{"SmallArc", 0, {2, 0}, 2},
                 {"QuarterChord", 0, {1, 1}, 1},
                 {"LargeArc", 1, {1, 1}, 3},
                 {"NearlyFull", 1, {0.01, 0.0001}, 4}};
    for (const auto& c : cases)
    {
        CListSource* source =
            new CListSource({Rec(kSegmentMove, {0, 0}, 3, 7), ArcRec({1, 1}, 0.0, c.largeArc, 1, c.end, 3, 7),
                             Rec(kSegmentLine, {5, 5}, 3, 7)});
        CTransformFilter* filter = CTransformFilter::Create(source, &quarter, true);
        ASSERT_TRUE(filter);
        const std::vector<CSegmentRecord> out = Drain(filter);
        ASSERT_EQ(static_cast<int>(out.size()), 2 + c.pieces) << c.name;
        EXPECT_TRUE(Near(out[0].end, {0, 0}, 1e-12));
        const CPointD mappedEnd{-c.end.y, c.end.x};
        for (int i = 1; i <= c.pieces; ++i)
        {
            EXPECT_EQ(out[i].kind, kSegmentCubic) << c.name;
            EXPECT_EQ(out[i].subpath, 3);
            EXPECT_EQ(out[i].tag, 7);
        }
        EXPECT_TRUE(Near(out[c.pieces].end, mappedEnd, 1e-9)) << c.name;
        // The line after the arc starts from the arc's end: (5, 5) turned.
        EXPECT_TRUE(Near(out.back().end, {-5, 5}, 1e-12));
        ReleaseSource(filter);
    }
}

TEST(TransformFilter, DegenerateArcsAndOtherRecords)
{
    const CMatrix3 shift = CMatrix3::Translation(10, 0);
    CListSource* source =
        new CListSource({Rec(kSegmentMove, {1, 1}), ArcRec({0, 4}, 0.0, 0, 1, {3, 1}),
                         ArcRec({2, 2}, 0.0, 0, 1, {5, 1}), Rec(kSegmentClose, {}),
                         ArcRec({1, 1}, 0.0, 0, 1, {1, 1}), Rec(kSegmentLine, {2, 2}), Rec(9, {4, 4})},
                        3);
    CTransformFilter* filter = CTransformFilter::Create(source, &shift, true);
    const std::vector<CSegmentRecord> out = Drain(filter);
    // Zero radius: one line record; a 60-degree arc: one cubic; the close
    // returns to (1, 1), from where the arc to (1, 1) has no chord and no
    // piece, so the line follows; an unknown kind passes unchanged.
    EXPECT_EQ(Shape(out), "M11,1 L13,1 C15,1 Z L12,2 ?4,4");
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[1].p0.x, 0.0);
    EXPECT_EQ(out[5].kind, 9);
    EXPECT_TRUE(Near(out[5].end, {4, 4}, 0));
    ReleaseSource(filter);
}

TEST(TransformFilter, NeverAddsAReferenceAndReleasesOnlyWhenAdopting)
{
    bool deleted = false;
    CListSource* source = new CListSource(Polyline({{0, 0}, {1, 0}}), 1, &deleted);
    CTransformFilter* keep = CTransformFilter::Create(source, nullptr, false);
    EXPECT_EQ(source->RefCount(), 1);
    EXPECT_EQ(source->m_rewinds, 1);
    EXPECT_EQ(Shape(Drain(keep)), "M0,0 L1,0");
    source->m_flat = true;
    EXPECT_TRUE(keep->IsFlat());
    EXPECT_EQ(keep->GetSubpathInfo(), static_cast<VSubpathInfo*>(source));
    ReleaseSource(keep);
    EXPECT_FALSE(deleted);
    CTransformFilter* adopt = CTransformFilter::Create(source, nullptr, true);
    ReleaseSource(adopt);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(CTransformFilter::Create(nullptr, nullptr, true), nullptr);
}

// ---- CFlattenFilter --------------------------------------------------------

TEST(FlattenFilter, LinesPassUnchangedAndCurvesBecomeOneBatchOfLines)
{
    const std::vector<CSegmentRecord> lines =
        Join(Polyline({{0, 0}, {3, 0}, {3, 4}}, 0, true), Polyline({{9, 9}, {8, 8}}, 1));
    CListSource* source = new CListSource(lines, 2);
    CFlattenFilter* filter = CFlattenFilter::Create(source, 0.05, nullptr, false);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->IsFlat());
    const std::vector<CSegmentRecord> out = Drain(filter);
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_EQ(out[i].kind, lines[i].kind);
        EXPECT_EQ(out[i].subpath, lines[i].subpath);
        EXPECT_TRUE(Near(out[i].end, lines[i].end, 0));
    }
    ReleaseSource(filter);
    EXPECT_EQ(source->RefCount(), 1);
    ReleaseSource(source);

    CSegmentRecord quad = Rec(kSegmentQuad, {10, 0}, 4);
    quad.p0 = {5, 10};
    CListSource* curves = new CListSource({Rec(kSegmentMove, {0, 0}, 4), quad, Rec(kSegmentLine, {0, 0}, 4)});
    CFlattenFilter* flatten = CFlattenFilter::Create(curves, 0.01, nullptr, true);
    ASSERT_TRUE(flatten->Rewind());
    const CSegmentRecord* records = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(flatten->Next(&records, &count));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(flatten->Next(&records, &count));
    EXPECT_GT(count, 8);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(records[i].kind, kSegmentLine);
        EXPECT_EQ(records[i].subpath, 4);
    }
    EXPECT_TRUE(Near(records[count - 1].end, {10, 0}, 0));
    ASSERT_TRUE(flatten->Next(&records, &count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(Near(records[0].end, {0, 0}, 0));
    EXPECT_FALSE(flatten->Next(&records, &count));
    ReleaseSource(flatten);
}

TEST(FlattenFilter, ToleranceHoldsInTheMatrixSpaceAndTheDefaultComesBack)
{
    CSegmentRecord cubic = Rec(kSegmentCubic, {10, 0});
    cubic.p0 = {3, 6};
    cubic.p1 = {7, 6};
    auto countLines = [&](const CMatrix3* m)
    {
        CListSource* source = new CListSource({Rec(kSegmentMove, {0, 0}), cubic});
        CFlattenFilter* f = CFlattenFilter::Create(source, 0.05, m, true);
        const size_t n = Drain(f).size() - 1;
        ReleaseSource(f);
        return n;
    };
    const double previous = SetDefaultFlatness(0.125);
    const CMatrix3 zoom = CMatrix3::Scaling(16, 16);
    const size_t plain = countLines(nullptr);
    const size_t zoomed = countLines(&zoom);
    EXPECT_GT(zoomed, plain * 3);
    EXPECT_EQ(GetDefaultFlatness(), 0.125);

    // Arcs: zero radius and no chord give one line each.
    CListSource* arcs = new CListSource({Rec(kSegmentMove, {0, 0}), ArcRec({0, 1}, 0, 0, 1, {4, 0}),
                                         ArcRec({1, 1}, 0, 0, 1, {4, 0}), ArcRec({2, 2}, 0, 0, 1, {8, 0})});
    CFlattenFilter* f = CFlattenFilter::Create(arcs, 0.01, nullptr, true);
    const std::vector<CSegmentRecord> out = Drain(f);
    ASSERT_GT(out.size(), 8u);
    EXPECT_EQ(Shape({out[1], out[2]}), "L4,0 L4,0");
    for (size_t i = 3; i < out.size(); ++i)
        EXPECT_NEAR(std::hypot(out[i].end.x - 6, out[i].end.y), 2.0, 1e-9);
    EXPECT_EQ(GetDefaultFlatness(), 0.125);
    ReleaseSource(f);
    SetDefaultFlatness(previous);
}

// ---- CDashFilter -----------------------------------------------------------

TEST(DashFilter, OffsetStartsEverySubpathInTheGap)
{
    for (double offset : {12.0, -3.0, 27.0})
    {
        CStrokePen pen;
        const double dashes[] = {10, 5};
        pen.SetDash(dashes, 2, offset);
        CListSource* source =
            new CListSource(Join(Polyline({{0, 0}, {30, 0}}, 0), Polyline({{0, 10}, {30, 10}}, 1)));
        CDashFilter* dash = CDashFilter::Create(source, &pen, true);
        ASSERT_TRUE(dash);
        const std::vector<CSegmentRecord> out = Drain(dash);
        // Gap of 3, dash 3..13, gap to 18, dash 18..28, gap to 30.
        EXPECT_EQ(Shape(out), "M0,0 M3,0 L13,0 M18,0 L28,0 M0,10 M3,10 L13,10 M18,10 L28,10") << offset;
        EXPECT_EQ(out[4].subpath, 0);
        EXPECT_EQ(out[5].subpath, 1);
        ReleaseSource(dash);
    }
}

TEST(DashFilter, DashEndingAtAVertexContinuesWithTheGap)
{
    CStrokePen pen;
    const double dashes[] = {10, 5};
    pen.SetDash(dashes, 2, 0.0);
    CListSource* source = new CListSource(Polyline({{0, 0}, {10, 0}, {10, 10}, {20, 10}}), 2);
    CDashFilter* dash = CDashFilter::Create(source, &pen, true);
    const std::vector<CSegmentRecord> out = Drain(dash);
    EXPECT_EQ(Shape(out), "M0,0 L10,0 M10,5 L10,10 L15,10 M20,10");
    for (double length : DashLengths(out))
        EXPECT_TRUE(length == 0.0 || length > 1.0);
    ReleaseSource(dash);
}

TEST(DashFilter, ClosedSquareBecomesOpenDashesWithoutCloseRecord)
{
    CStrokePen pen;
    const double dashes[] = {1, 1};
    pen.SetDash(dashes, 2, 0.0);
    CPath* square = CreateRectPath(0, 0, 4, 4);
    CPathIterator* it = CPathIterator::Create(square);
    CDashFilter* dash = CDashFilter::Create(it, &pen, true);
    const std::vector<CSegmentRecord> out = Drain(dash);
    int lines = 0;
    for (const CSegmentRecord& r : out)
    {
        EXPECT_NE(r.kind, kSegmentClose);
        lines += r.kind == kSegmentLine;
        if (r.kind == kSegmentLine)
        {
            EXPECT_TRUE(r.end.x == 0 || r.end.x == 4 || r.end.y == 0 || r.end.y == 4);
        }
    }
    // Eight unit dashes round the perimeter of 16; the last, from (0, 2) to
    // (0, 1), stops short of the first, which starts at (0, 0).
    std::vector<double> lengths = DashLengths(out);
    lengths.erase(std::remove(lengths.begin(), lengths.end(), 0.0), lengths.end());
    ASSERT_EQ(lengths.size(), 8u);
    for (double l : lengths)
        EXPECT_NEAR(l, 1.0, 1e-12);
    EXPECT_EQ(lines, 8);
    const CSegmentRecord* lastLine = nullptr;
    for (const CSegmentRecord& r : out)
        if (r.kind == kSegmentLine)
            lastLine = &r;
    EXPECT_TRUE(Near(lastLine->end, {0, 1}, 1e-12));
    ReleaseSource(dash);
    CRefObject::Release(square);
}

struct UnusableDashCase
{
    const char* name;
    std::vector<double> dashes;
};

class DashFilterUnusablePattern : public testing::TestWithParam<UnusableDashCase>
{
};

TEST_P(DashFilterUnusablePattern, HandsTheInputThroughAndEnds)
{
    CStrokePen pen;
    const std::vector<double>& d = GetParam().dashes;
    pen.SetDash(d.data(), static_cast<int32_t>(d.size()), 3.0);
    const std::vector<CSegmentRecord> input =
        Join(Polyline({{0, 0}, {30, 0}, {30, 30}}, 0, true), Polyline({{5, 5}, {6, 6}}, 1));
    CListSource* source = new CListSource(input, 2);
    CDashFilter* dash = CDashFilter::Create(source, &pen, true);
    const std::vector<CSegmentRecord> out = Drain(dash, 1000);
    EXPECT_EQ(Shape(out), Shape(input));
    ReleaseSource(dash);
}

INSTANTIATE_TEST_SUITE_P(Patterns, DashFilterUnusablePattern,
                         testing::Values(UnusableDashCase{"Zeros", {0, 0}},
                                         UnusableDashCase{"Negative", {5, -5}},
                                         UnusableDashCase{"NotANumber", {std::nan(""), 1}},
                                         UnusableDashCase{"TinySum", {1e-12}}, UnusableDashCase{"Empty", {}}),
                         [](const testing::TestParamInfo<UnusableDashCase>& info)
                         { return std::string(info.param.name); });

TEST(DashFilter, ZeroLengthEntriesGiveDotsAndCountsFollowTheAdoptFlag)
{
    CStrokePen pen;
    const double dots[] = {0, 4};
    pen.SetDash(dots, 2, 0.0);
    CListSource* source = new CListSource(Polyline({{0, 0}, {10, 0}}));
    CDashFilter* dash = CDashFilter::Create(source, &pen, false);
    EXPECT_EQ(source->RefCount(), 2);
    EXPECT_TRUE(dash->IsFlat());
    EXPECT_EQ(Shape(Drain(dash)), "M0,0 L0,0 M4,0 L4,0 M8,0 L8,0");
    // A second pass after Rewind gives the same stream.
    EXPECT_EQ(Shape(Drain(dash)), "M0,0 L0,0 M4,0 L4,0 M8,0 L8,0");
    ReleaseSource(dash);
    EXPECT_EQ(source->RefCount(), 1);
    ReleaseSource(source);
    EXPECT_EQ(CDashFilter::Create(nullptr, &pen, true), nullptr);

    // A repeated vertex where a dot falls neither drops the dot nor makes one
    // of its own. The dash turning on at the very end leaves only its move.
    CDashFilter* repeated =
        CDashFilter::Create(new CListSource(Polyline({{0, 0}, {4, 0}, {4, 0}, {8, 0}})), &pen, true);
    EXPECT_EQ(Shape(Drain(repeated)), "M0,0 L0,0 M4,0 L4,0 M8,0");
    ReleaseSource(repeated);
}

// ---- CSegmentBuffer --------------------------------------------------------

TEST(SegmentBuffer, StoresUpToItsCapacityAndEmptiesOnNext)
{
    CSegmentBuffer buffer;
    EXPECT_FALSE(buffer.LineTo({1, 1}, nullptr));
    ASSERT_TRUE(buffer.SetCapacity(20));
    EXPECT_EQ(buffer.GetRefObject(), nullptr);
    EXPECT_FALSE(buffer.IsFlat());
    buffer.SetSubpathIndex(2);
    buffer.SetClosed(true);
    const CMatrix3 ignored = CMatrix3::Scaling(5, 5);
    ASSERT_TRUE(buffer.MoveTo({1, 2}, &ignored));
    ASSERT_TRUE(buffer.QuadTo({3, 4}, {5, 6}, nullptr));
    ASSERT_TRUE(buffer.CubicTo({7, 8}, {9, 10}, {11, 12}, nullptr));
    ASSERT_TRUE(buffer.ArcTo({2, 3}, 45.0, 1, 0, {13, 14}, nullptr));
    ASSERT_TRUE(buffer.Close(nullptr));
    CSegmentRecord tagged = Rec(kSegmentLine, {15, 16}, 9, 4);
    ASSERT_TRUE(buffer.AppendRecord(tagged));
    for (int i = 6; i < 20; ++i)
        ASSERT_TRUE(buffer.LineTo({double(i), 0}, nullptr)) << i;
    EXPECT_FALSE(buffer.LineTo({21, 0}, nullptr));
    EXPECT_FALSE(buffer.AppendRecord(tagged));
    EXPECT_EQ(buffer.GetSubpathCount(), 2);
    EXPECT_TRUE(buffer.IsSubpathClosed(0));
    EXPECT_TRUE(buffer.IsSubpathClosed(5));

    const CSegmentRecord* records = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(buffer.Next(&records, &count));
    ASSERT_EQ(count, 20);
    EXPECT_EQ(Shape({records, records + 6}), "M1,2 Q5,6 C11,12 A13,14 Z L15,16");
    EXPECT_TRUE(Near(records[0].end, {1, 2}, 0)); // the matrix is ignored
    EXPECT_TRUE(Near(records[1].p0, {3, 4}, 0));
    EXPECT_TRUE(Near(records[2].p1, {9, 10}, 0));
    EXPECT_EQ(records[3].ArcRotation(), 45.0);
    EXPECT_EQ(records[3].ArcLargeArc(), 1);
    EXPECT_EQ(records[3].ArcSweep(), 0);
    EXPECT_EQ(records[4].end.x, 0.0);
    EXPECT_EQ(records[0].subpath, 2);
    EXPECT_EQ(records[5].subpath, 9);
    EXPECT_EQ(records[5].tag, 4);
    EXPECT_FALSE(buffer.Next(&records, &count));
    EXPECT_EQ(count, 0);
    // Empty again: room for 20 new records.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(buffer.LineTo({0, double(i)}, nullptr));
    ASSERT_TRUE(buffer.Rewind());
    EXPECT_EQ(buffer.GetSubpathCount(), 0);
    EXPECT_FALSE(buffer.IsSubpathClosed(0));
    ASSERT_TRUE(buffer.Next(&records, &count));
    EXPECT_EQ(count, 20);
}

// ---- CSubpathExcludeFilter -------------------------------------------------

TEST(SubpathExclusion, WrapsOnlyWhenASubpathIsExcluded)
{
    bool deleted = false;
    CListSource* source =
        new CListSource(Join(Join(Polyline({{0, 0}, {1, 0}}, 0), Polyline({{5, 5}, {6, 5}}, 1)),
                             Polyline({{9, 9}, {9, 8}}, 2)),
                        2, &deleted);
    VSegmentSource* same = WithoutExcludedSubpaths(source, true);
    EXPECT_EQ(same, source);
    EXPECT_EQ(source->RefCount(), 2);
    ReleaseSource(same);

    source->m_excluded = {1};
    VSegmentSource* unwrapped = WithoutExcludedSubpaths(source, false);
    EXPECT_EQ(unwrapped, source);
    ReleaseSource(unwrapped);

    VSegmentSource* filtered = WithoutExcludedSubpaths(source, true);
    ASSERT_NE(filtered, source);
    EXPECT_EQ(source->RefCount(), 2);
    EXPECT_EQ(Shape(Drain(filtered)), "M0,0 L1,0 M9,9 L9,8");
    source->m_flat = true;
    EXPECT_TRUE(filtered->IsFlat());
    ReleaseSource(source);
    EXPECT_FALSE(deleted);
    ReleaseSource(filtered);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(WithoutExcludedSubpaths(nullptr, true), nullptr);
}

TEST(SegmentFilterChain, OneReleaseAtTheEndFreesTheChain)
{
    bool deleted = false;
    CStrokePen pen;
    const double dashes[] = {2, 1};
    pen.SetDash(dashes, 2, 0.0);
    CSegmentRecord quad = Rec(kSegmentQuad, {10, 0});
    quad.p0 = {5, 5};
    CListSource* source = new CListSource({Rec(kSegmentMove, {0, 0}), quad}, 1, &deleted);
    const CMatrix3 scale = CMatrix3::Scaling(2, 2);
    CTransformFilter* transform = CTransformFilter::Create(source, &scale, true);
    CFlattenFilter* flatten = CFlattenFilter::Create(transform, 0.05, nullptr, true);
    CDashFilter* dash = CDashFilter::Create(flatten, &pen, true);
    ASSERT_TRUE(dash);
    EXPECT_GT(Drain(dash).size(), 10u);
    EXPECT_EQ(dash->GetSubpathInfo(), static_cast<VSubpathInfo*>(source));
    ReleaseSource(dash);
    EXPECT_TRUE(deleted);
}
