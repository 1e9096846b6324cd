// Tooltips: the tooltip control shown after the hover delay on the test
// clock, and the class library's tooltips behind EnableToolTips.
#include "FakeClock.h"
#include "ToolTipCtrl.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!AfxPreTranslateMessage(&msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
}

std::string TextOf(HWND hwnd)
{
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

// A window that answers TTN_NEEDTEXTA with the string whose id is the
// tool's id, and counts the tips shown and popped.
class CTipHost : public CWnd
{
  public:
    int m_asked = 0;
    UINT_PTR m_lastId = 0;
    int m_shown = 0;
    int m_popped = 0;

  protected:
    BOOL OnNeedText(UINT, NMHDR* header, LRESULT* result)
    {
        ++m_asked;
        m_lastId = header->idFrom;
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        info->lpszText = MAKEINTRESOURCEA(static_cast<UINT>(header->idFrom));
        info->hinst = GetModuleHandleA(nullptr);
        *result = 0;
        return TRUE;
    }
    BOOL OnShow(UINT, NMHDR*, LRESULT*)
    {
        ++m_shown;
        return TRUE;
    }
    BOOL OnPop(UINT, NMHDR*, LRESULT*)
    {
        ++m_popped;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTipHost, CWnd)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnNeedText)
ON_NOTIFY_EX_RANGE(TTN_SHOW, 0, 0xFFFF, OnShow)
ON_NOTIFY_EX_RANGE(TTN_POP, 0, 0xFFFF, OnPop)
END_MESSAGE_MAP()

class AfxToolTip : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        wintest::InstallResources({}, {{1047, "Preferences"}, {1048, "Help"}});
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "tips", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
        first = CreateWindowExA(0, "Button", "a", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, host.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1047)), nullptr, nullptr);
        second = CreateWindowExA(0, "Button", "b", WS_CHILD | WS_VISIBLE, 10, 60, 80, 24, host.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1048)), nullptr, nullptr);
        Pump();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        Pump();
    }
    CFakeClock clock;
    CTipHost host;
    HWND first = nullptr;
    HWND second = nullptr;
};

TEST_F(AfxToolTip, EnabledTooltipsShowTheChildsStringAfterTheDelay)
{
    ASSERT_TRUE(host.EnableToolTips(TRUE));
    CToolTipCtrl* tip = AfxGetThreadToolTip();
    ASSERT_TRUE(tip);
    SetCursorPos(100 + 30, 100 + 20);
    Pump();
    EXPECT_FALSE(tip->IsWindowVisible());
    clock.Advance(0.4);
    Pump();
    EXPECT_FALSE(tip->IsWindowVisible());
    clock.Advance(0.11);
    Pump();
    ASSERT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(host.m_lastId, 1047u);
    EXPECT_EQ(TextOf(tip->m_hWnd), "Preferences");
    EXPECT_EQ(host.m_shown, 1);
    // Shown below the pointer, sized to its text.
    CRect r;
    tip->GetWindowRect(&r);
    EXPECT_EQ(r.left, 130);
    EXPECT_GT(r.top, 120);
    EXPECT_GT(r.Width(), 20);
    EXPECT_LT(r.Width(), 150);
    EXPECT_GT(r.Height(), 8);
    EXPECT_LT(r.Height(), 40);

    // Moving to the other button pops the tip and shows the other one
    // after the delay.
    SetCursorPos(100 + 30, 100 + 70);
    Pump();
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_EQ(host.m_popped, 1);
    clock.Advance(0.6);
    Pump();
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(TextOf(tip->m_hWnd), "Help");
    // The font the tips are drawn with is the tooltip's.
    EXPECT_NE(tip->SendMessage(WM_GETFONT), 0);

    // Away from every child: no tip; tooltips disabled: none again.
    SetCursorPos(100 + 200, 100 + 150);
    Pump();
    EXPECT_FALSE(tip->IsWindowVisible());
    host.EnableToolTips(FALSE);
    SetCursorPos(100 + 30, 100 + 20);
    Pump();
    clock.Advance(1);
    Pump();
    EXPECT_FALSE(tip->IsWindowVisible());
}

TEST_F(AfxToolTip, AToolTipControlShowsItsToolsAndGoesAwayOnAClick)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    CRect area(0, 0, 150, 50);
    ASSERT_TRUE(tip.AddTool(&host, "Top strip", &area, 5));
    ASSERT_TRUE(tip.AddTool(&host, 1048, CRect(0, 100, 150, 150), 6));
    EXPECT_FALSE(tip.AddTool(nullptr, "none"));
    EXPECT_EQ(tip.GetToolCount(), 2);
    tip.SetDelayTime(TTDT_INITIAL, 200);

    auto move = [&](int x, int y)
    {
        SetCursorPos(100 + x, 100 + y);
        MSG msg{host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, POINT{100 + x, 100 + y}};
        tip.RelayEvent(&msg);
    };
    move(20, 20);
    clock.Advance(0.2);
    Pump();
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(TextOf(tip.m_hWnd), "Top strip");
    tip.UpdateTipText("Changed", &host, 5);
    EXPECT_EQ(TextOf(tip.m_hWnd), "Changed");

    // A press pops it.
    MSG press{host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20), 0, POINT{120, 120}};
    tip.RelayEvent(&press);
    EXPECT_FALSE(tip.IsWindowVisible());

    // The string tool; then the auto-pop delay hides it.
    move(20, 120);
    clock.Advance(0.2);
    Pump();
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(TextOf(tip.m_hWnd), "Help");
    clock.Advance(5.1);
    Pump();
    EXPECT_FALSE(tip.IsWindowVisible());

    // An inactive control shows nothing; a removed tool neither.
    tip.Activate(FALSE);
    move(20, 20);
    move(21, 20);
    clock.Advance(1);
    Pump();
    EXPECT_FALSE(tip.IsWindowVisible());
    tip.Activate(TRUE);
    tip.DelTool(&host, 5);
    EXPECT_EQ(tip.GetToolCount(), 1);
    move(22, 20);
    clock.Advance(1);
    Pump();
    EXPECT_FALSE(tip.IsWindowVisible());
    tip.DestroyWindow();
}

TEST(AfxRegisterWndClass, RegistersEachKindOnce)
{
    LPCSTR a = AfxRegisterWndClass(0x4800);
    LPCSTR b = AfxRegisterWndClass(0x4800);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    LPCSTR c = AfxRegisterWndClass(0x4800, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_STRNE(a, c);
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(WS_EX_TOOLWINDOW, a, "tip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    char name[64] = {};
    GetClassNameA(wnd.m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, a);
    wnd.DestroyWindow();
}
} // namespace
