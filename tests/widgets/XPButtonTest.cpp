// The owner-drawn button's state table walked with pointer input, its
// toggles, and its classic and themed faces.
#include "DisplayBackend.h"
#include "ButtonTestSupport.h"
#include "WinGdi.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "XPButton.h"

#include <gtest/gtest.h>

#include <functional>

using platform::InjectPointerButton;
using platform::InjectPointerMove;
using widgettest::At;
using widgettest::CFakeTheme;
using widgettest::Pump;

namespace
{
struct CFlags
{
    int pressed, tracking, hover, capture;
    bool operator==(const CFlags&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CFlags& f)
{
    return out << "pressed " << f.pressed << " tracking " << f.tracking << " hover " << f.hover << " capture "
               << f.capture;
}

// One step a user takes, and what the button then holds: its flags, the face
// of its last paint (0: not painted again) and the clicks its parent got.
struct CStep
{
    const char* what;
    std::function<void()> input;
    CFlags flags;
    int face;
    size_t commands;
};

class XPButtonStates : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        parent = widgettest::CreateParent();
        Make(BS_PUSHBUTTON);
    }
    void TearDown() override
    {
        button.DestroyWindow();
        DestroyWindow(parent);
        Pump();
    }
    void Make(DWORD type)
    {
        if (button.m_hWnd)
            button.DestroyWindow();
        HWND hwnd = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | type, 10, 10, 80, 30, parent,
                                    reinterpret_cast<HMENU>(1), nullptr, nullptr);
        ASSERT_TRUE(button.SubclassWindow(hwnd));
        Pump();
    }
    void Run(const std::vector<CStep>& steps)
    {
        for (const CStep& step : steps)
        {
            SCOPED_TRACE(step.what);
            theme.Draws();
            widgettest::Commands().clear();
            step.input();
            Pump();
            EXPECT_EQ((CFlags{button.m_pressed, button.m_tracking, button.m_hover, button.m_capture}),
                      step.flags);
            const auto calls = theme.Draws();
            EXPECT_EQ(calls.empty() ? 0 : calls.back().state, step.face);
            EXPECT_EQ(widgettest::Commands().size(), step.commands);
            for (const auto& c : widgettest::Commands())
            {
                EXPECT_EQ(c.id, 1);
                EXPECT_EQ(c.code, BN_CLICKED);
                EXPECT_EQ(c.from, button.m_hWnd);
            }
        }
    }

    CFakeTheme theme;
    HWND parent = nullptr;
    CXPButton button;
};

void Move(int x, int y, WPARAM keys = 0)
{
    InjectPointerMove(At(x, y), keys);
}
void Press(int x, int y)
{
    InjectPointerButton(At(x, y), VK_LBUTTON, true, MK_LBUTTON);
}
void Release(int x, int y)
{
    InjectPointerButton(At(x, y), VK_LBUTTON, false, 0);
}

TEST_F(XPButtonStates, PressDragOutAndBackReleaseInsideSendsOneClick)
{
    Run({
        {"cursor enters", [] { Move(30, 20); }, {0, 0, 1, 1}, 2, 0},
        {"pressed on it", [] { Press(30, 20); }, {1, 1, 1, 1}, 3, 0},
        {"dragged outside", [] { Move(200, 200, MK_LBUTTON); }, {0, 1, 1, 1}, 2, 0},
        {"dragged back inside", [] { Move(40, 25, MK_LBUTTON); }, {1, 1, 1, 1}, 3, 0},
        // The press gave the button the focus: idle with focus is face 5.
        {"released inside", [] { Release(40, 25); }, {0, 0, 0, 0}, 5, 1},
    });
}

