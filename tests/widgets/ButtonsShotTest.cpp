// What a user sees: a test dialog on a private Xvfb display with image
// buttons in the four frame styles, one of them showing its tooltip, the
// numeric field with its slider popup held open, the wide-text list and
// combo box and the picture link; captured from the server and kept as a
// test artefact.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "EditNum.h"
#include "HyperLink.h"
#include "TCButton.h"
#include "UniListBox.h"
#include "WidgetTestSupport.h"
#include "X11Backend.h"
#include "XvfbServer.h"

#include "WinGdi.h"
#include "WinMessage.h"
#include "WinWindow.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;

constexpr char kTitle[] = "Image buttons, tooltip, numeric field and lists";
std::atomic<bool> g_closed{false};
// Asked of the dialog while the drop button is held (WM_APP): what shows.
std::function<void(WPARAM)> g_look;

LRESULT ShotProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ERASEBKGND:
    {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_CLOSE:
        g_closed = true;
        return 0;
    case WM_APP:
        if (g_look)
            g_look(wParam);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id)
{
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// A screen point of a child's client point, relative to the top-level
// window's top-left corner.
POINT Inside(HWND top, HWND child, int x, int y)
{
    RECT window;
    GetWindowRect(top, &window);
    POINT p{x, y};
    ClientToScreen(child, &p);
    return POINT{p.x - window.left, p.y - window.top};
}
} // namespace

