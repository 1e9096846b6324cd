// The preview window and the navigator button headless: the preview's size
// and format, its painting centred on the button face and faded while
// disabled, the button's press reaching its parent, and the navigator road
// that moves the noise region, measures it and tells the panel whether to
// restart.
#include "NavigateBtn.h"
#include "NavigateDlgTestSupport.h"
#include "NoiseMeasurement.h"
#include "PreviewWnd.h"

#include "WinGdi.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::CModalSession;

namespace
{
// A top-level window holding a preview control of a client size, bound
// the way the panel binds its placeholder (subclassing a static).
class CPreviewFrame
{
  public:
    CPreviewFrame(int clientWidth, int clientHeight)
    {
        frame.CreateEx(0, nullptr, "preview test", WS_POPUP | WS_VISIBLE, 0, 0, clientWidth + 40,
                       clientHeight + 40, nullptr, nullptr);
        HWND placeholder =
            CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, clientWidth + 2, clientHeight + 2,
                            frame.m_hWnd, reinterpret_cast<HMENU>(3033), nullptr, nullptr);
        preview.SubclassWindow(placeholder);
    }
    ~CPreviewFrame() { frame.DestroyWindow(); }

    // A pixel of the preview's client area after painting what waits.
    COLORREF Pixel(int x, int y)
    {
        platform::PaintPendingWindows();
        RECT wr;
        GetWindowRect(frame.m_hWnd, &wr);
        POINT p{x, y};
        ClientToScreen(preview.m_hWnd, &p);
        COLORREF c = 0xFFFFFFFF;
        platform::ReadSurfacePixel(frame.m_hWnd, p.x - wr.left, p.y - wr.top, &c);
        return c;
    }

    CWnd frame;
    CPreviewWnd preview;
};

// The image's pixel (blue, green, red bytes) as a COLORREF.
COLORREF ImagePixel(CBandedImage& image, int x, int y)
{
    BYTE* p = image.GetRowPointer(y, x, 1);
    const COLORREF c = RGB(p[2], p[1], p[0]);
    image.ReleaseRow(y);
    return c;
}

int Faded(int face, int colour)
{
    // The layer blend at opacity 100 of 255.
    return face + (colour - face) * 100 / 255;
}

class PreviewTest : public NavigatorTest
{
};
} // namespace

TEST_F(PreviewTest, SubclassingAddsABorder)
{
    CPreviewFrame window(100, 80);
    EXPECT_TRUE(GetWindowLongA(window.preview.m_hWnd, GWL_STYLE) & WS_BORDER);
    RECT client;
    GetClientRect(window.preview.m_hWnd, &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 80);
}

TEST_F(PreviewTest, ShowsTheRegionAtItsOwnSizeAndKeepsTheFirstSize)
{
    MakePicture(400, 300);
    CPreviewFrame window(100, 80);
    window.preview.ShowRegion(&image, RECT{150, 100, 250, 180});
    const CBandedImage& shown = window.preview.GetPreviewImage();
    ASSERT_TRUE(shown.HasStorage());
    EXPECT_EQ(shown.GetWidth(), 100);
    EXPECT_EQ(shown.GetHeight(), 80);
    EXPECT_EQ(shown.GetFormat(), image.GetFormat());
    // One to one: the region's pixels exactly, left half blue and right
    // half red around the image's middle column (200).
    EXPECT_EQ(window.Pixel(10, 5), ImagePixel(image, 160, 105));
    EXPECT_EQ(window.Pixel(90, 70), ImagePixel(image, 240, 170));

    // A region hanging over the image's edge is cut to the image, (350,
    // 250, 400, 300), and stretched over the preview, which keeps its size.
    window.preview.ShowRegion(&image, RECT{350, 250, 450, 330});
    InvalidateRect(window.preview.m_hWnd, nullptr, FALSE);
    EXPECT_EQ(shown.GetWidth(), 100);
    EXPECT_EQ(shown.GetHeight(), 80);
    const COLORREF expected = ImagePixel(image, 375, 275), got = window.Pixel(50, 40);
    EXPECT_EQ(GetRValue(got), GetRValue(expected));
    EXPECT_NEAR(GetGValue(got), GetGValue(expected), 1);
    EXPECT_EQ(GetBValue(got), GetBValue(expected));
}

TEST_F(PreviewTest, ASmallWorkingImageIsPaintedCentredOnTheButtonFace)
{
    MakePicture(60, 40);
    CPreviewFrame window(100, 80);
    window.preview.ShowRegion(&image, RECT{0, 0, 100, 80});
    const CBandedImage& shown = window.preview.GetPreviewImage();
    EXPECT_EQ(shown.GetWidth(), 60);
    EXPECT_EQ(shown.GetHeight(), 40);
    const COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    // At ((100 - 60) / 2, (80 - 40) / 2) = (20, 20).
    EXPECT_EQ(window.Pixel(2, 2), face);
    EXPECT_EQ(window.Pixel(19, 40), face);
    EXPECT_EQ(window.Pixel(20, 20), ImagePixel(image, 0, 0));
    EXPECT_EQ(window.Pixel(79, 59), ImagePixel(image, 59, 39));
    EXPECT_EQ(window.Pixel(80, 40), face);
    EXPECT_EQ(window.Pixel(50, 60), face);
    EXPECT_EQ(window.Pixel(50, 19), face);
}

