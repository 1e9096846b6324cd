// What a user sees on a private Xvfb display: a window with a picture and
// the preview of its noise region; the navigator popup opened over the
// picture (its thumbnail, the region's frame under the pointer), moved with
// real X input and closed with a click; then the preview showing the new
// region. Both looks are kept as test artefacts.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "NavigateDlgTestSupport.h"
#include "PreviewWnd.h"
#include "X11Backend.h"
#include "XvfbServer.h"

#include "DisplayBackend.h"
#include "WinGdi.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;

constexpr int kPictureX = 10, kPictureY = 10;
constexpr int kPreviewX = 560, kPreviewY = 40, kPreviewSize = 120;

// A window showing the picture at its own size, and the preview beside it.
class CPictureWnd : public CWnd
{
  public:
    CBandedImage* picture = nullptr;

  protected:
    LRESULT OnPaint(WPARAM, LPARAM)
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_hWnd, &paint);
        RECT client;
        GetClientRect(&client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        const int w = picture->GetWidth(), h = picture->GetHeight();
        picture->Draw(dc, RECT{kPictureX, kPictureY, kPictureX + w, kPictureY + h}, RECT{0, 0, w, h}, SRCCOPY)
            .GetCode();
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPictureWnd, CWnd)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

// The navigator with a title, so that the person at the display finds it.
class CTitledNavigator : public CNavigateDlg
{
  public:
    std::atomic<HWND> shown{nullptr};
    BOOL OnInitDialog() override
    {
        const BOOL result = CNavigateDlg::OnInitDialog();
        SetWindowText("Navigator");
        shown = m_hWnd;
        return result;
    }
};

// A landscape: sky and ground gradients, a sun, a striped field, and a
// grainy patch on the right.
void DrawLandscape(CBandedImage& image, int w, int h)
{
    ASSERT_TRUE(image.CreateRgb8(w, h).Succeeded());
    unsigned seed = 12345;
    for (int y = 0; y < h; ++y)
    {
        BYTE* row = image.GetRowPointer(y, 0, w);
        for (int x = 0; x < w; ++x)
        {
            int r, g, b;
            if (y < h * 55 / 100)
            {
                r = 90 + 100 * y / h, g = 150 + 80 * y / h, b = 235;
                const double dx = x - w * 0.72, dy = y - h * 0.2;
                if (dx * dx + dy * dy < 38.0 * 38.0)
                    r = 255, g = 215, b = 70;
            }
            else
            {
                const bool stripe = ((x + 2 * y) / 24) % 2 == 0;
                r = stripe ? 70 : 110, g = stripe ? 150 : 175, b = 60;
                if (x > w * 3 / 5 && y > h * 7 / 10)
                {
                    seed = seed * 1103515245u + 12345u;
                    const int grain = int((seed >> 16) % 61) - 30;
                    r = std::clamp(150 + grain, 0, 255), g = std::clamp(110 + grain, 0, 255),
                    b = std::clamp(70 + grain, 0, 255);
                }
            }
            row[x * 3 + 0] = BYTE(b), row[x * 3 + 1] = BYTE(g), row[x * 3 + 2] = BYTE(r);
        }
        image.ReleaseRow(y);
    }
}

CCapture Crop(const CCapture& from, int x, int y, int w, int h)
{
    CCapture c;
    x = std::max(x, 0), y = std::max(y, 0);
    c.width = std::max(0, std::min(w, from.width - x));
    c.height = std::max(0, std::min(h, from.height - y));
    c.pixels.resize(size_t(c.width) * c.height * 4);
    for (int row = 0; row < c.height; ++row)
        std::copy_n(from.Pixel(x, y + row), size_t(c.width) * 4, c.pixels.data() + size_t(row) * c.width * 4);
    return c;
}

// Handles messages and display input until the condition holds or the
// seconds pass.
bool PumpUntil(const std::function<bool()>& done, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        platform::FlushDisplay();
        if (platform::IDisplayBackend* backend = platform::CurrentDisplayBackend())
            backend->Wait(20);
    }
    return true;
}
} // namespace

