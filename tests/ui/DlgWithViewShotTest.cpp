// What a user sees: the dialog with a view on a private Xvfb display, with
// its toolbar over a picture. The person clicks the toolbar's mask-brush
// button (which then shows checked) and rests the pointer on the picture;
// the window is captured from the server and kept as a test artefact.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "DialogIds.h"
#include "DlgWithView.h"
#include "ImagingLibrary.h"
#include "LanguageLibrary.h"
#include "ToolView.h"
#include "ViewTestSupport.h"
#include "WinDialogTemplate.h"
#include "ModalWatchdog.h"
#include "WinMessage.h"
#include "WinWindow.h"
#include "X11Backend.h"
#include "XvfbServer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;

constexpr char kTitle[] = "Dialog with a view [100%]";

// A picture worth looking at: a sky-to-grass gradient with a sun and
// stripes, 300 x 220 pixels.
void DrawPicture(CBandedImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const double sun = std::hypot(x - 220.0, y - 60.0);
            BYTE r, g, b;
            if (sun < 30)
                r = 250, g = 210, b = 60;
            else if (y < 140)
                r = BYTE(90 + y / 2), g = BYTE(150 + y / 3), b = 235;
            else
                r = BYTE(60 + (x % 40 < 20 ? 20 : 0)), g = BYTE(150 - (y - 140) / 2), b = 60;
            PutPixel(image, x, y, b, g, r);
        }
}

class CShotDlg : public CDlgWithView
{
  public:
    CShotDlg() : CDlgWithView(0, IDR_ACCELERATORS, 0, nullptr)
    {
        m_caption = "Dialog with a view";
        platform::CDlgTemplate dlg;
        dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
        dlg.cx = 230;
        dlg.cy = 200;
        dlg.caption = "Dialog with a view";
        dlg.items.push_back(platform::MakeDlgItem("STATIC", IDC_TOOLBAR, "", 0, 4, 3, 100, 12));
        dlg.items.push_back(platform::MakeDlgItem("STATIC", IDC_VIEW, "", 0, 4, 18, 222, 160));
        dlg.items.push_back(platform::MakeDlgItem("BUTTON", IDCANCEL, "Close", 0, 176, 182, 50, 14));
        InitModalIndirect(dlg);
    }
    BOOL OnInitDialog() override
    {
        CDlgWithView::OnInitDialog();
        made =
            CreateView(IDC_VIEW, RUNTIME_CLASS(CToolView)) && CreateToolBar(IDC_TOOLBAR, IDR_DIALOG_TOOLBAR);
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        auto at = [&](HWND child, POINT p)
        {
            ::ClientToScreen(child, &p);
            return POINT{p.x - window.left, p.y - window.top};
        };
        if (made)
        {
            RECT button;
            GetToolBar().GetItemRect(GetToolBar().CommandToIndex(ID_TOOL_MASKBRUSH), &button);
            brushButton = at(GetToolBar().m_hWnd,
                             POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
            brushEdge = at(GetToolBar().m_hWnd, POINT{button.left, button.top + 5});
            brushInner = at(GetToolBar().m_hWnd, POINT{button.left + 2, button.top + 2});
            RECT hand;
            GetToolBar().GetItemRect(GetToolBar().CommandToIndex(ID_TOOL_HAND), &hand);
            handEdge = at(GetToolBar().m_hWnd, POINT{hand.left, hand.top + 5});
            handInner = at(GetToolBar().m_hWnd, POINT{hand.left + 2, hand.top + 2});
            sunCentre = at(m_pView->m_hWnd, POINT{221, 61});
            viewPoint = at(m_pView->m_hWnd, POINT{120, 170});
            close = at(::GetDlgItem(m_hWnd, IDCANCEL), POINT{20, 8});
        }
        hwnd = m_hWnd;
        ready = true;
        return TRUE;
    }

    std::atomic<bool> ready{false};
    std::atomic<HWND> hwnd{nullptr};
    bool made = false;
    POINT brushButton{}, brushEdge{}, brushInner{}, handEdge{}, handInner{}, sunCentre{}, viewPoint{},
        close{};
};
} // namespace

