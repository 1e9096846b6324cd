// What a user sees: the skinned controls on a private Xvfb display, in
// their normal, hovered, focused and disabled looks, captured from the
// server and kept as a test artefact.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "TestPanel.h"
#include "WidgetTestSupport.h"
#include "X11Backend.h"
#include "XvfbServer.h"

#include "ModalWatchdog.h"
#include "WinMessage.h"
#include "WinWindow.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;

// The panel, telling another thread where its controls are once it exists.
class CShownPanel : public CTestPanel
{
  public:
    explicit CShownPanel(const CPanelOptions& o) : CTestPanel(o) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CTestPanel::OnInitDialog();
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        auto at = [&](int id, int x, int y)
        {
            POINT p = {x, y};
            ::ClientToScreen(::GetDlgItem(m_hWnd, id), &p);
            return POINT{p.x - window.left, p.y - window.top};
        };
        slider = at(kSliderId, 60, 10);
        thumb = at(kSliderId, static_cast<int>(Slider()->ValueToPixel(Slider()->GetValue())), 14);
        thumb2 =
            at(kSlider2Id,
               static_cast<int>(dynamic_cast<CSSliderCtrl*>(group2.FindMember(kSlider2Id))->ValueToPixel(70)),
               14);
        box = at(kCheckId, 8, 8);
        box2 = at(kCheck2Id, 8, 8);
        frameTop = at(kFrameId, 200, 7);
        cancel = at(IDCANCEL, 35, 12);
        hwnd = m_hWnd;
        ready = true;
        return result;
    }

    std::atomic<bool> ready{false};
    std::atomic<HWND> hwnd{nullptr};
    POINT slider{}, thumb{}, thumb2{}, box{}, box2{}, frameTop{}, cancel{};
};

int Blueness(const uint8_t* bgr)
{
    return int(bgr[0]) - int(bgr[2]);
}
} // namespace

TEST(DisplayShot, SkinnedControlsOnAnXvfbDisplay)
{
    CXvfbServer server(800, 600);
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    auto backend = platform::x11::CX11Backend::Open(server.Name(), error);
    ASSERT_TRUE(backend) << error;
    platform::IDisplayBackend* previous = platform::InstallDisplayBackend(backend.get());
    CSkinnedResources resources;

    CPanelOptions options;
    options.extraGraphs = true;
    options.disabledRow = true;
    options.settings = CNumericSettings{0, 100, 40, 3};
    CShownPanel panel(options);
    panel.check.SetCheck(TRUE);

    auto person =
        std::async(std::launch::async,
                   [&]() -> std::string
                   {
                       CXTestUser user(server.Name());
                       if (!user.Ready())
                           return "no XTest connection";
                       const Window window = user.WaitForWindow("Skinned controls", 20);
                       if (!window || !panel.ready)
                           return "the panel never showed";
                       int wx, wy, ww, wh;
                       user.Geometry(window, wx, wy, ww, wh);
                       // The pointer rests on the first slider (hovered); the edit has
                       // the focus; the second row is disabled.
                       user.MoveTo(wx + panel.slider.x, wy + panel.slider.y);
                       user.Sync();
                       std::this_thread::sleep_for(400ms);
                       CCapture capture = user.Capture(window);
                       std::string saveError;
                       const std::string path = testsupport::ArtefactPath("widgets-skinned-controls.png");
                       std::string failure;
                       if (!capture.SavePng(path, saveError))
                           failure = saveError;
                       else if (capture.width != ww || capture.height != wh)
                           failure = "capture size";
                       else
                       {
                           // Hovered thumb in the hot (blue) look, the disabled one
                           // faded grey; the checked box shows its mark; the group
                           // frame's top edge is darker than the face.
                           const uint8_t* hot = capture.Pixel(panel.thumb.x, panel.thumb.y);
                           const uint8_t* faded = capture.Pixel(panel.thumb2.x, panel.thumb2.y);
                           if (Blueness(hot) < 40)
                               failure += " hovered thumb not in the hot look;";
                           if (std::abs(Blueness(faded)) > 10 || faded[1] < 150)
                               failure += " disabled thumb not faded;";
                           const uint8_t* frame = capture.Pixel(panel.frameTop.x, panel.frameTop.y);
                           if (frame[1] > 200)
                               failure += " no group frame;";
                           const uint8_t* mark = capture.Pixel(panel.box.x - 2, panel.box.y);
                           const uint8_t* markDisabled = capture.Pixel(panel.box2.x - 2, panel.box2.y);
                           if (mark[1] > 150)
                               failure += " no check mark;";
                           if (markDisabled[1] <= mark[1])
                               failure += " disabled mark not faded;";
                       }
                       user.ClickAt(wx + panel.cancel.x, wy + panel.cancel.y);
                       std::this_thread::sleep_for(300ms);
                       if (user.IsShown("Skinned controls"))
                           PostMessageA(panel.hwnd, WM_COMMAND, IDCANCEL, 0);
                       return failure;
                   });
    // Should the person never end it, a watchdog posts Cancel.
    testsupport::DoModalWatched(panel);
    EXPECT_EQ(person.get(), "");
    platform::InstallDisplayBackend(previous);
}