TEST_F(PreviewTest, ADisabledPreviewIsFadedOverTheButtonFace)
{
    MakePicture(400, 300);
    CPreviewFrame window(100, 80);
    window.preview.ShowRegion(&image, RECT{0, 0, 100, 80});
    const COLORREF enabled = window.Pixel(20, 20);
    window.preview.EnableWindow(FALSE);
    InvalidateRect(window.preview.m_hWnd, nullptr, FALSE);
    const COLORREF disabled = window.Pixel(20, 20);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_NEAR(GetRValue(disabled), Faded(GetRValue(face), GetRValue(enabled)), 1);
    EXPECT_NEAR(GetGValue(disabled), Faded(GetGValue(face), GetGValue(enabled)), 1);
    EXPECT_NEAR(GetBValue(disabled), Faded(GetBValue(face), GetBValue(enabled)), 1);
    window.preview.EnableWindow(TRUE);
    InvalidateRect(window.preview.m_hWnd, nullptr, FALSE);
    EXPECT_EQ(window.Pixel(20, 20), enabled);
}

TEST_F(PreviewTest, AGrayWorkingImageIsShownInGray)
{
    ASSERT_TRUE(image.CreateGray8(200, 200).Succeeded());
    for (int y = 0; y < 200; ++y)
    {
        BYTE* row = image.GetRowPointer(y, 0, 200);
        for (int x = 0; x < 200; ++x)
            row[x] = BYTE(x);
        image.ReleaseRow(y);
    }
    CPreviewFrame window(100, 80);
    window.preview.ShowRegion(&image, RECT{50, 50, 150, 130});
    EXPECT_EQ(window.preview.GetPreviewImage().GetFormat(), PixelFormat::Gray8);
    EXPECT_EQ(window.Pixel(10, 10), RGB(60, 60, 60));
}

namespace
{
// A parent that offers the navigator and counts what reaches it.
class CNavigatorParent : public CWnd, public INavigatorHost
{
  public:
    void OpenNavigator() override { ++opened; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            ++clicks;
        return CWnd::OnCommand(wParam, lParam);
    }
    int opened = 0;
    int clicks = 0;
};

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
} // namespace

TEST_F(PreviewTest, APressOnTheNavigatorButtonOpensTheNavigatorThroughItsParent)
{
    CNavigatorParent parent;
    parent.CreateEx(0, nullptr, "panel", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr);
    CNavigateBtn button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{10, 10, 40, 34}, &parent, 3038));
    EXPECT_TRUE(button.LoadImage(IDP_NAVIGATOR).Succeeded()) << "the navigator button's picture";
    for (int press = 1; press <= 2; ++press)
    {
        button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
        button.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
        PumpMessages();
        EXPECT_EQ(parent.opened, press);
    }
    EXPECT_EQ(parent.clicks, 0) << "the button's own press handling does not run";
    parent.DestroyWindow();
}

TEST_F(PreviewTest, ANavigatorClosedWithoutOkChangesNothing)
{
    MakePicture(1000, 500, false);
    CPreviewFrame window(100, 80);
    RECT region{100, 100, 200, 180};
    window.preview.ShowRegion(&image, region);
    const COLORREF before = window.Pixel(50, 40);
    float level = 3.5f;
    Drive(
        [&](CModalSession& s)
        {
            s.PostPointerMove(POINT{Pointer().x + 100, Pointer().y});
            s.PostClose();
            s.RunUntilIdle();
        });
    EXPECT_FALSE(RunNavigator(&image, region, window.preview, level));
    EXPECT_EQ(region, (RECT{100, 100, 200, 180}));
    EXPECT_EQ(level, 3.5f);
    EXPECT_EQ(window.Pixel(50, 40), before);
}

TEST_F(PreviewTest, AnEqualNoiseLevelChangesThePreviewWithoutARestart)
{
    // Both halves are flat: every region measures level 0.
    MakePicture(1000, 500, false);
    CPreviewFrame window(100, 80);
    RECT region{100, 100, 200, 180};
    window.preview.ShowRegion(&image, region);
    const COLORREF before = window.Pixel(50, 40);
    float level = 0.0f;
    // 120 thumbnail pixels right: 600 image pixels, into the red half.
    DragBy(120, 0);
    EXPECT_FALSE(RunNavigator(&image, region, window.preview, level)) << "no restart";
    EXPECT_EQ(region, (RECT{700, 100, 800, 180}));
    EXPECT_EQ(level, 0.0f);
    const COLORREF after = window.Pixel(50, 40);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, ImagePixel(image, 750, 140));
}

TEST_F(PreviewTest, ANewNoiseLevelIsTakenAndAsksForARestart)
{
    // Flat left half, a hard edge in the middle.
    MakePicture(1000, 500, false);
    CPreviewFrame window(100, 80);
    for (const float start : {0.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        RECT region{100, 100, 200, 180};
        window.preview.ShowRegion(&image, region);
        float level = start;
        // Centred on the middle column: half blue, half red.
        DragBy(70, 0);
        EXPECT_TRUE(RunNavigator(&image, region, window.preview, level));
        EXPECT_EQ(region, (RECT{450, 100, 550, 180}));
        EXPECT_GT(level, 10.0f);
        EXPECT_EQ(level, MeasureNoiseLevel(&image, region).deviation);
    }
}
