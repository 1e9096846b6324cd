// The work area a test sets: what SPI_GETWORKAREA answers until it is set
// back, and the areas that are refused.
#include "WinSystemParameters.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

namespace
{
RECT Current()
{
    RECT r{-1, -1, -1, -1};
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0));
    return r;
}
} // namespace

TEST(WorkArea, ASetAreaIsAnsweredUntilItIsSetBack)
{
    const RECT area{100, 50, 1700, 950};
    ASSERT_TRUE(platform::SetWorkArea(&area));
    const RECT now = Current();
    EXPECT_EQ(now.left, 100);
    EXPECT_EQ(now.top, 50);
    EXPECT_EQ(now.right, 1700);
    EXPECT_EQ(now.bottom, 950);
    ASSERT_TRUE(platform::SetWorkArea(nullptr));
    const RECT back = Current();
    EXPECT_EQ(back.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(back.bottom, GetSystemMetrics(SM_CYSCREEN) - platform::kTaskbarHeight);
}

TEST(WorkArea, EmptyAreasAndAreasOffTheScreenAreRefused)
{
    const RECT refused[] = {{0, 0, 0, 0}, {10, 10, 5, 20}, {-10, 0, 800, 600}, {0, 0, 4000, 600}};
    for (const RECT& r : refused)
    {
        EXPECT_FALSE(platform::SetWorkArea(&r))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(Current().right, 1920);
        EXPECT_EQ(Current().bottom, 1040);
    }
}
