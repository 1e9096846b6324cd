// Input at screen points and from the keyboard, as tables of steps: where
// each press, move, release and turn of the wheel goes (capture, the window
// under the point, windows that let the pointer through, disabled ones),
// double clicks on the test clock, the tab order, accelerators, and a
// worker thread's post reaching a running modal loop.
#include "DataExchange.h"
#include "Dialog.h"
#include "DisplayBackend.h"
#include "FakeClock.h"
#include "ResourceContainer.h"
#include "ResourceLayouts.h"
#include "UiDriver.h"
#include "WinDialog.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinMessageBox.h"
#include "WinModule.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

using platform::InjectPointerButton;
using platform::InjectPointerMove;

namespace
{
// One mouse message a test window received: who, what, where (client
// coordinates; the screen point for the wheel).
struct CSeen
{
    std::string who;
    UINT message;
    int x;
    int y;
    bool operator==(const CSeen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CSeen& s)
{
    return out << s.who << " " << std::hex << s.message << std::dec << " (" << s.x << "," << s.y << ")";
}

std::map<HWND, std::string>& Names()
{
    static std::map<HWND, std::string> names;
    return names;
}
std::vector<CSeen>& Seen()
{
    static std::vector<CSeen> seen;
    return seen;
}
std::map<HWND, int>& Cursors()
{
    static std::map<HWND, int> cursors; // WM_SETCURSOR received
    return cursors;
}

bool IsMouse(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MBUTTONDOWN ||
           message == WM_MBUTTONUP;
}

LRESULT InputProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsMouse(message))
        Seen().push_back(CSeen{Names()[hwnd], message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (message == WM_SETCURSOR && reinterpret_cast<HWND>(wParam) == hwnd)
        ++Cursors()[hwnd];
    // Windows named "capturer" hold the mouse while the left button is down.
    if (Names()[hwnd] == "capturer")
    {
        if (message == WM_LBUTTONDOWN)
            SetCapture(hwnd);
        if (message == WM_LBUTTONUP)
            ReleaseCapture();
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterInputClass()
{
    static const bool registered = []
    {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = InputProc;
        wc.lpszClassName = "InputTestWindow";
        WNDCLASSA plain = wc;
        plain.style = 0;
        plain.lpszClassName = "InputTestNoDoubleClicks";
        return RegisterClassA(&wc) != 0 && RegisterClassA(&plain) != 0;
    }();
    ASSERT_TRUE(registered);
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A step of a table: what the user does, and the mouse messages it brings.
struct CStep
{
    const char* what;
    std::function<void()> input;
    std::vector<CSeen> expected;
};

void RunSteps(const std::vector<CStep>& steps)
{
    for (const CStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        Seen().clear();
        step.input();
        Pump();
        EXPECT_EQ(Seen(), step.expected);
    }
}

// The top-level window sits at (100, 100) of the screen without a frame, so
// its client point (x, y) is the screen point (100 + x, 100 + y).
POINT At(int x, int y)
{
    return POINT{100 + x, 100 + y};
}

class WinInput : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterInputClass();
        Names().clear();
        Seen().clear();
        Cursors().clear();
        top = Make("top", nullptr, 0, 0, 300, 200);
    }
    void TearDown() override
    {
        DestroyWindow(top);
        Pump();
    }

    HWND Make(const char* name, HWND parent, int x, int y, int w, int h, DWORD style = 0,
              const char* className = "InputTestWindow")
    {
        DWORD kind = parent ? WS_CHILD : WS_POPUP;
        HWND hwnd = CreateWindowExA(0, className, name, kind | WS_VISIBLE | style, parent ? x : 100 + x,
                                    parent ? y : 100 + y, w, h, parent, nullptr, nullptr, nullptr);
        Names()[hwnd] = name;
        return hwnd;
    }

    HWND top = nullptr;
};
} // namespace

TEST_F(WinInput, ThePressThatCapturesTheMouseKeepsTheDragAndTheReleaseOutside)
{
    Make("capturer", top, 10, 10, 50, 50);
    HWND other = Make("other", top, 100, 10, 50, 50);
    RunSteps({
        {"move over the capturer",
         [] { InjectPointerMove(At(30, 30), 0); },
         {{"capturer", WM_MOUSEMOVE, 20, 20}}},
        {"press",
         [] { InjectPointerButton(At(30, 30), VK_LBUTTON, true, 0); },
         {{"capturer", WM_LBUTTONDOWN, 20, 20}}},
        {"drag out over the other window",
         [] { InjectPointerMove(At(120, 30), MK_LBUTTON); },
         {{"capturer", WM_MOUSEMOVE, 110, 20}}},
        {"drag out of the top-level window",
         [] { InjectPointerMove(At(400, -50), MK_LBUTTON); },
         {{"capturer", WM_MOUSEMOVE, 390, -60}}},
        {"release outside",
         [] { InjectPointerButton(At(120, 30), VK_LBUTTON, false, 0); },
         {{"capturer", WM_LBUTTONUP, 110, 20}}},
        {"the next move goes to the window under the point",
         [] { InjectPointerMove(At(120, 30), 0); },
         {{"other", WM_MOUSEMOVE, 20, 20}}},
    });
    EXPECT_EQ(GetCapture(), nullptr);
    // A press, drag and release posted together: the press captures before
    // the drag is routed (pressed elsewhere than before: no double click).
    Seen().clear();
    InjectPointerButton(At(50, 50), VK_LBUTTON, true, 0);
    InjectPointerMove(At(120, 30), MK_LBUTTON);
    InjectPointerButton(At(120, 30), VK_LBUTTON, false, 0);
    Pump();
    EXPECT_EQ(Seen(), (std::vector<CSeen>{{"capturer", WM_LBUTTONDOWN, 40, 40},
                                          {"capturer", WM_MOUSEMOVE, 110, 20},
                                          {"capturer", WM_LBUTTONUP, 110, 20}}));
    EXPECT_GT(Cursors()[other], 0); // the window under an uncaptured pointer sets the cursor
}

TEST_F(WinInput, HoverPassesThroughGroupBoxesAndPlainStaticsAndOverDisabledWindows)
{
    // The group box lies above the control it frames (it was made first).
    HWND group = CreateWindowExA(0, "BUTTON", "Noise", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 100, 150, 80,
                                 top, nullptr, nullptr, nullptr);
    HWND framed = Make("framed", top, 20, 120, 40, 20);
    HWND label = CreateWindowExA(0, "STATIC", "Radius", WS_CHILD | WS_VISIBLE, 200, 100, 50, 20, top, nullptr,
                                 nullptr, nullptr);
    HWND disabled = Make("disabled", top, 200, 10, 50, 50, WS_DISABLED);
    HWND hidden = Make("hidden", top, 200, 150, 50, 40);
    ShowWindow(hidden, SW_HIDE);
    ASSERT_TRUE(group && framed && label && disabled);
    RunSteps({
        {"inside the group box only",
         [] { InjectPointerMove(At(150, 170), 0); },
         {{"top", WM_MOUSEMOVE, 150, 170}}},
        {"on the control inside it",
         [] { InjectPointerMove(At(30, 125), 0); },
         {{"framed", WM_MOUSEMOVE, 10, 5}}},
        {"on a plain static", [] { InjectPointerMove(At(210, 105), 0); }, {{"top", WM_MOUSEMOVE, 210, 105}}},
        {"on a disabled window", [] { InjectPointerMove(At(220, 30), 0); }, {{"top", WM_MOUSEMOVE, 220, 30}}},
        {"on a hidden window", [] { InjectPointerMove(At(220, 160), 0); }, {{"top", WM_MOUSEMOVE, 220, 160}}},
        {"a press on the disabled window",
         [] { InjectPointerButton(At(220, 30), VK_LBUTTON, true, 0); },
         {{"top", WM_LBUTTONDOWN, 220, 30}}},
        {"outside every window",
         []
         {
             InjectPointerButton(At(220, 30), VK_LBUTTON, false, 0);
             InjectPointerMove(POINT{5, 5}, 0);
         },
         {{"top", WM_LBUTTONUP, 220, 30}}},
    });
    EXPECT_EQ(WindowFromPoint(At(150, 170)), top);
    EXPECT_EQ(WindowFromPoint(At(30, 125)), framed);
    EXPECT_EQ(WindowFromPoint(At(220, 30)), top);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{220, 30}), disabled);
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 5);
    EXPECT_EQ(cursor.y, 5);
}

