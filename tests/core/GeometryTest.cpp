#include "Geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

RECT Rect(LONG l, LONG t, LONG r, LONG b)
{
    return RECT{l, t, r, b};
}

void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

void ExpectRectD(const CRectD& r, double x0, double y0, double x1, double y1)
{
    EXPECT_DOUBLE_EQ(r.x0, x0);
    EXPECT_DOUBLE_EQ(r.y0, y0);
    EXPECT_DOUBLE_EQ(r.x1, x1);
    EXPECT_DOUBLE_EQ(r.y1, y1);
}
} // namespace

// ---- Rounding ----------------------------------------------------------------

struct RoundCase
{
    double v;
    LONG expected;
};

TEST(Geometry, RoundHalfAwayFromZero)
{
    const RoundCase cases[] = {
        {0.5, 1},          {-0.5, -1},
        {1.5, 2},          {-1.5, -2},
        {2.4999, 2},       {-2.4999, -2},
        {0.0, 0},          {-0.0, 0},
        {1e12, INT32_MAX}, {-1e12, INT32_MIN},
        {kInf, INT32_MAX}, {-kInf, INT32_MIN},
        {kNaN, 0},         {2147483646.6, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfAway(c.v), c.expected) << "v = " << c.v;
}

// ---- Covering rectangle ------------------------------------------------------

struct CoveringCase
{
    CRectD in;
    RECT expected;
};

TEST(Geometry, ToCoveringRectForgivesToleranceOfOverhang)
{
    const CoveringCase cases[] = {
        {{0.5, 0.5, 2.5, 2.5}, {0, 0, 3, 3}},
        {{0.999999999, 0, 5.000000001, 1}, {1, 0, 5, 1}},
        {{-0.5, -1.5, 0.5, 0}, {-1, -2, 1, 0}},
        // An overhang larger than the tolerance does add a pixel.
        {{0.99999, 0, 5.00001, 1}, {0, 0, 6, 1}},
        // Whole-pixel edges stay where they are.
        {{2, 3, 4, 5}, {2, 3, 4, 5}},
        // Coordinates beyond the 32-bit range saturate instead of wrapping.
        {{-1e20, -kInf, 1e20, kInf}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
    };
    for (const auto& c : cases)
    {
        RECT r{7, 7, 7, 7};
        c.in.ToCoveringRect(&r);
        SCOPED_TRACE(testing::Message() << c.in.x0 << "," << c.in.y0 << "," << c.in.x1 << "," << c.in.y1);
        ExpectRect(r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
    CRectD{0, 0, 1, 1}.ToCoveringRect(nullptr); // ignored, no crash
}

// ---- CRectD members ----------------------------------------------------------

TEST(Geometry, RectDArithmetic)
{
    CRectD r;
    r.Set(1, 2, 3, 4);
    ExpectRectD(r, 1, 2, 3, 4);

    r.Scale(2);
    ExpectRectD(r, 2, 4, 6, 8);

    const CPointD factors{0.5, -1};
    r.ScaleXY(&factors);
    ExpectRectD(r, 1, -4, 3, -8);
    r.ScaleXY(nullptr);
    ExpectRectD(r, 1, -4, 3, -8);

    r.Offset(10, 20);
    ExpectRectD(r, 11, 16, 13, 12);

    r.Set(0, 0, 10, 10);
    r.Inflate(2, 3);
    ExpectRectD(r, -2, -3, 12, 13);
    r.Inflate(-4, -5);
    ExpectRectD(r, 2, 2, 8, 8);

    CRectD sum;
    const CRectD a{1, 2, 3, 4}, b{10, 20, 30, 40};
    AddRectsD(&sum, &a, &b);
    ExpectRectD(sum, 11, 22, 33, 44);
}

TEST(Geometry, CountNonEmptyAxes)
{
    struct Case
    {
        CRectD r;
        int expected;
    } cases[] = {
        {{0, 0, 1, 1}, 2},    {{0, 0, 0, 1}, 1},
        {{0, 0, 1, 5e-9}, 1}, {{0, 0, 1e-8, 1e-8}, 2}, // exactly the tolerance is not below it
        {{3, 3, 3, 3}, 0},    {{1, 1, 0, 0}, 2},       // extent taken by magnitude: reversed is not empty
        {{0, 0, kNaN, 0}, 1},                          // not a number counts as non-empty
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.r.CountNonEmptyAxes(), c.expected)
            << c.r.x0 << "," << c.r.y0 << "," << c.r.x1 << "," << c.r.y1;
}

TEST(Geometry, GetCornersWritesClockwiseFromTopLeft)
{
    const CRectD r{1, 2, 3, 4};
    CPointD corners[4];
    CRectD::GetCorners(corners, 4, &r);
    const CPointD expected[4] = {{1, 2}, {3, 2}, {3, 4}, {1, 4}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(corners[i].IsEqual(expected[i])) << i;
}

TEST(Geometry, GetCornersWithTooSmallCapacityWritesNothing)
{
    const CRectD r{1, 2, 3, 4};
    CPointD corners[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    CRectD::GetCorners(corners, 3, &r);
    for (const auto& p : corners)
        EXPECT_TRUE(p.IsEqual({9, 9}));
    CRectD::GetCorners(corners, 4, nullptr);
    EXPECT_TRUE(corners[0].IsEqual({9, 9}));
}

// ---- Integer rectangle intersection -------------------------------------------

TEST(Geometry, IntersectRectsNullOperandIsWholePlane)
{
    const RECT a = Rect(1, 2, 3, 4);
    RECT out = Rect(9, 9, 9, 9);

    EXPECT_TRUE(IntersectRects(&out, nullptr, nullptr));
    ExpectRect(out, 9, 9, 9, 9); // unchanged

    EXPECT_TRUE(IntersectRects(&out, &a, nullptr));
    ExpectRect(out, 1, 2, 3, 4);

    out = Rect(9, 9, 9, 9);
    EXPECT_TRUE(IntersectRects(&out, nullptr, &a));
    ExpectRect(out, 1, 2, 3, 4);

    EXPECT_TRUE(IntersectRects(nullptr, &a, nullptr));
}

TEST(Geometry, IntersectRectsOfTwoRectangles)
{
    struct Case
    {
        RECT a, b;
        bool ok;
        RECT expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}}, // touching edges are empty
        {{0, 0, 10, 10}, {20, 20, 30, 30}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 2, 2, 8}, false, {0, 0, 0, 0}}, // empty operand
        {{-5, -5, 5, 5}, {-10, 0, 0, 10}, true, {-5, 0, 0, 5}},
    };
    for (const auto& c : cases)
    {
        RECT out = Rect(9, 9, 9, 9);
        EXPECT_EQ(IntersectRects(&out, &c.a, &c.b), c.ok);
        ExpectRect(out, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
        // Without an output only the answer is given.
        EXPECT_EQ(IntersectRects(nullptr, &c.a, &c.b), c.ok);
    }
}

TEST(Geometry, IntersectRectsOutputMayBeAnOperand)
{
    RECT a = Rect(0, 0, 10, 10);
    const RECT b = Rect(4, 3, 20, 8);
    EXPECT_TRUE(IntersectRects(&a, &a, &b));
    ExpectRect(a, 4, 3, 10, 8);
}

// ---- Rectangles of doubles -----------------------------------------------------

TEST(Geometry, IntersectRectsDTouchingRectanglesIntersect)
{
    const CRectD a{0, 0, 1, 1}, b{1, 0, 2, 1};
    CRectD out{9, 9, 9, 9};
    EXPECT_TRUE(IntersectRectsD(&out, &a, &b));
    ExpectRectD(out, 1, 0, 1, 1);
}

TEST(Geometry, IntersectRectsDCases)
{
    struct Case
    {
        CRectD a, b;
        bool ok;
        CRectD expected;
    } cases[] = {
        {{0, 0, 4, 4}, {1, 2, 6, 3}, true, {1, 2, 4, 3}},
        {{0, 0, 1, 1}, {1.5, 0, 2, 1}, false, {0, 0, 0, 0}},
        {{0, 0, 1, 1}, {0, -3, 1, -1}, false, {0, 0, 0, 0}},
        {{0, 0, 1, 1}, {0, 1, 1, 2}, true, {0, 1, 1, 1}}, // touching on y
        {{0.25, 0.25, 0.75, 0.75}, {0, 0, 1, 1}, true, {0.25, 0.25, 0.75, 0.75}},
    };
    for (const auto& c : cases)
    {
        CRectD out{9, 9, 9, 9};
        EXPECT_EQ(IntersectRectsD(&out, &c.a, &c.b), c.ok);
        ExpectRectD(out, c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1);
        // And the same the other way round.
        EXPECT_EQ(IntersectRectsD(&out, &c.b, &c.a), c.ok);
        ExpectRectD(out, c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1);
        EXPECT_EQ(IntersectRectsD(nullptr, &c.a, &c.b), c.ok);
    }
}

TEST(Geometry, IntersectRectsDNullAndAliasing)
{
    CRectD a{0, 0, 4, 4};
    const CRectD b{2, 1, 8, 3};
    CRectD out{9, 9, 9, 9};
    EXPECT_TRUE(IntersectRectsD(&out, nullptr, nullptr));
    ExpectRectD(out, 9, 9, 9, 9);
    EXPECT_TRUE(IntersectRectsD(&out, nullptr, &b));
    ExpectRectD(out, 2, 1, 8, 3);

    // The output is computed before it is stored, so it may be an operand.
    EXPECT_TRUE(IntersectRectsD(&a, &b, &a));
    ExpectRectD(a, 2, 1, 4, 3);
}

TEST(Geometry, IntersectRectWithRectD)
{
    const RECT a = Rect(0, 0, 10, 10);
    const CRectD b{2.5, -1, 20, 4.5};
    CRectD out;
    EXPECT_TRUE(IntersectRectWithRectD(&out, &a, &b));
    ExpectRectD(out, 2.5, 0, 10, 4.5);

    EXPECT_TRUE(IntersectRectWithRectD(&out, &a, nullptr));
    ExpectRectD(out, 0, 0, 10, 10);
    EXPECT_TRUE(IntersectRectWithRectD(&out, nullptr, &b));
    ExpectRectD(out, 2.5, -1, 20, 4.5);

    const CRectD far{11, 0, 12, 1};
    EXPECT_FALSE(IntersectRectWithRectD(&out, &a, &far));
    ExpectRectD(out, 0, 0, 0, 0);
}

// ---- Integer rectangle scaling ---------------------------------------------------

TEST(Geometry, ScaleRectRoundsHalfAwayFromZero)
{
    RECT r = Rect(1, -1, 3, -3);
    ScaleRect(&r, 0.5);
    ExpectRect(r, 1, -1, 2, -2);

    r = Rect(10, 20, 30, 41);
    ScaleRect(&r, 1.0 / 3.0);
    ExpectRect(r, 3, 7, 10, 14);
}

TEST(Geometry, MultiplyAndMulDivRect)
{
    RECT r = Rect(1, -2, 3, 4);
    MultiplyRect(&r, -3);
    ExpectRect(r, -3, 6, -9, -12);

    r = Rect(10, -10, 15, 25);
    MulDivRect(&r, 1, 4); // 2.5 -> 3, -2.5 -> -3, 3.75 -> 4, 6.25 -> 6
    ExpectRect(r, 3, -3, 4, 6);

    r = Rect(10, 20, 30, 40);
    MulDivRect(&r, 1, 0);
    ExpectRect(r, -1, -1, -1, -1);
}

TEST(Geometry, IsSameRectSize)
{
    const RECT a = Rect(0, 0, 10, 5), b = Rect(-3, 7, 7, 12), c = Rect(0, 0, 5, 10);
    EXPECT_TRUE(IsSameRectSize(&a, &b));
    EXPECT_FALSE(IsSameRectSize(&a, &c));
    EXPECT_FALSE(IsSameRectSize(&a, nullptr));
}

TEST(Geometry, MapFractionalRect)
{
    const RECT frame = Rect(10, 20, 110, 70);
    struct Case
    {
        CRectD fraction;
        RECT expected;
    } cases[] = {
        {{0.25, 0.5, 0.755, 1}, {35, 45, 86, 70}},
        {{0, 0, 1, 1}, {10, 20, 110, 70}},
        {{-0.125, -0.25, 0.5, 0.5}, {-3, 7, 60, 45}}, // -12.5 rounds to -13
    };
    for (const auto& c : cases)
    {
        RECT out{};
        MapFractionalRect(&out, &frame, &c.fraction);
        ExpectRect(out, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
}

// ---- Points and vectors -----------------------------------------------------------

TEST(Geometry, PointIsEqualWithinTolerance)
{
    const CPointD a{1, 2};
    EXPECT_TRUE(a.IsEqual({1 + 5e-9, 2 - 5e-9}));
    EXPECT_FALSE(a.IsEqual({1 + 2e-8, 2}));
    EXPECT_FALSE(a.IsEqual({1, 2 + 2e-8}));
    EXPECT_FALSE(a.IsEqual({kNaN, 2}));
    // The two-operand form answers the same.
    EXPECT_TRUE(CPointD::IsEqual(a, {1, 2 + 5e-9}));
    EXPECT_FALSE(CPointD::IsEqual(a, {1, 3}));
}

TEST(Geometry, IsStraightThrough)
{
    struct Case
    {
        CPointD a, b, c;
        bool expected;
    } cases[] = {
        {{0, 0}, {1, 0}, {5, 0}, true},        // straight on
        {{0, 0}, {1, 1}, {3, 3}, true},        // diagonal, different lengths
        {{0, 0}, {1, 0}, {1, 1}, false},       // a corner
        {{0, 0}, {1, 0}, {0, 0}, false},       // turning back
        {{0, 0}, {0, 0}, {4, 7}, true},        // b on a
        {{0, 0}, {1, 0}, {1 + 5e-9, 0}, true}, // b on c
        {{0, 0}, {1, 0}, {2, 1e-6}, false},    // a slight bend is a bend
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.IsStraightThrough(c.b, c.c), c.expected)
            << "(" << c.a.x << "," << c.a.y << ") (" << c.b.x << "," << c.b.y << ") (" << c.c.x << ","
            << c.c.y << ")";
        EXPECT_EQ(CPointD::IsStraightThrough(c.a, c.b, c.c), c.expected);
    }
}

TEST(Geometry, SetVectorLengthAndSegmentVector)
{
    CPointD out{9, 9};
    EXPECT_TRUE(SetVectorLength(&out, 10, {3, 4}));
    EXPECT_DOUBLE_EQ(out.x, 6);
    EXPECT_DOUBLE_EQ(out.y, 8);

    out = {9, 9};
    EXPECT_FALSE(SetVectorLength(&out, 10, {5e-9, 0}));
    EXPECT_TRUE(out.IsEqual({9, 9}));

    EXPECT_TRUE(SegmentVector(&out, 2, {1, 1}, {1, -4}));
    EXPECT_DOUBLE_EQ(out.x, 0);
    EXPECT_DOUBLE_EQ(out.y, -2);

    out = {9, 9};
    EXPECT_FALSE(SegmentVector(&out, 2, {1, 1}, {1, 1 + 5e-9}));
    EXPECT_TRUE(out.IsEqual({9, 9}));
}

TEST(Geometry, SegmentNormalTurnsByAQuarter)
{
    CPointD out;
    EXPECT_TRUE(SegmentNormal(&out, 1, {0, 0}, {2, 0}));
    EXPECT_DOUBLE_EQ(out.x, 0);
    EXPECT_DOUBLE_EQ(out.y, 1);

    EXPECT_TRUE(SegmentNormal(&out, 5, {1, 1}, {1, 4}));
    EXPECT_DOUBLE_EQ(out.x, -5);
    EXPECT_DOUBLE_EQ(out.y, 0);

    // A degenerate segment leaves the unscaled normal.
    out = {9, 9};
    EXPECT_FALSE(SegmentNormal(&out, 5, {0, 0}, {4e-9, 3e-9}));
    EXPECT_DOUBLE_EQ(out.x, -3e-9);
    EXPECT_DOUBLE_EQ(out.y, 4e-9);
}

TEST(Geometry, VectorAngle)
{
    double angle = 42;
    EXPECT_TRUE(VectorAngle(&angle, {0, 2}));
    EXPECT_DOUBLE_EQ(angle, std::numbers::pi / 2);
    EXPECT_TRUE(VectorAngle(&angle, {-1, 0}));
    EXPECT_DOUBLE_EQ(angle, std::numbers::pi);
    EXPECT_TRUE(VectorAngle(&angle, {1e-9, 1e-6}));

    angle = 42;
    EXPECT_FALSE(VectorAngle(&angle, {5e-9, -5e-9}));
    EXPECT_EQ(angle, 42);
}

TEST(Geometry, ScaleAndCopyPoints)
{
    CPointD pts[3] = {{1, 2}, {-3, 4}, {0, 0.5}};
    ScalePoints(pts, 3, 2);
    EXPECT_TRUE(pts[0].IsEqual({2, 4}));
    EXPECT_TRUE(pts[1].IsEqual({-6, 8}));
    EXPECT_TRUE(pts[2].IsEqual({0, 1}));

    // Overlapping ranges copy as if through a buffer.
    CopyPoints(pts + 1, pts, 2);
    EXPECT_TRUE(pts[0].IsEqual({2, 4}));
    EXPECT_TRUE(pts[1].IsEqual({2, 4}));
    EXPECT_TRUE(pts[2].IsEqual({-6, 8}));
}

TEST(Geometry, GetPointsBounds)
{
    CRectD out{9, 9, 9, 9};
    EXPECT_FALSE(GetPointsBounds(&out, nullptr, 0));
    ExpectRectD(out, 0, 0, 0, 0);

    const CPointD one{3, -2};
    EXPECT_TRUE(GetPointsBounds(&out, &one, 1));
    ExpectRectD(out, 3, -2, 3, -2);

    const CPointD many[] = {{3, -2}, {-1, 5}, {4, 0}, {0, -7}};
    EXPECT_TRUE(GetPointsBounds(&out, many, 4));
    ExpectRectD(out, -1, -7, 4, 5);

    EXPECT_TRUE(BoundsOfPoints(&out, many, 2));
    ExpectRectD(out, -1, -2, 3, 5);
}
