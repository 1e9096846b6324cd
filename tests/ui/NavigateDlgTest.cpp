// The navigator popup headless, from the English library's template: the
// fitting rule, thumbnail sizes, the popup's placement under the pointer,
// and drags stepped by the test driver inside the popup's own drag loop.
#include "NavigateDlgTestSupport.h"

#include "WinGdi.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <string>

using platform::CModalSession;

namespace
{
struct FitCase
{
    const char* name;
    RECT bounds, r, fitted;
    POINT offset;
};

class FitRectInsideTest : public ::testing::TestWithParam<FitCase>
{
};

const FitCase kFitCases[] = {
    {"LeftOfTheBounds", {0, 0, 100, 100}, {-10, 20, 30, 60}, {0, 20, 40, 60}, {10, 0}},
    {"Inside", {0, 0, 100, 100}, {10, 20, 30, 60}, {10, 20, 30, 60}, {0, 0}},
    {"BeyondRightAndBottom", {0, 0, 100, 100}, {80, 90, 120, 130}, {60, 60, 100, 100}, {-20, -30}},
    {"AboveTheBounds", {10, 10, 100, 100}, {20, -5, 40, 15}, {20, 10, 40, 30}, {0, 15}},
    {"WiderAndTallerTakesTheBounds", {0, 0, 100, 50}, {-30, 10, 150, 90}, {0, 0, 100, 50}, {30, -10}},
    {"WiderOnly", {0, 0, 100, 100}, {40, 20, 180, 40}, {0, 20, 100, 40}, {-40, 0}},
};

std::string FitCaseName(const ::testing::TestParamInfo<FitCase>& info)
{
    return info.param.name;
}
} // namespace

