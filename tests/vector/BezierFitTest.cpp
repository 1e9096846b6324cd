// The Bezier curve fitter: exact small cases, a quarter circle within the
// tolerance, refusing sinks, the tangent cap and the Newton steps.
#include "BezierFit.h"
#include "VectorTestSinks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace vectortest;

namespace
{
using Cubic = std::array<CPointD, 4>;

class CCollectingFitSink : public VBezierFitSink
{
  public:
    bool EmitCubic(const CPointD* controls, int count) override
    {
        EXPECT_EQ(count, 4);
        ++m_calls;
        m_cubics.push_back({controls[0], controls[1], controls[2], controls[3]});
        return m_calls < m_refuseAt;
    }
    std::vector<Cubic> m_cubics;
    int m_calls = 0;
    int m_refuseAt = 1 << 30;
};

// The smallest distance from p to the chain, sampled densely.
double DistanceToChain(const std::vector<Cubic>& chain, const CPointD& p)
{
    double best = 1e300;
    for (const Cubic& c : chain)
        for (int i = 0; i <= 2000; ++i)
        {
            const CPointD q = BernsteinCubic(c.data(), i / 2000.0);
            best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
        }
    return best;
}

void ExpectCubic(const Cubic& c, const Cubic& expected, double tolerance)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(c[i], expected[i], tolerance))
            << "control " << i << ": (" << c[i].x << ", " << c[i].y << ")";
}
} // namespace

