// What a user sees: the preferences dialog with each of its pages on a
// private Xvfb display, the pages chosen by clicking the page list with
// real X input, each captured from the server as a test artefact.
// gtest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include "PrefLanguageDlg.h"
#include "PrefSelectionDlg.h"
#include "PrefTransparencyDlg.h"
#include "PreferencesTestSupport.h"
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
#include <thread>

namespace
{
using namespace std::chrono_literals;
using testsupport::CCapture;
using testsupport::CXTestUser;
using testsupport::CXvfbServer;

// Tells another thread where the rows of the page list and the previews
// are, window-relative, once the dialog exists.
class CShownPreferences : public CPreferencesDlg
{
  public:
    BOOL OnInitDialog() override
    {
        const BOOL result = CPreferencesDlg::OnInitDialog();
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        auto at = [&](HWND hwnd, POINT p)
        {
            ::ClientToScreen(hwnd, &p);
            return POINT{p.x - window.left, p.y - window.top};
        };
        const int rowHeight = int(::SendMessageA(m_pageList.m_hWnd, LB_GETITEMHEIGHT, 0, 0));
        for (int i = 0; i < 3; ++i)
            rows[i] = at(m_pageList.m_hWnd, POINT{20, rowHeight * i + rowHeight / 2});
        auto* transparency = dynamic_cast<CPrefTransparencyDlg*>(GetPage(0));
        auto* selection = dynamic_cast<CPrefSelectionDlg*>(GetPage(1));
        // A cell of the checker preview in colour 2 (row 0, column 1), and
        // the middle of the selection preview.
        checker2 = at(transparency->m_hWnd,
                      POINT{transparency->m_preview.left + 20, transparency->m_preview.top + 4});
        matte = at(selection->m_hWnd, POINT{(selection->m_preview.left + selection->m_preview.right) / 2,
                                            (selection->m_preview.top + selection->m_preview.bottom) / 2});
        cancel = at(::GetDlgItem(m_hWnd, IDCANCEL), POINT{10, 8});
        hwnd = m_hWnd;
        ready = true;
        return result;
    }

    std::atomic<bool> ready{false};
    std::atomic<HWND> hwnd{nullptr};
    POINT rows[3]{}, checker2{}, matte{}, cancel{};
};
} // namespace

TEST(PreferencesShot, EveryPageOnAnXvfbDisplay)
{
    CXvfbServer server;
    ORBRYN_REQUIRE_XVFB(server);
    std::string error;
    auto backend = platform::x11::CX11Backend::Open(server.Name(), error);
    ASSERT_TRUE(backend) << error;
    platform::IDisplayBackend* previous = platform::InstallDisplayBackend(backend.get());
    testsupport::ClearRegistry();
    CEnglishResources resources;
    CTestLanguageApp app{{{1033, "English"}, {1031, "German"}}};
    CPluginMainDlg main{0, 0, RUNTIME_CLASS(CToolView), 0};
    CParameterSet& prefs = main.GetViewPreferences();
    prefs.FindById(VP_CHECKER_MATTE_1)->SetColor(0xC0C0C0);
    prefs.FindById(VP_CHECKER_MATTE_2)->SetColor(0x808080);

    CShownPreferences dlg;
    dlg.AddPage("Transparency", new CPrefTransparencyDlg);
    dlg.AddPage("Selection", new CPrefSelectionDlg);
    dlg.AddPage("Change language", new CPrefLanguageDlg);
    dlg.SetPreferenceSet(&prefs);

    auto person =
        std::async(std::launch::async,
                   [&]() -> std::string
                   {
                       CXTestUser user(server.Name());
                       if (!user.Ready())
                           return "no XTest connection";
                       const Window window = user.WaitForWindow("Preferences", 20);
                       if (!window || !dlg.ready)
                           return "the preferences never showed";
                       int wx, wy, ww, wh;
                       user.Geometry(window, wx, wy, ww, wh);
                       std::string failure;
                       const char* names[] = {"ui-preferences-transparency.png",
                                              "ui-preferences-selection.png", "ui-preferences-language.png"};
                       for (int page = 0; page < 3; ++page)
                       {
                           user.ClickAt(wx + dlg.rows[page].x, wy + dlg.rows[page].y);
                           user.MoveTo(wx + ww - 4, wy + wh - 4);
                           user.Sync();
                           std::this_thread::sleep_for(400ms);
                           CCapture capture = user.Capture(window);
                           std::string saveError;
                           if (!capture.SavePng(testsupport::ArtefactPath(names[page]), saveError))
                               failure += " " + saveError + " " + std::to_string(wx) + "," +
                                          std::to_string(wy) + " " + std::to_string(ww) + "x" +
                                          std::to_string(wh) + ";";
                           else if (page == 0)
                           {
                               // Medium grey: colour 2 is 0x808080 in the preview's second cell.
                               const uint8_t* p = capture.Pixel(dlg.checker2.x, dlg.checker2.y);
                               if (p[0] != 0x80 || p[1] != 0x80 || p[2] != 0x80)
                                   failure += " no checker preview;";
                           }
                           else if (page == 1)
                           {
                               // Half-opaque red over 0xC8C8C8: red 227, green and blue 100.
                               const uint8_t* p = capture.Pixel(dlg.matte.x, dlg.matte.y);
                               if (p[2] != 227 || p[1] != 100 || p[0] != 100)
                                   failure += " no matte preview;";
                           }
                       }
                       user.ClickAt(wx + dlg.cancel.x, wy + dlg.cancel.y);
                       std::this_thread::sleep_for(300ms);
                       if (user.IsShown("Preferences"))
                           PostMessageA(dlg.hwnd, WM_COMMAND, IDCANCEL, 0);
                       return failure;
                   });
    // Should the person never end it, a watchdog posts Cancel.
    const INT_PTR result = testsupport::DoModalWatched(dlg);
    EXPECT_EQ(person.get(), "");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.GetCurrentPage(), 2);
    platform::InstallDisplayBackend(previous);
}
