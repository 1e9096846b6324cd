#include "FakeClock.h"
#include "WinMessage.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using wintest::CreateRecorder;
using wintest::Records;

namespace
{
class WinMessage : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Records().clear();
        window = CreateRecorder();
        ASSERT_TRUE(window);
        // Nothing left over from window creation.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }
    void TearDown() override { DestroyWindow(window); }

    // Takes every message that is there now (timers included) and answers
    // (message, wParam) pairs. New windows wait for painting, which these
    // tests do not look at: WM_PAINT is dispatched and left out.
    std::vector<std::pair<UINT, WPARAM>> Drain()
    {
        std::vector<std::pair<UINT, WPARAM>> taken;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_PAINT)
                DispatchMessageA(&msg);
            else
                taken.emplace_back(msg.message, msg.wParam);
        return taken;
    }

    HWND window = nullptr;
};

int g_timerProcCalls = 0;
void CountingTimerProc(HWND, UINT message, UINT_PTR, DWORD)
{
    if (message == WM_TIMER)
        ++g_timerProcCalls;
}
} // namespace

TEST_F(WinMessage, PostsFromOtherThreadsArriveInTheirOrder)
{
    const int kPerThread = 500;
    auto poster = [&](WPARAM tag)
    {
        for (int i = 0; i < kPerThread; ++i)
            PostMessageA(window, WM_APP, tag, i);
        PostMessageA(window, WM_APP + 1, tag, 0);
    };
    std::thread first(poster, 1), second(poster, 2);
    int finished = 0;
    std::vector<LPARAM> seen[3];
    MSG msg;
    while (finished < 2 && GetMessageA(&msg, nullptr, 0, 0))
    {
        DispatchMessageA(&msg);
        if (msg.message == WM_APP + 1)
            ++finished;
        else if (msg.message == WM_APP)
            seen[msg.wParam].push_back(msg.lParam);
    }
    first.join();
    second.join();
    for (int tag : {1, 2})
    {
        ASSERT_EQ(seen[tag].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[tag][i], i) << "thread " << tag;
    }
    // Each dispatched message reached the window's procedure.
    size_t delivered = 0;
    for (const wintest::CRecord& r : Records())
        delivered += r.message == WM_APP;
    EXPECT_EQ(delivered, 2u * kPerThread);
}

TEST_F(WinMessage, WaitMessageWakesForAnotherThreadsPost)
{
    std::thread poster([&] { PostMessageA(window, WM_APP, 7, 0); });
    WaitMessage();
    poster.join();
    MSG msg;
    while (!PeekMessageA(&msg, window, WM_APP, WM_APP, PM_REMOVE))
        WaitMessage();
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(WinMessage, MessagesOfADestroyedWindowAreDropped)
{
    HWND other = CreateRecorder();
    PostMessageA(other, WM_APP, 1, 0);
    PostMessageA(window, WM_APP, 2, 0);
    DestroyWindow(other);
    EXPECT_EQ(Drain(), (std::vector<std::pair<UINT, WPARAM>>{{WM_APP, 2}}));
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(other, WM_APP, 3, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WinMessage, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage)
{
    HWND other = CreateRecorder();
    PostMessageA(window, WM_APP, 1, 0);
    PostMessageA(other, WM_APP + 5, 2, 0);
    PostMessageA(nullptr, WM_APP + 9, 3, 0); // a thread message
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, other, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_APP + 9, WM_APP + 9, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_APP + 1, WM_APP + 10, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE) == FALSE);
    EXPECT_EQ(Drain(), (std::vector<std::pair<UINT, WPARAM>>{{WM_APP, 1}, {WM_APP + 5, 2}}));
    DestroyWindow(other);
}

