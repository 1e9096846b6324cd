// A message loop that a handler runs of its own (a drag), on the modal
// road: stepped by a script while it runs, also inside a dialog's loop that
// another script steps; headless without a script; ended by a quit request.
#include "Dialog.h"
#include "UiDriver.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using platform::CModalSession;
using platform::CNestedLoop;
using platform::CUiDriver;

namespace
{
// Follows the mouse over a window until its left button goes up; every
// other message is dispatched.
class CTrackLoop final : public CNestedLoop
{
  public:
    explicit CTrackLoop(HWND window) : CNestedLoop(window) {}
    std::vector<POINT> moves;

  protected:
    void Handle(MSG& msg) override
    {
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == Window())
            moves.push_back(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
        else if (msg.message == WM_LBUTTONUP)
            End(IDOK);
        else
            DispatchMessageA(&msg);
    }
};

class NestedLoop : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        wintest::RegisterRecorderClass();
        window = wintest::CreateRecorder();
        ASSERT_TRUE(window);
        MoveWindow(window, 100, 100, 200, 150, FALSE);
    }
    void TearDown() override { DestroyWindow(window); }

    POINT At(int x, int y) const
    {
        POINT p{x, y};
        ClientToScreen(window, &p);
        return p;
    }

    HWND window = nullptr;
};
} // namespace

TEST_F(NestedLoop, AScriptFeedsItInputWhileItRuns)
{
    CUiDriver driver;
    CTrackLoop loop(window);
    std::vector<size_t> seen;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            EXPECT_EQ(s.Dialog(), window);
            EXPECT_TRUE(s.IsRunning());
            s.PostPointerMove(At(10, 20));
            EXPECT_TRUE(s.RunUntilIdle());
            seen.push_back(loop.moves.size());
            s.PostPointerMove(At(30, 40));
            EXPECT_TRUE(s.RunUntilIdle());
            seen.push_back(loop.moves.size());
            s.PostButton(At(30, 40), false);
            EXPECT_FALSE(s.RunUntilIdle());
        });
    SetCapture(window);
    EXPECT_EQ(loop.Run(), IDOK);
    ReleaseCapture();
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2}));
    ASSERT_EQ(loop.moves.size(), 2u);
    EXPECT_EQ(loop.moves[1].x, 30);
    EXPECT_EQ(loop.moves[1].y, 40);
    EXPECT_EQ(driver.AbandonedLoops(), 0);
}

namespace
{
// A dialog whose click on its client area runs a nested loop.
class CDragDlg : public CDialog
{
  public:
    CDragDlg()
    {
        platform::CDlgTemplate dlg;
        dlg.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        dlg.cx = 120;
        dlg.cy = 80;
        dlg.caption = "Drag";
        InitModalIndirect(dlg);
    }
    INT_PTR nested = 0;
    size_t moves = 0;

  protected:
    void OnLButtonDown(UINT, CPoint)
    {
        CTrackLoop loop(m_hWnd);
        nested = loop.Run();
        moves = loop.moves.size();
        EndDialog(nested == IDOK ? IDOK : IDCANCEL);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDragDlg, CDialog)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()
} // namespace

TEST_F(NestedLoop, InsideADialogsLoopTheNextScriptStepsIt)
{
    CUiDriver driver;
    CDragDlg dlg;
    bool dialogRanOn = true;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            EXPECT_TRUE(s.RunUntilIdle());
            // A press alone: the dialog's handler runs the nested loop,
            // which takes the next script.
            s.PostButton(s.ScreenPoint(s.Dialog(), POINT{20, 20}), true);
            dialogRanOn = s.RunUntilIdle();
        });
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            EXPECT_EQ(s.Dialog(), dlg.m_hWnd);
            s.PostPointerMove(s.ScreenPoint(s.Dialog(), POINT{40, 30}));
            EXPECT_TRUE(s.RunUntilIdle());
            s.PostButton(s.ScreenPoint(s.Dialog(), POINT{40, 30}), false);
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dialogRanOn);
    EXPECT_EQ(dlg.nested, IDOK);
    EXPECT_EQ(dlg.moves, 1u);
    EXPECT_EQ(driver.PendingScripts(), 0u);
    EXPECT_EQ(driver.AbandonedLoops(), 0);
}

TEST_F(NestedLoop, HeadlessWithoutAScriptItHandlesWhatIsQueuedAndEndsCancelled)
{
    CTrackLoop loop(window);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(loop.Run(), IDCANCEL);
    EXPECT_EQ(loop.moves.size(), 1u);
    bool user = false;
    for (const wintest::CRecord& r : wintest::Records())
        user = user || (r.hwnd == window && r.message == WM_USER);
    EXPECT_TRUE(user) << "dispatched";
    EXPECT_FALSE(loop.IsRunning());
}

TEST_F(NestedLoop, AQuitRequestEndsItAndIsPostedAgainForTheLoopsOutside)
{
    CUiDriver driver;
    CTrackLoop loop(window);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
            PostQuitMessage(3);
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(loop.Run(), -1);
    EXPECT_EQ(loop.moves.size(), 1u);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(NestedLoop, AScriptThatLeavesItRunningIsCountedAndTheLoopEnds)
{
    CUiDriver driver;
    CTrackLoop loop(window);
    driver.OnNextModal([](CModalSession&) {});
    EXPECT_EQ(loop.Run(), IDABORT);
    EXPECT_EQ(driver.AbandonedLoops(), 1);
}
