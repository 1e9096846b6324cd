#include "NumericUtils.h"

#include <gtest/gtest.h>

TEST(NumericUtils, Log2Exact)
{
    struct
    {
        uint32_t n;
        int expected;
    } cases[] = {{1, 0}, {2, 1}, {64, 6}, {96, -1}, {0, -1}, {3, -1}, {0x80000000u, 31}, {0xFFFFFFFFu, -1}};
    for (auto c : cases)
        EXPECT_EQ(Log2Exact(c.n), c.expected) << c.n;
}

TEST(NumericUtils, UnitToByteRoundsHalfAwayFromZeroWithoutClamping)
{
    struct
    {
        double x;
        int expected;
    } cases[] = {{0.0, 0}, {0.5, 128}, {-0.5, -128}, {1.0, 255}, {1.5, 383}, {0.001, 0}, {-1.0, -255}};
    for (auto c : cases)
        EXPECT_EQ(UnitToByte(c.x), c.expected) << c.x;
}

TEST(NumericUtils, NearlyEqualUsesTheCoreTolerance)
{
    EXPECT_TRUE(NearlyEqual(1.0, 1.0));
    EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 0.9e-8));
    EXPECT_FALSE(NearlyEqual(1.0, 1.0 + 1.1e-8));
    EXPECT_FALSE(NearlyEqual(-1.0, 1.0));
    EXPECT_FLOAT_EQ(GetSpeedFactor(), 1.0f);
}
