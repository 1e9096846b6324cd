#include "CRuntime.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
std::vector<int> Draw(int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(WinRand());
    return values;
}
} // namespace

// The first values of the Windows runtime's sequence after srand(1).
const std::vector<int> kSeedOneStart = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

TEST(CRuntime, SeedOneGivesTheWindowsSequence)
{
    WinSrand(1);
    EXPECT_EQ(Draw(10), kSeedOneStart);
}

TEST(CRuntime, UnseededThreadStartsAsAfterSeedOne)
{
    // The main thread's state is disturbed first; a new thread has its own.
    WinSrand(12345);
    WinRand();
    std::vector<int> fromThread;
    std::thread([&] { fromThread = Draw(10); }).join();
    EXPECT_EQ(fromThread, kSeedOneStart);
}

TEST(CRuntime, ReseedingRestartsTheSequenceAndStateWraps)
{
    WinSrand(0);
    // state 0 -> 2531011, whose bits 16-30 are 38.
    EXPECT_EQ(WinRand(), 38);
    WinSrand(0xFFFFFFFFu);
    // (2^32 - 1) x 214013 + 2531011 wraps to 2316998 modulo 2^32: value 35.
    EXPECT_EQ(WinRand(), 35);
    WinSrand(1);
    EXPECT_EQ(WinRand(), 41);
}

TEST(CRuntime, ValuesStayWithinRandMax)
{
    WinSrand(7);
    for (int v : Draw(100000))
    {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, WIN_RAND_MAX);
    }
}
