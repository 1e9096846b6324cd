// Jobs of a command on its worker thread: the images a job covers, the
// messages it posts, cancels, refused starts and failed jobs.
#include "BandedTestImage.h"
#include "CmdOrbryn.h"
#include "FakeClock.h"
#include "GenericCommand.h"
#include "MaskMerge.h"
#include "TestRegistry.h"
#include "TimerSeconds.h"
#include "WinMessage.h"
#include "WinProcessThreads.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

uint8_t Texture(int32_t x, int32_t y, int32_t s)
{
    const uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(s) * 83492791u;
    return uint8_t(((x / 5 + y / 4) % 2 ? 180 : 60) + int(h % 31) - 15);
}

// The bytes of a rectangle of an image, row by row.
Bytes RectBytes(const CBandedImage& image, const RECT& rect)
{
    Bytes bytes;
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x)
            for (int32_t s = 0; s < PixelBytes(image); ++s)
                bytes.push_back(StoredSample(image, x, y, s));
    return bytes;
}

Bytes AllBytes(const CBandedImage& image)
{
    return RectBytes(image, RECT{0, 0, image.GetWidth(), image.GetHeight()});
}

// Whether every pixel outside the rectangle equals the other image's.
bool SameOutside(const CBandedImage& a, const CBandedImage& b, const RECT& rect)
{
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
        {
            if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
                continue;
            for (int32_t s = 0; s < PixelBytes(a); ++s)
                if (StoredSample(a, x, y, s) != StoredSample(b, x, y, s))
                    return false;
        }
    return true;
}

// An independent image holding a rectangle of another.
void CopyOfRect(CBandedImage& copy, CBandedImage& image, const RECT& rect)
{
    CBandedImage view;
    ASSERT_EQ(view.ShareSubRect(image, rect).GetCode(), CORE_OK);
    ASSERT_EQ(copy.CreateCopy(view).GetCode(), CORE_OK);
}

// The command's processing of an image on the calling thread.
void ProcessDirectly(CGenericCommand& command, CBandedImage& source, CBandedImage& result)
{
    PaintCopy(result, source);
    CJobDesc job;
    job.m_pSource = &source;
    job.m_pDestination = &result;
    ASSERT_EQ(command.Process(job), CORE_OK);
}

// Opens when the test says so.
class CGate
{
  public:
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// A command whose processing waits at a gate, inverts the destination and
// answers a chosen code.
class CGatedCommand : public CGenericCommand
{
  public:
    int32_t Process(CJobDesc& job) override
    {
        ++m_runs;
        m_gate.Pass();
        CBandedImage& destination = *job.m_pDestination;
        for (int32_t y = 0; y < destination.GetHeight(); ++y)
        {
            BYTE* row = nullptr;
            if (destination.GetStorageRow(&row, y).Failed())
                return CORE_INVALID;
            for (int32_t i = 0; i < destination.GetWidth() * PixelBytes(destination); ++i)
                row[i] = BYTE(255 - row[i]);
        }
        return m_code;
    }

    CGate m_gate;
    int32_t m_code = CORE_OK;
    std::atomic<int> m_runs{0};
};

// The sharpening command, whose job waits for a cancel before it starts.
class CCancelledOrbryn : public CCmdOrbryn
{
  public:
    int32_t Process(CJobDesc& job) override
    {
        while (!m_abort)
            std::this_thread::yield();
        return CCmdOrbryn::Process(job);
    }
};

class CommandJobTest : public ::testing::Test
{
  protected:
    CommandJobTest()
    {
        testsupport::ClearRegistry();
        // Progress callbacks are due at the first step of every progress
        // object: the clock stands a second after its origin.
        TimerSeconds(nullptr);
        m_clock.Advance(1.0);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, "Jobs", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    }
    void TearDown() override { m_window.DestroyWindow(); }

    // Gives the command its source and the window for its messages.
    void Prepare(CGenericCommand& command, PixelFormat format, int32_t width = 48, int32_t height = 40)
    {
        Paint(m_source, width, height, format, Texture);
        command.m_source = m_source;
        command.m_job.m_pNotifyWnd = &m_window;
    }