TEST_F(WinInput, AModalOwnerDisabledTakesNoClicksAndBeeps)
{
    EnableWindow(top, FALSE);
    int beeps = platform::MessageBeepCount();
    RunSteps({{"a click on the disabled owner",
               []
               {
                   InjectPointerButton(At(30, 30), VK_LBUTTON, true, 0);
                   InjectPointerButton(At(30, 30), VK_LBUTTON, false, 0);
               },
               {}}});
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
}

TEST_F(WinInput, TheWheelGoesToTheFocusWindowAndOnToItsParent)
{
    HWND focused = Make("focused", top, 10, 10, 50, 50);
    Make("elsewhere", top, 100, 10, 50, 50);
    SetFocus(focused);
    POINT at = At(120, 30); // over another window: the wheel follows the focus
    RunSteps({{"one notch away",
               [&] { platform::InjectWheel(at, WHEEL_DELTA, 0); },
               {{"focused", WM_MOUSEWHEEL, at.x, at.y}, {"top", WM_MOUSEWHEEL, at.x, at.y}}}});
}

TEST_F(WinInput, TwoQuickPressesAtOnePlaceMakeADoubleClickOnTheTestClock)
{
    CFakeClock clock;
    Make("target", top, 10, 10, 50, 50);
    Make("plain", top, 100, 10, 50, 50, 0, "InputTestNoDoubleClicks");
    auto click = [](POINT p)
    {
        InjectPointerButton(p, VK_LBUTTON, true, 0);
        InjectPointerButton(p, VK_LBUTTON, false, 0);
    };
    RunSteps({
        {"first click",
         [&] { click(At(30, 30)); },
         {{"target", WM_LBUTTONDOWN, 20, 20}, {"target", WM_LBUTTONUP, 20, 20}}},
        {"second, soon",
         [&]
         {
             clock.Advance(0.2);
             click(At(31, 31));
         },
         {{"target", WM_LBUTTONDBLCLK, 21, 21}, {"target", WM_LBUTTONUP, 21, 21}}},
        {"a third starts anew",
         [&]
         {
             clock.Advance(0.1);
             click(At(31, 31));
         },
         {{"target", WM_LBUTTONDOWN, 21, 21}, {"target", WM_LBUTTONUP, 21, 21}}},
        {"too late",
         [&]
         {
             clock.Advance(0.6);
             click(At(31, 31));
         },
         {{"target", WM_LBUTTONDOWN, 21, 21}, {"target", WM_LBUTTONUP, 21, 21}}},
        {"soon but too far",
         [&]
         {
             clock.Advance(0.1);
             click(At(40, 31));
         },
         {{"target", WM_LBUTTONDOWN, 30, 21}, {"target", WM_LBUTTONUP, 30, 21}}},
        {"a class without double clicks",
         [&]
         {
             click(At(120, 30));
             clock.Advance(0.1);
             click(At(120, 30));
         },
         {{"plain", WM_LBUTTONDOWN, 20, 20},
          {"plain", WM_LBUTTONUP, 20, 20},
          {"plain", WM_LBUTTONDOWN, 20, 20},
          {"plain", WM_LBUTTONUP, 20, 20}}},
    });
}