TEST(DlgWithViewShot, TheToolbarOverAPictureOnAnXvfbDisplay)
{
    CXvfbServer server(800, 600);
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    auto backend = platform::x11::CX11Backend::Open(server.Name(), error);
    ASSERT_TRUE(backend) << error;
    platform::IDisplayBackend* previous = platform::InstallDisplayBackend(backend.get());
    ASSERT_EQ(InitImagingLibrary(), 0);
    {
        CLanguageLibrary library;
        CTestImageHost host;
        ASSERT_TRUE(host.before.CreateRgb8(300, 220).Succeeded());
        DrawPicture(host.before);
        ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
        CShotDlg dlg;
        dlg.m_pImageHost = &host;

        auto person = std::async(
            std::launch::async,
            [&]() -> std::string
            {
                CXTestUser user(server.Name());
                if (!user.Ready())
                    return "no XTest connection";
                const Window window = user.WaitForWindow(kTitle, 20);
                if (!window || !dlg.ready)
                    return "the dialog never showed";
                if (!dlg.made)
                    return "the view or the toolbar was not made";
                int wx, wy, ww, wh;
                user.Geometry(window, wx, wy, ww, wh);
                // Pick the mask brush from the toolbar, then move away onto the
                // picture.
                user.ClickAt(wx + dlg.brushButton.x, wy + dlg.brushButton.y);
                user.Sync();
                std::this_thread::sleep_for(300ms);
                user.MoveTo(wx + dlg.viewPoint.x, wy + dlg.viewPoint.y);
                user.Sync();
                std::this_thread::sleep_for(500ms);
                CCapture capture = user.Capture(window);
                std::string failure, saveError;
                if (!capture.SavePng(testsupport::ArtefactPath("ui-dialog-with-view-toolbar.png"), saveError))
                    failure = saveError;
                else if (capture.width != ww || capture.height != wh)
                    failure = "capture size";
                else
                {
                    // The picture shows at 100 %: the sun's yellow.
                    const uint8_t* sun = capture.Pixel(dlg.sunCentre.x, dlg.sunCentre.y);
                    if (sun[2] < 230 || sun[1] < 190 || sun[0] > 90)
                        failure += " no picture in the view;";
                    // The checked brush button is sunken (its left edge in the
                    // shadow colour) on a lighter face; the hand button is flat
                    // on the dialog's face.
                    const uint8_t* brushEdge = capture.Pixel(dlg.brushEdge.x, dlg.brushEdge.y);
                    const uint8_t* handEdge = capture.Pixel(dlg.handEdge.x, dlg.handEdge.y);
                    const uint8_t* brushInner = capture.Pixel(dlg.brushInner.x, dlg.brushInner.y);
                    const uint8_t* handInner = capture.Pixel(dlg.handInner.x, dlg.handInner.y);
                    if (brushEdge[1] + 40 > handEdge[1] || brushInner[1] <= handInner[1])
                        failure += " the brush button does not show checked;";
                }
                user.ClickAt(wx + dlg.close.x, wy + dlg.close.y);
                std::this_thread::sleep_for(300ms);
                if (user.IsShown(kTitle))
                    PostMessageA(dlg.hwnd, WM_COMMAND, IDCANCEL, 0);
                return failure;
            });
        // Should the person never end it, a watchdog posts Cancel.
        EXPECT_EQ(testsupport::DoModalWatched(dlg), IDCANCEL);
        EXPECT_EQ(person.get(), "");
        // What the click did: the view took the brush, and the loop's update
        // checked its button.
        CDlgToolBar& bar = dlg.GetToolBar();
        EXPECT_TRUE(bar.GetButtonState(bar.CommandToIndex(ID_TOOL_MASKBRUSH)) & TBSTATE_CHECKED);
        EXPECT_FALSE(bar.GetButtonState(bar.CommandToIndex(ID_TOOL_HAND)) & TBSTATE_CHECKED);
    }
    ExitImagingLibrary();
    platform::InstallDisplayBackend(previous);
}