    // The job messages posted to the window so far.
    std::vector<MSG> TakeMessages()
    {
        std::vector<MSG> messages;
        MSG msg;
        while (PeekMessageA(&msg, m_window.m_hWnd, 0, 0, PM_REMOVE))
            messages.push_back(msg);
        return messages;
    }

    static std::vector<UINT> Ids(const std::vector<MSG>& messages)
    {
        std::vector<UINT> ids;
        for (const MSG& msg : messages)
            ids.push_back(msg.message);
        return ids;
    }

    CFakeClock m_clock;
    CWnd m_window;
    CBandedImage m_source;
};
} // namespace

TEST_F(CommandJobTest, APreviewJobPostsProgressThenDoneAndChangesOnlyItsRectangle)
{
    CCmdOrbryn command;
    Prepare(command, PixelFormat::Rgb8);
    const RECT preview{8, 6, 40, 30};
    command.m_previewRect = preview;
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    command.WaitForJob();
    EXPECT_EQ(command.m_hWorker, nullptr);
    EXPECT_FALSE(command.m_busy);

    const std::vector<MSG> messages = TakeMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.back().message, UINT(WM_JOB_DONE));
    EXPECT_EQ(messages.back().wParam, WPARAM(command.m_nJobNumber)); // the job's number
    EXPECT_EQ(messages.back().lParam, 0);
    LPARAM last = 0;
    for (size_t i = 0; i + 1 < messages.size(); ++i)
    {
        EXPECT_EQ(messages[i].message, UINT(WM_JOB_PROGRESS));
        EXPECT_EQ(messages[i].wParam, reinterpret_cast<WPARAM>(&command));
        EXPECT_GE(messages[i].lParam, last);
        EXPECT_LE(messages[i].lParam, 100);
        last = messages[i].lParam;
    }

    // The job worked on the rectangle alone, as if it were the whole image.
    CBandedImage crop, expected;
    CopyOfRect(crop, m_source, preview);
    ProcessDirectly(command, crop, expected);
    EXPECT_EQ(RectBytes(command.m_destination, preview), AllBytes(expected));
    EXPECT_NE(AllBytes(expected), AllBytes(crop));
    EXPECT_TRUE(SameOutside(command.m_destination, m_source, preview));
    EXPECT_EQ(command.m_job.m_pSource, &command.m_croppedSource);
    EXPECT_EQ(command.m_job.m_pDestination, &command.m_croppedDestination);
}

namespace
{
// A command that steps the job's progress 100 times while its clock moves
// 0.05 s per step: 5 s of work.
class CSteppingCommand : public CGenericCommand
{
  public:
    explicit CSteppingCommand(CFakeClock& clock) : m_clock(clock) {}
    int32_t Process(CJobDesc& job) override
    {
        job.m_pProgress->SetTotalSteps(kSteps);
        for (int i = 0; i < kSteps; ++i)
        {
            m_clock.Advance(kSecondsPerStep);
            if (job.m_pProgress->Step(1))
                return CORE_CANCELLED;
        }
        return CBandedImage::CopyPixels(*job.m_pDestination, *job.m_pSource).GetCode();
    }
    static constexpr int kSteps = 100;
    static constexpr double kSecondsPerStep = 0.05;

  private:
    CFakeClock& m_clock;
};
} // namespace

TEST_F(CommandJobTest, ProgressIsPostedAtMostEveryFifthOfASecond)
{
    CSteppingCommand command(m_clock);
    Prepare(command, PixelFormat::Gray8);
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    command.WaitForJob();
    const std::vector<MSG> messages = TakeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().message, UINT(WM_JOB_DONE));
    // 5 s of steps: one message every 4 steps at most (the first may come
    // at once), never one per step; and still about one every 0.2 s.
    const size_t progress = messages.size() - 1;
    EXPECT_LE(progress, size_t(CSteppingCommand::kSteps / 4 + 1));
    EXPECT_GE(progress, size_t(CSteppingCommand::kSteps / 8)) << "the position is still shown as time passes";
    // Successive positions lie at least 4 steps apart.
    for (size_t i = 1; i < progress; ++i)
    {
        EXPECT_EQ(messages[i].message, UINT(WM_JOB_PROGRESS));
        EXPECT_GE(messages[i].lParam - messages[i - 1].lParam, 4) << i;
    }
}

