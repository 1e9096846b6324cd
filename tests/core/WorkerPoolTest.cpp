#include "WorkerPool.h"

#include "ScopedThreadCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using testsupport::CScopedThreadCount;

namespace
{
// Large enough that every pass below goes to the workers.
constexpr int64_t kHeavyRow = 1 << 20;

struct PassCase
{
    int threads;
    int rows;
};

class RowBands : public ::testing::TestWithParam<PassCase>
{
};
} // namespace

TEST_P(RowBands, EveryRowRunsOnceAndTheCountsOnlyRise)
{
    const PassCase c = GetParam();
    CScopedThreadCount threads(c.threads);
    std::vector<std::atomic<int>> runs(static_cast<size_t>(c.rows));
    std::vector<int32_t> polls;
    const std::thread::id caller = std::this_thread::get_id();
    bool pollOnCaller = true;
    const int32_t code = RunRowBands(
        c.rows, kHeavyRow,
        [&](int32_t first, int32_t last, CBandGate& gate)
        {
            for (int32_t y = first; y < last; ++y)
            {
                runs[y].fetch_add(1);
                if (gate.RowDone())
                    return;
            }
        },
        [&](int32_t done)
        {
            pollOnCaller = pollOnCaller && std::this_thread::get_id() == caller;
            polls.push_back(done);
            return 0;
        });
    EXPECT_EQ(code, 0);
    for (int y = 0; y < c.rows; ++y)
        ASSERT_EQ(runs[y].load(), 1) << "row " << y;
    EXPECT_TRUE(pollOnCaller);
    ASSERT_FALSE(polls.empty());
    for (size_t i = 1; i < polls.size(); ++i)
        EXPECT_LE(polls[i - 1], polls[i]);
    // The last poll sees every row, as the serial road's poll after its last row.
    EXPECT_EQ(polls.back(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndRows, RowBands,
                         ::testing::Values(PassCase{1, 1}, PassCase{1, 300}, PassCase{2, 1}, PassCase{2, 7},
                                           PassCase{3, 1000}, PassCase{8, 4097}, PassCase{15, 59}),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                             return std::to_string(info.param.threads) + "Threads" +
                                    std::to_string(info.param.rows) + "Rows";
                         });

TEST(WorkerPool, TheSerialRoadRunsOnTheCallerAndPollsAfterEveryRow)
{
    for (const int threads : {1, 8})
    {
        SCOPED_TRACE(threads);
        CScopedThreadCount count(threads);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<int32_t> polls;
        int bodies = 0;
        // One thread, or a pass too small for threads: the serial road.
        const int64_t rowCost = threads == 1 ? kHeavyRow : 16;
        const int32_t code = RunRowBands(
            5, rowCost,
            [&](int32_t first, int32_t last, CBandGate& gate)
            {
                ++bodies;
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(first, 0);
                EXPECT_EQ(last, 5);
                for (int32_t y = first; y < last; ++y)
                    if (gate.RowDone())
                        return;
            },
            [&](int32_t done)
            {
                polls.push_back(done);
                return done == 3 ? 7 : 0;
            });
        EXPECT_EQ(code, 7);
        EXPECT_EQ(bodies, 1);
        EXPECT_EQ(polls, (std::vector<int32_t>{1, 2, 3}));
    }
}

TEST(WorkerPool, ACancelStopsEveryBandAfterTheRowUnderWay)
{
    CScopedThreadCount count(8);
    constexpr int32_t kRows = 20000;
    std::atomic<int32_t> rowsRun{0};
    int32_t doneAtCancel = -1;
    const int32_t code = RunRowBands(
        kRows, kHeavyRow,
        [&](int32_t first, int32_t last, CBandGate& gate)
        {
            for (int32_t y = first; y < last; ++y)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                rowsRun.fetch_add(1);
                if (gate.RowDone())
                    return;
            }
        },
        [&](int32_t done)
        {
            if (done == 0)
                return 0;
            doneAtCancel = done;
            return 100;
        });
    EXPECT_EQ(code, 100);
    ASSERT_GT(doneAtCancel, 0);
    // Rows under way when the cancel came finish; no thread starts another
    // (two rows each allow for a row that ends while the poll answers).
    EXPECT_LE(rowsRun.load(), doneAtCancel + 2 * 8);
    EXPECT_LT(rowsRun.load(), kRows);
}

