#include "Progress.h"

#include "CoreResult.h"
#include "FakeClock.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// What the callbacks saw; callbacks find it through the owner pointer, as
// the command's callbacks find the command.
struct Recorder
{
    std::vector<int> reported; // positions seen by the report callback
    int polls = 0;             // calls of the cancel poll
    int reportAnswer = 0;
    int pollAnswer = 0;
};

Recorder& Of(CProgress* p)
{
    return *static_cast<Recorder*>(p->Owner());
}

int Report(CProgress* p)
{
    Of(p).reported.push_back(p->LastPosition());
    return Of(p).reportAnswer;
}

int Poll(CProgress* p)
{
    ++Of(p).polls;
    return Of(p).pollAnswer;
}

class ProgressTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Take the clock's origin under the fake clock, then move well past
        // the first 0.2 seconds so a new object calls back at once.
        TimerSeconds(nullptr);
        clock.Advance(1.0);
    }

    // A root with both callbacks reporting into `rec`.
    void Watch(CProgress& root)
    {
        root.SetOwner(&rec);
        root.SetReportCallback(&Report);
        root.SetCancelPoll(&Poll);
    }

    CFakeClock clock;
    Recorder rec;
};
} // namespace

TEST_F(ProgressTest, TimerSecondsMeasuresFromTheGivenReading)
{
    double mark = TimerSeconds(nullptr);
    clock.Advance(0.5);
    EXPECT_NEAR(TimerSeconds(&mark), 0.5, 1e-9);
    EXPECT_NEAR(TimerSeconds(nullptr), mark, 1e-9) << "the reading is replaced by the current one";
    clock.Advance(0.25);
    EXPECT_NEAR(TimerSeconds(&mark), 0.25, 1e-9);
}

TEST_F(ProgressTest, NewRootAndChildFields)
{
    CProgress root;
    EXPECT_EQ(root.Parent(), &root);
    EXPECT_EQ(root.Range(), 100);
    EXPECT_EQ(root.Scale(), 100.0);
    EXPECT_EQ(root.TotalSteps(), 100);
    EXPECT_EQ(root.PartCount(), 1);
    EXPECT_EQ(root.Owner(), nullptr);
    EXPECT_EQ(root.LastCallbackTime(), 0.0);

    Watch(root);
    root.SetPartCount(4);
    root.SetTotalSteps(7);
    {
        CProgress child(&root);
        EXPECT_EQ(root.Child(), &child);
        EXPECT_EQ(child.Parent(), &root);
        EXPECT_EQ(child.Range(), 25);
        EXPECT_EQ(child.Scale(), 25.0);
        EXPECT_EQ(child.Owner(), &rec);
        EXPECT_EQ(child.TotalSteps(), 7) << "total steps come from the parent";
        EXPECT_EQ(child.PartCount(), 1);
        EXPECT_EQ(child.LastCallbackTime(), 0.0);
    }
    EXPECT_EQ(root.Child(), nullptr);
    EXPECT_EQ(root.PartsDone(), 1);
    EXPECT_EQ(root.Base(), 25);
}

TEST_F(ProgressTest, StepsReportAtMostEveryFifthOfASecond)
{
    CProgress root;
    Watch(root);
    // 100 rows, 0.03 s apart: the first step calls back at once, then every
    // seventh step (0.21 s later); the steps in between are counted only.
    std::vector<int> expected;
    for (int row = 1; row <= 100; ++row)
    {
        EXPECT_EQ(root.Step(1), 0);
        if ((row - 1) % 7 == 0)
            expected.push_back(row);
        clock.Advance(0.03);
    }
    EXPECT_EQ(rec.reported, expected);
    EXPECT_EQ(root.StepsDone(), 100);
    EXPECT_EQ(rec.polls, 0) << "every passing call moved the position";
}

TEST_F(ProgressTest, SetDoneWithinTheIntervalChangesNothing)
{
    CProgress root;
    Watch(root);
    EXPECT_EQ(root.SetDone(2), 0);
    ASSERT_EQ(rec.reported, std::vector<int>{2});
    double last = root.LastCallbackTime();

    clock.Advance(0.1);
    EXPECT_EQ(root.SetDone(5), 0);
    EXPECT_EQ(root.StepsDone(), 2);
    EXPECT_EQ(root.LastCallbackTime(), last);
    EXPECT_EQ(rec.reported.size(), 1u);
    EXPECT_EQ(rec.polls, 0);

    clock.Advance(0.15);
    EXPECT_EQ(root.SetDone(5), 0);
    EXPECT_EQ(root.StepsDone(), 5);
    EXPECT_EQ(rec.reported, (std::vector<int>{2, 5}));
}