TEST_F(CommandJobTest, TheResultIsMergedThroughTheSelectionMask)
{
    struct Case
    {
        const char* name;
        RECT preview;
    };
    const Case cases[] = {{"whole image", {0, 0, 0, 0}}, {"preview", {4, 2, 44, 36}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCmdOrbryn command;
        Prepare(command, PixelFormat::Rgba8);
        // Unselected on the left, half selected in the middle, selected on
        // the right.
        CBandedImage mask;
        Paint(mask, 48, 40, PixelFormat::Gray8,
              [](int32_t x, int32_t, int32_t) { return x < 16   ? 0
                                                       : x < 32 ? 128
                                                                : 255; });
        command.m_mask = mask;
        command.m_previewRect = c.preview;
        ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
        command.WaitForJob();
        EXPECT_EQ(Ids(TakeMessages()).back(), UINT(WM_JOB_DONE));

        const RECT rect = IsRectEmpty(&c.preview) ? RECT{0, 0, 48, 40} : c.preview;
        CBandedImage crop, processed, maskCrop, merged;
        CopyOfRect(crop, m_source, rect);
        ProcessDirectly(command, crop, processed);
        CopyOfRect(maskCrop, mask, rect);
        ASSERT_EQ(MaskMerge(&crop, &processed, &merged, &maskCrop, false, nullptr).GetCode(), CORE_OK);
        EXPECT_EQ(RectBytes(command.m_destination, rect), AllBytes(merged));
        // Fully selected pixels are the processed ones, unselected the source.
        const RECT right{32 - rect.left, 0, rect.right - rect.left, rect.bottom - rect.top};
        const RECT left{0, 0, 16 - rect.left, rect.bottom - rect.top};
        EXPECT_EQ(RectBytes(merged, right), RectBytes(processed, right));
        EXPECT_EQ(RectBytes(merged, left), RectBytes(crop, left));
        EXPECT_NE(RectBytes(processed, left), RectBytes(crop, left));
    }
}

TEST_F(CommandJobTest, ACancelEndsWithTheFailedMessageAndTheSource)
{
    CCancelledOrbryn command;
    Prepare(command, PixelFormat::Rgb8);
    command.m_previewRect = RECT{4, 4, 30, 30};
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    command.CancelJob();
    EXPECT_EQ(command.m_hWorker, nullptr);
    EXPECT_FALSE(command.m_busy);
    EXPECT_FALSE(command.m_abort);
    const std::vector<UINT> ids = Ids(TakeMessages());
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), UINT(WM_JOB_FAILED));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), UINT(WM_JOB_DONE)), 0);
    EXPECT_EQ(AllBytes(command.m_destination), AllBytes(m_source));
}

TEST_F(CommandJobTest, AStartWhileAJobRunsIsRefused)
{
    CGatedCommand command;
    Prepare(command, PixelFormat::Gray8);
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    // Busy from the start, before the worker may even have run.
    EXPECT_TRUE(command.m_busy);
    const HANDLE worker = command.m_hWorker;
    EXPECT_EQ(command.StartJob().GetCode(), CORE_INVALID);
    EXPECT_EQ(command.StartWorker(&command.m_job), CORE_INVALID);
    EXPECT_EQ(command.m_hWorker, worker);
    EXPECT_TRUE(command.IsWorkerRunning());
    command.m_gate.Open();
    command.WaitForJob();
    EXPECT_EQ(Ids(TakeMessages()), std::vector<UINT>{WM_JOB_DONE});
    EXPECT_EQ(command.m_runs.load(), 1);

    // A worker that ended but was never waited for does not block the next
    // start.
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    while (command.IsWorkerRunning())
        std::this_thread::yield();
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    command.WaitForJob();
    EXPECT_EQ(Ids(TakeMessages()), (std::vector<UINT>{WM_JOB_DONE, WM_JOB_DONE}));
    EXPECT_EQ(command.m_runs.load(), 3);
    // Without a mask the destination is the raw processed result.
    for (int32_t x = 0; x < 48; ++x)
        EXPECT_EQ(StoredSample(command.m_destination, x, 3), 255 - StoredSample(m_source, x, 3));
}

