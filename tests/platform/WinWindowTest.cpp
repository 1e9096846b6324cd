#include "WinMessage.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using wintest::CreateRecorder;
using wintest::Records;

namespace
{
class WinWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        wintest::RegisterRecorderClass();
        Records().clear();
    }

    // The messages a window received, in order.
    static std::vector<UINT> MessagesOf(HWND hwnd)
    {
        std::vector<UINT> messages;
        for (const wintest::CRecord& r : Records())
            if (r.hwnd == hwnd)
                messages.push_back(r.message);
        return messages;
    }
};

HWND Child(HWND parent, int id, const char* text = "", DWORD style = WS_VISIBLE)
{
    return CreateWindowExA(0, "Static", text, WS_CHILD | style, 10, 20, 30, 40, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

LRESULT RefuseCreation(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_NCCREATE ? FALSE : 0;
}
} // namespace

TEST_F(WinWindow, ChildrenHaveIdsParentsTextsAndZOrder)
{
    HWND top = CreateRecorder();
    ASSERT_TRUE(top);
    HWND a = Child(top, 11, "first");
    HWND b = Child(top, 12, "second");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetDlgItem(top, 12), b);
    EXPECT_EQ(GetDlgItem(top, 13), nullptr);
    EXPECT_EQ(GetDlgCtrlID(a), 11);
    EXPECT_TRUE(IsChild(top, b));
    EXPECT_FALSE(IsChild(a, b));

    // Creation order is z-order, top first.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    ASSERT_TRUE(SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    ASSERT_TRUE(SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);

    char text[16];
    EXPECT_EQ(GetWindowTextA(b, text, sizeof text), 6);
    EXPECT_STREQ(text, "second");
    EXPECT_TRUE(SetWindowTextA(b, "renamed"));
    EXPECT_EQ(GetWindowTextLengthA(b), 7);
    char name[16];
    GetClassNameA(b, name, sizeof name);
    EXPECT_STREQ(name, "Static");
    DestroyWindow(top);
}

TEST_F(WinWindow, TextIsCutAtACharacterBoundary)
{
    HWND top = CreateRecorder();
    ASSERT_TRUE(SetWindowTextA(top, "ab\xC3\xA9z")); // "abéz"
    char buffer[4];
    // Three bytes of room would split the two-byte character: it is left out.
    EXPECT_EQ(GetWindowTextA(top, buffer, 4), 2);
    EXPECT_STREQ(buffer, "ab");
    char one[1] = {'x'};
    EXPECT_EQ(GetWindowTextA(top, one, 1), 0);
    EXPECT_EQ(one[0], '\0');
    DestroyWindow(top);
}

