// The list and combo boxes with wide display texts: which text is drawn,
// tabs, selection colours, a system colour change, and the slots of the
// indexes the insertions answer.
#include "ButtonTestSupport.h"
#include "UniListBox.h"
#include "WinGdi.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <vector>

using widgettest::Pump;

namespace
{
// A 32-bit top-down memory surface filled with white.
class CSurface
{
  public:
    CSurface(int w, int h) : width(w), height(h)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, 0, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT r{0, 0, w, h};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~CSurface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::vector<uint32_t> Pixels() const
    {
        const auto* p = static_cast<const uint32_t*>(bits);
        return std::vector<uint32_t>(p, p + size_t(width) * height);
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    void* bits = nullptr;
};

class UniLists : public ::testing::Test
{
  protected:
    void SetUp() override { parent = widgettest::CreateParent(); }
    void TearDown() override
    {
        if (list.m_hWnd)
            list.DestroyWindow();
        if (combo.m_hWnd)
            combo.DestroyWindow();
        DestroyWindow(parent);
        GdiResetSysColors();
        Pump();
    }
    void MakeList(DWORD style)
    {
        HWND hwnd = CreateWindowExA(0, "ListBox", "",
                                    WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | style, 10,
                                    10, 150, 120, parent, reinterpret_cast<HMENU>(40), nullptr, nullptr);
        ASSERT_TRUE(list.SubclassWindow(hwnd));
    }
    // DrawItem of the list's item into a fresh surface.
    std::vector<uint32_t> DrawListItem(int index, UINT state, UINT action = ODA_DRAWENTIRE)
    {
        CSurface s(150, 16);
        DRAWITEMSTRUCT item{ODT_LISTBOX, 40,   UINT(index),         action, state,
                            list.m_hWnd, s.dc, RECT{0, 0, 150, 16}, 0};
        list.DrawItem(&item);
        return s.Pixels();
    }
    // The text drawn as the list draws it, in its colour, straight.
    static std::vector<uint32_t> DrawText(LPCWSTR text, UINT flags, COLORREF colour)
    {
        CSurface s(150, 16);
        SetBkMode(s.dc, TRANSPARENT);
        SetTextColor(s.dc, colour);
        RECT r{0, 2, 150, 16};
        DrawTextW(s.dc, text, -1, &r, flags | DT_CALCRECT);
        DrawTextW(s.dc, text, -1, &r, flags);
        return s.Pixels();
    }

    HWND parent = nullptr;
    CUNIListBox list;
    CCustComboBox combo;
};

TEST_F(UniLists, TheWideDisplayTextIsShownNotTheItemText)
{
    MakeList(0);
    ASSERT_EQ(list.InsertItem(0, L"Deutsch \u00e4", "German"), 0);
    EXPECT_EQ(DrawListItem(0, 0),
              DrawText(L"Deutsch \u00e4", DT_SINGLELINE | DT_VCENTER, GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_NE(DrawListItem(0, 0),
              DrawText(L"German", DT_SINGLELINE | DT_VCENTER, GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_EQ(list.GetItemHeight(0), 16);
}

TEST_F(UniLists, TabStopsStyleExpandsTabs)
{
    MakeList(LBS_USETABSTOPS);
    list.InsertItem(0, L"a\tb", "a");
    const UINT flags = DT_SINGLELINE | DT_VCENTER;
    EXPECT_EQ(DrawListItem(0, 0), DrawText(L"a\tb", flags | DT_EXPANDTABS, GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_NE(DrawListItem(0, 0), DrawText(L"a\tb", flags, GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_F(UniLists, SelectionColoursFollowASystemColourChangeOnlyInTheList)
{
    MakeList(0);
    list.InsertItem(0, L"One", "One");
    HWND hwnd = CreateWindowExA(
        0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
        200, 10, 150, 200, parent, reinterpret_cast<HMENU>(41), nullptr, nullptr);
    GdiSetSysColor(COLOR_HIGHLIGHT, RGB(10, 20, 30));
    CCustComboBox built; // colours taken now
    ASSERT_TRUE(built.SubclassWindow(hwnd));
    built.InsertItem(0, L"One", "One");
    GdiSetSysColor(COLOR_HIGHLIGHT, RGB(200, 0, 100));
    // The list asks at every drawing: the new colour.
    const std::vector<uint32_t> selected = DrawListItem(0, ODS_SELECTED);
    EXPECT_EQ(selected[0] & 0xFFFFFF, 0xC80064u) << "red 200, green 0, blue 100";
    // The combo keeps the colour of its construction.
    CSurface s(150, 16);
    DRAWITEMSTRUCT item{ODT_COMBOBOX,        41, 0, ODA_DRAWENTIRE, ODS_SELECTED, hwnd, s.dc,
                        RECT{0, 0, 150, 16}, 0};
    built.DrawItem(&item);
    EXPECT_EQ(s.Pixels()[0] & 0xFFFFFF, 0x0A141Eu);
    built.DestroyWindow();
}

TEST_F(UniLists, SelectingPaintsTheItemHighlightedAndMovingAwayRestoresIt)
{
    MakeList(0);
    list.InsertItem(0, L"One", "One");
    list.InsertItem(1, L"Two", "Two");
    list.SetCurSel(0);
    InvalidateRect(list.m_hWnd, nullptr, TRUE);
    UpdateWindow(list.m_hWnd);
    COLORREF c;
    ASSERT_TRUE(platform::ReadSurfacePixel(parent, 12, 11, &c));
    EXPECT_EQ(c, GetSysColor(COLOR_HIGHLIGHT));
    list.SetCurSel(1);
    InvalidateRect(list.m_hWnd, nullptr, TRUE);
    UpdateWindow(list.m_hWnd);
    ASSERT_TRUE(platform::ReadSurfacePixel(parent, 12, 11, &c));
    EXPECT_EQ(c, GetSysColor(COLOR_WINDOW));
    ASSERT_TRUE(platform::ReadSurfacePixel(parent, 12, 27, &c));
    EXPECT_EQ(c, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(UniLists, DisplayTextsGoToTheAnsweredIndexCutTo127)
{
    MakeList(0);
    list.InsertItem(0, L"first", "first");
    // -1 appends: the text goes to the slot of the index the list answered.
    EXPECT_EQ(list.InsertItem(-1, L"appended", "appended"), 1);
    EXPECT_STREQ(list.DisplayText(1), L"appended");
    const std::wstring longText(300, L'y');
    EXPECT_EQ(list.InsertItem(2, longText.c_str(), "long"), 2);
    EXPECT_EQ(std::wstring(list.DisplayText(2)).size(), 127u);
    // A refused insertion leaves the slots untouched.
    EXPECT_LT(list.InsertItem(50, L"refused", "refused"), 0);
    EXPECT_STREQ(list.DisplayText(50), L"");
    // Past the last slot: inserted, the text kept nowhere.
    for (int i = 3; i < 172; ++i)
        list.InsertItem(-1, L"more", "more");
    EXPECT_EQ(list.InsertItem(-1, L"beyond", "beyond"), 172);
    EXPECT_STREQ(list.DisplayText(172), L"");
}
} // namespace