TEST_F(CommandJobTest, AFailedJobLeavesTheSource)
{
    CGatedCommand command;
    Prepare(command, PixelFormat::Rgba8);
    command.m_code = 7;
    command.m_gate.Open();
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    command.WaitForJob();
    EXPECT_EQ(Ids(TakeMessages()), std::vector<UINT>{WM_JOB_FAILED});
    EXPECT_EQ(AllBytes(command.m_destination), AllBytes(m_source));
    EXPECT_FALSE(command.m_busy);

    // The base command processes nothing: its jobs fail.
    CGenericCommand base;
    Prepare(base, PixelFormat::Gray8);
    EXPECT_EQ(base.GetName(), "GenericCommand");
    EXPECT_TRUE(base.IsEnabled());
    ASSERT_EQ(base.StartJob().GetCode(), CORE_OK);
    base.WaitForJob();
    EXPECT_EQ(Ids(TakeMessages()), std::vector<UINT>{WM_JOB_FAILED});
    CJobDesc job;
    EXPECT_EQ(base.Process(job), -3);
}

TEST_F(CommandJobTest, AWorkerThatCannotStartFailsTheJob)
{
    CGatedCommand command;
    Prepare(command, PixelFormat::Gray8);
    command.m_gate.Open();
    platform::FailNextThreadCreations(1);
    EXPECT_EQ(command.StartJob().GetCode(), CORE_OUT_OF_MEMORY);
    EXPECT_EQ(command.m_hWorker, nullptr);
    EXPECT_FALSE(command.m_busy);
    EXPECT_EQ(command.m_runs.load(), 0);
    EXPECT_EQ(Ids(TakeMessages()), std::vector<UINT>{WM_JOB_FAILED});
    EXPECT_EQ(AllBytes(command.m_destination), AllBytes(m_source));
    // The next start works again.
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    command.WaitForJob();
    EXPECT_EQ(Ids(TakeMessages()), std::vector<UINT>{WM_JOB_DONE});
}

TEST_F(CommandJobTest, StartsThatCannotPrepareTheirImagesAnswerTheirCode)
{
    CGatedCommand command;
    command.m_job.m_pNotifyWnd = &m_window;
    // No source to copy.
    EXPECT_NE(command.StartJob().GetCode(), CORE_OK);
    // A preview rectangle outside the working image.
    Prepare(command, PixelFormat::Gray8);
    command.m_previewRect = RECT{40, 30, 60, 50};
    EXPECT_EQ(command.StartJob().GetCode(), CORE_INVALID);
    EXPECT_EQ(command.m_hWorker, nullptr);
    EXPECT_FALSE(command.m_busy);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(command.m_runs.load(), 0);
}

TEST_F(CommandJobTest, CancelAndWaitWithoutAJob)
{
    CGatedCommand command;
    command.CancelJob();
    EXPECT_FALSE(command.m_abort);
    command.WaitForJob();
    EXPECT_EQ(command.m_hWorker, nullptr);
    EXPECT_FALSE(command.IsWorkerRunning());

    // A job without a window posts nothing.
    Prepare(command, PixelFormat::Gray8);
    command.m_job.m_pNotifyWnd = nullptr;
    command.m_gate.Open();
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    command.WaitForJob();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(command.m_runs.load(), 1);
}

TEST_F(CommandJobTest, EachJobIsNumberedAndItsEndCarriesTheNumber)
{
    CCmdOrbryn command;
    Prepare(command, PixelFormat::Gray8);
    command.m_previewRect = RECT{4, 4, 20, 20};
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    EXPECT_EQ(command.m_nJobNumber, 1u);
    EXPECT_EQ(command.m_jobRect.right, 20);
    // A cancelled job still ends with its own number.
    command.CancelJob();
    command.m_previewRect = RECT{0, 0, 0, 0};
    ASSERT_EQ(command.StartJob().GetCode(), CORE_OK);
    EXPECT_EQ(command.m_nJobNumber, 2u);
    EXPECT_EQ(command.m_jobRect.right, 48); // the whole source
    EXPECT_EQ(command.m_jobRect.bottom, 40);
    command.WaitForJob();
    std::vector<WPARAM> ends;
    for (const MSG& msg : TakeMessages())
        if (msg.message == WM_JOB_DONE || msg.message == WM_JOB_FAILED)
            ends.push_back(msg.wParam);
    EXPECT_EQ(ends, (std::vector<WPARAM>{1, 2}));
}
