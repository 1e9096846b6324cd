// Painting a tree of windows into its top-level surface, read back pixel by
// pixel: erasing before painting, children over a parent that clips them,
// repainting only what was invalidated, and a child that has its parent
// draw its background through a shifted viewport.
#include "DisplayBackend.h"
#include "WinGdi.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kYellow = RGB(255, 255, 0);
const UINT kPaintBackground = WM_APP + 1; // wParam: a context to draw the background into

// What the test windows do and saw.
struct CPainted
{
    COLORREF colour = kGreen; // WM_PAINT fills the paint rectangle with it
    bool paints = true;
    bool borrowsBackground = false; // WM_ERASEBKGND asks the parent to draw it
    std::vector<RECT> paintRects;
};
std::map<HWND, CPainted>& Painted()
{
    static std::map<HWND, CPainted> painted;
    return painted;
}
std::vector<std::pair<HWND, UINT>>& Events()
{
    static std::vector<std::pair<HWND, UINT>> events;
    return events;
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

LRESULT PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CPainted& me = Painted()[hwnd];
    switch (message)
    {
    case WM_PAINT:
    {
        Events().emplace_back(hwnd, message);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        me.paintRects.push_back(ps.rcPaint);
        if (me.paints)
            FillWith(dc, ps.rcPaint, me.colour);
        Events().emplace_back(hwnd, WM_USER); // the paint's own drawing done
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        Events().emplace_back(hwnd, message);
        if (me.borrowsBackground)
        {
            // The parent draws, in its own coordinates, what lies under us.
            HDC dc = reinterpret_cast<HDC>(wParam);
            POINT origin{0, 0};
            MapWindowPoints(hwnd, GetParent(hwnd), &origin, 1);
            POINT previous;
            SetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
            SendMessageA(GetParent(hwnd), kPaintBackground, wParam, 0);
            SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
            return 1;
        }
        break;
    case kPaintBackground:
    {
        // Blue, with a red stripe at x 50 to 60 of our client area.
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client;
        GetClientRect(hwnd, &client);
        FillWith(dc, client, kBlue);
        FillWith(dc, RECT{50, 0, 60, client.bottom}, kRed);
        return 0;
    }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Records what a display would be told.
class CRecordingDisplay : public platform::IDisplayBackend
{
  public:
    void WindowCreated(const platform::CTopLevelInfo&) override {}
    void WindowShown(HWND, bool) override {}
    void WindowMoved(HWND, const RECT&) override {}
    void WindowRetitled(HWND, const std::string&) override {}
    void WindowDestroyed(HWND) override {}
    void SurfaceChanged(HWND, const RECT* rects, int count) override
    {
        changed.insert(changed.end(), rects, rects + count);
    }
    void Wait(DWORD) override {}
    void Wake() override {}

    std::vector<RECT> changed;
};

class WinPaint : public ::testing::Test
{
  protected:
    // The class, with its blue background brush, lives as long as the suite.
    static void SetUpTestSuite()
    {
        background = CreateSolidBrush(kBlue);
        WNDCLASSA wc{};
        wc.lpfnWndProc = PaintingProc;
        wc.hbrBackground = background;
        wc.lpszClassName = "PaintTestWindow";
        RegisterClassA(&wc);
    }
    static void TearDownTestSuite()
    {
        UnregisterClassA("PaintTestWindow", nullptr);
        DeleteObject(background);
    }
    void SetUp() override
    {
        Painted().clear();
        Events().clear();
    }
    void TearDown() override
    {
        if (top)
            DestroyWindow(top);
    }

    HWND Top(DWORD style, int width = 200, int height = 150)
    {
        top = CreateWindowExA(0, "PaintTestWindow", "", WS_POPUP | WS_VISIBLE | style, 100, 100, width, height,
                              nullptr, nullptr, nullptr, nullptr);
        return top;
    }
    HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = 0, DWORD exStyle = 0)
    {
        return CreateWindowExA(exStyle, "PaintTestWindow", "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               nullptr, nullptr, nullptr);
    }
    // Runs the queue as a message loop does until nothing is left.
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    COLORREF Pixel(int x, int y)
    {
        COLORREF c = 0x12345678;
        EXPECT_TRUE(platform::ReadSurfacePixel(top, x, y, &c)) << x << "," << y;
        return c;
    }

    HWND top = nullptr;
    static inline HBRUSH background = nullptr;
};
} // namespace

TEST_F(WinPaint, EraseComesFirstAndThePaintDrawsOverIt)
{
    HWND w = Top(0);
    Painted()[w].colour = kGreen;
    Pump();
    ASSERT_EQ(Painted()[w].paintRects.size(), 1u);
    // Then half of it again: erased blue, half of that painted green.
    Painted()[w].colour = kRed;
    Events().clear();
    RECT part{0, 0, 100, 150};
    InvalidateRect(w, &part, TRUE);
    // Only the paint's drawing changes: a paint that draws the left half.
    Pump();
    EXPECT_EQ(Events(), (std::vector<std::pair<HWND, UINT>>{{w, WM_PAINT}, {w, WM_ERASEBKGND}, {w, WM_USER}}));
    EXPECT_EQ(Pixel(10, 10), kRed);
    EXPECT_EQ(Pixel(150, 10), kGreen); // outside the invalidated half

    // A paint that draws nothing shows the erased background.
    Painted()[w].paints = false;
    InvalidateRect(w, &part, TRUE);
    Pump();
    EXPECT_EQ(Pixel(10, 10), kBlue);
    // Without erase, nothing is erased: the old pixels stay.
    Painted()[w].colour = kYellow;
    Events().clear();
    InvalidateRect(w, &part, FALSE);
    Pump();
    EXPECT_EQ(Events(), (std::vector<std::pair<HWND, UINT>>{{w, WM_PAINT}, {w, WM_USER}}));
    EXPECT_EQ(Pixel(10, 10), kBlue);
}

TEST_F(WinPaint, ChildrenStayOverAParentThatClipsThem)
{
    struct Case
    {
        const char* name;
        DWORD parentStyle;
        bool childRepainted; // the parent's invalidation reaches the child
    };
    const Case cases[] = {{"clip children", WS_CLIPCHILDREN, false}, {"no clipping", 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HWND parent = Top(c.parentStyle);
        Painted()[parent].colour = kRed;
        HWND child = Child(parent, 20, 30, 50, 40);
        Painted()[child].colour = kGreen;
        Pump();
        EXPECT_EQ(Pixel(25, 35), kGreen);
        EXPECT_EQ(Pixel(5, 5), kRed);
        EXPECT_EQ(Pixel(69, 69), kGreen);
        EXPECT_EQ(Pixel(70, 70), kRed);

        Painted()[child].paintRects.clear();
        InvalidateRect(parent, nullptr, TRUE);
        Pump();
        EXPECT_EQ(!Painted()[child].paintRects.empty(), c.childRepainted);
        // Either way the child shows on top.
        EXPECT_EQ(Pixel(25, 35), kGreen);
        EXPECT_EQ(Pixel(5, 5), kRed);
        DestroyWindow(parent);
        top = nullptr;
    }
}

TEST_F(WinPaint, ASiblingThatClipsSiblingsStaysUnderTheOneAboveIt)
{
    HWND parent = Top(WS_CLIPCHILDREN);
    HWND upper = Child(parent, 10, 10, 60, 60);
    Painted()[upper].colour = kGreen;
    HWND lower = Child(parent, 40, 40, 60, 60, WS_CLIPSIBLINGS);
    SetWindowPos(lower, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Painted()[lower].colour = kYellow;
    Pump();
    InvalidateRect(lower, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(50, 50), kGreen);  // both overlap here: the upper one shows
    EXPECT_EQ(Pixel(90, 90), kYellow); // only the lower one
    // Without WS_CLIPSIBLINGS the lower one paints over the upper one.
    SetWindowLongA(lower, GWL_STYLE, GetWindowLongA(lower, GWL_STYLE) & ~WS_CLIPSIBLINGS);
    InvalidateRect(lower, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(50, 50), kYellow);
}

TEST_F(WinPaint, OnlyTheInvalidatedPartIsPaintedAgainAndReported)
{
    HWND w = Top(0);
    Painted()[w].colour = kGreen;
    Pump();
    CRecordingDisplay display;
    platform::InstallDisplayBackend(&display);
    display.changed.clear();
    Painted()[w].colour = kYellow;
    Painted()[w].paintRects.clear();
    RECT part{30, 40, 50, 45};
    InvalidateRect(w, &part, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &part));
    Pump();
    platform::FlushDisplay();
    platform::InstallDisplayBackend(nullptr);
    ASSERT_EQ(Painted()[w].paintRects.size(), 1u);
    EXPECT_TRUE(EqualRect(&Painted()[w].paintRects[0], &part));
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(Pixel(30, 40), kYellow);
    EXPECT_EQ(Pixel(49, 44), kYellow);
    EXPECT_EQ(Pixel(29, 40), kGreen);
    EXPECT_EQ(Pixel(50, 44), kGreen);
    EXPECT_EQ(Pixel(30, 45), kGreen);
    // The display learnt of exactly that part (a popup without a frame: the
    // surface is its client area).
    ASSERT_FALSE(display.changed.empty());
    for (const RECT& r : display.changed)
    {
        RECT inside;
        EXPECT_TRUE(IntersectRect(&inside, &r, &part) && EqualRect(&inside, &r));
    }
    // Two invalidations merge; validating takes a part away again.
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, v{0, 0, 20, 20};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &v));
    ValidateRect(w, &v);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(WinPaint, AChildErasesWithItsParentsBackgroundThroughAShiftedViewport)
{
    HWND parent = Top(WS_CLIPCHILDREN);
    Painted()[parent].paints = false;
    Painted()[parent].borrowsBackground = true; // a top level has no parent: plain erase
    Painted()[parent].borrowsBackground = false;
    HWND child = Child(parent, 40, 20, 60, 50);
    Painted()[child].paints = false;
    Painted()[child].borrowsBackground = true;
    // The parent's own background: kPaintBackground on erase.
    Painted()[parent].paints = false;
    Pump();
    HDC dc = GetDC(parent);
    SendMessageA(parent, kPaintBackground, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(parent, dc);
    // The stripe at parent x 50..59 runs on through the child at 40..99.
    for (int y : {5, 30, 60})
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(Pixel(45, y), kBlue);
        EXPECT_EQ(Pixel(50, y), kRed);
        EXPECT_EQ(Pixel(59, y), kRed);
        EXPECT_EQ(Pixel(60, y), kBlue);
    }
    // The child's erase really drew: paint it over, then erase again.
    HDC childDc = GetDC(child);
    FillWith(childDc, RECT{0, 0, 60, 50}, kGreen);
    ReleaseDC(child, childDc);
    EXPECT_EQ(Pixel(55, 30), kGreen);
    InvalidateRect(child, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(55, 30), kRed);
    EXPECT_EQ(Pixel(65, 30), kBlue);
}

TEST_F(WinPaint, AWindowContextReachesOverTheFrameAClientContextDoesNot)
{
    HWND parent = Top(WS_CLIPCHILDREN);
    Painted()[parent].colour = kBlue;
    HWND edit = Child(parent, 10, 10, 50, 20, WS_BORDER, WS_EX_CLIENTEDGE);
    Painted()[edit].colour = kGreen;
    Pump();
    // The frame: 1 border pixel and a 2-pixel client edge, drawn by the
    // system in its colours.
    EXPECT_EQ(Pixel(10, 10), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Pixel(11, 11), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(13, 13), kGreen);
    HDC whole = GetWindowDC(edit);
    SetPixel(whole, 0, 0, kYellow);
    ReleaseDC(edit, whole);
    HDC client = GetDC(edit);
    SetPixel(client, 0, 0, kRed);
    SetPixel(client, -1, -1, kRed); // outside the client area: clipped
    ReleaseDC(edit, client);
    EXPECT_EQ(Pixel(10, 10), kYellow);
    EXPECT_EQ(Pixel(12, 12), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(13, 13), kRed);
}

TEST_F(WinPaint, ShowingMovingAndHidingAChildRepaintsWhatChanged)
{
    HWND parent = Top(WS_CLIPCHILDREN);
    Painted()[parent].colour = kBlue;
    HWND child = Child(parent, 10, 10, 20, 20);
    Painted()[child].colour = kGreen;
    Pump();
    EXPECT_EQ(Pixel(15, 15), kGreen);
    MoveWindow(child, 50, 50, 20, 20, TRUE);
    Pump();
    EXPECT_EQ(Pixel(15, 15), kBlue); // uncovered, painted by the parent
    EXPECT_EQ(Pixel(55, 55), kGreen);
    ShowWindow(child, SW_HIDE);
    Pump();
    EXPECT_EQ(Pixel(55, 55), kBlue);
    ShowWindow(child, SW_SHOW);
    Pump();
    EXPECT_EQ(Pixel(55, 55), kGreen);
    // UpdateWindow paints at once, without the queue.
    Painted()[child].colour = kYellow;
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(parent);
    EXPECT_EQ(Pixel(55, 55), kYellow);
    // RedrawWindow with RDW_UPDATENOW too.
    Painted()[child].colour = kRed;
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(Pixel(55, 55), kRed);
}
