// The tool view: tools, the brush mode's masks, composing the result and the
// unchanged copy through the mask, painting, the wheel and the region timer.
#include "ControlsDlg.h"
#include "DialogIds.h"
#include "GenericCommand.h"
#include "ImagingLibrary.h"
#include "LanguageLibrary.h"
#include "PaintBrush.h"
#include "PluginMainDlg.h"
#include "ToolView.h"
#include "ViewTestSupport.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
std::vector<BYTE> Bytes(CBandedImage& image)
{
    std::vector<BYTE> out;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const BYTE* row = image.GetRowPointer(y, 0, -1);
        out.insert(out.end(), row, row + image.GetWidth() * 3);
        image.ReleaseRow(y);
    }
    return out;
}

BYTE Blue(CBandedImage& image, int x, int y)
{
    const BYTE v = image.GetRowPointer(y, x, 1)[0];
    image.ReleaseRow(y);
    return v;
}

int MaskAt(CBandedImage* mask, int x, int y)
{
    const int v = mask->GetRowPointer(y, x, 1)[0];
    mask->ReleaseRow(y);
    return v;
}

class ToolViewTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(InitImagingLibrary(), 0);
        ASSERT_TRUE(host.before.CreateRgb8(60, 40).Succeeded());
        FillPixels(host.before, 10, 20, 30);
        ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
        ASSERT_TRUE(command.m_destination.CreateRgb8(60, 40).Succeeded());
        FillPixels(command.m_destination, 200, 210, 220); // the processed result
        dialog.m_pCommand = &command;
        dialog.m_pPanel = &panel;
        brush.SetBrush(9, 100, 100); // a hard disc of weight 255
        panel.m_pBrush = &brush;
    }
    void TearDown() override
    {
        panel.m_pBrush = nullptr; // the panel owns its brush; this one is the fixture's
        ExitImagingLibrary();
    }

    // A 400 x 400 picture, so that a 100 x 100 view at zoom 2 scrolls.
    void UseLargePicture()
    {
        ASSERT_TRUE(host.before.CreateRgb8(400, 400).Succeeded());
        ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
    }
    // The view of the window at zoom 2, scrolled to a position.
    CToolView* MakeZoomedView(CViewWindow& window, POINT scroll)
    {
        CToolView* view = MakeView(window);
        if (view)
        {
            view->SetZoom(2.0, nullptr);
            view->ScrollToPosition(scroll);
        }
        return view;
    }

    CToolView* MakeView(CViewWindow& window)
    {
        auto* view = dynamic_cast<CToolView*>(window.View());
        if (view)
            view->SetMainDialog(&dialog);
        return view;
    }

    // The view's cursors come from the language library.
    CLanguageLibrary library;
    CTestImageHost host;
    CGenericCommand command;
    CPluginMainDlg dialog{0, 0, RUNTIME_CLASS(CToolView), 0};
    CControlsDlg panel;
    CPaintBrush brush;
};
} // namespace

TEST_F(ToolViewTest, StartsWithTheHandToolShowingTheUnchangedCopy)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTool(), int(ID_TOOL_HAND));
    EXPECT_EQ(view->GetDisplayMode(), 0);
    // Any id of the tool range is stored; the zoom commands step the zoom.
    view->SendMessage(WM_COMMAND, ID_TOOL_PALETTE_3, 0);
    EXPECT_EQ(view->GetTool(), int(ID_TOOL_PALETTE_3));
    view->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
    view->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
}