TEST_F(ProgressTest, FourPartRootPositionsInTheThirdPart)
{
    CProgress root;
    Watch(root);
    root.SetPartCount(4);
    EXPECT_EQ(root.Scale(), 25.0);
    {
        CProgress first(&root);
    }
    {
        CProgress second(&root);
    }
    EXPECT_EQ(root.Base(), 50);
    CProgress third(&root);
    EXPECT_EQ(third.Base(), 50);
    third.SetTotalSteps(10);
    EXPECT_EQ(third.Step(5), 0);
    EXPECT_EQ(rec.reported, std::vector<int>{62});
}

TEST_F(ProgressTest, ThreePartRootBasesDoNotDrift)
{
    CProgress root;
    root.SetPartCount(3);
    std::vector<int> bases;
    for (int part = 0; part < 3; ++part)
    {
        {
            CProgress child(&root);
            EXPECT_EQ(child.Range(), 33);
        }
        bases.push_back(root.Base());
    }
    EXPECT_EQ(bases, (std::vector<int>{33, 66, 100}));
}

TEST_F(ProgressTest, GrandchildOfThreePartRoot)
{
    CProgress root;
    Watch(root);
    root.SetPartCount(3);
    {
        CProgress first(&root);
    }
    CProgress child(&root);
    CProgress grandchild(&child);
    EXPECT_EQ(grandchild.Range(), 33);
    EXPECT_EQ(grandchild.Base(), 33);
    EXPECT_EQ(child.Child(), &grandchild);
    grandchild.SetTotalSteps(3);
    grandchild.Step(2);
    EXPECT_EQ(rec.reported, std::vector<int>{33 + 33 * 2 / 3});
}

TEST_F(ProgressTest, PositionWithoutTotalStepsIsZero)
{
    CProgress root;
    root.SetTotalSteps(10);
    root.Step(4);
    ASSERT_EQ(root.GetPosition(), 40);
    root.SetTotalSteps(0);
    EXPECT_EQ(root.GetPosition(), 0);
    EXPECT_EQ(root.LastPosition(), 40);
}

TEST_F(ProgressTest, CallbackAnswers)
{
    struct Case
    {
        bool report;
        bool poll;
        int reportAnswer;
        int pollAnswer;
        int stepAnswer;
    };
    const Case cases[] = {
        {true, false, 7, 0, 7},  // the report's answer is returned unchanged
        {true, true, 7, 0, 7},   // a moved position does not ask the poll
        {false, true, 0, 7, 1},  // the poll's answer becomes 1
        {false, true, 0, 0, 0},  // a poll that answers 0 does not cancel
        {false, false, 0, 0, 0}, // no callbacks never cancel
    };
    for (const Case& c : cases)
    {
        Recorder r;
        r.reportAnswer = c.reportAnswer;
        r.pollAnswer = c.pollAnswer;
        CProgress root;
        root.SetOwner(&r);
        if (c.report)
            root.SetReportCallback(&Report);
        if (c.poll)
            root.SetCancelPoll(&Poll);
        EXPECT_EQ(root.Step(1), c.stepAnswer) << c.report << c.poll << c.reportAnswer << c.pollAnswer;
    }
}

TEST_F(ProgressTest, UnchangedPositionAsksTheCancelPoll)
{
    CProgress root;
    Watch(root);
    root.SetTotalSteps(1000);
    EXPECT_EQ(root.Step(10), 0); // position 1: reported
    clock.Advance(0.3);
    rec.pollAnswer = 1;
    EXPECT_EQ(root.Step(1), 1); // position still 1: polled instead
    EXPECT_EQ(rec.reported, std::vector<int>{1});
    EXPECT_EQ(rec.polls, 1);
}

TEST_F(ProgressTest, ReinitialisedRootKeepsItsClockAndOwner)
{
    CProgress root;
    Watch(root);
    root.Step(50);
    ASSERT_EQ(rec.reported, std::vector<int>{50});

    root.InitRoot();
    EXPECT_EQ(root.Owner(), &rec);
    EXPECT_EQ(root.StepsDone(), 0);
    root.SetReportCallback(&Report);
    clock.Advance(0.1);
    EXPECT_EQ(root.Step(10), 0);
    EXPECT_EQ(rec.reported.size(), 1u) << "only 0.1 s after the previous job's last callback";
    clock.Advance(0.15);
    root.Step(10);
    EXPECT_EQ(rec.reported, (std::vector<int>{50, 20}));
}

TEST_F(ProgressTest, SafeProgressSetDoneDoesNothing)
{
    CProgress root;
    Watch(root);
    EXPECT_EQ(SafeProgressSetDone(nullptr, 5), 0);
    rec.reportAnswer = 1;
    EXPECT_EQ(SafeProgressSetDone(&root, 5), 0);
    EXPECT_EQ(root.StepsDone(), 0);
    EXPECT_EQ(root.LastCallbackTime(), 0.0);
    EXPECT_TRUE(rec.reported.empty());
}

