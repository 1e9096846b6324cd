// What a user sees of the controls panel: the product's main dialog on a
// private Xvfb display, with the hand tool (brush settings disabled) and
// with the mask brush (brush settings enabled), captured from the server
// and kept as test artefacts.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "DialogIds.h"
#include "ImagingLibrary.h"
#include "PanelTestSupport.h"
#include "TestRegistry.h"
#include "ToolView.h"
#include "X11Backend.h"
#include "XvfbServer.h"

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

// The dialog, telling another thread its title and windows once it shows.
class CShownDlg : public CPanelTestDlg
{
  public:
    void OnZoomChanged(double zoom) override
    {
        CPanelTestDlg::OnZoomChanged(zoom);
        char text[256] = {};
        ::GetWindowTextA(m_hWnd, text, sizeof text);
        std::lock_guard<std::mutex> lock(mutex);
        title = text;
        hwnd = m_hWnd;
        view = GetView() ? GetView()->m_hWnd : nullptr;
    }
    std::string Title()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return title;
    }

    std::mutex mutex;
    std::string title;
    std::atomic<HWND> hwnd{nullptr};
    std::atomic<HWND> view{nullptr};
};

// Whether two captures show anything different.
bool Differs(const CCapture& a, const CCapture& b)
{
    return a.width != b.width || a.height != b.height || a.pixels != b.pixels;
}
} // namespace

TEST(ControlsDlgShot, ThePanelOnAnXvfbDisplay)
{
    CXvfbServer server(1920, 1200);
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    auto backend = platform::x11::CX11Backend::Open(server.Name(), error);
    ASSERT_TRUE(backend) << error;
    platform::IDisplayBackend* previous = platform::InstallDisplayBackend(backend.get());
    testsupport::ClearRegistry();
    ASSERT_EQ(InitImagingLibrary(), 0);
    {
        CLanguageResources resources;
        CTestImageHost host;
        CGatedCommand command;
        CShownDlg dialog;
        CControlsDlg panel;
        MakeNoisyPicture(host.image, 360, 300, 3);
        ASSERT_TRUE(host.before.CreateCopy(host.image).Succeeded());
        dialog.SetDefaultSize(640, 600);
        dialog.m_bZoomAtLeast100 = TRUE;
        dialog.m_pImageHost = &host;
        dialog.m_pCommand = &command;
        dialog.m_pPanel = &panel;

        auto person = std::async(
            std::launch::async,
            [&]() -> std::string
            {
                CXTestUser user(server.Name());
                if (!user.Ready())
                    return "no XTest connection";
                // The title ends in the zoom, which may change once more
                // while the dialog comes up.
                std::string title;
                Window window = 0;
                for (int i = 0; i < 40 && !window; ++i)
                {
                    title = dialog.Title();
                    if (title.empty())
                        std::this_thread::sleep_for(500ms);
                    else
                        window = user.WaitForWindow(title, 0.5);
                }
                if (!window)
                    return "the dialog never showed";
                // The first preview starts 200 ms after the panel appears.
                std::this_thread::sleep_for(1500ms);
                std::string failure, saveError;
                CCapture hand = user.Capture(window);
                if (!hand.SavePng(testsupport::ArtefactPath("ui-controls-panel.png"), saveError))
                    failure += " " + saveError;
                PostMessageA(dialog.view, WM_COMMAND, ID_TOOL_MASKBRUSH, 0);
                std::this_thread::sleep_for(800ms);
                CCapture brush = user.Capture(window);
                if (!brush.SavePng(testsupport::ArtefactPath("ui-controls-panel-mask-brush.png"), saveError))
                    failure += " " + saveError;
                if (hand.width < 600 || hand.height < 500)
                    failure += " capture too small;";
                if (!Differs(hand, brush))
                    failure += " the brush tool changed nothing on the screen;";
                // Cancel stops a preview that still runs; the second closes.
                PostMessageA(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
                std::this_thread::sleep_for(500ms);
                if (user.IsShown(title))
                    PostMessageA(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
                return failure;
            });
        // Should the person never end it, a watchdog posts Cancel.
        EXPECT_EQ(testsupport::DoModalWatched(dialog), IDCANCEL);
        EXPECT_EQ(person.get(), "");
    }
    ExitImagingLibrary();
    platform::InstallDisplayBackend(previous);
}
