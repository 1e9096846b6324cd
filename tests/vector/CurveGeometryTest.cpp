#include "CurveGeometry.h"

#include "VectorTestSinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vectortest;

namespace
{
constexpr double kPi = std::numbers::pi;

double Radius(const CPointD& p)
{
    return std::hypot(p.x, p.y);
}

// A point of the arc described by ArcEndpointToCenter's outputs.
CPointD ArcPoint(const CMatrix3& unitToUser, double angle)
{
    return Mapped(&unitToUser, {std::cos(angle), std::sin(angle)});
}
} // namespace

// ---- ArcToCubics -----------------------------------------------------------

struct ArcPiecesCase
{
    const char* name;
    double sweep;
    int pieces;
};

class ArcToCubicsPieces : public testing::TestWithParam<ArcPiecesCase>
{
};

TEST_P(ArcToCubicsPieces, CountsAndLiesOnTheUnitCircle)
{
    const ArcPiecesCase& c = GetParam();
    CPointD out[16];
    const double start = 0.3;
    ASSERT_EQ(ArcToCubics(out, start, c.sweep, nullptr), c.pieces);
    if (c.pieces == 0)
        return;
    // The pieces chain: each starts where the previous ended, the first at
    // the start angle; every end point lies on the unit circle.
    EXPECT_TRUE(Near(out[0], CPointD{std::cos(start), std::sin(start)}, 1e-12));
    for (int i = 0; i < c.pieces; ++i)
    {
        EXPECT_NEAR(Radius(out[i * 4]), 1.0, 1e-12);
        EXPECT_NEAR(Radius(out[i * 4 + 3]), 1.0, 1e-12);
        // The cubic's midpoint is within the usual quarter-circle error.
        EXPECT_NEAR(Radius(BernsteinCubic(out + i * 4, 0.5)), 1.0, 3e-4);
        if (i > 0)
        {
            EXPECT_TRUE(Near(out[i * 4], out[i * 4 - 1], 1e-12));
        }
    }
    const double reduced =
        std::fabs(c.sweep) > 2 * kPi + 1e-8 ? std::fmod(std::fabs(c.sweep), 2 * kPi) : std::fabs(c.sweep);
    const double endAngle = start + (c.sweep < 0 ? -reduced : reduced);
    EXPECT_TRUE(Near(out[c.pieces * 4 - 1], CPointD{std::cos(endAngle), std::sin(endAngle)}, 1e-12));
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ArcToCubicsPieces,
                         testing::Values(ArcPiecesCase{"FullTurn", 2 * kPi, 4},
                                         ArcPiecesCase{"FiveHalfPiReducedToQuarter", 5 * kPi / 2, 1},
                                         ArcPiecesCase{"TinySweep", 1e-9, 0}, ArcPiecesCase{"Zero", 0.0, 0},
                                         ArcPiecesCase{"ThreeQuarters", 1.5 * kPi, 3},
                                         ArcPiecesCase{"JustOverQuarter", kPi / 2 + 0.1, 2},
                                         ArcPiecesCase{"NegativeFullTurn", -2 * kPi, 4},
                                         ArcPiecesCase{"NegativeQuarter", -kPi / 2, 1},
                                         ArcPiecesCase{"NotANumber", std::nan(""), 0}),
                         [](const testing::TestParamInfo<ArcPiecesCase>& info)
                         { return std::string(info.param.name); });

