// Scroll bar state, the size grip and minimised windows with their icons.
#include "ResourceLayouts.h"
#include "WinGdi.h"
#include "WinModule.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinScroll.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct ScrollCase
{
    const char* name;
    int min, max;
    UINT page;
    int pos;
    UINT wantPage;
    int wantPos;
};

class ScrollInfoTest : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(ScrollInfoTest, PageAndPositionStayInsideTheRange)
{
    const ScrollCase& c = GetParam();
    HWND hwnd = wintest::CreateRecorder(WS_POPUP | WS_VSCROLL);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, c.min, c.max, c.page, c.pos, 0};
    EXPECT_EQ(SetScrollInfo(hwnd, SB_VERT, &info, TRUE), c.wantPos);
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(hwnd, SB_VERT, &got));
    EXPECT_EQ(got.nMin, c.min);
    EXPECT_EQ(got.nMax, c.max);
    EXPECT_EQ(got.nPage, c.wantPage);
    EXPECT_EQ(got.nPos, c.wantPos);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), c.wantPos);
    // The other bar is untouched.
    EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 0);
    DestroyWindow(hwnd);
}

INSTANTIATE_TEST_SUITE_P(Bars, ScrollInfoTest,
                         ::testing::Values(ScrollCase{"Inside", 0, 99, 10, 40, 10, 40},
                                           ScrollCase{"PastTheEndStopsAtLastPage", 0, 99, 10, 200, 10, 90},
                                           ScrollCase{"BelowTheStart", 5, 50, 0, -3, 0, 5},
                                           ScrollCase{"PageLongerThanRange", 0, 9, 50, 4, 10, 0},
                                           ScrollCase{"EmptyRange", 0, 0, 0, 7, 0, 0},
                                           ScrollCase{"ReversedRange", 10, 0, 5, 3, 0, 10}),
                         [](const ::testing::TestParamInfo<ScrollCase>& info)
                         { return std::string(info.param.name); });

