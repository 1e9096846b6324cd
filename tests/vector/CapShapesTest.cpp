// The cap shapes: points in the end's local frame, how each kind is written,
// and the kinds that give no cap.
#include "CapShapes.h"
#include "SegmentBuffer.h"
#include "StrokePen.h"
#include "VectorTestSinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vectortest;

namespace
{
// A pen whose record 1 (the line's end) has the kind and sizes.
CStrokePen PenWithCap(int kind, double sx = 1.0, double sy = 1.0, int record = 1)
{
    CStrokePen pen;
    pen.m_caps[record] = {kind, sx, sy};
    return pen;
}

// The records of one cap, built at the vertex and written with MoveTo first.
std::vector<CSegmentRecord> CapRecords(const CStrokePen& pen, int record, const std::vector<CPointD>& line,
                                       int vertex, double h, int* n = nullptr)
{
    CPointD buffer[kCapBufferSize];
    int count = 0;
    BuildCap(buffer, &count, h, &pen, record, line.data(), vertex, static_cast<int>(line.size()));
    if (n)
        *n = count;
    CSegmentBuffer sink;
    sink.SetCapacity(40);
    EXPECT_TRUE(EmitCap(&sink, buffer, count, &pen, record, false, nullptr));
    return Drain(&sink);
}

// The cap written into a flattening sink: moves and lines only.
CRecordingSink FlatCap(const CStrokePen& pen, int record, const std::vector<CPointD>& line, int vertex,
                       double h)
{
    CPointD buffer[kCapBufferSize];
    int count = 0;
    BuildCap(buffer, &count, h, &pen, record, line.data(), vertex, static_cast<int>(line.size()));
    CRecordingSink sink;
    EXPECT_TRUE(EmitCap(&sink, buffer, count, &pen, record, false, nullptr));
    return sink;
}

std::vector<std::string> Kinds(const std::vector<CSegmentRecord>& records)
{
    static const char* names[] = {"move", "line", "quad", "cubic", "arc", "close"};
    std::vector<std::string> out;
    for (const CSegmentRecord& r : records)
        out.push_back(names[r.kind]);
    return out;
}

// Local coordinates (u along d, v along e) of a point at the end E of a line
// whose outward direction makes the angle a with the x axis.
CPointD Local(const CPointD& p, const CPointD& end, double angle)
{
    const CPointD d{std::cos(angle), std::sin(angle)};
    const CPointD q{p.x - end.x, p.y - end.y};
    return {q.x * d.x + q.y * d.y, -q.x * d.y + q.y * d.x};
}

const std::vector<CPointD> kHorizontal = {{0, 0}, {10, 0}};
} // namespace

TEST(CapShapes, ButtAtTheStartOfAHorizontalLine)
{
    const CStrokePen pen = PenWithCap(kCapButt, 1, 1, 0);
    int n = 0;
    const auto records = CapRecords(pen, 0, kHorizontal, 0, 1.0, &n);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(Kinds(records), (std::vector<std::string>{"move", "line"}));
    EXPECT_TRUE(Near(records[0].end, {0, 1}, 1e-12));
    EXPECT_TRUE(Near(records[1].end, {0, -1}, 1e-12));
}

TEST(CapShapes, SquareAddsHalfTheWidthOrItsScaledSize)
{
    // The end of (0, 0)-(10, 0), width 2: d = (1, 0), e = (0, 1).
    auto plain = CapRecords(PenWithCap(kCapSquare), 1, kHorizontal, 1, 1.0);
    ASSERT_EQ(plain.size(), 4u);
    const std::vector<CPointD> plainPoints = {{10, -1}, {11, -1}, {11, 1}, {10, 1}};
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(Near(plain[i].end, plainPoints[i], 1e-12)) << i;

    int n = 0;
    auto scaled = CapRecords(PenWithCap(kCapSquare, 2, 1), 1, kHorizontal, 1, 1.0, &n);
    EXPECT_EQ(n, 5);
    ASSERT_EQ(scaled.size(), 6u);
    const std::vector<CPointD> scaledPoints = {{10, -1}, {10, -1}, {12, -1}, {12, 1}, {10, 1}, {10, 1}};
    for (size_t i = 0; i < scaled.size(); ++i)
        EXPECT_TRUE(Near(scaled[i].end, scaledPoints[i], 1e-12)) << i;
}

