// The built-in controls painted into their dialog's surface: faces in the
// system colours, the parent's WM_CTLCOLOR brush, owner-drawn buttons and
// lists through WM_MEASUREITEM and WM_DRAWITEM, and a control drawn again
// when it changes.
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "WinControlPaint.h"
#include "WinGdi.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const COLORREF kPink = RGB(255, 192, 203);

struct CParentLog
{
    std::vector<DRAWITEMSTRUCT> draws;
    std::vector<UINT> measured; // CtlType of each WM_MEASUREITEM
    HBRUSH staticBrush = nullptr;
};
CParentLog& Log()
{
    static CParentLog log;
    return log;
}

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DRAWITEM:
    {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        Log().draws.push_back(*draw);
        HBRUSH brush = CreateSolidBrush(draw->itemState & ODS_SELECTED ? RGB(0, 0, 128) : RGB(0, 128, 0));
        FillRect(draw->hDC, &draw->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    case WM_MEASUREITEM:
    {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        Log().measured.push_back(measure->CtlType);
        measure->itemHeight = 20;
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        if (Log().staticBrush && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 30)
            return reinterpret_cast<LRESULT>(Log().staticBrush);
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Writes a surface as a 24-bit BMP file (for looking at it).
void WriteBmp(const gdi::CSurface& s, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    int rowBytes = (s.width * 3 + 3) & ~3;
    int size = 54 + rowBytes * s.height;
    unsigned char header[54] = {'B', 'M'};
    auto put = [&](int at, int value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, s.width, 4);
    put(22, s.height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::fwrite(header, 1, 54, f);
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
    for (int y = s.height - 1; y >= 0; --y)
    {
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x * 3 + c)] = s.Pixel(x, y)[c];
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

class WinControlPaint : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = "ControlPaintParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        Log() = CParentLog{};
        parent = CreateWindowExA(0, "ControlPaintParent", "Controls", WS_POPUP | WS_VISIBLE | WS_CAPTION, 50, 50,
                                 320, 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent);
        RECT client;
        GetClientRect(parent, &client);
        POINT origin{0, 0};
        ClientToScreen(parent, &origin);
        offset = POINT{origin.x - 50, origin.y - 50};
    }
    void TearDown() override { DestroyWindow(parent); }

    HWND Control(const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h,
                 DWORD exStyle = 0)
    {
        return CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // A pixel of the parent's client area.
    COLORREF Pixel(int x, int y)
    {
        COLORREF c = 0;
        EXPECT_TRUE(platform::ReadSurfacePixel(parent, offset.x + x, offset.y + y, &c));
        return c;
    }

    HWND parent = nullptr;
    POINT offset{};
};
} // namespace

TEST_F(WinControlPaint, ControlsPaintTheirFacesAndTheParentsBrush)
{
    Log().staticBrush = CreateSolidBrush(kPink);
    HWND button = Control("BUTTON", "OK", BS_DEFPUSHBUTTON, 1, 10, 10, 75, 23);
    HWND check = Control("BUTTON", "Prevent noise", BS_AUTOCHECKBOX, 2, 10, 40, 120, 16);
    Control("BUTTON", "Options", BS_GROUPBOX, 3, 140, 10, 160, 80);
    HWND edit = Control("EDIT", "12.5", ES_AUTOHSCROLL, 4, 10, 70, 80, 20, WS_EX_CLIENTEDGE);
    HWND list = Control("LISTBOX", "", LBS_NOTIFY, 5, 10, 100, 120, 60, WS_EX_CLIENTEDGE);
    HWND combo = Control("COMBOBOX", "", CBS_DROPDOWNLIST, 6, 140, 100, 160, 22);
    Control("STATIC", "Radius:", 0, 30, 140, 140, 100, 16);
    for (const char* item : {"Portrait", "Landscape", "Night"})
    {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    Pump();
    // The push button: its default frame, raised face, face colour inside.
    EXPECT_EQ(Pixel(10, 10), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Pixel(11, 11), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(15, 13), GetSysColor(COLOR_BTNFACE));
    // The check box's box is the window colour until checked.
    EXPECT_EQ(Pixel(10 + 6, 40 + 4), GetSysColor(COLOR_WINDOW));
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    Pump();
    bool marked = false;
    for (int x = 12; x < 22; ++x)
        for (int y = 42; y < 52; ++y)
            marked |= Pixel(x, y) == GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_TRUE(marked);
    // The static takes its parent's brush.
    EXPECT_EQ(Pixel(238, 142), kPink);
    // The list's selected row is highlighted, the others are not.
    EXPECT_EQ(Pixel(10 + 2 + 100, 100 + 2 + 16 + 8), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(10 + 2 + 100, 100 + 2 + 8), GetSysColor(COLOR_WINDOW));
    // The edit shows its text in the window text colour on the window colour.
    int dark = 0;
    for (int x = 13; x < 40; ++x)
        for (int y = 72; y < 88; ++y)
            dark += Pixel(x, y) != GetSysColor(COLOR_WINDOW);
    EXPECT_GT(dark, 10);
    (void)button;
    (void)edit;

    if (const char* dir = std::getenv("ORBRYN_ARTEFACT_DIR"))
    {
        gdi::CSurface surface;
        ASSERT_TRUE(platform::GetTopLevelSurface(parent, &surface));
        WriteBmp(surface, std::string(dir) + "/controls.bmp");
    }
    DeleteObject(Log().staticBrush);
}

TEST_F(WinControlPaint, OwnerDrawnControlsAskTheirParent)
{
    HWND button = Control("BUTTON", "", BS_OWNERDRAW, 10, 10, 10, 60, 20);
    HWND list = Control("LISTBOX", "", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 11, 10, 40, 100, 60);
    HWND combo = Control("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 12, 120, 10, 100,
                         24);
    EXPECT_EQ(Log().measured, (std::vector<UINT>{ODT_LISTBOX, ODT_COMBOBOX}));
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 20);
    for (const char* item : {"a", "b", "c", "d"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageA(list, LB_SETITEMDATA, 2, 77);
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // An owner-drawn button is no check box.
    SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), 0);
    Log().draws.clear();
    Pump();
    std::vector<std::pair<UINT, UINT>> drawn; // (CtlID, itemID)
    for (const DRAWITEMSTRUCT& d : Log().draws)
        drawn.emplace_back(d.CtlID, d.itemID);
    EXPECT_EQ(drawn, (std::vector<std::pair<UINT, UINT>>{{10, 0}, {11, 0}, {11, 1}, {11, 2}, {12, 0}}));
    for (const DRAWITEMSTRUCT& d : Log().draws)
        if (d.CtlID == 11 && d.itemID == 2)
        {
            EXPECT_EQ(d.itemData, 77u);
            EXPECT_TRUE(d.itemState & ODS_SELECTED);
            EXPECT_EQ(d.rcItem.top, 40);
            EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTBOX));
        }
    // What the parent drew is there: the selected row dark blue.
    EXPECT_EQ(Pixel(10 + 5, 40 + 45), RGB(0, 0, 128));
    EXPECT_EQ(Pixel(10 + 5, 40 + 5), RGB(0, 128, 0));
    // Pressing the button draws it again, selected.
    Log().draws.clear();
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    ASSERT_FALSE(Log().draws.empty());
    EXPECT_TRUE(Log().draws.back().itemState & ODS_SELECTED);
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
}

#include "ProgressCtrl.h"

TEST_F(WinControlPaint, AProgressBarKeepsItsPositionInItsRangeAndShowsIt)
{
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), CWnd::FromHandle(parent), 40));
    int low = -1, high = -1;
    progress.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);
    progress.SetRange32(0, 200);
    struct Step
    {
        const char* what;
        std::function<int()> act;
        int answer;
        int position;
    };
    const Step steps[] = {
        {"set", [&] { return progress.SetPos(50); }, 0, 50},
        {"above the range", [&] { return progress.SetPos(500); }, 50, 200},
        {"below the range", [&] { return progress.OffsetPos(-300); }, 200, 0},
        {"step", [&] { progress.SetStep(150); return progress.StepIt(); }, 0, 150},
        {"a step past the end wraps", [&] { return progress.StepIt(); }, 150, 100},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.act(), step.answer) << step.what;
        EXPECT_EQ(progress.GetPos(), step.position) << step.what;
    }
    // Half of 200: the left half of the bar's inside is highlighted.
    Pump();
    EXPECT_EQ(Pixel(10 + 1 + 20, 20), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(10 + 1 + 80, 20), GetSysColor(COLOR_BTNFACE));
    progress.DestroyWindow();
}