TEST_F(ToolViewTest, FirstBrushInModeOneShowsTheUnchangedCopyEverywhere)
{
    panel.m_nBrushMode = 1;
    FillPixels(host.image, 1, 2, 3); // a preview shown before
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    view->SetTool(int(ID_TOOL_MASKBRUSH));
    ASSERT_NE(view->GetMask(1), nullptr);
    EXPECT_EQ(view->GetMask(0), nullptr);
    EXPECT_EQ(MaskAt(view->GetMask(1), 0, 0), 255);
    EXPECT_EQ(MaskAt(view->GetMask(1), 59, 39), 255);
    EXPECT_EQ(Bytes(host.image), Bytes(host.before));
    // Painting with the left button in mode 1 brings the result in.
    view->PaintAt(POINT{30, 20}, MK_LBUTTON, false);
    EXPECT_EQ(Blue(host.image, 30, 20), 200);
    EXPECT_EQ(MaskAt(view->GetMask(1), 30, 20), 0);
    EXPECT_EQ(Blue(host.image, 5, 5), 10);
}

TEST_F(ToolViewTest, PaintingThenRecomposingGivesTheSameWorkingImage)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    view->SetTool(int(ID_TOOL_MASKBRUSH));
    // Mask 0 untouched: the working image is the processed result.
    EXPECT_EQ(Bytes(host.image), Bytes(command.m_destination));
    view->PaintAt(POINT{20, 20}, MK_LBUTTON, false); // back to the copy
    view->PaintAt(POINT{40, 10}, MK_LBUTTON, false);
    view->PaintAt(POINT{42, 10}, MK_RBUTTON, false); // and toward the result again
    EXPECT_EQ(Blue(host.image, 20, 20), 10);
    EXPECT_EQ(Blue(host.image, 37, 10), 10);
    EXPECT_EQ(Blue(host.image, 42, 10), 200);
    EXPECT_EQ(MaskAt(view->GetMask(0), 20, 20), 255);
    const std::vector<BYTE> painted = Bytes(host.image);
    view->SendMessage(WM_VIEW_RECOMPOSE, 0, 0);
    EXPECT_EQ(Bytes(host.image), painted);
    // A reset brings the whole result back.
    view->SendMessage(WM_VIEW_RESET_MASK, 0, 0);
    EXPECT_EQ(Bytes(host.image), Bytes(command.m_destination));
}

TEST_F(ToolViewTest, PaintingTowardTheResultWhileAJobRunsChangesNothing)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    view->SetTool(int(ID_TOOL_MASKBRUSH));
    view->PaintAt(POINT{20, 20}, MK_LBUTTON, false);
    const std::vector<BYTE> before = Bytes(host.image);
    command.m_busy = true;
    view->PaintAt(POINT{20, 20}, MK_RBUTTON, false);
    EXPECT_EQ(Bytes(host.image), before);
    EXPECT_EQ(MaskAt(view->GetMask(0), 20, 20), 255);
    view->Recompose(); // composes nothing while the job runs
    EXPECT_EQ(Bytes(host.image), before);
    command.m_busy = false;
}

TEST_F(ToolViewTest, ResetMaskDoesNothingWithTheZoomOrHandTool)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    FillPixels(host.image, 7, 7, 7);
    for (UINT tool : {ID_TOOL_HAND, ID_TOOL_ZOOM})
    {
        view->SetTool(int(tool));
        FillPixels(host.image, 7, 7, 7);
        view->SendMessage(WM_VIEW_RESET_MASK, 0, 0);
        EXPECT_EQ(view->GetMask(0), nullptr);
        EXPECT_EQ(Blue(host.image, 0, 0), 7);
    }
}

TEST_F(ToolViewTest, WheelTowardTheUserZoomsOutAroundThePointer)
{
    UseLargePicture();
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 100, 100);
    CToolView* view = MakeZoomedView(window, POINT{200, 200});
    ASSERT_NE(view, nullptr);
    POINT under{60, 70};
    view->ClientToImage(under);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MAKELPARAM(60, 70));
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
    // The centre of the client area that the scroll bars leave.
    RECT client{};
    view->GetClientRect(&client);
    POINT centre{client.right / 2, client.bottom / 2};
    view->ClientToImage(centre);
    EXPECT_NEAR(centre.x, under.x, 1);
    EXPECT_NEAR(centre.y, under.y, 1);
}

