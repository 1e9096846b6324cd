#include "WinDialog.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using wintest::Control;
using wintest::NameDialog;

namespace
{
// What the test dialog procedure saw.
struct CSeen
{
    int initDialogs = 0;
    HWND focusProposed = nullptr;
    LPARAM param = 0;
    std::vector<std::pair<int, int>> commands; // (id, code)
    BOOL answerInit = TRUE;
};
CSeen g_seen;

INT_PTR TestDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        ++g_seen.initDialogs;
        g_seen.focusProposed = reinterpret_cast<HWND>(wParam);
        g_seen.param = lParam;
        return g_seen.answerInit;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
    {
        g_seen.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class WinDialog : public ::testing::Test
{
  protected:
    void SetUp() override { g_seen = CSeen(); }
    void TearDown() override
    {
        if (dialog)
            DestroyWindow(dialog);
    }

    HWND Create(const platform::CDlgTemplate& dlg, HWND parent = nullptr)
    {
        dialog = platform::CreateDialogFromTemplate(nullptr, dlg, parent, TestDialogProc, 77);
        return dialog;
    }

    // Sends a key as the message loop would hand it to the dialog.
    BOOL Key(UINT key)
    {
        MSG msg{GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, key, 1, 0, POINT{}};
        return IsDialogMessageA(dialog, &msg);
    }

    HWND dialog = nullptr;
};
} // namespace

TEST_F(WinDialog, CreatedFromATemplateWithItsControlsInOrder)
{
    ASSERT_TRUE(Create(NameDialog()));
    char text[32];
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Preset name");
    EXPECT_EQ(GetDlgItemTextA(dialog, 1000, text, sizeof text), 5u);
    EXPECT_STREQ(text, "Name:");
    GetClassNameA(GetDlgItem(dialog, 2001), text, sizeof text);
    EXPECT_STREQ(text, "Edit");
    EXPECT_EQ(GetWindow(dialog, GW_CHILD), GetDlgItem(dialog, 1000));

    EXPECT_EQ(g_seen.initDialogs, 1);
    EXPECT_EQ(g_seen.param, 77);
    EXPECT_EQ(g_seen.focusProposed, GetDlgItem(dialog, 2001));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 2001));
    // Without WS_VISIBLE in its template the dialog waits to be shown.
    EXPECT_FALSE(IsWindowVisible(dialog));
}

TEST_F(WinDialog, DialogUnitsBecomePixelsOfTheDialogFont)
{
    platform::CDlgTemplate dlg = NameDialog();
    dlg.style |= WS_VISIBLE;
    dlg.x = 20;
    dlg.y = 16;
    ASSERT_TRUE(Create(dlg));
    EXPECT_TRUE(IsWindowVisible(dialog));
    // The edit at (50, 7) 120 x 12 dialog units; units of 6/4 by 13/8 pixels.
    RECT r;
    GetWindowRect(GetDlgItem(dialog, 2001), &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(dialog, &topLeft);
    EXPECT_EQ(topLeft.x, 75);
    EXPECT_EQ(topLeft.y, 11);
    EXPECT_EQ(r.right - r.left, 180);
    EXPECT_EQ(r.bottom - r.top, 20);
    // The template's size is the client area; the frame comes around it.
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 270);
    EXPECT_EQ(client.bottom, 98);
    RECT mapped{10, 10, 14, 18};
    MapDialogRect(dialog, &mapped);
    EXPECT_EQ(mapped.left, 15);
    EXPECT_EQ(mapped.bottom, 29);
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 26);
}

TEST_F(WinDialog, AnswerFalseFromInitDialogLeavesTheFocusAlone)
{
    g_seen.answerInit = FALSE;
    SetFocus(nullptr);
    ASSERT_TRUE(Create(NameDialog()));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WinDialog, AnUnknownControlClassFailsTheWholeDialog)
{
    platform::CDlgTemplate dlg = NameDialog();
    dlg.items.push_back(Control("msctls_nosuch", 3000, "", 0, 0, 0, 10, 10));
    SetLastError(0);
    EXPECT_FALSE(Create(dlg));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_EQ(g_seen.initDialogs, 0);
}

TEST_F(WinDialog, TabMovesThroughTheReachableTabStops)
{
    platform::CDlgTemplate dlg = NameDialog();
    dlg.items.push_back(Control("BUTTON", 5, "Hidden", WS_TABSTOP, 0, 0, 10, 10));
    dlg.items.back().style &= ~static_cast<DWORD>(WS_VISIBLE);
    ASSERT_TRUE(Create(dlg));
    HWND edit = GetDlgItem(dialog, 2001), ok = GetDlgItem(dialog, IDOK),
         cancel = GetDlgItem(dialog, IDCANCEL);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(GetFocus(), ok);
    EnableWindow(cancel, FALSE);
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(GetFocus(), edit); // past the disabled and the hidden button, around
    EXPECT_EQ(GetNextDlgTabItem(dialog, edit, TRUE), ok);

    // Coming by Tab, an edit has its whole text selected.
    SetDlgItemTextA(dialog, 2001, "Portrait");
    SetFocus(ok);
    Key(VK_TAB);
    DWORD start = 1, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);
}

