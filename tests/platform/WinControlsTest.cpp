#include "WinMessage.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using wintest::Commands;
using wintest::Records;

namespace
{
typedef std::vector<std::pair<int, int>> CommandList;

// Controls on a recording parent; each test reads the parent's
// notifications.
class WinControls : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        parent = wintest::CreateRecorder();
        ASSERT_TRUE(parent);
    }
    void TearDown() override { DestroyWindow(parent); }

    HWND Make(const char* className, int id, DWORD style, const char* text = "", int height = 20)
    {
        HWND control =
            CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, height, parent,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        EXPECT_TRUE(control) << className;
        return control;
    }

    static void Press(HWND control, int x, int y)
    {
        SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
    static void Release(HWND control, int x, int y)
    {
        SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    static void Click(HWND control, int x = 5, int y = 5)
    {
        Press(control, x, y);
        Release(control, x, y);
    }
    static LRESULT Send(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessageA(control, message, wParam, lParam);
    }
    static std::string Text(HWND control)
    {
        char buffer[256];
        GetWindowTextA(control, buffer, sizeof buffer);
        return buffer;
    }

    // The notifications since the last call.
    CommandList Notified()
    {
        CommandList commands = Commands();
        Records().clear();
        return commands;
    }

    HWND parent = nullptr;
};
} // namespace