TEST_F(WinInput, TimersFallDueOnTheTestClockOncePerDuePeriod)
{
    CFakeClock clock;
    HWND w = Make("ticking", top, 10, 10, 50, 50);
    int ticks = 0;
    SetTimer(w, 7, 100, nullptr);
    auto count = [&]
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_TIMER && msg.wParam == 7)
                ++ticks;
            DispatchMessageA(&msg);
        }
        return ticks;
    };
    struct Step
    {
        double advance;
        int total;
    };
    for (Step step : {Step{0.05, 0}, Step{0.06, 1}, Step{0.05, 1}, Step{0.35, 2}, Step{0.1, 3}})
    {
        clock.Advance(step.advance);
        EXPECT_EQ(count(), step.total) << "after " << step.advance;
    }
    KillTimer(w, 7);
}

TEST_F(WinInput, TabAndShiftTabWalkTheTabOrder)
{
    platform::CDlgTemplate dlg = wintest::NameDialog();
    dlg.style &= ~static_cast<DWORD>(WS_VISIBLE);
    HWND dialog = platform::CreateDialogFromTemplate(nullptr, dlg, nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(GetDlgItem(dialog, 2001));
    auto press = [](UINT key, bool shift)
    {
        if (shift)
            platform::InjectKey(VK_SHIFT, true);
        platform::InjectKey(key, true);
        platform::InjectKey(key, false);
        if (shift)
            platform::InjectKey(VK_SHIFT, false);
    };
    auto run = [&]
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(dialog, &msg))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        return GetDlgCtrlID(GetFocus());
    };
    struct Step
    {
        const char* what;
        bool shift;
        int focus;
    };
    const Step steps[] = {{"tab", false, IDOK},
                          {"tab", false, IDCANCEL},
                          {"tab wraps", false, 2001},
                          {"shift+tab wraps", true, IDCANCEL},
                          {"shift+tab", true, IDOK}};
    for (const Step& step : steps)
    {
        press(VK_TAB, step.shift);
        EXPECT_EQ(run(), step.focus) << step.what;
    }
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    DestroyWindow(dialog);
}