TEST(WinScroll, PositionsAndRangesAnswerAndRefuseBadCalls)
{
    HWND hwnd = wintest::CreateRecorder(WS_POPUP);
    ASSERT_TRUE(SetScrollRange(hwnd, SB_HORZ, 0, 300, FALSE));
    EXPECT_EQ(SetScrollPos(hwnd, SB_HORZ, 120, FALSE), 0);
    EXPECT_EQ(SetScrollPos(hwnd, SB_HORZ, 500, FALSE), 120);
    EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 300);
    int lo = -1, hi = -1;
    ASSERT_TRUE(GetScrollRange(hwnd, SB_HORZ, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 300);
    // Only the parts the mask names change.
    SCROLLINFO pos{sizeof(SCROLLINFO), SIF_POS, 99, 99, 99, 10, 0};
    EXPECT_EQ(SetScrollInfo(hwnd, SB_HORZ, &pos, FALSE), 10);
    ASSERT_TRUE(GetScrollRange(hwnd, SB_HORZ, &lo, &hi));
    EXPECT_EQ(hi, 300);

    SCROLLINFO wrongSize{sizeof(SCROLLINFO) + 4, SIF_ALL, 0, 10, 1, 1, 0};
    EXPECT_EQ(SetScrollInfo(hwnd, SB_HORZ, &wrongSize, FALSE), 0);
    EXPECT_FALSE(GetScrollInfo(hwnd, SB_HORZ, &wrongSize));
    EXPECT_EQ(SetScrollPos(hwnd, 7, 1, FALSE), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DestroyWindow(hwnd);
    EXPECT_EQ(SetScrollPos(hwnd, SB_HORZ, 1, FALSE), 0);
    EXPECT_FALSE(ShowScrollBar(hwnd, SB_VERT, TRUE));
}

TEST(WinScroll, ShowingABarTakesItsWidthFromTheClientArea)
{
    HWND hwnd = wintest::CreateRecorder(WS_POPUP);
    SetWindowPos(hwnd, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    RECT before, after;
    GetClientRect(hwnd, &before);
    ASSERT_TRUE(ShowScrollBar(hwnd, SB_VERT, TRUE));
    GetClientRect(hwnd, &after);
    EXPECT_EQ(before.right - after.right, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_TRUE(GetWindowLongA(hwnd, GWL_STYLE) & WS_VSCROLL);
    ASSERT_TRUE(ShowScrollBar(hwnd, SB_VERT, FALSE));
    GetClientRect(hwnd, &after);
    EXPECT_EQ(after.right, before.right);
    DestroyWindow(hwnd);
}

// A combo box's WS_VSCROLL belongs to its drop-down list: the closed box
// keeps its whole width for the selection and the arrow.
TEST(WinScroll, AComboBoxShowsNoScrollBarOfItsOwn)
{
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_POPUP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 120, 24,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    RECT client;
    GetClientRect(combo, &client);
    EXPECT_EQ(client.right, 120);
    DestroyWindow(combo);
}

TEST(WinScroll, AScrollBarControlKeepsItsOwnState)
{
    HWND parent = wintest::CreateRecorder(WS_POPUP);
    HWND bar = CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 100, parent,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(bar);
    SendMessageA(bar, SBM_SETRANGE, 0, 50);
    SendMessageA(bar, SBM_SETPOS, 70, TRUE);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    EXPECT_EQ(GetScrollPos(bar, SB_VERT), 0);
    DestroyWindow(parent);
}

// A window whose smallest tracking size is 250 by 180 and largest 400 by 300.
LRESULT LimitedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO)
    {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{250, 180};
        info->ptMaxTrackSize = POINT{400, 300};
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(WinScroll, TheSizeGripSizesItsWindowWithinItsLimits)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = LimitedProc;
    wc.lpszClassName = "LimitedSizeWindow";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, "LimitedSizeWindow", "sized", WS_POPUP | WS_VISIBLE | WS_THICKFRAME, 10, 10,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top);
    RECT client;
    GetClientRect(top, &client);
    HWND grip = CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, client.right - 16,
                                client.bottom - 16, 16, 16, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(grip);
    auto drag = [&](int dx, int dy)
    {
        SendMessageA(grip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
        EXPECT_EQ(GetCapture(), grip);
        SendMessageA(grip, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8 + dx, 8 + dy));
        SendMessageA(grip, WM_LBUTTONUP, 0, MAKELPARAM(8 + dx, 8 + dy));
        RECT r;
        GetWindowRect(top, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    SIZE grown = drag(40, 30);
    EXPECT_EQ(grown.cx, 340);
    EXPECT_EQ(grown.cy, 230);
    SIZE small = drag(-300, -300);
    EXPECT_EQ(small.cx, 250);
    EXPECT_EQ(small.cy, 180);
    SIZE large = drag(1000, 1000);
    EXPECT_EQ(large.cx, 400);
    EXPECT_EQ(large.cy, 300);
    EXPECT_EQ(GetCapture(), nullptr);
    RECT where;
    GetWindowRect(top, &where);
    EXPECT_EQ(where.left, 10);
    EXPECT_EQ(where.top, 10);
    // The grip shows the sizing cursor.
    SendMessageA(grip, WM_SETCURSOR, reinterpret_cast<WPARAM>(grip), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZENWSE));
    DestroyWindow(top);
}

TEST(WinScroll, AMinimisedWindowIsIconicUntilRestored)
{
    HWND hwnd = wintest::CreateRecorder(WS_POPUP | WS_VISIBLE);
    EXPECT_FALSE(IsIconic(hwnd));
    wintest::Records().clear();
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    bool sized = false;
    for (const wintest::CRecord& r : wintest::Records())
        sized = sized || (r.message == WM_SIZE && r.wParam == SIZE_MINIMIZED);
    EXPECT_TRUE(sized);
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_FALSE(IsIconic(nullptr));
    DestroyWindow(hwnd);
}

// An icon group 128 with a 16 x 16 image of one colour and a 32 x 32 image
// of another whose left half is transparent.
std::vector<wintest::CRawResource> IconResources()
{
    std::vector<uint32_t> small(16 * 16, 0xFFFF0000u);
    std::vector<uint32_t> big(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            big[y * 32 + x] = x < 24 ? 0xFF0000FFu : 0x8000FF00u;
    std::vector<BYTE> smallImage = wintest::PackedBitmap(16, 16, small, true);
    std::vector<BYTE> bigImage = wintest::PackedBitmap(32, 32, big, true);
    platform::CIconGroup group{platform::kIconGroupKind,
                               {{16, 16, 0, 1, 32, static_cast<DWORD>(smallImage.size()), 1},
                                {32, 32, 0, 1, 32, static_cast<DWORD>(bigImage.size()), 2}}};
    return {{RESOURCE_ICON, 1, smallImage},
            {RESOURCE_ICON, 2, bigImage},
            {RESOURCE_GROUP_ICON, 128, platform::BuildIconGroup(group)}};
}

TEST(WinScroll, IconsDrawTheImageOfTheirSize)
{
    wintest::InstallResources({}, {}, IconResources());
    HINSTANCE module = GetModuleHandleA(nullptr);
    HICON small = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(128), IMAGE_ICON, 16, 16, 0));
    HICON big =
        static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(128), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    ASSERT_TRUE(small);
    ASSERT_TRUE(big);
    EXPECT_NE(small, big);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(platform::IconPixels(small, w, h, pixels));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    ASSERT_TRUE(platform::IconPixels(big, w, h, pixels));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 40, 40};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    ASSERT_TRUE(DrawIcon(dc, 4, 4, big));
    EXPECT_EQ(GetPixel(dc, 4 + 2, 4 + 2), RGB(255, 255, 255)); // transparent half
    EXPECT_EQ(GetPixel(dc, 4 + 20, 4 + 2), RGB(0, 0, 255));    // opaque blue
    COLORREF blended = GetPixel(dc, 4 + 28, 4 + 2);            // half green over white
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 2);
    EXPECT_EQ((blended >> 8) & 0xFF, 255u);
    EXPECT_EQ(GetPixel(dc, 38, 38), RGB(255, 255, 255));
    FillRect(dc, &all, white);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, small, 32, 32, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 31, 31), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 33, 33), RGB(255, 255, 255));
    // A standard icon has no pixels of ours.
    EXPECT_FALSE(DrawIcon(dc, 0, 0, LoadIconA(nullptr, IDI_APPLICATION)));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(white);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    // WM_SETICON keeps both icons and answers the previous one.
    HWND hwnd = wintest::CreateRecorder(WS_POPUP);
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(small));
    DestroyWindow(hwnd);
}
} // namespace