TEST_F(XPButtonStates, ReleaseOutsideSendsNothing)
{
    Run({
        {"pressed on it", [] { Press(30, 20); }, {1, 1, 1, 1}, 3, 0},
        {"dragged outside", [] { Move(200, 200, MK_LBUTTON); }, {0, 1, 1, 1}, 2, 0},
        {"released outside", [] { Release(200, 200); }, {0, 0, 0, 0}, 5, 0},
    });
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(XPButtonStates, LeavingWithShiftHeldEndsHoverButKeepsTheCapture)
{
    Run({
        {"cursor enters", [] { Move(30, 20); }, {0, 0, 1, 1}, 2, 0},
        {"leaves with Shift held", [] { Move(200, 200, MK_SHIFT); }, {0, 0, 0, 1}, 1, 0},
        {"moves with no key held", [] { Move(210, 200); }, {0, 0, 0, 0}, 1, 0},
    });
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(XPButtonStates, DisablingWhilePressedReturnsToIdleAndPaintsDisabled)
{
    Run({
        {"pressed on it", [] { Press(30, 20); }, {1, 1, 1, 1}, 3, 0},
        {"disabled",
         [this]
         {
             button.EnableWindow(FALSE);
             UpdateWindow(button.m_hWnd);
         },
         {0, 0, 0, 0},
         4,
         0},
    });
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(XPButtonStates, CancelModeWithTheCaptureReturnsToIdle)
{
    Run({
        {"pressed on it", [] { Press(30, 20); }, {1, 1, 1, 1}, 3, 0},
        {"WM_CANCELMODE", [this] { button.SendMessage(WM_CANCELMODE); }, {0, 0, 0, 0}, 5, 0},
        {"released afterwards: redrawn, nothing sent", [] { Release(30, 20); }, {0, 0, 0, 0}, 5, 0},
    });
}

TEST_F(XPButtonStates, APressBegunElsewhereSendsNothing)
{
    Run({
        {"pressed on the parent", [] { Press(200, 200); }, {0, 0, 0, 0}, 0, 0},
        {"dragged onto the button", [] { Move(30, 20, MK_LBUTTON); }, {0, 0, 1, 1}, 2, 0},
        {"released on the button", [] { Release(30, 20); }, {0, 0, 0, 0}, 1, 0},
    });
}

TEST_F(XPButtonStates, DefaultPushButtonTogglesOnEachReleaseInside)
{
    Make(BS_DEFPUSHBUTTON);
    EXPECT_EQ(button.m_toggle, 1);
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    Run({
        {"first click",
         []
         {
             Press(30, 20);
             Release(30, 20);
         },
         {0, 0, 0, 0},
         3,
         1},
        {"second click",
         []
         {
             Press(30, 20);
             Release(30, 20);
         },
         {0, 0, 0, 0},
         5,
         1},
        {"pressed, dragged out, released outside",
         []
         {
             Press(30, 20);
             Move(200, 200, MK_LBUTTON);
             Release(200, 200);
         },
         {0, 0, 0, 0},
         5,
         0},
        {"BM_SETCHECK 1", [this] { button.SendMessage(BM_SETCHECK, 1); }, {0, 0, 0, 0}, 3, 0},
    });
    EXPECT_EQ(button.m_toggled, 1);
}

TEST_F(XPButtonStates, PlainPushButtonDoesNotToggle)
{
    EXPECT_EQ(button.m_toggle, 0);
    Run({
        {"click",
         []
         {
             Press(30, 20);
             Release(30, 20);
         },
         {0, 0, 0, 0},
         5,
         1},
        {"BM_SETCHECK 1 changes nothing visible",
         [this] { button.SendMessage(BM_SETCHECK, 1); },
         {0, 0, 0, 0},
         5,
         0},
    });
}

TEST_F(XPButtonStates, TheFakeThemeIsAskedForPartOneOfButton)
{
    theme.Draws();
    InvalidateRect(button.m_hWnd, nullptr, TRUE);
    UpdateWindow(button.m_hWnd);
    const auto calls = theme.Draws();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.back().className, L"BUTTON");
    EXPECT_EQ(calls.back().part, 1);
    EXPECT_EQ(calls.back().state, 1);
}

// The classic face in a memory context: its rings and, with focus, the
// focus rectangle 3 pixels inside.
TEST(XPButtonFace, ClassicFaceHasItsFocusRectangleThreePixelsInside)
{
    GetButtonTheme() = CButtonTheme{};
    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 40, -20, 1, 32, 0, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT r{0, 0, 40, 20};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (BOOL focus : {FALSE, TRUE})
    {
        SCOPED_TRACE(focus ? "focused" : "not focused");
        DrawButtonFace(memory, PBS_NORMAL, r, focus);
        EXPECT_EQ(GetPixel(memory, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(GetPixel(memory, 39, 19), GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(GetPixel(memory, 1, 1), GetSysColor(COLOR_3DLIGHT));
        EXPECT_EQ(GetPixel(memory, 38, 18), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(GetPixel(memory, 2, 2), face);
        EXPECT_EQ(GetPixel(memory, 3, 3) != face, focus == TRUE);
        EXPECT_EQ(GetPixel(memory, 4, 4), face);
    }
    DrawButtonFace(memory, PBS_PRESSED, r, FALSE);
    EXPECT_EQ(GetPixel(memory, 0, 0), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(memory, 1, 1), GetSysColor(COLOR_BTNSHADOW));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
} // namespace