TEST_F(NavigatorTest, OnAnXvfbDisplayThePopupMovesTheRegionOverThePicture)
{
    CXvfbServer server(800, 600);
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    auto backend = platform::x11::CX11Backend::Open(server.Name(), error);
    ASSERT_TRUE(backend) << error;
    platform::IDisplayBackend* previous = platform::InstallDisplayBackend(backend.get());

    DrawLandscape(image, 520, 320);
    CPictureWnd window;
    window.picture = &image;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Noise region", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 60, 700,
                                400, nullptr, nullptr));
    HWND placeholder =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, kPreviewX, kPreviewY, kPreviewSize + 2,
                        kPreviewSize + 2, window.m_hWnd, reinterpret_cast<HMENU>(3033), nullptr, nullptr);
    CPreviewWnd preview;
    ASSERT_TRUE(preview.SubclassWindow(placeholder));
    RECT region{130, 40, 250, 160};
    preview.ShowRegion(&image, region);

    // Where the region's centre shows on the screen.
    POINT centre{kPictureX + (region.left + region.right) / 2, kPictureY + (region.top + region.bottom) / 2};
    ClientToScreen(window.m_hWnd, &centre);
    RECT frameRect;
    GetWindowRect(window.m_hWnd, &frameRect);

    std::atomic<bool> pointerPlaced{false}, previewShown{false};
    auto person =
        std::async(std::launch::async,
                   [&]() -> std::string
                   {
                       CXTestUser user(server.Name());
                       if (!user.Ready())
                           return "no XTest connection";
                       if (!user.WaitForWindow("Noise region", 20))
                           return "the picture window never showed";
                       user.MoveTo(centre.x, centre.y);
                       user.Sync();
                       pointerPlaced = true;
                       const Window popup = user.WaitForWindow("Navigator", 20);
                       if (!popup)
                           return "the navigator never showed";
                       std::this_thread::sleep_for(400ms);
                       const Window root = DefaultRootWindow(user.display());
                       std::string failure, saveError;
                       int px, py, pw, ph;
                       user.Geometry(popup, px, py, pw, ph);
                       // The thumbnail of 520 x 320 is 200 x 123, inside a one-pixel
                       // border.
                       if (pw != 202 || ph != 125)
                           failure += " popup of " + std::to_string(pw) + " x " + std::to_string(ph) + ";";
                       const CCapture opened =
                           Crop(user.Capture(root), frameRect.left, frameRect.top,
                                frameRect.right - frameRect.left, frameRect.bottom - frameRect.top);
                       if (!opened.SavePng(testsupport::ArtefactPath("ui-navigator-popup.png"), saveError))
                           failure += " " + saveError;
                       // Drag the frame right and down with the real pointer, then click.
                       for (int step = 1; step <= 10; ++step)
                       {
                           user.MoveTo(centre.x + 4 * step, centre.y + 2 * step);
                           user.Sync();
                           std::this_thread::sleep_for(20ms);
                       }
                       std::this_thread::sleep_for(200ms);
                       user.ClickAt(centre.x + 40, centre.y + 20);
                       user.Sync();
                       for (int i = 0; i < 100 && !previewShown; ++i)
                           std::this_thread::sleep_for(50ms);
                       if (!previewShown)
                           return failure + " the preview never showed the new region";
                       std::this_thread::sleep_for(300ms);
                       const Window main = user.WaitForWindow("Noise region", 5);
                       const CCapture after = user.Capture(main);
                       if (!after.SavePng(testsupport::ArtefactPath("ui-preview-window.png"), saveError))
                           failure += " " + saveError;
                       return failure;
                   });

    INT_PTR result = 0;
    RECT moved{};
    if (PumpUntil([&] { return pointerPlaced.load(); }, 25) && PumpUntil(
                                                                   [&]
                                                                   {
                                                                       POINT p;
                                                                       GetCursorPos(&p);
                                                                       return p.x == centre.x &&
                                                                              p.y == centre.y;
                                                                   },
                                                                   5))
    {
        CTitledNavigator navigator;
        navigator.SetImage(&image);
        navigator.SetRegion(region);
        // Should the person never end it, a watchdog closes the popup.
        std::atomic<bool> ended{false};
        std::thread watchdog(
            [&]
            {
                for (int i = 0; i < 300 && !ended; ++i)
                    std::this_thread::sleep_for(100ms);
                if (!ended && navigator.shown)
                    PostMessageA(navigator.shown, WM_CLOSE, 0, 0);
            });
        result = navigator.DoModal();
        ended = true;
        watchdog.join();
        moved = navigator.GetRegion();
        preview.ShowRegion(&image, moved);
        InvalidateRect(preview.m_hWnd, nullptr, FALSE);
        PumpUntil([] { return platform::PaintPendingWindows() == 0; }, 2);
        platform::FlushDisplay();
        previewShown = true;
    }
    PumpUntil([&] { return person.wait_for(0ms) == std::future_status::ready; }, 30);
    EXPECT_EQ(person.get(), "");
    EXPECT_EQ(result, IDOK);
    // Moved by about (40, 20) thumbnail pixels: 2.6 image pixels each.
    EXPECT_EQ(moved.right - moved.left, 120);
    EXPECT_EQ(moved.bottom - moved.top, 120);
    EXPECT_NEAR(moved.left, 130 + 104, 6);
    EXPECT_NEAR(moved.top, 40 + 52, 6);
    window.DestroyWindow();
    platform::InstallDisplayBackend(previous);
}