TEST_F(ToolViewTest, PaintsFollowTheVisibleRegionUnlessTheDialogWaitsToClose)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    window.Pixel(0, 0);
    EXPECT_NE(view->GetRegionTimer(), 0u);
    EXPECT_EQ(command.m_previewRect.right, 60);
    EXPECT_EQ(command.m_previewRect.bottom, 40);
    view->KillTimer(IDT_VIEW_REGION);
    // A region the last job covered needs no new preview.
    command.m_completedRect = RECT{0, 0, 60, 40};
    ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
    const UINT_PTR before = view->GetRegionTimer();
    window.Pixel(0, 0);
    EXPECT_EQ(view->GetRegionTimer(), before);
    // Waiting to close after OK: the timer stops.
    command.m_completedRect = RECT{0, 0, 0, 0};
    dialog.SetCloseWhenDone(TRUE);
    ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
    window.Pixel(0, 0);
    EXPECT_EQ(view->GetRegionTimer(), 0u);
}

namespace
{
// Records what an update asked of its button.
class CRecordedCmdUI : public CCmdUI
{
  public:
    void SetCheck(int check) override { m_check = check; }
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        m_enabled = on;
    }
    int m_check = -1;
    BOOL m_enabled = -1;
};

// The window's update rectangle as left, top, right, bottom.
std::array<LONG, 4> UpdateRect(HWND hwnd)
{
    RECT r{0, 0, 0, 0};
    ::GetUpdateRect(hwnd, &r, FALSE);
    return {r.left, r.top, r.right, r.bottom};
}

// Drops what waits in the thread's queue.
void DrainQueue()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}
} // namespace

TEST_F(ToolViewTest, ToolCommandUpdatesCheckOnlyTheCurrentTool)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    const UINT ids[] = {ID_TOOL_ZOOM, ID_TOOL_HAND, ID_TOOL_MASKBRUSH, ID_TOOL_PALETTE_3, ID_TOOL_LAST};
    for (UINT tool : ids)
    {
        view->SetTool(int(tool));
        for (UINT id : ids)
        {
            CRecordedCmdUI ui;
            ui.m_nID = id;
            EXPECT_TRUE(ui.DoUpdate(view, TRUE)) << id;
            EXPECT_EQ(ui.m_check, id == tool ? 1 : 0) << "tool " << tool << ", button " << id;
            EXPECT_EQ(ui.m_enabled, -1) << "a tool command stays enabled";
        }
    }
    // The zoom commands have handlers but no update: they stay enabled.
    CRecordedCmdUI zoom;
    zoom.m_nID = ID_ZOOM_IN;
    EXPECT_FALSE(zoom.DoUpdate(view, TRUE));
    EXPECT_EQ(zoom.m_enabled, -1);
    EXPECT_EQ(zoom.m_check, -1);
}

TEST_F(ToolViewTest, TheZoomAndHandToolsShowTheirCursorsOverTheClientArea)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    HCURSOR zoom = LoadCursorA(library.Module(), MAKEINTRESOURCEA(IDC_CURSOR_ZOOM));
    HCURSOR hand = LoadCursorA(library.Module(), MAKEINTRESOURCEA(IDC_CURSOR_HAND));
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(zoom, hand);
    const WPARAM self = reinterpret_cast<WPARAM>(view->m_hWnd);
    struct Case
    {
        UINT tool;
        HCURSOR cursor;
    };
    for (const Case& c : {Case{ID_TOOL_ZOOM, zoom}, Case{ID_TOOL_HAND, hand}})
    {
        view->SetTool(int(c.tool));
        ::SetCursor(nullptr);
        EXPECT_EQ(view->SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
        EXPECT_EQ(::GetCursor(), c.cursor) << c.tool;
        // Outside the client area the view leaves the cursor to the default.
        ::SetCursor(nullptr);
        view->SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTBORDER, WM_MOUSEMOVE));
        EXPECT_NE(::GetCursor(), c.cursor) << c.tool;
    }
    // A tool id without a tool of its own shows the default cursor.
    view->SetTool(int(ID_TOOL_PALETTE_4));
    ::SetCursor(nullptr);
    view->SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(::GetCursor(), zoom);
    EXPECT_NE(::GetCursor(), hand);
}