TEST(BezierFit, SmallRunsGiveOneExactCubic)
{
    CCollectingFitSink two;
    const CPointD pair[] = {{0, 0}, {3, 0}};
    EXPECT_TRUE(FitBezierCurve(&two, pair, 2, 0.01));
    ASSERT_EQ(two.m_cubics.size(), 1u);
    ExpectCubic(two.m_cubics[0], {CPointD{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1e-12);

    CCollectingFitSink five;
    const CPointD even[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    EXPECT_TRUE(FitBezierCurve(&five, even, 5, 0.01));
    ASSERT_EQ(five.m_cubics.size(), 1u);
    ExpectCubic(five.m_cubics[0], {CPointD{0, 0}, {4.0 / 3.0, 0}, {8.0 / 3.0, 0}, {4, 0}}, 1e-9);
    double params[5];
    double* u = ChordLengthParameters(even, 0, 4);
    std::copy(u, u + 5, params);
    delete[] u;
    int split = 0;
    EXPECT_NEAR(MaxFitError(even, 0, 4, five.m_cubics[0].data(), params, &split), 0.0, 1e-20);

    CCollectingFitSink duplicate;
    const CPointD repeated[] = {{0, 0}, {0, 0}, {1, 1}};
    EXPECT_TRUE(FitBezierCurve(&duplicate, repeated, 3, 0.01));
    ASSERT_EQ(duplicate.m_cubics.size(), 1u);
    EXPECT_TRUE(Near(duplicate.m_cubics[0][0], {0, 0}, 1e-12));
    EXPECT_TRUE(Near(duplicate.m_cubics[0][3], {1, 1}, 1e-12));
}

TEST(BezierFit, RunsWithoutTwoDistinctPointsDeliverNothing)
{
    CCollectingFitSink sink;
    const CPointD same[] = {{2, 2}, {2, 2}, {2, 2 + 1e-10}};
    EXPECT_TRUE(FitBezierCurve(&sink, same, 3, 0.01));
    EXPECT_TRUE(FitBezierCurve(&sink, same, 1, 0.01));
    EXPECT_TRUE(FitBezierCurve(&sink, same, 0, 0.01));
    EXPECT_EQ(sink.m_calls, 0);
}

TEST(BezierFit, QuarterCircleStaysWithinTheToleranceAsOneChain)
{
    std::vector<CPointD> points;
    for (int i = 0; i < 20; ++i)
    {
        const double a = M_PI / 2 * i / 19.0;
        points.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    CCollectingFitSink sink;
    ASSERT_TRUE(FitBezierCurve(&sink, points.data(), 20, 0.01));
    ASSERT_FALSE(sink.m_cubics.empty());
    EXPECT_TRUE(Near(sink.m_cubics.front()[0], points.front(), 1e-12));
    EXPECT_TRUE(Near(sink.m_cubics.back()[3], points.back(), 1e-12));
    for (size_t i = 1; i < sink.m_cubics.size(); ++i)
        EXPECT_TRUE(Near(sink.m_cubics[i][0], sink.m_cubics[i - 1][3], 0.0)) << i;
    for (const CPointD& p : points)
        EXPECT_LE(DistanceToChain(sink.m_cubics, p), 0.1 + 1e-6);
}

TEST(BezierFit, ARefusingSinkStopsTheFit)
{
    // A wiggle that needs several cubics.
    std::vector<CPointD> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({i * 1.0, 5 * std::sin(i * 0.6)});
    CCollectingFitSink all;
    ASSERT_TRUE(FitBezierCurve(&all, points.data(), 40, 0.01));
    ASSERT_GT(all.m_calls, 2);

    CCollectingFitSink refusing;
    refusing.m_refuseAt = 1;
    EXPECT_FALSE(FitBezierCurve(&refusing, points.data(), 40, 0.01));
    EXPECT_EQ(refusing.m_calls, 1);
}

TEST(BezierFit, TangentLengthsStopAtThirty)
{
    // A gentle arc 300 long: the least-squares handles would be about 100.
    std::vector<CPointD> points;
    for (int i = 0; i <= 30; ++i)
    {
        const double x = i * 10.0;
        points.push_back({x, 0.0005 * x * (300 - x)});
    }
    CCollectingFitSink sink;
    ASSERT_TRUE(FitBezierCurve(&sink, points.data(), static_cast<int>(points.size()), 1e6));
    ASSERT_EQ(sink.m_cubics.size(), 1u);
    const Cubic& c = sink.m_cubics[0];
    EXPECT_NEAR(std::hypot(c[1].x - c[0].x, c[1].y - c[0].y), 30.0, 1e-9);
    EXPECT_NEAR(std::hypot(c[2].x - c[3].x, c[2].y - c[3].y), 30.0, 1e-9);
}

TEST(BezierFit, AnErrorBelowTheSquaredToleranceTriesNewtonBeforeSplitting)
{
    // Samples of one cubic at uneven parameters: the chord-length fit misses
    // them by about 6 (squared), between the tolerance 4 and its square; the
    // re-parameterised fits come within 4.
    const CPointD shape[4] = {{0, 0}, {9, 27}, {36, 27}, {45, 0}};
    std::vector<CPointD> points;
    for (int i = 0; i <= 12; ++i)
        points.push_back(BernsteinCubic(shape, std::pow(i / 12.0, 1.6)));
    const int last = static_cast<int>(points.size()) - 1;
    CPointD t1{points[1].x - points[0].x, points[1].y - points[0].y};
    CPointD t2{points[last - 1].x - points[last].x, points[last - 1].y - points[last].y};
    ScaleVector(t1, 1.0);
    ScaleVector(t2, 1.0);
    double* u = ChordLengthParameters(points.data(), 0, last);
    CPointD first[4];
    LeastSquaresBezier(first, points.data(), 0, last, u, t1, t2);
    int split = 0;
    const double e0 = MaxFitError(points.data(), 0, last, first, u, &split);
    delete[] u;
    ASSERT_GE(e0, 4.0);
    ASSERT_LT(e0, 16.0);

    // Tolerance 4: the Newton steps reach the tolerance, no split.
    CCollectingFitSink newton;
    ASSERT_TRUE(FitBezierCurve(&newton, points.data(), last + 1, 4.0));
    ASSERT_EQ(newton.m_cubics.size(), 1u);
    EXPECT_FALSE(Near(newton.m_cubics[0][1], first[1], 1e-6)); // not the first attempt
    // Tolerance 2.4 (square 5.76, below the first error): split at once.
    CCollectingFitSink direct;
    ASSERT_TRUE(FitBezierCurve(&direct, points.data(), last + 1, 2.4));
    EXPECT_GE(direct.m_cubics.size(), 2u);
}

TEST(BezierFit, EvaluateAndScaleVector)
{
    const CPointD line[2] = {{0, 0}, {10, 20}};
    EXPECT_TRUE(Near(EvaluateBezier(1, line, 0.25), {2.5, 5}, 1e-12));
    const CPointD cubic[4] = {{0, 0}, {1, 3}, {4, 3}, {5, 0}};
    EXPECT_TRUE(Near(EvaluateBezier(3, cubic, 0.3), BernsteinCubic(cubic, 0.3), 1e-12));
    CPointD tiny{1e-9, 0};
    EXPECT_TRUE(Near(ScaleVector(tiny, 5.0), {1e-9, 0}, 0.0));
    CPointD v{3, 4};
    EXPECT_TRUE(Near(ScaleVector(v, 10.0), {6, 8}, 1e-12));
}

TEST(BezierFit, PointsThatAreNotNumbersStillEndTheFitInsideTheRun)
{
    std::vector<CPointD> points;
    for (int i = 0; i < 9; ++i)
        points.push_back({i * 1.0, i * 0.5});
    points[4] = {std::nan(""), 0.0};
    CCollectingFitSink sink;
    EXPECT_TRUE(FitBezierCurve(&sink, points.data(), 9, 0.01));
    ASSERT_FALSE(sink.m_cubics.empty());
    EXPECT_TRUE(Near(sink.m_cubics.front()[0], points.front(), 0.0));
    EXPECT_TRUE(Near(sink.m_cubics.back()[3], points.back(), 0.0));
}