TEST_F(WinInput, AnAcceleratorGivesExactlyOneCommand)
{
    platform::CResourceContainerBuilder builder;
    std::vector<platform::CAcceleratorEntry> table{{FVIRTKEY | FCONTROL, 'S', 100}, {FVIRTKEY, VK_F1, 101}};
    ASSERT_TRUE(builder.Add(platform::CResourceKey::FromOrdinal(RESOURCE_ACCELERATOR),
                            platform::CResourceKey::FromOrdinal(3405), 1033,
                            platform::BuildAcceleratorTable(table)));
    std::vector<BYTE> file;
    ASSERT_TRUE(builder.Build(file));
    ASSERT_TRUE(platform::SetMainProgramResources(file, nullptr));
    HACCEL accelerators = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(3405));
    ASSERT_TRUE(accelerators);
    EXPECT_FALSE(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(3406)));

    HWND w = wintest::CreateRecorder();
    SetFocus(w);
    auto keys = [&](std::vector<std::pair<UINT, bool>> presses)
    {
        wintest::Records().clear();
        for (auto [key, down] : presses)
            platform::InjectKeyStroke(key, down, true);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!TranslateAcceleratorA(w, accelerators, &msg))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        std::vector<std::pair<int, int>> commands = wintest::Commands();
        int chars = 0;
        for (const wintest::CRecord& r : wintest::Records())
            chars += r.message == WM_CHAR;
        return std::make_pair(commands, chars);
    };
    using Commands = std::vector<std::pair<int, int>>;
    EXPECT_EQ(keys({{VK_CONTROL, true}, {'S', true}, {'S', false}, {VK_CONTROL, false}}),
              std::make_pair(Commands{{100, 1}}, 0));
    EXPECT_EQ(keys({{'S', true}, {'S', false}}), std::make_pair(Commands{}, 1)); // no Ctrl: a character
    EXPECT_EQ(keys({{VK_F1, true}, {VK_F1, false}}), std::make_pair(Commands{{101, 1}}, 0));
    EXPECT_EQ(keys({{VK_SHIFT, true}, {VK_F1, true}, {VK_F1, false}, {VK_SHIFT, false}}),
              std::make_pair(Commands{}, 0)); // Shift is not part of the entry
    EXPECT_TRUE(DestroyAcceleratorTable(accelerators));
    DestroyWindow(w);
    platform::SetMainProgramResources({}, nullptr);
}

namespace
{
class CWaitingDlg : public CDialog
{
  public:
    CWaitingDlg() { InitModalIndirect(wintest::NameDialog(), nullptr); }
};
} // namespace