TEST(CapShapes, RoundIsOneOutwardArcOrAHalfCircleBetweenShortLines)
{
    auto plain = CapRecords(PenWithCap(kCapRound), 1, kHorizontal, 1, 1.0);
    ASSERT_EQ(Kinds(plain), (std::vector<std::string>{"move", "arc"}));
    EXPECT_TRUE(Near(plain[1].p0, {1, 1}, 1e-12));
    EXPECT_EQ(plain[1].ArcLargeArc(), 0);
    EXPECT_EQ(plain[1].ArcSweep(), 1);
    EXPECT_TRUE(Near(plain[1].end, {10, 1}, 1e-12));
    // Flattened, the arc bulges out of the end by h.
    const CRecordingSink flat = FlatCap(PenWithCap(kCapRound), 1, kHorizontal, 1, 1.0);
    double reach = 0.0;
    for (const SinkCall& c : flat.m_calls)
        reach = std::max(reach, c.point.x - 10.0);
    EXPECT_NEAR(reach, 1.0, 1e-9);

    auto half = CapRecords(PenWithCap(kCapRound, 1, 0.5), 1, kHorizontal, 1, 1.0);
    ASSERT_EQ(Kinds(half), (std::vector<std::string>{"move", "line", "arc", "line"}));
    EXPECT_TRUE(Near(half[1].end, {10, -0.5}, 1e-12));
    EXPECT_TRUE(Near(half[2].p0, {0.5, 0.5}, 1e-12));
    EXPECT_EQ(half[2].ArcLargeArc(), 1);
    EXPECT_TRUE(Near(half[2].end, {10, 0.5}, 1e-12));
    EXPECT_TRUE(Near(half[3].end, {10, 1}, 1e-12));
}

TEST(CapShapes, BallIsASemicircleOrABallBeyondTheWidth)
{
    const CRecordingSink semi = FlatCap(PenWithCap(kCapBall, 1, 1), 1, kHorizontal, 1, 1.0);
    const CRecordingSink ball = FlatCap(PenWithCap(kCapBall, 2, 1), 1, kHorizontal, 1, 1.0);
    auto extent = [](const CRecordingSink& s, double* reach, double* across)
    {
        *reach = 0.0;
        *across = 0.0;
        for (const SinkCall& c : s.m_calls)
        {
            *reach = std::max(*reach, c.point.x - 10.0);
            *across = std::max(*across, std::fabs(c.point.y));
        }
    };
    double reach = 0.0, across = 0.0;
    extent(semi, &reach, &across);
    EXPECT_NEAR(reach, 1.0, 1e-9);
    EXPECT_NEAR(across, 1.0, 1e-9);
    // Radius W = 2 through the two edge points: centre sqrt(3) beyond the end.
    extent(ball, &reach, &across);
    // (The flattened arc's vertices lie on the circle, not always at its
    // extremes.)
    EXPECT_NEAR(reach, std::sqrt(3.0) + 2.0, 0.1);
    EXPECT_NEAR(across, 2.0, 0.1);
}

