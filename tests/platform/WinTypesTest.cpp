#include "WinTypes.h"

#include <gtest/gtest.h>

TEST(WinTypes, RectangleIntersection)
{
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r{};
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 10);

    RECT c{10, 0, 20, 10};
    EXPECT_FALSE(IntersectRect(&r, &a, &c)); // touching edges do not overlap
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);
}

TEST(WinTypes, MulDivRoundsHalfAwayFromZero)
{
    struct Case
    {
        int a, b, c, expected;
    } cases[] = {
        {10, 10, 4, 25},        {5, 1, 2, 3},
        {-5, 1, 2, -3},         {5, -1, 2, -3},
        {7, 3, 0, -1},          {0x7fffffff, 2, 2, 0x7fffffff},
        {0x7fffffff, 4, 2, -1}, {100000, 100000, 100000, 100000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}