TEST_F(WinInput, AWorkerThreadsPostArrivesInARunningModalLoop)
{
    platform::CUiDriver driver;
    CWaitingDlg dlg;
    std::thread worker;
    driver.OnNextModal(
        [&](platform::CModalSession& s)
        {
            EXPECT_TRUE(s.RunUntilIdle());
            HWND dialog = s.Dialog();
            worker = std::thread(
                [dialog]
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                });
            EXPECT_TRUE(s.WaitForPosted(5000));
            EXPECT_FALSE(s.IsRunning());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    worker.join();
    EXPECT_EQ(driver.AbandonedLoops(), 0);
}

TEST_F(WinInput, CursorsComeFromTheSystemOrTheResourcesAndTheClassCursorIsSet)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    ASSERT_TRUE(arrow && hand);
    EXPECT_NE(arrow, hand);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_HAND), hand);
    EXPECT_EQ(platform::StandardCursorId(hand), 32649);
    EXPECT_FALSE(LoadCursorA(nullptr, MAKEINTRESOURCEA(3009))); // not a system cursor
    EXPECT_FALSE(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(3009)));
    EXPECT_TRUE(LoadIconA(nullptr, IDI_APPLICATION));
    // The pointer over a window sets its class cursor, else the arrow.
    SetCursor(nullptr);
    InjectPointerMove(At(5, 5), 0);
    Pump();
    EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(WinInput, ADisplaysKeysTypeOnlyTheCharactersItSends)
{
    HWND w = wintest::CreateRecorder();
    SetFocus(w);
    auto chars = [&]
    {
        std::vector<WPARAM> typed;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            if (msg.message == WM_CHAR)
                typed.push_back(msg.wParam);
            DispatchMessageA(&msg);
        }
        return typed;
    };
    // A display sends the key and the character its layout typed.
    platform::InjectKey(VK_SHIFT, true);
    platform::InjectKey('H', true);
    platform::InjectChar(U'H');
    platform::InjectKey('H', false);
    platform::InjectKey(VK_SHIFT, false);
    EXPECT_EQ(chars(), (std::vector<WPARAM>{'H'}));
    // Input without a layout has the key translated.
    platform::InjectKeyStroke('H', true, true);
    platform::InjectKeyStroke('H', false, true);
    EXPECT_EQ(chars(), (std::vector<WPARAM>{'h'}));
    DestroyWindow(w);
}

TEST_F(WinInput, KeysCarryTheCursorPositionOfTheirMoment)
{
    HWND w = wintest::CreateRecorder();
    SetFocus(w);
    SetCursorPos(37, 21);
    platform::InjectKeyStroke(VK_CONTROL, true, true);
    SetCursorPos(80, 90);
    platform::InjectKeyStroke(VK_CONTROL, false, true);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.pt.x, 37);
    EXPECT_EQ(msg.pt.y, 21);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(msg.pt.x, 80);
    EXPECT_EQ(msg.pt.y, 90);
    DestroyWindow(w);
}

namespace
{
// A display whose Wait reports, on its third call, that it went away.
class CVanishingDisplay : public platform::IDisplayBackend
{
  public:
    void WindowCreated(const platform::CTopLevelInfo&) override {}
    void WindowShown(HWND, bool) override {}
    void WindowMoved(HWND, const RECT&) override {}
    void WindowRetitled(HWND, const std::string&) override {}
    void WindowDestroyed(HWND) override {}
    void SurfaceChanged(HWND, const RECT*, int) override {}
    void Wait(DWORD) override
    {
        if (++waits == 3)
            platform::InjectDisplayLost();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Wake() override {}
    int waits = 0;
};
} // namespace

TEST_F(WinInput, WhenTheDisplayGoesAwayModalLoopsAndMessageBoxesEndCancelled)
{
    // On a thread of its own: the loss stays with the thread.
    std::thread(
        []
        {
            CVanishingDisplay display;
            platform::InstallDisplayBackend(&display);
            CWaitingDlg running;
            EXPECT_EQ(running.DoModal(), IDCANCEL);
            EXPECT_GE(display.waits, 3);
            EXPECT_EQ(MessageBoxA(nullptr, "Save?", "Orbryn", MB_YESNO), IDCANCEL);
            CWaitingDlg later;
            EXPECT_EQ(later.DoModal(), IDCANCEL);
            platform::InstallDisplayBackend(nullptr);
        })
        .join();
}
