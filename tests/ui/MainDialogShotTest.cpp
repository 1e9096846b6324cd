// What a user sees: the product's main dialog with its controls panel on a
// private Xvfb display, a picture with a transparent band and a rectangular
// selection, captured from the server once the first preview has been shown
// and kept as a test artefact: the picture over the checkerboard, the
// selection matte outside the selection, the image buttons, and "100%"
// beside the progress bar.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "CmdOrbryn.h"
#include "DialogIds.h"
#include "ImagingLibrary.h"
#include "OrbrynMainDlg.h"
#include "PanelTestSupport.h"
#include "TestRegistry.h"
#include "ViewTestSupport.h"
#include "X11Backend.h"
#include "XvfbServer.h"

#include "WinDialog.h"
#include "ModalWatchdog.h"
#include "WinMessage.h"
#include "WinWindow.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;

constexpr int kWidth = 900, kHeight = 700;

// The dialog, telling another thread where things are once it runs.
class CShownDialog : public COrbrynMainDlg
{
  public:
    BOOL ContinueModal() override
    {
        const BOOL running = COrbrynMainDlg::ContinueModal();
        std::lock_guard<std::mutex> lock(mutex);
        char text[64] = {};
        GetDlgItemText(IDC_ZOOM_TEXT, text, sizeof text);
        zoomText = text;
        auto* view = dynamic_cast<CImageView*>(m_pView);
        RECT window;
        GetWindowRect(&window);
        auto at = [&](HWND hwnd, POINT client)
        {
            ::ClientToScreen(hwnd, &client);
            return POINT{client.x - window.left, client.y - window.top};
        };
        auto imageAt = [&](int x, int y)
        {
            POINT p{x, y};
            view->ImageToClient(p);
            return at(view->m_hWnd, p);
        };
        if (view)
        {
            transparent = imageAt(150, 300);
            opaque = imageAt(150, 100);
            unselected = imageAt(500, 100);
        }
        RECT ok;
        ::GetClientRect(::GetDlgItem(m_hWnd, IDOK), &ok);
        okCentre = at(::GetDlgItem(m_hWnd, IDOK), POINT{ok.right / 2, ok.bottom / 2});
        okTopLeft = at(::GetDlgItem(m_hWnd, IDOK), POINT{0, 0});
        okSize = SIZE{ok.right, ok.bottom};
        hwnd = m_hWnd;
        ready = true;
        return running;
    }

    std::mutex mutex;
    std::string zoomText;
    POINT transparent{}, opaque{}, unselected{}, okCentre{}, okTopLeft{};
    SIZE okSize{};
    std::atomic<HWND> hwnd{nullptr};
    std::atomic<bool> ready{false};
};

// The blue, green and red bytes of a captured pixel.
struct Bgr
{
    int b, g, r;
};
Bgr At(const CCapture& capture, POINT p)
{
    const uint8_t* px = capture.Pixel(p.x, p.y);
    return Bgr{px[0], px[1], px[2]};
}
} // namespace

TEST(MainDialogShot, ThePaintedDialogOnAnXvfbDisplay)
{
    testsupport::ClearRegistry();
    CXvfbServer server(1920, 1080);
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    auto backend = platform::x11::CX11Backend::Open(server.Name(), error);
    ASSERT_TRUE(backend) << error;
    platform::IDisplayBackend* previous = platform::InstallDisplayBackend(backend.get());
    ASSERT_EQ(InitImagingLibrary(), 0);
    {
        CLanguageResources resources;
        ASSERT_TRUE(resources.Module());
        CCmdOrbryn command;

        // A picture of green-blue bands (transparent from row 250 to 400),
        // selected from column 0 to 399.
        CTestImageHost host;
        ASSERT_TRUE(host.before.CreateRgba8(kWidth, kHeight).Succeeded());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                PutPixel(host.before, x, y, BYTE(120 + x % 100), BYTE(90 + y % 120), 40,
                         (y >= 250 && y < 400) ? 0 : 255);
        ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
        ASSERT_TRUE(host.mask.CreateGray8(kWidth, kHeight).Succeeded());
        for (int y = 0; y < kHeight; ++y)
        {
            BYTE* row = host.mask.GetRowPointer(y, 0, -1);
            for (int x = 0; x < kWidth; ++x)
                row[x] = x < 400 ? 255 : 0;
            host.mask.ReleaseRow(y);
        }

        CShownDialog dlg;
        CControlsDlg panel;
        dlg.SetDefaultSize(1024, 768);
        dlg.m_bZoomAtLeast100 = TRUE;
        dlg.m_pImageHost = &host;
        dlg.m_pCommand = &command;
        dlg.m_pPanel = &panel;

        auto person =
            std::async(std::launch::async,
                       [&]() -> std::string
                       {
                           CXTestUser user(server.Name());
                           if (!user.Ready())
                               return "no XTest connection";
                           const Window window = user.WaitForWindow("Orbryn Zent [100%]", 20);
                           if (!window)
                               return "the dialog never showed";
                           for (int i = 0; i < 100 && !dlg.ready; ++i)
                               std::this_thread::sleep_for(50ms);
                           if (!dlg.ready)
                               return "the dialog's modal loop never ran";
                           // The first preview starts 200 ms after the panel appeared.
                           std::this_thread::sleep_for(1500ms);
                           int wx, wy, ww, wh;
                           user.Geometry(window, wx, wy, ww, wh);
                           CCapture capture = user.Capture(window);
                           std::string saveError;
                           if (!capture.SavePng(testsupport::ArtefactPath("ui-main-dialog.png"), saveError))
                               return saveError;
                           std::string failure;
                           std::lock_guard<std::mutex> lock(dlg.mutex);
                           if (dlg.zoomText != "100%")
                               failure += " zoom text '" + dlg.zoomText + "';";
                           // The transparent band shows a checkerboard square (white or
                           // the second matte colour), the opaque picture its own pixel,
                           // the unselected part the picture under the red matte.
                           const Bgr checker = At(capture, dlg.transparent);
                           if (!((checker.r == 255 && checker.g == 255 && checker.b == 255) ||
                                 (checker.r == 0xD0 && checker.g == 0xCD && checker.b == 0xC3)))
                               failure += " no checkerboard under the transparent band;";
                           const Bgr picture = At(capture, dlg.opaque);
                           if (picture.g < picture.r + 40)
                               failure += " the picture does not show;";
                           const Bgr matte = At(capture, dlg.unselected);
                           if (matte.r < 120 || matte.b > 200)
                               failure += " no red matte outside the selection;";
                           // OK is the image button with the green symbol.
                           int green = 0;
                           for (int y = 0; y < dlg.okSize.cy; ++y)
                               for (int x = 0; x < dlg.okSize.cx; ++x)
                               {
                                   const Bgr p = At(capture, POINT{dlg.okTopLeft.x + x, dlg.okTopLeft.y + y});
                                   green += p.g > p.r + 60 && p.g > p.b + 20;
                               }
                           if (green < 50)
                               failure += " OK is not the image button with the green symbol;";
                           user.ClickAt(wx + dlg.okCentre.x, wy + dlg.okCentre.y);
                           std::this_thread::sleep_for(300ms);
                           return failure;
                       });
        // Should the person never end it, a watchdog posts Cancel.
        const INT_PTR result = testsupport::DoModalWatched(dlg);
        EXPECT_EQ(person.get(), "");
        // OK after the first preview starts the whole-image job; its done
        // message closes the dialog.
        EXPECT_EQ(result, IDOK);
    }
    ExitImagingLibrary();
    platform::InstallDisplayBackend(previous);
}