TEST_F(WinMessage, QuitComesAfterThePostedMessages)
{
    PostQuitMessage(3);
    PostMessageA(window, WM_APP, 1, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WinMessage, TranslateTypesTheKeysCharacterFirst)
{
    MSG down{window, WM_KEYDOWN, 'K', 1, 0, POINT{}};
    PostMessageA(window, WM_APP, 0, 0);
    EXPECT_TRUE(TranslateMessage(&down));
    MSG shift{window, WM_KEYDOWN, VK_SHIFT, 1, 0, POINT{}};
    EXPECT_FALSE(TranslateMessage(&shift));
    MSG up{window, WM_KEYUP, 'K', 1, 0, POINT{}};
    EXPECT_FALSE(TranslateMessage(&up));
    EXPECT_EQ(Drain(), (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, 'k'}, {WM_APP, 0}}));
}

TEST_F(WinMessage, TimersFireOnTheFakeClock)
{
    CFakeClock clock;
    ASSERT_EQ(SetTimer(window, 7, 200, nullptr), 7u);
    EXPECT_TRUE(Drain().empty());
    clock.Advance(0.199);
    EXPECT_TRUE(Drain().empty());
    clock.Advance(0.001);
    EXPECT_EQ(Drain(), (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 7}}));
    EXPECT_TRUE(Drain().empty());

    // Many periods later: one message, and the next on the timer's grid
    // (due at 0.4 s; now 1.25 s; next due 1.4 s).
    clock.Advance(1.05);
    EXPECT_EQ(Drain(), (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 7}}));
    clock.Advance(0.14);
    EXPECT_TRUE(Drain().empty());
    clock.Advance(0.01);
    EXPECT_EQ(Drain().size(), 1u);

    // Setting the same id again starts its period anew; killing it stops it.
    clock.Advance(0.15);
    SetTimer(window, 7, 200, nullptr);
    clock.Advance(0.1);
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    clock.Advance(5);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(WinMessage, PostedMessagesComeBeforeTimersAndNoRemoveKeepsTheTimerDue)
{
    CFakeClock clock;
    SetTimer(window, 1, 50, nullptr);
    clock.Advance(0.05);
    PostMessageA(window, WM_APP, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(Drain(), (std::vector<std::pair<UINT, WPARAM>>{{WM_APP, 0}, {WM_TIMER, 1}}));
    KillTimer(window, 1);
}

TEST_F(WinMessage, ShortPeriodsAreRaisedToTheMinimum)
{
    CFakeClock clock;
    SetTimer(window, 3, 1, nullptr);
    clock.Advance(0.005);
    EXPECT_TRUE(Drain().empty());
    clock.Advance(0.005);
    EXPECT_EQ(Drain().size(), 1u);
    KillTimer(window, 3);
}

TEST_F(WinMessage, ThreadTimersGetIdsOfTheirOwnAndTimerProcsRunOnDispatch)
{
    CFakeClock clock;
    UINT_PTR a = SetTimer(nullptr, 0, 100, CountingTimerProc);
    UINT_PTR b = SetTimer(nullptr, 0, 100, CountingTimerProc);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(SetTimer(nullptr, a, 300, CountingTimerProc), a); // restarts a
    g_timerProcCalls = 0;
    clock.Advance(0.1);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(g_timerProcCalls, 1); // b; a was restarted with 300 ms
    SetTimer(window, 9, 100, CountingTimerProc);
    clock.Advance(0.1);
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(g_timerProcCalls, 2);
    KillTimer(nullptr, a);
    KillTimer(nullptr, b);
    KillTimer(window, 9);
}

TEST_F(WinMessage, DestroyingAWindowStopsItsTimers)
{
    CFakeClock clock;
    HWND other = CreateRecorder();
    SetTimer(other, 1, 100, nullptr);
    DestroyWindow(other);
    clock.Advance(1);
    EXPECT_TRUE(Drain().empty());
    EXPECT_FALSE(KillTimer(other, 1));
}

TEST_F(WinMessage, SendCallsTheProcedureAtOnce)
{
    Records().clear();
    EXPECT_EQ(SendMessageA(window, WM_APP + 3, 4, 5), 0);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].message, static_cast<UINT>(WM_APP + 3));
    EXPECT_EQ(Records()[0].lParam, 5);
}