TEST_P(FitRectInsideTest, MovesTheRectangleInsideAndAnswersTheOffset)
{
    const FitCase& c = GetParam();
    RECT r = c.r;
    const POINT offset = FitRectInside(c.bounds, r);
    EXPECT_EQ(r, c.fitted);
    EXPECT_EQ(offset.x, c.offset.x);
    EXPECT_EQ(offset.y, c.offset.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitRectInsideTest, ::testing::ValuesIn(kFitCases), FitCaseName);

namespace
{
struct ThumbnailCase
{
    const char* name;
    int iw, ih;
    SIZE expected;
};

class ThumbnailSizeTest : public ::testing::TestWithParam<ThumbnailCase>
{
};

const ThumbnailCase kThumbnailCases[] = {
    {"Wide1000x500", 1000, 500, {200, 100}},
    {"Tall500x1000", 500, 1000, {100, 200}},
    {"Square", 640, 640, {200, 200}},
    {"SmallerThanTheClientKeepsItsSize", 120, 80, {120, 80}},
    {"AThinLineKeepsOneRow", 5000, 3, {200, 1}},
    {"OnePixel", 1, 1, {1, 1}},
};

std::string ThumbnailCaseName(const ::testing::TestParamInfo<ThumbnailCase>& info)
{
    return info.param.name;
}
} // namespace

TEST_P(ThumbnailSizeTest, TheLongerSideTakesTheClientArea)
{
    const ThumbnailCase& c = GetParam();
    const SIZE s = CNavigateDlg::ThumbnailSize(c.iw, c.ih, 200, 200);
    EXPECT_EQ(s.cx, c.expected.cx);
    EXPECT_EQ(s.cy, c.expected.cy);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThumbnailSizeTest, ::testing::ValuesIn(kThumbnailCases), ThumbnailCaseName);

// The popup itself: its client area becomes the thumbnail, from the real
// template's 200 x 200 pixels.
TEST_F(NavigatorTest, TheClientAreaBecomesTheThumbnail)
{
    const struct
    {
        int w, h;
        SIZE client;
    } cases[] = {
        {1000, 500, {200, 100}}, {500, 1000, {100, 200}}, {2000, 2000, {200, 200}}, {90, 60, {90, 60}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        CRecordingNavigator navigator;
        Prepare(navigator, c.w, c.h, RECT{0, 0, 10, 10});
        SIZE client{}, thumbnail{};
        Drive(
            [&](CModalSession& s)
            {
                RECT r;
                GetClientRect(s.Dialog(), &r);
                client = SIZE{r.right, r.bottom};
                thumbnail = SIZE{navigator.GetThumbnail().GetWidth(), navigator.GetThumbnail().GetHeight()};
                s.PostButton(Pointer(), false);
                s.RunUntilIdle();
            });
        EXPECT_EQ(navigator.DoModal(), IDOK);
        EXPECT_EQ(client.cx, c.client.cx);
        EXPECT_EQ(client.cy, c.client.cy);
        EXPECT_EQ(thumbnail.cx, c.client.cx);
        EXPECT_EQ(thumbnail.cy, c.client.cy);
        EXPECT_EQ(navigator.initialClient.cx, 200) << "the template's client area";
        EXPECT_EQ(navigator.initialClient.cy, 200);
    }
}

TEST_F(NavigatorTest, OpensWithTheFrameCentredUnderThePointerAndShowsTheImage)
{
    CRecordingNavigator navigator;
    Prepare(navigator, 1000, 500, RECT{100, 100, 300, 200});
    RECT frame{};
    POINT frameCentre{};
    COLORREF inRightHalf = 0, inLeftHalf = 0, onFrame = 0, insideFrame = 0;
    Drive(
        [&](CModalSession& s)
        {
            frame = navigator.GetFrame();
            frameCentre = s.ScreenPoint(s.Dialog(), POINT{(frame.left + frame.right) / 2, 0});
            frameCentre.y = s.ScreenPoint(s.Dialog(), POINT{0, frame.top + (frame.bottom - frame.top) / 2}).y;
            platform::PaintPendingWindows();
            inRightHalf = ClientPixel(s.Dialog(), 150, 80);
            inLeftHalf = ClientPixel(s.Dialog(), 5, 80);
            onFrame = ClientPixel(s.Dialog(), frame.left, frame.top + 5);
            insideFrame = ClientPixel(s.Dialog(), frame.left + 5, frame.top + 5);
            s.PostButton(Pointer(), false);
            s.RunUntilIdle();
        });
    EXPECT_EQ(navigator.DoModal(), IDOK);
    EXPECT_EQ(frame, (RECT{20, 20, 60, 40}));
    EXPECT_EQ(frameCentre.x, Pointer().x);
    EXPECT_EQ(frameCentre.y, Pointer().y);
    // The picture's right half is red, its left half blue.
    EXPECT_GT(GetRValue(inRightHalf), 200);
    EXPECT_LT(GetBValue(inRightHalf), 60);
    EXPECT_GT(GetBValue(inLeftHalf), 200);
    EXPECT_LT(GetRValue(inLeftHalf), 60);
    // The frame is drawn inverted; inside it the thumbnail shows.
    EXPECT_EQ(onFrame,
              RGB(255 - GetRValue(insideFrame), 255 - GetGValue(insideFrame), 255 - GetBValue(insideFrame)));
}

TEST_F(NavigatorTest, AReleaseWithoutAMoveKeepsTheRegion)
{
    MakePicture(1000, 500);
    // A region whose corners do not survive a trip through the thumbnail's
    // scale.
    const RECT region{333, 177, 517, 311};
    CRecordingNavigator navigator;
    navigator.SetImage(&image);
    navigator.SetRegion(region);
    Drive(
        [&](CModalSession& s)
        {
            s.PostButton(Pointer(), false);
            s.RunUntilIdle();
        });
    EXPECT_EQ(navigator.DoModal(), IDOK);
    EXPECT_EQ(navigator.GetRegion(), region);
}

TEST_F(NavigatorTest, DraggingMovesTheRegionKeepingItsSize)
{
    CRecordingNavigator navigator;
    Prepare(navigator, 1000, 500, RECT{100, 100, 300, 200});
    RECT during{};
    Drive(
        [&](CModalSession& s)
        {
            s.PostPointerMove(POINT{Pointer().x + 30, Pointer().y + 10});
            s.RunUntilIdle();
            during = navigator.GetFrame();
            s.PostButton(POINT{Pointer().x + 30, Pointer().y + 10}, false);
            s.RunUntilIdle();
        });
    EXPECT_EQ(navigator.DoModal(), IDOK);
    // The frame (20, 20, 60, 40) centred on (70, 40): left-top (50, 30),
    // that is (250, 150) in the image.
    EXPECT_EQ(during, (RECT{50, 30, 90, 50}));
    EXPECT_EQ(navigator.GetRegion(), (RECT{250, 150, 450, 250}));
}

TEST_F(NavigatorTest, ADragAgainstAnEdgeTouchesTheImageEdge)
{
    const struct
    {
        const char* name;
        POINT move;
        bool right, bottom;
    } cases[] = {{"right and bottom", {400, 300}, true, true}, {"left and top", {-400, -300}, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRecordingNavigator navigator;
        Prepare(navigator, 1000, 500, RECT{400, 150, 600, 300});
        RECT frame{};
        Drive(
            [&](CModalSession& s)
            {
                const POINT to{Pointer().x + c.move.x, Pointer().y + c.move.y};
                s.PostPointerMove(to);
                s.RunUntilIdle();
                frame = navigator.GetFrame();
                s.PostButton(to, false);
                s.RunUntilIdle();
            });
        EXPECT_EQ(navigator.DoModal(), IDOK);
        const RECT region = navigator.GetRegion();
        EXPECT_EQ(region.right - region.left, 200);
        EXPECT_EQ(region.bottom - region.top, 150);
        if (c.right)
        {
            EXPECT_EQ(frame.right, 200);
            EXPECT_EQ(frame.bottom, 100);
            EXPECT_EQ(region.right, 1000);
            EXPECT_EQ(region.bottom, 500);
        }
        else
        {
            EXPECT_EQ(frame.left, 0);
            EXPECT_EQ(frame.top, 0);
            EXPECT_EQ(region.left, 0);
            EXPECT_EQ(region.top, 0);
        }
    }
}

TEST_F(NavigatorTest, EveryButtonEndsTheDragButARepaintDoesNot)
{
    const struct
    {
        const char* name;
        UINT button;
        bool down;
    } cases[] = {{"left release", VK_LBUTTON, false},
                 {"left press", VK_LBUTTON, true},
                 {"right press", VK_RBUTTON, true},
                 {"right release", VK_RBUTTON, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRecordingNavigator navigator;
        Prepare(navigator, 1000, 500, RECT{100, 100, 300, 200});
        bool runsAfterRepaint = false, runsAfterMove = false, endedByButton = false;
        Drive(
            [&](CModalSession& s)
            {
                // Repaint the whole popup twice: the drag goes on.
                for (int i = 0; i < 2; ++i)
                {
                    InvalidateRect(s.Dialog(), nullptr, TRUE);
                    s.RunUntilIdle();
                }
                runsAfterRepaint = s.IsRunning();
                const POINT to{Pointer().x + 20, Pointer().y};
                s.PostPointerMove(to);
                runsAfterMove = s.RunUntilIdle();
                s.PostButton(to, c.down, c.button);
                endedByButton = !s.RunUntilIdle();
            });
        EXPECT_EQ(navigator.DoModal(), IDOK);
        EXPECT_TRUE(runsAfterRepaint);
        EXPECT_TRUE(runsAfterMove);
        EXPECT_TRUE(endedByButton);
        EXPECT_EQ(navigator.paints, 3) << "the first paint and the two repaints";
        // Moved by 20 thumbnail pixels: 100 image pixels.
        EXPECT_EQ(navigator.GetRegion(), (RECT{200, 100, 400, 200}));
    }
}

TEST_F(NavigatorTest, AnImageWithoutPixelsEndsCancelled)
{
    CBandedImage empty;
    for (CBandedImage* shown : {static_cast<CBandedImage*>(nullptr), &empty})
    {
        CRecordingNavigator navigator;
        navigator.SetImage(shown);
        navigator.SetRegion(RECT{10, 10, 50, 50});
        Drive([](CModalSession&) {});
        EXPECT_EQ(navigator.DoModal(), IDCANCEL);
        EXPECT_EQ(navigator.GetRegion(), (RECT{10, 10, 50, 50}));
        EXPECT_EQ(navigator.paints, 0);
        EXPECT_EQ(driver.PendingScripts(), 2u) << "no loop ran";
        ResetDriver();
    }
}

TEST_F(NavigatorTest, AQuitRequestEndsTheDragCancelledAndIsPostedAgain)
{
    CRecordingNavigator navigator;
    Prepare(navigator, 1000, 500, RECT{100, 100, 300, 200});
    bool ended = false;
    Drive(
        [&](CModalSession& s)
        {
            s.PostPointerMove(POINT{Pointer().x + 30, Pointer().y});
            PostQuitMessage(7);
            ended = !s.RunUntilIdle();
        });
    EXPECT_EQ(navigator.DoModal(), IDCANCEL);
    EXPECT_TRUE(ended);
    EXPECT_EQ(navigator.GetRegion(), (RECT{100, 100, 300, 200}));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(NavigatorTest, HeadlessWithoutAScriptItEndsCancelled)
{
    CRecordingNavigator navigator;
    Prepare(navigator, 400, 300, RECT{10, 10, 110, 60});
    testing::internal::CaptureStderr();
    const INT_PTR result = navigator.DoModal();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(navigator.GetRegion(), (RECT{10, 10, 110, 60}));
}

TEST_F(NavigatorTest, ARegionLargerThanTheImageIsClampedToIt)
{
    CRecordingNavigator navigator;
    Prepare(navigator, 300, 200, RECT{-50, 20, 400, 120});
    EXPECT_EQ(navigator.GetRegion(), (RECT{0, 20, 300, 120}));
}

TEST_F(NavigatorTest, TheCursorOverTheFrameIsTheFourWayArrow)
{
    CRecordingNavigator navigator;
    Prepare(navigator, 1000, 500, RECT{100, 100, 300, 200});
    LRESULT overFrame = 0, outside = 1;
    HCURSOR shown = nullptr;
    Drive(
        [&](CModalSession& s)
        {
            SetCursor(nullptr);
            overFrame =
                SendMessageA(s.Dialog(), WM_SETCURSOR, reinterpret_cast<WPARAM>(s.Dialog()), HTCLIENT);
            shown = GetCursor();
            SetCursorPos(s.ScreenPoint(s.Dialog(), POINT{150, 90}).x,
                         s.ScreenPoint(s.Dialog(), POINT{150, 90}).y);
            outside = SendMessageA(s.Dialog(), WM_SETCURSOR, reinterpret_cast<WPARAM>(s.Dialog()), HTCLIENT);
            s.PostButton(Pointer(), false);
            s.RunUntilIdle();
        });
    EXPECT_EQ(navigator.DoModal(), IDOK);
    EXPECT_EQ(overFrame, TRUE);
    EXPECT_EQ(platform::StandardCursorId(shown), 32646);
    EXPECT_EQ(outside, FALSE);
}