TEST(WorkerPool, AFailureInABandIsRethrownOnceEveryBandHasEnded)
{
    CScopedThreadCount count(8);
    std::atomic<int> active{0};
    std::atomic<int> after{0};
    try
    {
        RunRowBands(2000, kHeavyRow,
                    [&](int32_t first, int32_t last, CBandGate& gate)
                    {
                        active.fetch_add(1);
                        for (int32_t y = first; y < last; ++y)
                        {
                            std::this_thread::sleep_for(std::chrono::microseconds(50));
                            if (y == 600)
                            {
                                active.fetch_sub(1);
                                throw std::runtime_error("row 600");
                            }
                            if (gate.RowDone())
                                break;
                        }
                        active.fetch_sub(1);
                    });
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "row 600");
        after = active.load();
    }
    EXPECT_EQ(after.load(), 0);
}

TEST(WorkerPool, APassStartedOnAWorkerRunsThereSerially)
{
    CScopedThreadCount count(4);
    std::atomic<int> nestedOnOtherThread{0};
    std::atomic<int> nestedRows{0};
    RunRowBands(64, kHeavyRow,
                [&](int32_t first, int32_t last, CBandGate& gate)
                {
                    for (int32_t y = first; y < last; ++y)
                    {
                        const std::thread::id worker = std::this_thread::get_id();
                        RunRowBands(16, kHeavyRow,
                                    [&](int32_t a, int32_t b, CBandGate& inner)
                                    {
                                        if (std::this_thread::get_id() != worker)
                                            nestedOnOtherThread.fetch_add(1);
                                        for (int32_t i = a; i < b; ++i)
                                        {
                                            nestedRows.fetch_add(1);
                                            inner.RowDone();
                                        }
                                    });
                        if (gate.RowDone())
                            return;
                    }
                });
    EXPECT_EQ(nestedOnOtherThread.load(), 0);
    EXPECT_EQ(nestedRows.load(), 64 * 16);
}

TEST(WorkerPool, ThreadCountComesFromTheEnvironment)
{
    const int32_t cores = []
    {
        CScopedThreadCount count(1);
        unsetenv("ORBRYN_THREADS");
        return WorkerThreadCount();
    }();
    EXPECT_GE(cores, 1);
    struct Case
    {
        const char* value;
        int32_t expected;
    };
    for (const Case c : {Case{"1", 1}, Case{"3", 3}, Case{"256", 256}, Case{"0", cores}, Case{"257", cores},
                         Case{"-2", cores}, Case{"4x", cores}, Case{"", cores}, Case{"eight", cores}})
    {
        CScopedThreadCount count(1);
        setenv("ORBRYN_THREADS", c.value, 1);
        EXPECT_EQ(WorkerThreadCount(), c.expected) << "'" << c.value << "'";
    }
}

TEST(WorkerPool, ShutdownEndsTheWorkersAndTheNextPassStartsThemAgain)
{
    CScopedThreadCount count(4);
    const auto pass = []
    {
        std::atomic<int> rows{0};
        RunRowBands(100, kHeavyRow,
                    [&](int32_t first, int32_t last, CBandGate&)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        rows.fetch_add(last - first);
                    });
        return rows.load();
    };
    ShutdownWorkerPool();
    EXPECT_EQ(RunningWorkerCount(), 0);
    EXPECT_EQ(pass(), 100);
    EXPECT_EQ(RunningWorkerCount(), 4);
    ShutdownWorkerPool();
    EXPECT_EQ(RunningWorkerCount(), 0);
    EXPECT_EQ(pass(), 100);
    EXPECT_EQ(RunningWorkerCount(), 4);
}
