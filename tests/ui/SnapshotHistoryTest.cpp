// The snapshot ring: empty until something is pushed, the redo side dropped
// by a push, the oldest snapshots giving way to the ring's size and to the
// byte budget, and every snapshot freed (the sanitizer build checks it).
#include "ParameterSet.h"
#include "SnapshotHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
CParameterSet* Named(int n)
{
    auto* set = new CParameterSet;
    set->Name = std::to_string(n);
    return set;
}
} // namespace

TEST(SnapshotHistory, EmptyAnswersNothing)
{
    CSnapshotHistory history;
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Current(), nullptr);
    EXPECT_EQ(history.TakeRedo(), nullptr);
    EXPECT_FALSE(history.EvictOldest());
    EXPECT_EQ(history.Budget(), 1000000000);
    EXPECT_DOUBLE_EQ(history.PageFileFraction(), 1.0);
}

TEST(SnapshotHistory, ThePushedOneIsCurrentAndTheRingKeepsTheNewestHundred)
{
    CSnapshotHistory history;
    history.Reset(Named(0), 10);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Current()->Name, "0");
    for (int n = 1; n <= 104; ++n)
        history.Push(Named(n), 10);
    EXPECT_EQ(history.Count(), CSnapshotHistory::kCapacity);
    EXPECT_EQ(history.Current()->Name, "104");
    EXPECT_EQ(history.Bytes(), 1000);
    EXPECT_EQ(history.TakeRedo(), nullptr); // the newest is current
    while (history.EvictOldest())
    {
    }
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Bytes(), 0);
}

TEST(SnapshotHistory, TheOldestGiveWayToTheBudgetButTheNewestStays)
{
    CSnapshotHistory history;
    history.Push(Named(1), 600000000);
    history.Push(Named(2), 600000000);
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Current()->Name, "2");
    history.Push(Named(3), 2000000000); // alone above the budget: kept
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Current()->Name, "3");
    history.Reset();
    EXPECT_EQ(history.Count(), 0);
}