TEST_F(WinDialog, ReturnPressesTheFocusedOrTheDefaultButton)
{
    ASSERT_TRUE(Create(NameDialog()));
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    EXPECT_TRUE(Key(VK_RETURN)); // from the edit: the default button
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    EXPECT_TRUE(Key(VK_RETURN)); // a focused push button presses itself
    EXPECT_EQ(g_seen.commands,
              (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));

    g_seen.commands.clear();
    SetFocus(GetDlgItem(dialog, 2001));
    SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
    Key(VK_RETURN);
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    Key(VK_RETURN); // a disabled default button cannot be pressed
    EXPECT_EQ(g_seen.commands, (std::vector<std::pair<int, int>>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(WinDialog, WithoutADefaultButtonReturnMeansOk)
{
    platform::CDlgTemplate dlg = NameDialog();
    dlg.items[2].style &= ~static_cast<DWORD>(BS_DEFPUSHBUTTON);
    ASSERT_TRUE(Create(dlg));
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), 0);
    Key(VK_RETURN);
    EXPECT_EQ(g_seen.commands, (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}}));
}

TEST_F(WinDialog, EscapeAndTheCloseBoxMeanCancel)
{
    ASSERT_TRUE(Create(NameDialog()));
    Key(VK_ESCAPE);
    SendMessageA(dialog, WM_CLOSE, 0, 0); // posts the command
    MSG msg;
    while (PeekMessageA(&msg, dialog, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(g_seen.commands,
              (std::vector<std::pair<int, int>>{{IDCANCEL, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
    EXPECT_TRUE(IsWindow(dialog)); // the dialog's own procedure decides

    g_seen.commands.clear();
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    Key(VK_ESCAPE);
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    while (PeekMessageA(&msg, dialog, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_TRUE(g_seen.commands.empty());
}

TEST_F(WinDialog, CharactersGoToTheFocusedControl)
{
    ASSERT_TRUE(Create(NameDialog()));
    HWND edit = GetDlgItem(dialog, 2001);
    for (char c : std::string("Hi\r"))
    {
        MSG msg{edit, WM_CHAR, static_cast<WPARAM>(c), 1, 0, POINT{}};
        EXPECT_TRUE(IsDialogMessageA(dialog, &msg));
    }
    char text[8];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "Hi"); // the return was the dialog's
    // A message of another window is not the dialog's.
    HWND outside = wintest::CreateRecorder();
    MSG msg{outside, WM_CHAR, 'x', 1, 0, POINT{}};
    EXPECT_FALSE(IsDialogMessageA(dialog, &msg));
    DestroyWindow(outside);
}

TEST_F(WinDialog, AChildDialogsControlsBelongToTheDialogAroundIt)
{
    ASSERT_TRUE(Create(NameDialog()));
    platform::CDlgTemplate panel;
    panel.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    panel.cx = 60;
    panel.cy = 30;
    panel.items = {Control("EDIT", 3022, "5", WS_TABSTOP, 0, 0, 30, 12)};
    HWND child = platform::CreateDialogFromTemplate(nullptr, panel, dialog, nullptr, 0);
    ASSERT_TRUE(child);
    EXPECT_TRUE(GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    HWND inner = GetDlgItem(child, 3022);
    // The panel comes last in the dialog: its edit follows Cancel.
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE), inner);
    SetFocus(inner);
    MSG msg{inner, WM_KEYDOWN, VK_RETURN, 1, 0, POINT{}};
    EXPECT_TRUE(IsDialogMessageA(child, &msg));
    EXPECT_EQ(g_seen.commands, (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}}));
}

TEST_F(WinDialog, ItemHelpersReachTheControls)
{
    platform::CDlgTemplate dlg = NameDialog();
    dlg.items.push_back(Control("BUTTON", 3206, "Unchanged", BS_RADIOBUTTON | WS_GROUP, 0, 30, 40, 10));
    dlg.items.push_back(Control("BUTTON", 3207, "Processed", BS_RADIOBUTTON, 0, 40, 40, 10));
    dlg.items.push_back(Control("BUTTON", 3032, "Prevent", BS_AUTOCHECKBOX, 0, 50, 40, 10));
    ASSERT_TRUE(Create(dlg));
    EXPECT_TRUE(CheckRadioButton(dialog, 3206, 3207, 3207));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 3206), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 3207), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(CheckDlgButton(dialog, 3032, BST_CHECKED));
    EXPECT_EQ(SendDlgItemMessageA(dialog, 3032, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(CheckDlgButton(dialog, 9999, BST_CHECKED));
    EXPECT_TRUE(SetDlgItemTextW(dialog, 1044, L"100%") == FALSE); // no such control
    EXPECT_TRUE(SetDlgItemTextA(dialog, 1000, "Preset:"));
    char text[16];
    GetDlgItemTextA(dialog, 1000, text, sizeof text);
    EXPECT_STREQ(text, "Preset:");
    EXPECT_EQ(GetDlgItemTextA(dialog, 9999, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(EndDialog(dialog, IDOK));
    EXPECT_FALSE(EndDialog(GetDlgItem(dialog, 1000), IDOK)); // not a dialog
}

TEST_F(WinDialog, CreatedFromTheTemplateOfAResourceModule)
{
    wintest::InstallResources({{3357, NameDialog()}});
    dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(3357), nullptr, TestDialogProc, 5);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(GetDlgItem(dialog, 2001));
    EXPECT_EQ(g_seen.param, 5);
    SetLastError(0);
    EXPECT_FALSE(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(3358), nullptr, TestDialogProc, 0));
    EXPECT_NE(GetLastError(), 0u);
}
