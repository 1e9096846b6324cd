#include "WinTime.h"

#include <gtest/gtest.h>

namespace
{
LONGLONG g_ticks = 0;
LONGLONG FixedTicks()
{
    return g_ticks;
}
} // namespace

TEST(WinTime, CounterIsMonotonicInNanosecondTicks)
{
    LARGE_INTEGER frequency, first, second;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart, first.QuadPart);
}

TEST(WinTime, NullOutputsFail)
{
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(WinTime, InstalledSourceReplacesTheSteadyClockUntilRemoved)
{
    g_ticks = 42;
    EXPECT_EQ(platform::SetPerformanceCounterSource(&FixedTicks), nullptr);
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    EXPECT_EQ(count.QuadPart, 42);
    g_ticks = 43;
    QueryPerformanceCounter(&count);
    EXPECT_EQ(count.QuadPart, 43);

    EXPECT_EQ(platform::SetPerformanceCounterSource(nullptr), &FixedTicks);
    LONGLONG before = platform::SteadyPerformanceCounter();
    QueryPerformanceCounter(&count);
    EXPECT_GE(count.QuadPart, before);
}