TEST(CapShapes, TriangleIsTwiceAsWideNarrowTriangleStaysInside)
{
    auto triangle = CapRecords(PenWithCap(kCapTriangle), 1, kHorizontal, 1, 1.0);
    const std::vector<CPointD> expected = {{10, -1}, {10, -2}, {12, 0}, {10, 2}, {10, 1}};
    ASSERT_EQ(triangle.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(Near(triangle[i].end, expected[i], 1e-12)) << i;

    for (const CSegmentRecord& r : CapRecords(PenWithCap(kCapNarrowTriangle), 1, kHorizontal, 1, 1.0))
        EXPECT_LE(std::fabs(r.end.y), 1.0 + 1e-12);
}

TEST(CapShapes, UnknownKindsGiveNoCap)
{
    for (int kind : {15, 99, -1, -100})
    {
        int n = 0;
        const auto records = CapRecords(PenWithCap(kind), 1, kHorizontal, 1, 1.0, &n);
        EXPECT_EQ(n, 0) << kind;
        EXPECT_TRUE(records.empty()) << kind;
    }
    // Only the two ends build caps, and only for the four records.
    int n = 0;
    const std::vector<CPointD> three = {{0, 0}, {5, 0}, {10, 0}};
    EXPECT_TRUE(CapRecords(PenWithCap(kCapSquare), 1, three, 1, 1.0, &n).empty());
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(CapRecords(PenWithCap(kCapSquare), 4, three, 2, 1.0, &n).empty());
    EXPECT_EQ(n, 0);
}

TEST(CapShapes, SmoothCornerPutsBothControlsOnOneLineAtOneDistance)
{
    const CPointD q{1, 1};
    CPointD a{0, 0};
    CPointD b{5, 1};
    SmoothCorner(&a, q, &b);
    const CPointD qa{a.x - q.x, a.y - q.y};
    const CPointD qb{b.x - q.x, b.y - q.y};
    EXPECT_NEAR(qa.x * qb.y - qa.y * qb.x, 0.0, 1e-12); // collinear through q
    EXPECT_LT(qa.x * qb.x + qa.y * qb.y, 0.0);          // on opposite sides
    EXPECT_NEAR(VectorLength(qa), VectorLength(qb), 1e-12);
    // Parallel to the chord of the quartered controls, (0.75, 0.75) - (2, 1).
    EXPECT_NEAR(qa.x * -0.25 - qa.y * -1.25, 0.0, 1e-12);
}

// Every kind on a slanted line: the shape starts and ends at the edge points
// (0, -h), (0, +h) of the end and reaches its own distance beyond the end.
struct CapReachCase
{
    int kind;
    double sx;
    double reachInWidths;
};

class CapReach : public ::testing::TestWithParam<CapReachCase>
{
};

TEST_P(CapReach, FromEdgeToEdgeAndItsReachAlongTheLine)
{
    const CapReachCase c = GetParam();
    const double angle = 0.5236; // about 30 degrees
    const std::vector<CPointD> line = {{3, 4}, {3 + 6 * std::cos(angle), 4 + 6 * std::sin(angle)}};
    const double h = 1.5, w = 3.0;
    for (int vertex : {0, 1})
    {
        const CPointD end = line[vertex];
        const double out = vertex == 1 ? angle : angle + M_PI;
        const CStrokePen pen = PenWithCap(c.kind, c.sx, 1.0, vertex == 0 ? 0 : 1);
        const CRecordingSink flat = FlatCap(pen, vertex == 0 ? 0 : 1, line, vertex, h);
        ASSERT_GE(flat.m_calls.size(), 2u);
        EXPECT_EQ(flat.m_calls.front().op, "move");
        EXPECT_TRUE(Near(Local(flat.m_calls.front().point, end, out), {0, -h}, 1e-9));
        EXPECT_TRUE(Near(Local(flat.m_calls.back().point, end, out), {0, h}, 1e-9));
        double reach = -1e9;
        for (const SinkCall& call : flat.m_calls)
            reach = std::max(reach, Local(call.point, end, out).x);
        EXPECT_NEAR(reach, c.reachInWidths * w, 1e-6) << "vertex " << vertex;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, CapReach,
    ::testing::Values(CapReachCase{kCapButt, 1, 0}, CapReachCase{kCapSquare, 1, 0.5},
                      CapReachCase{kCapSquare, 2, 1}, CapReachCase{kCapRound, 1, 0.5},
                      CapReachCase{kCapTriangle, 1, 1}, CapReachCase{kCapArrow, 1, 1},
                      CapReachCase{kCapConcaveArrow, 1, 1}, CapReachCase{kCapPentagonArrow, 1, 1},
                      CapReachCase{kCapOrnateArrow, 1, 2.75}, CapReachCase{kCapRoundedPoint, 1, 1},
                      CapReachCase{kCapNarrowTriangle, 2, 2}, CapReachCase{kCapBarbedArrow, 1, 1.5},
                      CapReachCase{kCapSweptArrow, 1, 1.25}, CapReachCase{kCapBall, 1, 0.5},
                      CapReachCase{kCapSmoothSweptArrow, 1, 1.25}, CapReachCase{kCapDiamond, 1, 1}),
    [](const ::testing::TestParamInfo<CapReachCase>& info)
    {
        return "Kind" + std::to_string(info.param.kind) + "Sx" +
               std::to_string(static_cast<int>(info.param.sx));
    });