TEST_F(ToolViewTest, TheBrushOutlineShowsWhileThePointerIsOverTheViewAndItsTimerStopsWhenItLeaves)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    view->SetTool(int(ID_TOOL_MASKBRUSH));
    const WPARAM self = reinterpret_cast<WPARAM>(view->m_hWnd);
    auto block = [&](POINT centre)
    {
        std::vector<COLORREF> pixels;
        for (int y = centre.y - 7; y <= centre.y + 7; ++y)
            for (int x = centre.x - 7; x <= centre.x + 7; ++x)
                pixels.push_back(window.Pixel(x, y));
        return pixels;
    };
    const POINT at{30, 20};
    ::SetCursorPos(at.x, at.y); // the frame sits at the screen's origin
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    const std::vector<COLORREF> plain = block(at);

    // Over the client area: the cursor is hidden, the outline drawn at the
    // pointer and the outline timer runs.
    EXPECT_EQ(view->SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    EXPECT_EQ(::GetCursor(), nullptr);
    EXPECT_TRUE(view->IsOutlineVisible());
    EXPECT_EQ(view->GetOutlineTimer(), IDT_BRUSH_OUTLINE);
    ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
    EXPECT_NE(block(at), plain);

    // A tick while the view holds the capture (a stroke) changes nothing.
    ::SetCursorPos(500, 500);
    view->SetCapture();
    view->SendMessage(WM_TIMER, IDT_BRUSH_OUTLINE);
    EXPECT_TRUE(view->IsOutlineVisible());
    ::ReleaseCapture();
    // A tick with the pointer inside keeps it.
    ::SetCursorPos(at.x, at.y);
    view->SendMessage(WM_TIMER, IDT_BRUSH_OUTLINE);
    EXPECT_TRUE(view->IsOutlineVisible());
    EXPECT_EQ(view->GetOutlineTimer(), IDT_BRUSH_OUTLINE);

    // The pointer moved on and then left the view: the next tick finds it
    // outside, hides the outline and stops the timer.
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 2, at.y));
    ::SetCursorPos(500, 500);
    view->SendMessage(WM_TIMER, IDT_BRUSH_OUTLINE);
    EXPECT_FALSE(view->IsOutlineVisible());
    EXPECT_EQ(view->GetOutlineTimer(), 0u);
    EXPECT_EQ(block(at), plain);

    // Shown again, then the cursor is set outside the client area: hidden
    // and stopped at once.
    ::SetCursorPos(at.x, at.y);
    view->SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    ASSERT_TRUE(view->IsOutlineVisible());
    view->SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTBORDER, WM_MOUSEMOVE));
    EXPECT_FALSE(view->IsOutlineVisible());
    EXPECT_EQ(view->GetOutlineTimer(), 0u);
    // The hand tool draws no outline and runs no timer.
    view->SetTool(int(ID_TOOL_HAND));
    view->SendMessage(WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_FALSE(view->IsOutlineVisible());
    EXPECT_EQ(view->GetOutlineTimer(), 0u);
}