namespace
{
// The shape of an imaging-core row loop: a child of the given progress (a
// plain root when none is given), one step per row, and a cancel turned into
// CORE_CANCELLED. `tick` runs before each row so the test can move time.
template <class Tick> CCoreResult RowLoop(CProgress* parent, int rows, Tick tick)
{
    CProgress fallback;
    CProgress progress(parent ? parent : &fallback);
    progress.SetTotalSteps(rows);
    for (int y = 0; y < rows; ++y)
    {
        tick();
        if (progress.SetDone(y + 1))
            return CCoreResult::Make(CORE_CANCELLED);
    }
    return CCoreResult();
}

// The command's callbacks: the report posts the percentage and both answer
// the job's abort flag.
struct Job
{
    std::vector<int> posted;
    int abort = 0;
    int abortAt = 1000; // the user cancels once this percentage was posted
};

int PostPosition(CProgress* p)
{
    Job& job = *static_cast<Job*>(p->Owner());
    job.posted.push_back(p->LastPosition());
    if (p->LastPosition() >= job.abortAt)
        job.abort = 1;
    return job.abort;
}

int PollAbort(CProgress* p)
{
    return static_cast<Job*>(p->Owner())->abort;
}
} // namespace

TEST_F(ProgressTest, NestedPhasesReportThroughTheRoot)
{
    Job job;
    CProgress root;
    root.InitRoot();
    root.SetOwner(&job);
    root.SetReportCallback(&PostPosition);
    root.SetCancelPoll(&PollAbort);
    {
        // Two phases, each a row loop of 40 rows, one row every 0.06 s.
        CProgress phase(&root);
        phase.SetPartCount(2);
        auto tick = [&] { clock.Advance(0.06); };
        {
            CProgress first(&phase);
            EXPECT_TRUE(RowLoop(&first, 40, tick).Is(CORE_OK));
        }
        EXPECT_EQ(phase.Base(), 50);
        {
            CProgress second(&phase);
            EXPECT_TRUE(RowLoop(&second, 40, tick).Is(CORE_OK));
        }
    }
    EXPECT_EQ(root.PartsDone(), 1);
    EXPECT_EQ(root.Base(), 100);
    // Each row loop's own child calls back at its first row, then every
    // fourth row (0.24 s later); a half of the range is 50 positions.
    std::vector<int> expected;
    for (int half = 0; half < 2; ++half)
        for (int done = 1; done <= 40; done += 4)
            expected.push_back(half * 50 + 50 * done / 40);
    EXPECT_EQ(job.posted, expected);
}

TEST_F(ProgressTest, CancelInASecondPhaseBecomesCancelledResult)
{
    Job job;
    job.abortAt = 70;
    CProgress root;
    root.SetOwner(&job);
    root.SetReportCallback(&PostPosition);
    root.SetCancelPoll(&PollAbort);
    root.SetPartCount(2);
    int rowsRun = 0;
    auto tick = [&]
    {
        ++rowsRun;
        clock.Advance(0.05);
    };
    CCoreResult first, second;
    {
        CProgress part(&root);
        first = RowLoop(&part, 40, tick);
    }
    {
        CProgress part(&root);
        second = RowLoop(&part, 40, tick);
    }
    EXPECT_EQ(first.GetCode(), CORE_OK);
    EXPECT_EQ(second.GetCode(), CORE_CANCELLED);
    EXPECT_LT(rowsRun, 80);
    EXPECT_GE(job.posted.back(), 70);
    EXPECT_EQ(root.PartsDone(), 2) << "a cancelled child still advances its parent";
    EXPECT_EQ(root.Base(), 100);
}

TEST_F(ProgressTest, CancelSetBetweenReportsIsSeenByThePoll)
{
    Job job;
    CProgress root;
    root.SetOwner(&job);
    root.SetReportCallback(&PostPosition);
    root.SetCancelPoll(&PollAbort);
    int rows = 0;
    // 1000 rows: most passing calls leave the integer position unchanged
    // and go to the poll. The abort flag is raised from outside after row
    // 300; the next call that passes the throttle stops the loop.
    CCoreResult r = RowLoop(&root, 1000,
                            [&]
                            {
                                if (++rows == 300)
                                    job.abort = 1;
                                clock.Advance(0.07);
                            });
    EXPECT_EQ(r.GetCode(), CORE_CANCELLED);
    EXPECT_GE(rows, 300);
    EXPECT_LE(rows, 303);
}

TEST_F(ProgressTest, RowLoopWithoutProgressRunsToTheEnd)
{
    int rows = 0;
    EXPECT_TRUE(RowLoop(nullptr, 25,
                        [&]
                        {
                            ++rows;
                            clock.Advance(0.3);
                        })
                    .Is(CORE_OK));
    EXPECT_EQ(rows, 25);
}