TEST_F(WinWindow, CreationSendsItsMessagesAndDestructionTakesChildrenAlong)
{
    HWND top = CreateRecorder();
    EXPECT_EQ(MessagesOf(top), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_SIZE, WM_MOVE}));
    HWND child =
        CreateWindowExA(0, "RecordingWindow", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    HWND grandchild =
        CreateWindowExA(0, "RecordingWindow", "", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    ASSERT_TRUE(child && grandchild);
    Records().clear();

    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const wintest::CRecord& r : Records())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
            order.emplace_back(r.hwnd, r.message);
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{top, WM_DESTROY},
                                                         {child, WM_DESTROY},
                                                         {grandchild, WM_DESTROY},
                                                         {grandchild, WM_NCDESTROY},
                                                         {child, WM_NCDESTROY},
                                                         {top, WM_NCDESTROY}}));
    for (HWND gone : {top, child, grandchild})
        EXPECT_FALSE(IsWindow(gone));
    SetLastError(0);
    EXPECT_FALSE(SetWindowTextA(child, "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WinWindow, OwnedPopupsGoWithTheirOwner)
{
    HWND owner = CreateRecorder();
    HWND popup =
        CreateWindowExA(0, "RecordingWindow", "", WS_POPUP, 0, 0, 5, 5, owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(popup);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WinWindow, CreationFailuresAreReported)
{
    SetLastError(0);
    EXPECT_FALSE(
        CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_FALSE(CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
    HWND stale = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFFFFF0));
    EXPECT_FALSE(CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 1, 1, stale, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

    WNDCLASSA wc{};
    wc.lpfnWndProc = RefuseCreation;
    wc.lpszClassName = "Refusing";
    ASSERT_TRUE(RegisterClassA(&wc));
    EXPECT_FALSE(RegisterClassA(&wc));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_FALSE(
        CreateWindowExA(0, "refusing", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(UnregisterClassA("Refusing", nullptr));
    // The built-in classes cannot be taken away or taken over.
    EXPECT_FALSE(UnregisterClassA("Button", nullptr));
    wc.lpszClassName = "BUTTON";
    EXPECT_FALSE(RegisterClassA(&wc));
}

TEST_F(WinWindow, OtherThreadsMayOnlyPostAndAsk)
{
    HWND top = CreateRecorder();
    BOOL exists = FALSE, renamed = TRUE, posted = FALSE;
    DWORD error = 0;
    std::thread other(
        [&]
        {
            exists = IsWindow(top);
            renamed = SetWindowTextA(top, "from elsewhere");
            error = GetLastError();
            posted = PostMessageA(top, WM_APP, 1, 2);
        });
    other.join();
    EXPECT_TRUE(exists);
    EXPECT_FALSE(renamed);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_WINDOW_OF_OTHER_THREAD));
    EXPECT_TRUE(posted);
    DestroyWindow(top);
}

TEST_F(WinWindow, FocusMovesWithNotificationsAndLeavesDisabledWindows)
{
    HWND top = CreateRecorder();
    HWND a = CreateWindowExA(0, "RecordingWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, nullptr,
                             nullptr, nullptr);
    HWND b = CreateWindowExA(0, "RecordingWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, nullptr,
                             nullptr, nullptr);
    EXPECT_EQ(SetFocus(a), nullptr);
    Records().clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].hwnd, a);
    EXPECT_EQ(Records()[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(Records()[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(Records()[1].hwnd, b);
    EXPECT_EQ(Records()[1].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(Records()[1].wParam, reinterpret_cast<WPARAM>(a));

    Records().clear();
    EXPECT_FALSE(EnableWindow(top, FALSE)); // was enabled
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(top));
    EXPECT_TRUE(IsWindowEnabled(b)); // its own flag is untouched
    EXPECT_EQ(MessagesOf(top), (std::vector<UINT>{WM_CANCELMODE, WM_ENABLE}));
    EXPECT_TRUE(EnableWindow(top, TRUE)); // was disabled
    DestroyWindow(top);
}

TEST_F(WinWindow, VisibilityFollowsTheParents)
{
    HWND top = CreateRecorder();
    HWND child = Child(top, 1);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    DestroyWindow(top);
}

TEST_F(WinWindow, RectanglesFollowFramesAndParents)
{
    // A captioned window at (100, 100), 400 x 300: frame 4, caption 23.
    HWND top = CreateWindowExA(0, "RecordingWindow", "", WS_POPUP | WS_CAPTION, 100, 100, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
    RECT client;
    GetClientRect(top, &client);
    EXPECT_EQ(client.right, 400 - 8);
    EXPECT_EQ(client.bottom, 300 - 8 - 23);
    RECT adjusted = client;
    AdjustWindowRectEx(&adjusted, WS_POPUP | WS_CAPTION, FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 400);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 300);

    HWND child = Child(top, 1);
    RECT screen;
    GetWindowRect(child, &screen);
    EXPECT_EQ(screen.left, 100 + 4 + 10);
    EXPECT_EQ(screen.top, 100 + 4 + 23 + 20);
    POINT p{screen.left, screen.top};
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    ClientToScreen(top, &p);
    EXPECT_EQ(p.x, screen.left);

    Records().clear();
    ASSERT_TRUE(MoveWindow(top, 0, 0, 400, 300, TRUE));
    EXPECT_EQ(MessagesOf(top), (std::vector<UINT>{WM_MOVE})); // the size stayed
    DestroyWindow(top);
}

TEST_F(WinWindow, WindowLongsReachProcedureIdStyleAndExtraBytes)
{
    HWND top = CreateRecorder();
    HWND child = Child(top, 5);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 5);
    SetWindowLongPtrA(child, GWLP_ID, 6);
    EXPECT_EQ(GetDlgItem(top, 6), child);
    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
    SetWindowLongPtrA(child, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 1234);
    // A static has no extra bytes.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrA(child, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    DestroyWindow(top);
}

TEST_F(WinWindow, WideTextIsTheSameTextInWideCharacters)
{
    HWND top = CreateRecorder();
    ASSERT_TRUE(SetWindowTextW(top, L"Gr\u00f6\u00dfe [250%]"));
    char narrow[32];
    GetWindowTextA(top, narrow, sizeof narrow);
    EXPECT_STREQ(narrow, "Gr\xC3\xB6\xC3\x9F"
                         "e [250%]");
    EXPECT_EQ(GetWindowTextLengthW(top), 12);
    WCHAR wide[32];
    EXPECT_EQ(GetWindowTextW(top, wide, 32), 12);
    EXPECT_EQ(std::wstring(wide), L"Gr\u00f6\u00dfe [250%]");
    EXPECT_EQ(GetWindowTextW(top, wide, 3), 2);
    EXPECT_EQ(std::wstring(wide), L"Gr");
    // Bytes that are no text come back as replacement characters.
    SetWindowTextA(top, "a\xFF");
    GetWindowTextW(top, wide, 32);
    EXPECT_EQ(std::wstring(wide), L"a\uFFFD");
    EXPECT_TRUE(SetWindowTextW(top, nullptr));
    EXPECT_EQ(GetWindowTextLengthW(top), 0);
    DestroyWindow(top);
}