TEST_F(ToolViewTest, TheHandDragScrollsByThePointersMovementWithinTheScrollRange)
{
    UseLargePicture();
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 100, 100);
    CToolView* view = MakeZoomedView(window, POINT{100, 100});
    ASSERT_NE(view, nullptr);
    RECT client;
    view->GetClientRect(&client);
    const LONG maxX = 800 - client.right, maxY = 800 - client.bottom;
    DrainQueue();
    HWND hwnd = view->m_hWnd;
    // What the user does while holding the button down, queued before the
    // press: moves, a message for another window, the release, and a move
    // after it.
    ::PostMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40)); // -10, -10 from the press
    ::PostMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 45)); // +20, +5
    ::PostMessageA(window.Frame().m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("dispatched"));
    ::PostMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1000, WORD(-1000))); // far beyond both ends
    ::PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1000, WORD(-1000)));
    ::PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    EXPECT_EQ(view->GetScrollPosition().y, maxY);
    // The other message was dispatched, the release ended the drag and
    // showed the result again, and the capture is gone.
    char text[32] = {};
    ::GetWindowTextA(window.Frame().m_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "dispatched");
    EXPECT_EQ(view->GetDisplayMode(), 1);
    EXPECT_NE(::GetCapture(), hwnd);
    // The move after the release is left for the message loop.
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(5, 5));

    // The steps one by one: each move scrolls by the movement since the
    // previous one.
    view->ScrollToPosition(POINT{100, 100});
    ::PostMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    ::PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(view->GetScrollPosition().x, 110);
    EXPECT_EQ(view->GetScrollPosition().y, 110);
    ::PostMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 45));
    ::PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(60, 45));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    EXPECT_EQ(view->GetScrollPosition().x, 90);
    EXPECT_EQ(view->GetScrollPosition().y, 105);
    // And the other two ends of the range.
    ::PostMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(-1000), 1000));
    ::PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(WORD(-1000), 1000));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    EXPECT_EQ(view->GetScrollPosition().x, maxX);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
}

TEST_F(ToolViewTest, TheHandDragEndsOnQuitAndLeavesTheQuitForTheLoopsOutside)
{
    UseLargePicture();
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 100, 100);
    CToolView* view = MakeZoomedView(window, POINT{100, 100});
    ASSERT_NE(view, nullptr);
    DrainQueue();
    HWND hwnd = view->m_hWnd;
    ::PostMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
    PostQuitMessage(7);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(view->GetScrollPosition().x, 110);
    EXPECT_EQ(view->GetScrollPosition().y, 120);
    EXPECT_NE(::GetCapture(), hwnd);
    // No release came: the unchanged copy is still what shows.
    EXPECT_EQ(view->GetDisplayMode(), 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(ToolViewTest, EachDabRepaintsThePointersSpanAndMovesPaintAPixelOrMoreFromTheLastDab)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    view->SetTool(int(ID_TOOL_MASKBRUSH));
    HWND hwnd = view->m_hWnd;
    auto fresh = [&]
    {
        platform::PaintPendingWindows();
        ::ValidateRect(hwnd, nullptr);
    };
    // Brush size 9 at zoom 1 reaches ceil(4.5) = 5 pixels around the span.
    struct Step
    {
        POINT at;
        bool move;
        std::array<LONG, 4> dirty; // clipped to the 60 x 40 client area
    };
    const Step steps[] = {
        {{30, 20}, false, {0, 0, 36, 26}},   // from the first pointer (0, 0): the press shows at once
        {{40, 30}, false, {25, 15, 46, 36}}, // the span from the previous pointer
        {{40, 30}, true, {35, 25, 46, 36}},  // a move away from the last dab (none yet)
        {{40, 30}, true, {0, 0, 0, 0}},      // no move since the last dab: nothing painted
        {{41, 30}, true, {35, 25, 47, 36}},  // one pixel on: painted
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message()
                     << step.at.x << ", " << step.at.y << (step.move ? " move" : " press"));
        fresh();
        view->PaintAt(step.at, MK_LBUTTON, step.move);
        EXPECT_EQ(UpdateRect(hwnd), step.dirty);
    }
    EXPECT_EQ(view->GetPointer().x, 41);
    // At zoom 2 the reach doubles: ceil(2 x 9 x 0.5) = 9.
    view->SetZoom(2.0, nullptr);
    fresh();
    view->PaintAt(POINT{20, 20}, MK_LBUTTON, false);
    RECT client; // the scroll bars now take their share
    view->GetClientRect(&client);
    EXPECT_EQ(UpdateRect(hwnd), (std::array<LONG, 4>{11, 11, std::min<LONG>(51, client.right),
                                                     std::min<LONG>(40, client.bottom)}));
}
