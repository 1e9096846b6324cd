#include "DefaultFlatness.h"
#include "Path.h"
#include "PathBounds.h"
#include "PathIterator.h"

#include "VectorTestSinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace vectortest;

namespace
{
struct ReleaseRef
{
    void operator()(CRefObject* o) const { CRefObject::Release(o); }
};
using PathPtr = std::unique_ptr<CPath, ReleaseRef>;
using IterPtr = std::unique_ptr<CPathIterator, ReleaseRef>;

// A record written as text: "M 1 2", "L 3 4", "Q c | e", "C c1 c2 | e",
// "A r rot flags | e", "Z", each with its subpath index.
std::string Describe(const CSegmentRecord& r)
{
    auto pt = [](const CPointD& p)
    { return std::to_string(p.x).substr(0, 6) + "," + std::to_string(p.y).substr(0, 6); };
    std::string s;
    switch (r.kind)
    {
    case kSegmentMove:
        s = "M " + pt(r.end);
        break;
    case kSegmentLine:
        s = "L " + pt(r.end);
        break;
    case kSegmentQuad:
        s = "Q " + pt(r.p0) + " " + pt(r.end);
        break;
    case kSegmentCubic:
        s = "C " + pt(r.p0) + " " + pt(r.p1) + " " + pt(r.end);
        break;
    case kSegmentArc:
        s = "A " + pt(r.p0) + " " + std::to_string(static_cast<int>(r.ArcRotation())) + " " +
            std::to_string(r.ArcLargeArc()) + std::to_string(r.ArcSweep()) + " " + pt(r.end);
        break;
    case kSegmentClose:
        s = "Z";
        break;
    default:
        s = "?";
        break;
    }
    return std::to_string(r.subpath) + ":" + s;
}

std::vector<std::string> Records(CPath* path)
{
    IterPtr it(CPathIterator::Create(path));
    std::vector<std::string> out;
    for (const CSegmentRecord& r : Drain(it.get()))
        out.push_back(Describe(r));
    return out;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(Path, EmptyPathYieldsNothingIsFlatAndHasNoBounds)
{
    PathPtr path(CPath::Create());
    ASSERT_TRUE(path);
    EXPECT_EQ(path->RefCount(), 1);
    IterPtr it(CPathIterator::Create(path.get()));
    ASSERT_TRUE(it);
    const CSegmentRecord* records = reinterpret_cast<const CSegmentRecord*>(1);
    int32_t count = 7;
    EXPECT_FALSE(it->Next(&records, &count));
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(it->IsFlat());
    EXPECT_EQ(it->GetSubpathCount(), 0);
    CRectD box{1, 2, 3, 4};
    EXPECT_FALSE(GetPathBounds(&box, it.get(), nullptr, false));
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.x1, 0);
}

struct BuildCase
{
    const char* name;
    void (*build)(CPath*);
    Strings records;
};

class PathBuilding : public testing::TestWithParam<BuildCase>
{
};

TEST_P(PathBuilding, YieldsTheRecords)
{
    PathPtr path(CPath::Create());
    GetParam().build(path.get());
    EXPECT_EQ(Records(path.get()), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Sequences, PathBuilding,
                         testing::Values(BuildCase{"SecondMoveReusesTheEmptySubpath",
                                                   [](CPath* p)
                                                   {
                                                       p->MoveTo({1, 1}, nullptr);
                                                       p->MoveTo({2, 2}, nullptr);
                                                       p->LineTo({3, 3}, nullptr);
                                                   },
                                                   {"0:M 2.0000,2.0000", "0:L 3.0000,3.0000"}},
                                         BuildCase{"MoveCloseMoveLineLeavesTheSecondFigureOpen",
                                                   [](CPath* p)
                                                   {
                                                       p->MoveTo({1, 1}, nullptr);
                                                       p->Close(nullptr);
                                                       p->MoveTo({2, 2}, nullptr);
                                                       p->LineTo({3, 3}, nullptr);
                                                   },
                                                   {"0:M 2.0000,2.0000", "0:L 3.0000,3.0000"}},
                                         BuildCase{"LineWithoutMoveStartsAtTheOrigin",
                                                   [](CPath* p) {
                                                       p->LineTo({4, 5}, nullptr);
                                                   },
                                                   {"0:M 0.0000,0.0000", "0:L 4.0000,5.0000"}},
                                         BuildCase{"CloseAtTheStartAddsNoSegmentButACloseRecord",
                                                   [](CPath* p)
                                                   {
                                                       p->MoveTo({0, 0}, nullptr);
                                                       p->LineTo({5, 0}, nullptr);
                                                       p->LineTo({0, 5}, nullptr);
                                                       p->LineTo({0, 0}, nullptr);
                                                       p->Close(nullptr);
                                                   },
                                                   {"0:M 0.0000,0.0000", "0:L 5.0000,0.0000",
                                                    "0:L 0.0000,5.0000", "0:L 0.0000,0.0000", "0:Z"}},
                                         BuildCase{"CloseAwayFromTheStartAddsTheLineBack",
                                                   [](CPath* p)
                                                   {
                                                       p->MoveTo({0, 0}, nullptr);
                                                       p->LineTo({5, 0}, nullptr);
                                                       p->Close(nullptr);
                                                       p->MoveTo({9, 9}, nullptr);
                                                       p->LineTo({8, 8}, nullptr);
                                                   },
                                                   {"0:M 0.0000,0.0000", "0:L 5.0000,0.0000",
                                                    "0:L 0.0000,0.0000", "0:Z", "1:M 9.0000,9.0000",
                                                    "1:L 8.0000,8.0000"}},
                                         BuildCase{"CurvesAndArcsKeepTheirControlData",
                                                   [](CPath* p)
                                                   {
                                                       p->MoveTo({0, 0}, nullptr);
                                                       p->QuadTo({1, 2}, {3, 0}, nullptr);
                                                       p->CubicTo({4, 1}, {5, -1}, {6, 0}, nullptr);
                                                       p->ArcTo({2, 1}, 30.0, 7, -3, {8, 0}, nullptr);
                                                   },
                                                   {"0:M 0.0000,0.0000", "0:Q 1.0000,2.0000 3.0000,0.0000",
                                                    "0:C 4.0000,1.0000 5.0000,-1.000 6.0000,0.0000",
                                                    "0:A 2.0000,1.0000 30 11 8.0000,0.0000"}},
                                         BuildCase{"MatrixArgumentsAreIgnored",
                                                   [](CPath* p)
                                                   {
                                                       const CMatrix3 m = CMatrix3::Scaling(10, 10);
                                                       p->MoveTo({1, 1}, &m);
                                                       p->LineTo({2, 1}, &m);
                                                   },
                                                   {"0:M 1.0000,1.0000", "0:L 2.0000,1.0000"}}),
                         [](const testing::TestParamInfo<BuildCase>& info)
                         { return std::string(info.param.name); });

TEST(Path, CloseWithoutSubpathFailsAndSubpathCountersOnlyGrow)
{
    PathPtr path(CPath::Create());
    EXPECT_FALSE(path->Close(nullptr));
    path->MoveTo({0, 0}, nullptr);
    path->LineTo({1, 0}, nullptr);
    path->MoveTo({5, 5}, nullptr);
    path->MoveTo({6, 6}, nullptr); // reuses subpath 1
    path->LineTo({7, 6}, nullptr);
    path->MoveTo({9, 9}, nullptr); // a trailing empty subpath 2
    IterPtr it(CPathIterator::Create(path.get()));
    EXPECT_EQ(it->GetSubpathCount(), 3);
    EXPECT_FALSE(it->IsFlat());
    EXPECT_EQ(Records(path.get()),
              (Strings{"0:M 0.0000,0.0000", "0:L 1.0000,0.0000", "1:M 6.0000,6.0000", "1:L 7.0000,6.0000"}));
}

TEST(Path, SubpathClosedByFlagOrByGeometry)
{
    PathPtr path(CPath::Create());
    // 0: ends where it began without Close.
    path->MoveTo({0, 0}, nullptr);
    path->LineTo({4, 0}, nullptr);
    path->LineTo({0, 4}, nullptr);
    path->LineTo({0, 1e-9}, nullptr);
    // 1: open.
    path->MoveTo({10, 0}, nullptr);
    path->LineTo({14, 0}, nullptr);
    // 2: closed by Close.
    path->MoveTo({20, 0}, nullptr);
    path->LineTo({24, 0}, nullptr);
    path->Close(nullptr);
    // 3: without segments.
    path->MoveTo({30, 0}, nullptr);
    IterPtr it(CPathIterator::Create(path.get()));
    EXPECT_TRUE(it->IsSubpathClosed(0));
    EXPECT_FALSE(it->IsSubpathClosed(1));
    EXPECT_TRUE(it->IsSubpathClosed(2));
    EXPECT_FALSE(it->IsSubpathClosed(3));
    EXPECT_FALSE(it->IsSubpathClosed(-1));
    EXPECT_FALSE(it->IsSubpathClosed(4));
    EXPECT_FALSE(it->IsSubpathExcluded(0));
    // Only the Close gives a close record.
    int closes = 0;
    for (const CSegmentRecord& r : Drain(it.get()))
        closes += r.kind == kSegmentClose;
    EXPECT_EQ(closes, 1);
}

TEST(Path, RectPathAndRewind)
{
    PathPtr rect(CreateRectPath(0, 0, 10, 5));
    ASSERT_TRUE(rect);
    const Strings expected{"0:M 0.0000,0.0000", "0:L 10.000,0.0000", "0:L 10.000,5.0000",
                           "0:L 0.0000,5.0000", "0:L 0.0000,0.0000", "0:Z"};
    IterPtr it(CPathIterator::Create(rect.get()));
    for (int pass = 0; pass < 2; ++pass)
    {
        Strings got;
        for (const CSegmentRecord& r : Drain(it.get()))
        {
            got.push_back(Describe(r));
            EXPECT_EQ(r.tag, 0);
        }
        EXPECT_EQ(got, expected) << "pass " << pass;
    }
    EXPECT_EQ(it->GetRefObject(), static_cast<CRefObject*>(it.get()));
    EXPECT_EQ(it->GetSubpathInfo(), static_cast<VSubpathInfo*>(it.get()));
}

TEST(SegmentSourceRefs, AddRefAndReleaseThroughTheCountedPart)
{
    PathPtr path(CPath::Create());
    CPathIterator* it = CPathIterator::Create(path.get());
    AddRefSource(it);
    EXPECT_EQ(it->RefCount(), 2);
    ReleaseSource(it);
    EXPECT_EQ(it->RefCount(), 1);
    AddRefSource(nullptr);
    ReleaseSource(nullptr);
    ReleaseSource(it); // deletes; the sanitizer build checks the rest
}

// ---- Replay into sinks -----------------------------------------------------

TEST(AppendSource, ReplaysRecordsAndClosesOpenSubpathsOnRequest)
{
    PathPtr triangle(CPath::Create());
    triangle->MoveTo({0, 0}, nullptr);
    triangle->LineTo({4, 0}, nullptr);
    triangle->LineTo({0, 3}, nullptr);
    triangle->MoveTo({10, 10}, nullptr);
    triangle->LineTo({12, 10}, nullptr);
    triangle->Close(nullptr);
    IterPtr it(CPathIterator::Create(triangle.get()));
    const CMatrix3 m = CMatrix3::Translation(1, 1);

    CRecordingSink plain(true);
    ASSERT_TRUE(plain.AppendSource(it.get(), &m, false));
    CRecordingSink closing(true);
    ASSERT_TRUE(closing.AppendSource(it.get(), &m, true));

    auto ops = [](const CRecordingSink& s)
    {
        std::string out;
        for (const SinkCall& c : s.m_calls)
            out += c.op[0];
        return out;
    };
    // The close record becomes a line to the start, never the sink's Close.
    EXPECT_EQ(ops(plain), "bmllmllle");
    // The open triangle gets one extra line back to (0, 0) before the next move.
    EXPECT_EQ(ops(closing), "bmlllmllle");
    EXPECT_TRUE(Near(closing.m_calls[4].point, {0, 0}, 0));
    for (const SinkCall& c : closing.m_calls)
        if (c.op == "line" || c.op == "move")
        {
            EXPECT_EQ(c.matrix, &m);
        }
    EXPECT_TRUE(Near(closing.m_calls[7].point, {10, 10}, 0));
}

TEST(AppendSource, ClosesTheLastOpenSubpathAndStopsAtTheFirstRefusal)
{
    PathPtr open(CPath::Create());
    open->MoveTo({0, 0}, nullptr);
    open->LineTo({4, 0}, nullptr);
    open->LineTo({0, 3}, nullptr);
    IterPtr it(CPathIterator::Create(open.get()));
    CRecordingSink closing;
    ASSERT_TRUE(closing.AppendSource(it.get(), nullptr, true));
    EXPECT_EQ(closing.CountOf("line"), 3);
    EXPECT_TRUE(Near(closing.m_calls[closing.m_calls.size() - 2].point, {0, 0}, 0));

    CRecordingSink refusing;
    refusing.m_refuseAfterLines = 1;
    EXPECT_FALSE(refusing.AppendSource(it.get(), nullptr, true));
    EXPECT_EQ(refusing.CountOf("line"), 1);
    EXPECT_EQ(refusing.CountOf("end"), 0);
    EXPECT_FALSE(refusing.AppendSource(nullptr, nullptr, false));
}

// ---- Default curve handling of sinks ---------------------------------------

TEST(PathSinkDefaults, CurvesFlattenAtTheSinkFlatnessWithAFinalLine)
{
    const double previous = SetDefaultFlatness(0.5);
    CRecordingSink sink;
    sink.MoveTo({0, 0}, nullptr);
    ASSERT_TRUE(sink.QuadTo({5, 10}, {10, 0}, nullptr));
    const int quadLines = sink.CountOf("line");
    // Flattening ends at the end point, then the final LineTo repeats it.
    ASSERT_GE(quadLines, 3);
    EXPECT_TRUE(Near(sink.m_calls[sink.m_calls.size() - 1].point, {10, 0}, 0));
    EXPECT_TRUE(Near(sink.m_calls[sink.m_calls.size() - 2].point, {10, 0}, 0));
    SetDefaultFlatness(0.001);
    CRecordingSink finer;
    finer.MoveTo({0, 0}, nullptr);
    ASSERT_TRUE(finer.QuadTo({5, 10}, {10, 0}, nullptr));
    EXPECT_GT(finer.CountOf("line"), quadLines);
    EXPECT_EQ(SetDefaultFlatness(previous), 0.001);
    EXPECT_EQ(GetDefaultFlatness(), previous);
}

TEST(PathSinkDefaults, ArcBecomesCubicPiecesInTheMatrixSpace)
{
    const CMatrix3 m = CMatrix3::Scaling(2, 2);
    CRecordingSink sink(true);
    sink.MoveTo({0, 0}, &m);
    ASSERT_TRUE(sink.ArcTo({1, 1}, 0.0, 0, 1, {2, 0}, &m));
    ASSERT_EQ(sink.CountOf("cubic"), 2);
    for (const SinkCall& c : sink.m_calls)
        if (c.op == "cubic")
        {
            EXPECT_EQ(c.matrix, nullptr);
        }
    // The half circle through (1, -1), mapped by the matrix: ends at (4, 0),
    // its middle at (2, -2); afterwards the current point is back in the
    // caller's coordinates.
    EXPECT_TRUE(Near(sink.m_calls[1].point, {2, -2}, 1e-12));
    EXPECT_TRUE(Near(sink.m_calls[2].point, {4, 0}, 1e-12));
    EXPECT_TRUE(Near(sink.m_currentPoint, {2, 0}, 0));
}

TEST(PathSinkDefaults, DegenerateArcsBecomeOneLine)
{
    struct
    {
        const char* name;
        CPointD radii;
        CPointD end;
    } cases[] = {
        {"ZeroRadius", {0, 5}, {3, 0}}, {"TinyRadii", {1e-5, 1e-5}, {3, 0}}, {"NoChord", {2, 2}, {1, 1}}};
    for (const auto& c : cases)
    {
        CRecordingSink sink(true);
        sink.MoveTo({1, 1}, nullptr);
        ASSERT_TRUE(sink.ArcTo(c.radii, 0.0, 1, 1, c.end, nullptr)) << c.name;
        ASSERT_EQ(sink.m_calls.size(), 2u) << c.name;
        EXPECT_EQ(sink.m_calls[1].op, "line") << c.name;
        EXPECT_TRUE(Near(sink.m_calls[1].point, c.end, 0)) << c.name;
    }
}

TEST(PathSinkDefaults, MoveAndCloseRememberTheSubpathStart)
{
    CRecordingSink sink;
    EXPECT_TRUE(sink.Begin());
    sink.VPathSink::MoveTo({3, 4}, nullptr);
    EXPECT_TRUE(Near(sink.m_startPoint, {3, 4}, 0));
    sink.LineTo({5, 5}, nullptr);
    ASSERT_TRUE(sink.VPathSink::Close(nullptr));
    EXPECT_TRUE(Near(sink.m_calls.back().point, {3, 4}, 0));
    EXPECT_EQ(sink.GetFlatness(), GetDefaultFlatness());
}

// ---- Bounds ----------------------------------------------------------------

TEST(PathBounds, BoxOfMappedPointsAndCurvesFailsWhenFlat)
{
    PathPtr line(CPath::Create());
    line->MoveTo({1, 2}, nullptr);
    line->LineTo({7, 2}, nullptr);
    IterPtr lineIt(CPathIterator::Create(line.get()));
    CRectD box;
    EXPECT_FALSE(GetPathBounds(&box, lineIt.get(), nullptr, false));
    EXPECT_EQ(box.x0, 1);
    EXPECT_EQ(box.x1, 7);
    EXPECT_EQ(box.y0, 2);
    EXPECT_EQ(box.y1, 2);

    PathPtr curve(CPath::Create());
    curve->MoveTo({0, 0}, nullptr);
    curve->QuadTo({5, 10}, {10, 0}, nullptr);
    IterPtr curveIt(CPathIterator::Create(curve.get()));
    const CMatrix3 m = CMatrix3::Scaling(2, 3);
    ASSERT_TRUE(GetPathBounds(&box, curveIt.get(), &m, false));
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.x1, 20);
    EXPECT_EQ(box.y0, 0);
    // The curve's top is at y = 5 (the control's 10 halved), times 3.
    EXPECT_NEAR(box.y1, 15, 0.2);
    EXPECT_LE(box.y1, 15);
}