TEST(DisplayShot, ImageButtonsTooltipNumericFieldAndListsOnAnXvfbDisplay)
{
    CXvfbServer server(800, 600);
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    auto backend = platform::x11::CX11Backend::Open(server.Name(), error);
    ASSERT_TRUE(backend) << error;
    platform::IDisplayBackend* previous = platform::InstallDisplayBackend(backend.get());
    {
        CSkinnedResources resources;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ShotProc;
        wc.lpszClassName = "Widgets2ShotDialog";
        RegisterClassA(&wc);
        g_closed = false;
        HWND top = CreateWindowExA(0, "Widgets2ShotDialog", kTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, 60,
                                   60, 520, 330, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(top);
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

        // Image buttons: themed face (with the tooltip), flat, bevelled and
        // image only with a caption.
        CTCButton themed, flat, bevel, none, disabled;
        struct
        {
            CTCButton* button;
            UINT image;
            int style;
            int x;
        } buttons[] = {{&themed, 3402, TCB_FRAME_THEMED, 20},
                       {&flat, 3401, TCB_FRAME_FLAT, 70},
                       {&bevel, 3550, TCB_FRAME_BEVEL, 120},
                       {&disabled, 3609, TCB_FRAME_FLAT, 170}};
        int id = 100;
        for (auto& b : buttons)
        {
            ASSERT_TRUE(
                b.button->SubclassWindow(Child(top, "Button", "", BS_PUSHBUTTON, b.x, 20, 36, 36, id++)));
            ASSERT_EQ(b.button->LoadImage(b.image).GetCode(), 0);
            b.button->m_frameStyle = b.style;
        }
        disabled.EnableWindow(FALSE);
        themed.SetToolTip(170);
        ASSERT_TRUE(none.SubclassWindow(Child(top, "Button", "", BS_PUSHBUTTON, 230, 20, 100, 34, id++)));
        ASSERT_EQ(none.LoadImage(3602).GetCode(), 0);
        ASSERT_EQ(none.LoadPressedImage(3603).GetCode(), 0);
        none.m_frameStyle = TCB_FRAME_NONE;
        none.SetCaption(L"OK");
        none.SizeToImage();

        // The numeric field in place of its placeholder.
        CWnd parentWnd;
        parentWnd.Attach(top);
        SendMessageA(top, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        Child(top, "Static", "", 0, 20, 80, 90, 22, 1100);
        CEditNum field;
        ASSERT_TRUE(field.Init(1100, &parentWnd, 0, 100, 40, 3, 0, -1, 500, TRUE, TRUE));
        field.m_edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);

        // The wide-text list and combo box.
        CUNIListBox list;
        ASSERT_TRUE(list.SubclassWindow(
            Child(top, "ListBox", "", WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_USETABSTOPS, 20,
                  140, 200, 110, 200)));
        const wchar_t* pages[] = {L"Checkerboard\t\u25a0", L"Selection matte", L"Sprache \u00e4\u00f6\u00fc",
                                  L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac (Greek)"};
        for (int i = 0; i < 4; ++i)
            list.InsertItem(i, pages[i], "page");
        list.SetCurSel(1);
        CCustComboBox combo;
        ASSERT_TRUE(combo.SubclassWindow(Child(top, "ComboBox", "",
                                               CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 250,
                                               140, 180, 24, 201)));
        combo.InsertItem(0, L"English \u2014 Default", "English");
        combo.InsertItem(1, L"Fran\u00e7ais", "French");
        combo.SetCurSel(0);

        // The picture link.
        CHyperLogoCtrl logo;
        ASSERT_TRUE(logo.SubclassWindow(Child(top, "Static", "", SS_NOTIFY, 250, 190, 120, 48, 202)));
        logo.LoadLogo(3620);
        ASSERT_EQ(logo.m_logoLoaded, 1);

        ShowWindow(top, SW_SHOW);
        const POINT hover = Inside(top, themed.m_hWnd, 18, 18);
        const POINT drop = Inside(top, field.m_button->m_hWnd, 7, 8);

        auto person = std::async(
            std::launch::async,
            [&]() -> std::string
            {
                CXTestUser user(server.Name());
                if (!user.Ready())
                    return "no XTest connection";
                const Window window = user.WaitForWindow(kTitle, 20);
                if (!window)
                    return "the dialog never showed";
                int wx, wy, ww, wh;
                user.Geometry(window, wx, wy, ww, wh);
                const Window root = DefaultRootWindow(user.display());
                // Rest on the themed button until its tooltip shows.
                user.MoveTo(wx + hover.x, wy + hover.y);
                user.Sync();
                std::this_thread::sleep_for(900ms);
                CCapture resting = user.Capture(root);
                PostMessageA(top, WM_APP, 0, 0);
                // Press the drop button and hold it: the popup follows the
                // pointer.
                user.MoveTo(wx + drop.x, wy + drop.y);
                user.Sync();
                std::this_thread::sleep_for(150ms);
                user.Press(1);
                user.Sync();
                std::this_thread::sleep_for(150ms);
                user.MoveTo(wx + drop.x + 30, wy + drop.y);
                user.Sync();
                std::this_thread::sleep_for(400ms);
                CCapture held = user.Capture(root);
                PostMessageA(top, WM_APP, 1, 0);
                std::this_thread::sleep_for(200ms);
                user.Release(1);
                user.Sync();
                std::this_thread::sleep_for(200ms);
                PostMessageA(top, WM_CLOSE, 0, 0);
                // One picture: the dialog's part of the screen at rest (the
                // tooltip), then with the popup held open.
                std::string failure;
                if (resting.width == 0 || held.width != resting.width)
                    return std::string("no capture");
                const int left = std::max(0, wx - 10), top = std::max(0, wy - 10);
                const int width = std::min(resting.width - left, ww + 40),
                          height = std::min(resting.height - top, wh + 20);
                CCapture both;
                both.width = width;
                both.height = 2 * height;
                both.pixels.resize(size_t(both.width) * both.height * 4);
                for (int y = 0; y < height; ++y)
                    for (int half = 0; half < 2; ++half)
                    {
                        const CCapture& from = half ? held : resting;
                        std::memcpy(both.pixels.data() + (size_t(y + half * height) * width) * 4,
                                    from.Pixel(left, top + y), size_t(width) * 4);
                    }
                std::string saveError;
                if (!both.SavePng(testsupport::ArtefactPath("widgets-image-buttons.png"), saveError))
                    failure = saveError;
                return failure;
            });
        std::atomic<bool> done{false};
        std::thread watchdog(
            [&]
            {
                for (int i = 0; i < 300 && !done; ++i)
                    std::this_thread::sleep_for(100ms);
                g_closed = true;
                PostMessageA(top, WM_NULL, 0, 0);
            });
        bool popupSeen = false, tooltipSeen = false;
        std::function<void(WPARAM)> look = [&](WPARAM held)
        {
            if (held)
                popupSeen = field.m_button->m_popup != nullptr && field.m_button->m_popup->IsWindowVisible();
            else
                tooltipSeen = (themed.m_toolTip.GetStyle() & WS_VISIBLE) != 0;
        };
        g_look = look;
        MSG msg;
        while (!g_closed && GetMessageA(&msg, nullptr, 0, 0) > 0)
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        g_look = nullptr;
        done = true;
        watchdog.join();
        EXPECT_EQ(person.get(), "");
        EXPECT_TRUE(tooltipSeen);
        EXPECT_TRUE(popupSeen);
        parentWnd.Detach();
        DestroyWindow(top);
    }
    platform::InstallDisplayBackend(previous);
}