TEST_F(WinControls, PushButtonClicksOnReleaseInside)
{
    HWND button = Make("Button", 10, BS_PUSHBUTTON, "Go");
    Notified();
    Click(button);
    EXPECT_EQ(Notified(), (CommandList{{10, BN_CLICKED}}));
    EXPECT_EQ(GetFocus(), button);

    // Pressed, then released outside: no click, and the press state clears.
    Press(button, 5, 5);
    EXPECT_EQ(Send(button, BM_GETSTATE) & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(GetCapture(), button);
    SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 5));
    EXPECT_EQ(Send(button, BM_GETSTATE) & BST_PUSHED, 0);
    Release(button, 500, 5);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Notified().empty());

    // The space bar and BM_CLICK press it too.
    Send(button, WM_KEYDOWN, VK_SPACE);
    Send(button, WM_KEYUP, VK_SPACE);
    Send(button, BM_CLICK);
    EXPECT_EQ(Notified(), (CommandList{{10, BN_CLICKED}, {10, BN_CLICKED}}));
    EXPECT_EQ(Send(button, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(Send(button, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(WinControls, CheckBoxesChangeBeforeTheyNotify)
{
    struct
    {
        DWORD style;
        std::vector<LRESULT> states; // after each click
    } cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}}, // the owner toggles it
    };
    for (const auto& c : cases)
    {
        HWND box = Make("Button", 20, c.style, "Check");
        Notified();
        for (LRESULT expected : c.states)
        {
            Click(box);
            EXPECT_EQ(Send(box, BM_GETCHECK), expected) << "style " << c.style;
        }
        EXPECT_EQ(Notified().size(), c.states.size());
        // Setting the state is no click.
        Send(box, BM_SETCHECK, BST_CHECKED);
        EXPECT_EQ(Send(box, BM_GETCHECK), BST_CHECKED);
        EXPECT_TRUE(Notified().empty());
        DestroyWindow(box);
    }
}

TEST_F(WinControls, RadioButtonsUncheckTheRestOfTheirGroup)
{
    HWND a = Make("Button", 31, BS_AUTORADIOBUTTON | WS_GROUP);
    HWND b = Make("Button", 32, BS_AUTORADIOBUTTON);
    HWND c = Make("Button", 33, BS_AUTORADIOBUTTON);
    HWND other = Make("Button", 34, BS_AUTORADIOBUTTON | WS_GROUP);
    Send(other, BM_SETCHECK, BST_CHECKED);
    Click(a);
    EXPECT_EQ(Send(a, BM_GETCHECK), BST_CHECKED);
    Click(c);
    EXPECT_EQ(Send(a, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(Send(b, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(Send(c, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(Send(other, BM_GETCHECK), BST_CHECKED); // another group
    // The checked radio button is the group's tab stop.
    EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(Send(b, WM_GETDLGCODE), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(WinControls, GroupBoxesTakeNoClicks)
{
    HWND group = Make("Button", 40, BS_GROUPBOX, "Group");
    Notified();
    Click(group);
    EXPECT_TRUE(Notified().empty());
    EXPECT_EQ(Send(group, WM_GETDLGCODE), DLGC_STATIC);
}

TEST_F(WinControls, EditReportsEveryChange)
{
    HWND edit = Make("Edit", 50, WS_BORDER, "start");
    EXPECT_EQ(Text(edit), "start");
    Notified();
    SetWindowTextA(edit, "Portrait");
    EXPECT_EQ(Notified(), (CommandList{{50, EN_UPDATE}, {50, EN_CHANGE}}));

    Click(edit); // focus, caret at the end
    EXPECT_EQ(Notified(), (CommandList{{50, EN_SETFOCUS}}));
    Send(edit, WM_CHAR, 's');
    EXPECT_EQ(Text(edit), "Portraits");
    EXPECT_EQ(Notified(), (CommandList{{50, EN_UPDATE}, {50, EN_CHANGE}}));

    Send(edit, EM_SETSEL, 0, -1);
    DWORD start = 9, end = 0;
    EXPECT_EQ(Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)),
              MAKELRESULT(0, 9));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 9u);
    Send(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Wide"));
    EXPECT_EQ(Text(edit), "Wide");
    EXPECT_EQ(Send(edit, EM_GETMODIFY), TRUE);
    Notified();

    Send(edit, EM_LIMITTEXT, 4);
    Send(edit, WM_CHAR, 'x');
    EXPECT_EQ(Notified(), (CommandList{{50, EN_MAXTEXT}}));
    Send(edit, WM_KEYDOWN, VK_HOME);
    Send(edit, WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ(Text(edit), "ide");
    Send(edit, EM_SETREADONLY, TRUE);
    Send(edit, WM_CHAR, 'x');
    EXPECT_EQ(Text(edit), "ide");
    Notified();
    SetFocus(parent);
    EXPECT_EQ(Notified(), (CommandList{{50, EN_KILLFOCUS}}));
    EXPECT_EQ(Send(edit, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(WinControls, ListBoxRowsAreItemsFromTheTopIndex)
{
    // 60 pixels high: three rows of 16 (and a part of a fourth).
    HWND list = Make("ListBox", 60, LBS_NOTIFY | LBS_SORT, "", 60);
    for (const char* item : {"Selection", "Transparency", "Change language", "About"})
        Send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(Send(list, LB_GETCOUNT), 4);
    char text[32];
    EXPECT_EQ(Send(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "About");
    EXPECT_EQ(Send(list, LB_GETTEXTLEN, 9), LB_ERR);
    Notified();

    Click(list, 10, 20); // the second row
    EXPECT_EQ(Send(list, LB_GETCURSEL), 1);
    EXPECT_EQ(Notified(), (CommandList{{60, LBN_SETFOCUS}, {60, LBN_SELCHANGE}}));
    Click(list, 10, 200); // below the client area
    EXPECT_EQ(Send(list, LB_GETCURSEL), 1);
    EXPECT_TRUE(Notified().empty());

    EXPECT_EQ(Send(list, LB_SETTOPINDEX, 2), 0);
    Click(list, 10, 5);
    EXPECT_EQ(Send(list, LB_GETCURSEL), 2);
    Send(list, WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Send(list, LB_GETCURSEL), 3);
    Send(list, WM_KEYDOWN, VK_DOWN); // at the end already
    EXPECT_EQ(Notified(), (CommandList{{60, LBN_SELCHANGE}, {60, LBN_SELCHANGE}}));

    // Setting the selection is no user choice.
    EXPECT_EQ(Send(list, LB_SETCURSEL, 0), 0);
    EXPECT_EQ(Send(list, LB_SETCURSEL, 9), LB_ERR);
    EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(Send(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("trans")), 3);
    EXPECT_EQ(Send(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("about")), 0);
    EXPECT_TRUE(Notified().empty());
}

TEST_F(WinControls, ListBoxWithoutNotifyStaysQuiet)
{
    HWND list = Make("ListBox", 61, 0, "", 60);
    Send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    Notified();
    Click(list, 10, 5);
    EXPECT_EQ(Send(list, LB_GETCURSEL), 0);
    EXPECT_TRUE(Notified().empty());
}

TEST_F(WinControls, DropListPicksAnItemFromItsOpenList)
{
    HWND combo = Make("ComboBox", 70, CBS_DROPDOWNLIST);
    for (const char* item : {"Default", "Portrait", "Landscape"})
        Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(Text(combo), "");
    EXPECT_EQ(Send(combo, CB_SETCURSEL, 0), 0);
    EXPECT_EQ(Text(combo), "Default");
    Notified();

    Click(combo); // opens the list
    EXPECT_EQ(GetCapture(), combo);
    // The list hangs below the 20-pixel client: rows of 16 from y = 20.
    Click(combo, 10, 20 + 2 * 16 + 3);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
    EXPECT_EQ(Text(combo), "Landscape");
    EXPECT_EQ(Notified(), (CommandList{{70, CBN_SETFOCUS}, {70, CBN_SELCHANGE}}));

    // A click beside the open list closes it without a change.
    Click(combo);
    Click(combo, 300, 30);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Notified().empty());

    Send(combo, WM_KEYDOWN, VK_UP);
    EXPECT_EQ(Text(combo), "Portrait");
    EXPECT_EQ(Notified(), (CommandList{{70, CBN_SELCHANGE}}));

    // Its text selects an item, and only an item.
    EXPECT_TRUE(SetWindowTextA(combo, "default"));
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 0);
    EXPECT_EQ(Send(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other")), CB_ERR);
    EXPECT_EQ(Send(combo, CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);
    EXPECT_EQ(Text(combo), "");
    EXPECT_TRUE(Notified().empty());
}

TEST_F(WinControls, DropDownKeepsAnEditTextThatFollowsTheSelection)
{
    HWND combo = Make("ComboBox", 71, CBS_DROPDOWN | CBS_SORT, "typed");
    Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
    Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
    EXPECT_EQ(Text(combo), "typed");
    Send(combo, CB_SETCURSEL, 1);
    EXPECT_EQ(Text(combo), "b");
    SetWindowTextA(combo, "free text");
    EXPECT_EQ(Text(combo), "free text");
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
    char item[8];
    EXPECT_EQ(Send(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item)), 1);
    EXPECT_STREQ(item, "a");
    Send(combo, CB_RESETCONTENT);
    EXPECT_EQ(Send(combo, CB_GETCOUNT), 0);
    EXPECT_EQ(Text(combo), "");
}

TEST_F(WinControls, StaticsNotifyOnlyWhenAsked)
{
    HWND plain = Make("Static", 80, SS_LEFT, "label");
    HWND link = Make("Static", 81, SS_NOTIFY, "link");
    Notified();
    Click(plain);
    Click(link);
    EXPECT_EQ(Notified(), (CommandList{{81, STN_CLICKED}}));
    EXPECT_EQ(Send(plain, WM_GETDLGCODE), DLGC_STATIC);
}
