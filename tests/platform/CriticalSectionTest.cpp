#include "CriticalSection.h"
#include "WinCriticalSection.h"
#include "WinInterlocked.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
constexpr int kThreads = 8;
constexpr int kRounds = 20000;

// Runs body on kThreads threads at once and waits for all of them.
template <typename Body> void RunOnThreads(Body body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(body);
    for (std::thread& t : threads)
        t.join();
}
} // namespace

TEST(WinCriticalSection, OwnerMayEnterAgain)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EXPECT_EQ(cs.RecursionCount, 0);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_EQ(cs.RecursionCount, 2);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(cs.RecursionCount, 1);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(cs.RecursionCount, 0);

    // Fully left, so another thread can take it.
    bool entered = false;
    std::thread(
        [&]
        {
            EnterCriticalSection(&cs);
            entered = true;
            LeaveCriticalSection(&cs);
        })
        .join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&cs);
}

TEST(WinCriticalSection, ExcludesOtherThreads)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    long counter = 0; // deliberately a plain count: only the lock protects it
    RunOnThreads(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
            {
                EnterCriticalSection(&cs);
                counter = counter + 1;
                LeaveCriticalSection(&cs);
            }
        });
    EXPECT_EQ(counter, long{kThreads} * kRounds);
    DeleteCriticalSection(&cs);
}

TEST(WinCriticalSection, ClassLibraryObjectGuardsLikeTheHandle)
{
    CCriticalSection lock;
    long counter = 0;
    RunOnThreads(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
            {
                EXPECT_TRUE(lock.Lock());
                counter = counter + 1;
                EXPECT_TRUE(lock.Unlock());
            }
        });
    EXPECT_EQ(counter, long{kThreads} * kRounds);

    // The object hands out its Windows critical section for direct use.
    CRITICAL_SECTION* cs = lock;
    EXPECT_EQ(cs, &lock.m_sect);
    EnterCriticalSection(cs);
    EXPECT_EQ(lock.m_sect.RecursionCount, 1);
    LeaveCriticalSection(cs);
}

TEST(WinInterlocked, AnswersTheNewValue)
{
    LONG count = 0;
    EXPECT_EQ(InterlockedIncrement(&count), 1);
    EXPECT_EQ(InterlockedIncrement(&count), 2);
    EXPECT_EQ(InterlockedDecrement(&count), 1);
    EXPECT_EQ(InterlockedDecrement(&count), 0);
    EXPECT_EQ(InterlockedDecrement(&count), -1);
    count = 0x7FFFFFFF;
    EXPECT_EQ(InterlockedIncrement(&count), static_cast<LONG>(0x80000000u)); // wraps like the hardware
}

TEST(WinInterlocked, CountsFromManyThreadsAreExact)
{
    LONG count = 0;
    RunOnThreads(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
                InterlockedIncrement(&count);
        });
    EXPECT_EQ(count, kThreads * kRounds);

    // Exactly one thread sees each value on the way down, so exactly one sees 0.
    std::atomic<int> reachedZero{0};
    RunOnThreads(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
                if (InterlockedDecrement(&count) == 0)
                    reachedZero.fetch_add(1);
        });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reachedZero.load(), 1);
}
