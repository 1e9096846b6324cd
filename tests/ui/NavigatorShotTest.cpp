// What a user sees on a private Xvfb display: a window with a picture and
// the preview of its noise region; the navigator popup opened over the
// picture (its thumbnail, the region's frame under the pointer), moved with
// real X input and closed with a click; then the preview showing the new
// region. Both looks are kept as test artefacts.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "NavigateBtn.h"
#include "NavigateDlgTestSupport.h"
#include "NoiseMeasurement.h"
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

// A window showing the picture at its own size, the preview of the noise
// region beside it and the navigator button below the preview; the window
// runs the navigator road when the button is pressed, as the panel does.
class CPictureWnd : public CWnd, public INavigatorHost
{
  public:
    void OpenNavigator() override
    {
        restart = RunNavigator(picture, region, preview, level);
        ++navigated;
    }

    CBandedImage* picture = nullptr;
    CPreviewWnd preview;
    CNavigateBtn button;
    RECT region{130, 40, 250, 160};
    float level = 0.0f;
    bool restart = false;
    std::atomic<int> navigated{0};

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
    // The face under the image button, as a dialog's background.
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM)
    {
        RECT client;
        GetClientRect(&client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPictureWnd, CWnd)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
END_MESSAGE_MAP()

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

namespace
{
// The person at the display, on a thread of its own; a watchdog that clicks
// where the pointer is (a click ends every drag) should the test hang.
class CPerson
{
  public:
    explicit CPerson(const std::string& display) : m_display(display) {}
    ~CPerson()
    {
        m_done = true;
        if (m_watchdog.joinable())
            m_watchdog.join();
    }
    void Start(std::function<std::string(CXTestUser&)> steps)
    {
        m_result = std::async(std::launch::async,
                              [this, steps]
                              {
                                  CXTestUser user(m_display);
                                  return user.Ready() ? steps(user) : std::string("no XTest connection");
                              });
        m_watchdog = std::thread(
            [this]
            {
                for (int i = 0; i < 300 && !m_done; ++i)
                    std::this_thread::sleep_for(100ms);
                if (m_done)
                    return;
                CXTestUser rescue(m_display);
                for (int i = 0; i < 20 && !m_done; ++i)
                {
                    rescue.Press(1);
                    rescue.Release(1);
                    rescue.Sync();
                    std::this_thread::sleep_for(200ms);
                }
            });
    }
    // Pumps the test's messages until the person is done; its failures.
    std::string Finish()
    {
        PumpUntil([&] { return m_result.wait_for(0ms) == std::future_status::ready; }, 40);
        m_done = true;
        return m_result.valid() && m_result.wait_for(0ms) == std::future_status::ready
                   ? m_result.get()
                   : "the person never finished";
    }

  private:
    std::string m_display;
    std::future<std::string> m_result;
    std::thread m_watchdog;
    std::atomic<bool> m_done{false};
};

std::string Save(const CCapture& capture, const char* name)
{
    std::string error;
    return capture.SavePng(testsupport::ArtefactPath(name), error) ? std::string() : " " + error;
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
    ASSERT_TRUE(window.preview.SubclassWindow(placeholder));
    ASSERT_TRUE(window.button.Create(
        "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
        RECT{kPreviewX, kPreviewY + kPreviewSize + 12, kPreviewX + 30, kPreviewY + kPreviewSize + 38},
        &window, 3038));
    ASSERT_TRUE(window.button.LoadImage(IDP_NAVIGATOR).Succeeded());
    window.button.m_frameStyle = TCB_FRAME_BEVEL;
    const RECT start = window.region;
    window.preview.ShowRegion(&image, start);
    window.level = MeasureNoiseLevel(&image, start).deviation;
    RECT frameRect;
    GetWindowRect(window.m_hWnd, &frameRect);
    auto shotOf = [&](CXTestUser& user)
    {
        return Crop(user.Capture(DefaultRootWindow(user.display())), frameRect.left, frameRect.top,
                    frameRect.right - frameRect.left, frameRect.bottom - frameRect.top);
    };

    // 1. The popup opened with the pointer over the region's place in the
    // picture, dragged with the real pointer and ended with a click.
    POINT centre{kPictureX + (start.left + start.right) / 2, kPictureY + (start.top + start.bottom) / 2};
    ClientToScreen(window.m_hWnd, &centre);
    std::atomic<bool> pointerPlaced{false};
    INT_PTR result = 0;
    RECT moved{};
    {
        CPerson person(server.Name());
        person.Start(
            [&](CXTestUser& user) -> std::string
            {
                if (!user.WaitForWindow("Noise region", 20))
                    return "the picture window never showed";
                user.MoveTo(centre.x, centre.y);
                user.Sync();
                pointerPlaced = true;
                const Window popup = user.WaitForWindow("Navigator", 20);
                if (!popup)
                    return "the navigator never showed";
                std::this_thread::sleep_for(400ms);
                std::string failure;
                int px, py, pw, ph;
                user.Geometry(popup, px, py, pw, ph);
                // The thumbnail of 520 x 320 is 200 x 123, inside a one-pixel
                // border.
                if (pw != 202 || ph != 125)
                    failure += " popup of " + std::to_string(pw) + " x " + std::to_string(ph) + ";";
                failure += Save(shotOf(user), "ui-navigator-popup.png");
                for (int step = 1; step <= 10; ++step)
                {
                    user.MoveTo(centre.x + 4 * step, centre.y + 2 * step);
                    user.Sync();
                    std::this_thread::sleep_for(20ms);
                }
                std::this_thread::sleep_for(200ms);
                user.ClickAt(centre.x + 40, centre.y + 20);
                user.Sync();
                return failure;
            });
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
            CNavigateDlg navigator;
            navigator.SetImage(&image);
            navigator.SetRegion(start);
            result = navigator.DoModal();
            moved = navigator.GetRegion();
        }
        EXPECT_EQ(person.Finish(), "");
    }
    EXPECT_EQ(result, IDOK);
    // Moved by about (40, 20) thumbnail pixels: 2.6 image pixels each.
    EXPECT_EQ(moved.right - moved.left, 120);
    EXPECT_EQ(moved.bottom - moved.top, 120);
    EXPECT_NEAR(moved.left, 130 + 104, 6);
    EXPECT_NEAR(moved.top, 40 + 52, 6);

    // 2. The navigator button pressed and held: the popup opens under the
    // pointer, follows it and closes on the release; the preview then shows
    // the new region, in the grainy patch, whose level asks for a restart.
    POINT button{15, 13};
    ClientToScreen(window.button.m_hWnd, &button);
    {
        CPerson person(server.Name());
        person.Start(
            [&](CXTestUser& user) -> std::string
            {
                user.MoveTo(button.x, button.y);
                user.Sync();
                std::this_thread::sleep_for(300ms);
                user.Press(1);
                user.Sync();
                if (!user.WaitForWindow("Navigator", 20))
                    return "the navigator never showed";
                std::this_thread::sleep_for(300ms);
                for (int step = 1; step <= 10; ++step)
                {
                    user.MoveTo(button.x + 8 * step, button.y + 3 * step);
                    user.Sync();
                    std::this_thread::sleep_for(20ms);
                }
                std::this_thread::sleep_for(300ms);
                std::string failure = Save(shotOf(user), "ui-navigator-from-button.png");
                user.Release(1);
                user.Sync();
                for (int i = 0; i < 100 && !window.navigated; ++i)
                    std::this_thread::sleep_for(50ms);
                std::this_thread::sleep_for(400ms);
                return failure + Save(shotOf(user), "ui-preview-window.png");
            });
        EXPECT_EQ(person.Finish(), "");
    }
    EXPECT_EQ(window.navigated, 1);
    EXPECT_TRUE(window.restart);
    EXPECT_GT(window.region.left, start.left + 150);
    EXPECT_GT(window.region.top, start.top + 50);
    EXPECT_EQ(window.level, MeasureNoiseLevel(&image, window.region).deviation);
    window.DestroyWindow();
    platform::InstallDisplayBackend(previous);
}