TEST(ArcToCubics, NegativeSweepGivesThePositivePiecesReversed)
{
    // Each piece of a negative sweep is the positive piece over the same
    // angles, traversed the other way; for a sweep of whole quarters the
    // whole output is the positive output reversed.
    for (double sweep : {kPi / 2, kPi / 3, 1.7 * kPi, 2 * kPi})
    {
        CPointD negative[16];
        const double start = 0.8;
        const int n = ArcToCubics(negative, start, -sweep, nullptr);
        double angle = start, left = sweep;
        for (int i = 0; i < n; ++i)
        {
            const double t = std::min(left, kPi / 2);
            CPointD positive[16];
            ASSERT_EQ(ArcToCubics(positive, angle - t, t, nullptr), 1);
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(Near(negative[i * 4 + j], positive[3 - j], 1e-12))
                    << sweep << " piece " << i << " " << j;
            angle -= t;
            left -= t;
        }
    }
    CPointD negative[16], positive[16];
    ASSERT_EQ(ArcToCubics(negative, 0.8, -2 * kPi, nullptr), 4);
    ASSERT_EQ(ArcToCubics(positive, 0.8 - 2 * kPi, 2 * kPi, nullptr), 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(Near(negative[i], positive[15 - i], 1e-12)) << i;
}

TEST(ArcToCubics, MapsEveryPointThroughTheMatrix)
{
    CMatrix3 m = CMatrix3::Scaling(3, 2);
    CMatrix3::Translate(&m, 10, -4);
    CPointD plain[16], mapped[16];
    const int n = ArcToCubics(plain, 0.2, 2.5, nullptr);
    ASSERT_EQ(ArcToCubics(mapped, 0.2, 2.5, &m), n);
    for (int i = 0; i < n * 4; ++i)
        EXPECT_TRUE(Near(mapped[i], Mapped(&m, plain[i]), 1e-12));
}

// ---- UnitCircleCenter and ArcEndpointToCenter ------------------------------

TEST(UnitCircleCenter, FailsWithoutChordOrBeyondTheDiameterAndLeavesTheCentre)
{
    CPointD center{7, 7};
    EXPECT_FALSE(UnitCircleCenter(&center, {1, 1}, {1, 1}, 0, 1));
    EXPECT_FALSE(UnitCircleCenter(&center, {0, 0}, {2.00001, 0}, 0, 1));
    EXPECT_TRUE(Near(center, {7, 7}, 0));
    // Just beyond the diameter is taken as the diameter: the midpoint.
    ASSERT_TRUE(UnitCircleCenter(&center, {0, 0}, {2.0000005, 0}, 0, 1));
    EXPECT_TRUE(Near(center, {1.00000025, 0}, 1e-12));
    // The flags choose the side.
    CPointD same, differ;
    ASSERT_TRUE(UnitCircleCenter(&same, {0, 0}, {1, 0}, 1, 1));
    ASSERT_TRUE(UnitCircleCenter(&differ, {0, 0}, {1, 0}, 0, 1));
    EXPECT_NEAR(same.y, -std::sqrt(0.75), 1e-12);
    EXPECT_NEAR(differ.y, std::sqrt(0.75), 1e-12);
}

TEST(ArcEndpointToCenter, HalfCircleThroughTheFlagsSide)
{
    struct
    {
        int32_t largeArc, sweep;
        double radius;
        CPointD middle;
        double sweepAngle;
    } cases[] = {
        {0, 1, 1.0, {1, -1}, kPi}, {0, 0, 1.0, {1, 1}, -kPi}, {1, 1, 1.0, {1, -1}, kPi},
        {1, 0, 1.0, {1, 1}, -kPi}, {0, 1, 0.5, {1, -1}, kPi}, {0, 0, 0.25, {1, 1}, -kPi},
    };
    for (const auto& c : cases)
    {
        double a = 0, w = 0;
        CMatrix3 u;
        ASSERT_TRUE(
            ArcEndpointToCenter(&a, &w, &u, {0, 0}, {2, 0}, {c.radius, c.radius}, 0.0, c.largeArc, c.sweep));
        EXPECT_DOUBLE_EQ(w, c.sweepAngle) << c.largeArc << c.sweep << " r " << c.radius;
        EXPECT_TRUE(Near(ArcPoint(u, a), {0, 0}, 1e-12));
        EXPECT_TRUE(Near(ArcPoint(u, a + w / 2), c.middle, 1e-12));
        EXPECT_TRUE(Near(ArcPoint(u, a + w), {2, 0}, 1e-12));
    }
}

TEST(ArcEndpointToCenter, TooSmallEllipseBecomesAHalfEllipseWithEnlargedRadii)
{
    // Radii (0.5, 0.25) rotated by 90 degrees over a vertical chord of 2: the
    // chord is the ellipse's long axis; enlarged by 2 the radii are (1, 0.5).
    double a = 0, w = 0;
    CMatrix3 u;
    ASSERT_TRUE(ArcEndpointToCenter(&a, &w, &u, {0, 0}, {0, 2}, {0.5, 0.25}, 90.0, 0, 1));
    EXPECT_NEAR(std::fabs(w), kPi, 1e-12);
    EXPECT_TRUE(Near(ArcPoint(u, a + w), {0, 2}, 1e-12));
    EXPECT_TRUE(Near(ArcPoint(u, a + w / 2), {0.5, 1}, 1e-12));
}

TEST(ArcEndpointToCenter, EndsFlagsAndRotationOnManyEllipses)
{
    // Every arc starts and ends at its end points, the sweep flag gives its
    // direction and the large-arc flag its size, and every point of it lies
    // on the rotated ellipse of the (possibly enlarged) radii.
    const CPointD starts[] = {{0, 0}, {10, 5}, {-3, 7}};
    const CPointD ends[] = {{4, 1}, {11, 9}, {-8, -2}};
    const CPointD radii[] = {{5, 3}, {2, 7}, {1, 1}};
    const double rotations[] = {0.0, 30.0, -75.0};
    for (int i = 0; i < 3; ++i)
        for (int largeArc = 0; largeArc < 2; ++largeArc)
            for (int sweep = 0; sweep < 2; ++sweep)
            {
                double a = 0, w = 0;
                CMatrix3 u;
                ASSERT_TRUE(ArcEndpointToCenter(&a, &w, &u, starts[i], ends[i], radii[i], rotations[i],
                                                largeArc, sweep));
                EXPECT_TRUE(Near(ArcPoint(u, a), starts[i], 1e-9));
                EXPECT_TRUE(Near(ArcPoint(u, a + w), ends[i], 1e-9));
                EXPECT_EQ(w > 0, sweep == 1) << i << largeArc << sweep;
                if (largeArc)
                    EXPECT_GE(std::fabs(w), kPi - 1e-12);
                else
                    EXPECT_LE(std::fabs(w), kPi + 1e-12);
                // The centre and the ellipse's own axes from the matrix.
                const CPointD c = Mapped(&u, {0, 0});
                const double t = rotations[i] * kPi / 180.0;
                const CPointD e1{std::cos(t), std::sin(t)};
                const CPointD e2{-std::sin(t), std::cos(t)};
                const CPointD q = ArcPoint(u, a + w / 3);
                const double x = (q.x - c.x) * e1.x + (q.y - c.y) * e1.y;
                const double y = (q.x - c.x) * e2.x + (q.y - c.y) * e2.y;
                const CPointD r0 = Mapped(&u, {1, 0});
                const double rx = std::hypot(r0.x - c.x, r0.y - c.y);
                const CPointD r1 = Mapped(&u, {0, 1});
                const double ry = std::hypot(r1.x - c.x, r1.y - c.y);
                EXPECT_NEAR(rx / ry, radii[i].x / radii[i].y, 1e-9);
                EXPECT_NEAR(x * x / (rx * rx) + y * y / (ry * ry), 1.0, 1e-9);
            }
}

TEST(ArcEndpointToCenter, StartEqualToEndHasNoChordAndLeavesTheOutputs)
{
    double a = 42, w = 43;
    CMatrix3 u = CMatrix3::Scaling(5, 5);
    EXPECT_FALSE(ArcEndpointToCenter(&a, &w, &u, {3, 4}, {3, 4}, {2, 2}, 0.0, 1, 1));
    EXPECT_EQ(a, 42);
    EXPECT_EQ(w, 43);
    EXPECT_EQ(u.m[0], 5);
}

// ---- Flatness tests and flattening -----------------------------------------

TEST(CurveFlatness, ChordDistanceAgainstTheToleranceInTheMatrixSpace)
{
    const CPointD quad[3] = {{0, 0}, {5, 0.1}, {10, 0}};
    EXPECT_TRUE(IsQuadFlat(quad, nullptr, 0.0101));
    EXPECT_FALSE(IsQuadFlat(quad, nullptr, 0.0099));
    const CMatrix3 scale = CMatrix3::Scaling(1, 10);
    EXPECT_FALSE(IsQuadFlat(quad, &scale, 0.0101));
    EXPECT_TRUE(IsQuadFlat(quad, &scale, 1.01));
    // Equal ends: the distance of the control from the end point.
    const CPointD loop[3] = {{2, 2}, {2, 3}, {2, 2}};
    EXPECT_TRUE(IsQuadFlat(loop, nullptr, 1.01));
    EXPECT_FALSE(IsQuadFlat(loop, nullptr, 0.99));
    // A cubic is flat only when both controls are.
    const CPointD cubic[4] = {{0, 0}, {3, 0.05}, {6, 0.5}, {9, 0}};
    EXPECT_FALSE(IsCubicFlat(cubic, nullptr, 0.01));
    EXPECT_TRUE(IsCubicFlat(cubic, nullptr, 0.2501));
}

TEST(FlattenCurves, NeverFlatGivesExactly1024LinesStraightGivesOne)
{
    CRecordingSink sink;
    // Tolerance 0: no piece is ever flat, so subdivision stops at the depth
    // limit.
    ASSERT_TRUE(FlattenCubic(&sink, {0, 0}, {0, 100}, {100, 100}, {100, 0}, nullptr, 0.0, 0));
    EXPECT_EQ(sink.CountOf("line"), 1024);
    EXPECT_TRUE(Near(sink.m_calls.back().point, {100, 0}, 0));

    CRecordingSink quadSink;
    ASSERT_TRUE(FlattenQuad(&quadSink, {0, 0}, {50, 100}, {100, 0}, nullptr, 0.0, 0));
    EXPECT_EQ(quadSink.CountOf("line"), 1024);

    CRecordingSink straight;
    ASSERT_TRUE(FlattenCubic(&straight, {0, 0}, {1, 1}, {2, 2}, {3, 3}, nullptr, 1e-300, 0));
    ASSERT_EQ(straight.m_calls.size(), 1u);
    EXPECT_TRUE(Near(straight.m_calls[0].point, {3, 3}, 0));
}

TEST(FlattenCurves, CubicWithEqualEndsIsSplitByItsControlsDistances)
{
    // Controls at distance 1 and 2 from the shared end point.
    const CPointD p{5, 5}, c1{6, 5}, c2{5, 7};
    CRecordingSink loose;
    ASSERT_TRUE(FlattenCubic(&loose, p, c1, c2, p, nullptr, 4.01, 0));
    EXPECT_EQ(loose.CountOf("line"), 1);
    CRecordingSink tighter;
    ASSERT_TRUE(FlattenCubic(&tighter, p, c1, c2, p, nullptr, 3.99, 0));
    EXPECT_GT(tighter.CountOf("line"), 1);
}

TEST(FlattenCurves, LinesCarryTheCallersPointsAndMatrixAndStopAtARefusal)
{
    const CMatrix3 m = CMatrix3::Scaling(10, 10);
    CRecordingSink sink;
    const CPointD q[3] = {{0, 0}, {1, 2}, {2, 0}};
    ASSERT_TRUE(FlattenQuad(&sink, q[0], q[1], q[2], &m, 0.05, 0));
    ASSERT_GT(sink.m_calls.size(), 2u);
    for (const SinkCall& call : sink.m_calls)
    {
        EXPECT_EQ(call.matrix, &m);
        EXPECT_LE(call.point.x, 2.0); // caller's coordinates, not mapped
    }
    CRecordingSink refusing;
    refusing.m_refuseAfterLines = 3;
    EXPECT_FALSE(FlattenQuad(&refusing, q[0], q[1], q[2], &m, 0.05, 0));
    EXPECT_EQ(refusing.CountOf("line"), 3);
}

TEST(FlattenCurves, ArcVerticesLieOnTheCircleAndSagittaStaysBelowTolerance)
{
    CMatrix3 u = CMatrix3::Scaling(50, 50);
    CMatrix3::Translate(&u, 100, 100);
    CRecordingSink sink;
    const double tolerance = 0.01;
    ASSERT_TRUE(FlattenArc(&sink, 0.0, 1.5 * kPi, &u, nullptr, tolerance, 0));
    CPointD previous{150, 100};
    for (const SinkCall& call : sink.m_calls)
    {
        EXPECT_NEAR(std::hypot(call.point.x - 100, call.point.y - 100), 50.0, 1e-9);
        const double chord = std::hypot(call.point.x - previous.x, call.point.y - previous.y);
        const double sagitta = 50.0 - std::sqrt(50.0 * 50.0 - chord * chord / 4);
        EXPECT_LT(sagitta * sagitta, tolerance);
        previous = call.point;
    }
    EXPECT_TRUE(Near(previous, {100, 50}, 1e-9));
}

// ---- Conversions, halving, sampling ---------------------------------------

TEST(CurveConversions, ElevationAndHalvingKeepTheCurve)
{
    const CPointD quad[3] = {{1, 2}, {7, -3}, {4, 9}};
    const CPointD cubic[4] = {{0, 0}, {3, 8}, {9, -2}, {12, 5}};
    CPointD raised[4], line[4], quadHalves[5], cubicHalves[7];
    QuadToCubic(raised, quad);
    LineToCubic(line, {1, 1}, {4, 7});
    SplitQuad(quadHalves, quad);
    SplitCubic(cubicHalves, cubic);
    EXPECT_TRUE(Near(line[1], {2, 3}, 1e-12));
    EXPECT_TRUE(Near(line[2], {3, 5}, 1e-12));
    for (double t = 0; t <= 1.0; t += 0.125)
    {
        EXPECT_TRUE(Near(BernsteinCubic(raised, t), BernsteinQuad(quad, t), 1e-12));
        EXPECT_TRUE(Near(BernsteinQuad(quadHalves, t), BernsteinQuad(quad, t / 2), 1e-12));
        EXPECT_TRUE(Near(BernsteinQuad(quadHalves + 2, t), BernsteinQuad(quad, 0.5 + t / 2), 1e-12));
        EXPECT_TRUE(Near(BernsteinCubic(cubicHalves, t), BernsteinCubic(cubic, t / 2), 1e-12));
        EXPECT_TRUE(Near(BernsteinCubic(cubicHalves + 3, t), BernsteinCubic(cubic, 0.5 + t / 2), 1e-12));
    }
}

TEST(SampleCubic, ForwardDifferencesFollowTheClosedForm)
{
    const CPointD cubic[4] = {{0, 0}, {3, 8}, {9, -2}, {12, 5}};
    CPointD two[2];
    SampleCubic(two, 2, cubic, 0.0);
    EXPECT_TRUE(Near(two[0], cubic[0], 0));
    EXPECT_TRUE(Near(two[1], cubic[3], 1e-12));

    CPointD one[1] = {{9, 9}};
    SampleCubic(one, 1, cubic, 0.5);
    EXPECT_TRUE(Near(one[0], cubic[0], 0));

    CPointD many[9];
    SampleCubic(many, 9, cubic, 0.0);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(Near(many[i], BernsteinCubic(cubic, i / 8.0), 1e-11)) << i;
    // An explicit step samples only part of the curve.
    CPointD part[5];
    SampleCubic(part, 5, cubic, 0.1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(part[i], BernsteinCubic(cubic, i * 0.1), 1e-11)) << i;
}

// ---- MapPixelRow -----------------------------------------------------------

TEST(MapPixelRow, FixedPointPositionsRoundedHalfAwayFromZero)
{
    CFixedPoint out[3];
    MapPixelRow(out, 3, 4, 2, nullptr);
    EXPECT_EQ(out[0].x, 1024);
    EXPECT_EQ(out[2].x, 1536);
    EXPECT_EQ(out[1].y, 512);

    const CMatrix3 half = CMatrix3::Translation(0.5, 0);
    MapPixelRow(out, 3, 0, 0, &half);
    EXPECT_EQ(out[0].x, 128);
    EXPECT_EQ(out[1].x, 384);
    EXPECT_EQ(out[2].x, 640);
    EXPECT_EQ(out[0].y, 0);

    // -1.5/256 rounds away from zero to -2; +1.5/256 to 2.
    const CMatrix3 negative = CMatrix3::Translation(-1.5 / 256, 1.5 / 256);
    MapPixelRow(out, 1, 0, 0, &negative);
    EXPECT_EQ(out[0].x, -2);
    EXPECT_EQ(out[0].y, 2);

    // A perspective matrix divides by w at every pixel.
    CMatrix3 p;
    p.m[6] = 0.5;
    MapPixelRow(out, 3, 0, 1, &p);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(out[i].x, RoundHalfAway(i * 256.0 / (0.5 * i + 1)));
        EXPECT_EQ(out[i].y, RoundHalfAway(256.0 / (0.5 * i + 1)));
    }
}
