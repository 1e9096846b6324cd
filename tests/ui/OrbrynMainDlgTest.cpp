// The product's main dialog headless, on the English language library's
// template 3358 with the sharpening command and a small stand-in panel:
// the panel's place with and without the presets, the minimum size, the
// first zoom, every control's move when the dialog is sized, the placement
// kept for the next opening, the tool buttons' command-UI updates, the mask
// brush through the dialog, close-when-done and the region timer, tooltip
// texts, OK's focus, and every set-up failure ending the dialog cancelled.
#include "AfxResource.h"
#include "CmdOrbryn.h"
#include "ControlsDlg.h"
#include "DialogIds.h"
#include "FakeClock.h"
#include "ImagingLibrary.h"
#include "MainDlgTestSupport.h"
#include "PanelTestSupport.h"
#include "Presets.h"
#include "OrbrynMainDlg.h"
#include "PaintBrush.h"
#include "TestRegistry.h"
#include "ToolView.h"
#include "UiDriver.h"
#include "Utf8.h"
#include "ViewTestSupport.h"
#include "WinDialogTemplate.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "WinPath.h"
#include "WinPaint.h"
#include "WinScroll.h"
#include "WinToolTip.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
// The product's dialog with its parts in reach of the tests, and the set-up
// steps that can be made to fail.
class CTestOrbrynDlg : public COrbrynMainDlg
{
  public:
    CTCButton& Zoom() { return m_zoomTool; }
    CTCButton& Hand() { return m_handTool; }
    CTCButton& Brush() { return m_brushTool; }
    CTCButton& Ok() { return m_ok; }
    CToolView* View() const { return dynamic_cast<CToolView*>(m_pView); }

    void BreakView() { m_pViewClass = nullptr; }
    void BreakToolBar() { m_nToolbarId = 0x7FFF; }
    void BreakGrip() { m_bFailGrip = true; }
    BOOL CreateSizeGrip(BOOL visible) override
    {
        return m_bFailGrip ? FALSE : COrbrynMainDlg::CreateSizeGrip(visible);
    }

  private:
    bool m_bFailGrip = false;
};

RECT WindowRectOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientRectIn(HWND dialog, HWND control)
{
    RECT r = WindowRectOf(control);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(dialog, &tl);
    ScreenToClient(dialog, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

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

class OrbrynMainDlgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testsupport::ClearRegistry();
        ASSERT_EQ(InitImagingLibrary(), 0);
        resources = std::make_unique<CLanguageResources>();
        ASSERT_TRUE(resources->Module());
        command = std::make_unique<CCmdOrbryn>();
    }
    void TearDown() override
    {
        command.reset();
        resources.reset();
        ExitImagingLibrary();
    }

    // The owner's part, as the filter run does it.
    void Configure(CPluginMainDlg& dlg, CPluginChildDlg* panel, int w, int h)
    {
        if (!host.image.HasStorage())
        {
            ASSERT_TRUE(host.before.CreateRgb8(w, h).Succeeded());
            FillPixels(host.before, 10, 20, 30);
            ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
        }
        dlg.SetDefaultSize(1024, 768);
        dlg.m_bPresetsShown = TRUE;
        dlg.m_bZoomAtLeast100 = TRUE;
        dlg.m_pImageHost = &host;
        dlg.m_pCommand = command.get();
        dlg.m_pPanel = panel;
    }

    // Runs the dialog with the script, which starts once the dialog is idle;
    // then the user presses Cancel. The dialog ends cancelled, and the script
    // was run.
    void RunThenCancel(CDialog& dlg, const std::function<void(CModalSession&)>& script)
    {
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                s.RunUntilIdle();
                script(s);
                s.PostClick(IDCANCEL);
                s.RunUntilIdle();
            });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(driver.PendingScripts(), 0u);
    }

    std::unique_ptr<CLanguageResources> resources;
    CTestImageHost host;
    std::unique_ptr<CCmdOrbryn> command;
    CUiDriver driver;
};
} // namespace

TEST_F(OrbrynMainDlgTest, HiddenPresetsPutThePanelAtThePresetsTop)
{
    int presetsTop = -1, panelTopShown = -1;
    {
        CTestOrbrynDlg dlg;
        CFramePanel panel;
        Configure(dlg, &panel, 300, 200);
        RunThenCancel(dlg,
                      [&](CModalSession& s)
                      {
                          ASSERT_NE(s.Item(IDC_PRESETS_AREA), nullptr);
                          for (int id : {IDC_PRESETS, IDC_SAVE_PRESET, IDC_DELETE_PRESET})
                              EXPECT_NE(s.Item(id), nullptr) << id;
                          presetsTop = ClientRectIn(s.Dialog(), s.Item(IDC_PRESETS_AREA)).top;
                          panelTopShown = ClientRectIn(s.Dialog(), panel.m_hWnd).top;
                          // The presets list starts with "Default".
                          EXPECT_GE(SendMessageA(s.Item(IDC_PRESETS), CB_GETCOUNT, 0, 0), 1);
                          EXPECT_EQ(panel.GetDlgCtrlID(), int(IDC_PANEL));
                          EXPECT_EQ(panel.m_nShown, 1);
                          EXPECT_TRUE(panel.IsWindowVisible());
                      });
    }
    ASSERT_GT(panelTopShown, presetsTop);

    CTestOrbrynDlg dlg;
    CFramePanel panel;
    Configure(dlg, &panel, 300, 200);
    dlg.m_bPresetsShown = FALSE;
    RunThenCancel(dlg,
                  [&](CModalSession& s)
                  {
                      for (int id : {IDC_PRESETS_AREA, IDC_PRESETS, IDC_SAVE_PRESET, IDC_DELETE_PRESET})
                          EXPECT_EQ(s.Item(id), nullptr) << id;
                      EXPECT_EQ(ClientRectIn(s.Dialog(), panel.m_hWnd).top, presetsTop);
                      // The preferences button stays, framed, with its tooltip.
                      EXPECT_NE(s.Item(IDC_PREFERENCES), nullptr);
                      EXPECT_EQ(dlg.GetPreferencesButton().m_frameStyle, TCB_FRAME_FLAT);
                      EXPECT_EQ(dlg.GetPreferencesButton().m_toolTipId, IDS_TIP_PREFERENCES);
                  });
}

TEST_F(OrbrynMainDlgTest, NeverSmallerThanTheDefaultSizeNorThanALargePanelNeeds)
{
    struct Case
    {
        const char* name;
        SHORT panelCx, panelCy;
    };
    for (const Case& c : {Case{"small panel", 120, 200}, Case{"wide and tall panel", 900, 560}})
    {
        SCOPED_TRACE(c.name);
        testsupport::ClearRegistry();
        CTestOrbrynDlg dlg;
        CFramePanel panel(c.panelCx, c.panelCy);
        Configure(dlg, &panel, 300, 200);
        RunThenCancel(dlg,
                      [&](CModalSession& s)
                      {
                          const SIZE minimum = dlg.GetMinimumSize();
                          EXPECT_GE(minimum.cx, 1024);
                          EXPECT_GE(minimum.cy, 768);
                          const RECT r = WindowRectOf(s.Dialog());
                          EXPECT_EQ(r.right - r.left, minimum.cx);
                          EXPECT_EQ(r.bottom - r.top, minimum.cy);
                          // The user drags the grip far up and left: the window stops at
                          // its minimum; the panel keeps its whole size.
                          platform::ws::SizeWithinLimits(s.Dialog(), 300, 200);
                          s.RunUntilIdle();
                          const RECT small = WindowRectOf(s.Dialog());
                          EXPECT_EQ(small.right - small.left, minimum.cx);
                          EXPECT_EQ(small.bottom - small.top, minimum.cy);
                          RECT panelRect;
                          ::GetClientRect(panel.m_hWnd, &panelRect);
                          EXPECT_GE(panelRect.right, c.panelCx * 6 / 4);
                          // The grip sits in the lower right corner.
                          RECT client;
                          GetClientRect(s.Dialog(), &client);
                          const RECT grip = ClientRectIn(s.Dialog(), dlg.GetSizeGripWindow());
                          EXPECT_EQ(grip.right, client.right);
                          EXPECT_EQ(grip.bottom, client.bottom);
                      });
    }
}

TEST_F(OrbrynMainDlgTest, TheFirstZoomFitsASmallPictureAndShowsALargeOneAtOneHundred)
{
    struct Case
    {
        const char* name;
        int w, h;
        bool fitted;
    };
    for (const Case& c : {Case{"small", 100, 50, true}, Case{"large", 3000, 2000, false}})
    {
        SCOPED_TRACE(c.name);
        host.image.Destroy();
        host.before.Destroy();
        CTestOrbrynDlg dlg;
        CFramePanel panel;
        Configure(dlg, &panel, c.w, c.h);
        RunThenCancel(dlg,
                      [&](CModalSession& s)
                      {
                          CToolView* view = dlg.View();
                          ASSERT_NE(view, nullptr);
                          if (c.fitted)
                          {
                              EXPECT_GT(view->GetZoom(), 1.0);
                              EXPECT_DOUBLE_EQ(view->GetZoom(), view->FitZoom());
                          }
                          else
                          {
                              EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
                              EXPECT_EQ(s.Text(IDC_ZOOM_TEXT), "100%");
                              EXPECT_EQ(s.Caption(), "Orbryn Zent [100%]");
                          }
                      });
    }
}

TEST_F(OrbrynMainDlgTest, EveryControlFollowsTheSizeByItsRule)
{
    CTestOrbrynDlg dlg;
    CFramePanel panel;
    Configure(dlg, &panel, 300, 300);
    struct Rule
    {
        UINT id;
        int moveX, moveY, growX, growY; // in units of the size change
    };
    const Rule rules[] = {
        {IDC_VIEW, 0, 0, 1, 1},
        {IDC_ZOOM_TEXT, 0, 1, 0, 0},
        {IDC_PROGRESS, 0, 1, 0, 0},
        {IDC_TOOL_HINT, 0, 1, 1, 0},
        {IDOK, 1, 0, 0, 0},
        {IDCANCEL, 1, 0, 0, 0},
        {ID_PLUGIN_HELP, 1, 0, 0, 0},
        {IDC_PRESETS_AREA, 1, 0, 0, 0},
        {IDC_RIGHT_EDGE, 1, 0, 0, 0},
        {IDC_PRESETS, 1, 0, 0, 0},
        {IDC_SAVE_PRESET, 1, 0, 0, 0},
        {IDC_DELETE_PRESET, 1, 0, 0, 0},
        {IDC_PREFERENCES, 0, 1, 0, 0},
        {IDC_PANEL, 1, 0, 0, 0},
        {IDC_TOOL_ZOOM, 0, 0, 0, 0},
        {IDC_TOOL_MASKBRUSH, 0, 0, 0, 0},
    };
    RunThenCancel(
        dlg,
        [&](CModalSession& s)
        {
            std::map<UINT, RECT> before;
            for (const Rule& rule : rules)
            {
                ASSERT_NE(s.Item(int(rule.id)), nullptr) << rule.id;
                before[rule.id] = ClientRectIn(s.Dialog(), s.Item(int(rule.id)));
            }
            RECT client0, client1;
            GetClientRect(s.Dialog(), &client0);
            const RECT frame = WindowRectOf(s.Dialog());
            SetWindowPos(s.Dialog(), nullptr, 0, 0, frame.right - frame.left + 100,
                         frame.bottom - frame.top + 60, SWP_NOMOVE | SWP_NOZORDER);
            s.RunUntilIdle();
            GetClientRect(s.Dialog(), &client1);
            const int sx = client1.right - client0.right, sy = client1.bottom - client0.bottom;
            EXPECT_EQ(sx, 100);
            EXPECT_EQ(sy, 60);
            for (const Rule& rule : rules)
            {
                const RECT was = before[rule.id], now = ClientRectIn(s.Dialog(), s.Item(int(rule.id)));
                EXPECT_EQ(now.left - was.left, rule.moveX * sx) << rule.id;
                EXPECT_EQ(now.top - was.top, rule.moveY * sy) << rule.id;
                EXPECT_EQ((now.right - now.left) - (was.right - was.left), rule.growX * sx) << rule.id;
                EXPECT_EQ((now.bottom - now.top) - (was.bottom - was.top), rule.growY * sy) << rule.id;
            }
            const RECT grip = ClientRectIn(s.Dialog(), dlg.GetSizeGripWindow());
            EXPECT_EQ(grip.right, client1.right);
            EXPECT_EQ(grip.bottom, client1.bottom);
        });
}

TEST_F(OrbrynMainDlgTest, ReopeningTakesTheSameWindowRectangle)
{
    RECT first{};
    {
        CTestOrbrynDlg dlg;
        CFramePanel panel;
        Configure(dlg, &panel, 200, 200);
        RunThenCancel(dlg,
                      [&](CModalSession& s)
                      {
                          SetWindowPos(s.Dialog(), nullptr, 40, 30, 1100, 800, SWP_NOZORDER);
                          s.RunUntilIdle();
                          // Then the user drags the grip: 37 x 21 pixels larger.
                          const RECT r = WindowRectOf(s.Dialog());
                          platform::ws::SizeWithinLimits(s.Dialog(), r.right - r.left + 37,
                                                         r.bottom - r.top + 21);
                          s.RunUntilIdle();
                          first = WindowRectOf(s.Dialog());
                      });
    } // the placement is saved here, cancelled or not
    EXPECT_EQ(first.left, 40);
    EXPECT_EQ(first.right - first.left, 1137);
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        CTestOrbrynDlg again;
        CFramePanel panel;
        Configure(again, &panel, 200, 200);
        RunThenCancel(again,
                      [&](CModalSession& s)
                      {
                          const RECT second = WindowRectOf(s.Dialog());
                          EXPECT_EQ(second.left, first.left);
                          EXPECT_EQ(second.top, first.top);
                          EXPECT_EQ(second.right, first.right);
                          EXPECT_EQ(second.bottom, first.bottom);
                      });
    }
}

TEST_F(OrbrynMainDlgTest, ToolButtonsShowTheViewsToolWithinOneIdle)
{
    CTestOrbrynDlg dlg;
    CFramePanel panel;
    Configure(dlg, &panel, 200, 200);
    RunThenCancel(dlg,
                  [&](CModalSession& s)
                  {
                      CToolView* view = dlg.View();
                      ASSERT_NE(view, nullptr);
                      EXPECT_EQ(dlg.Brush().m_hWnd,
                                s.Item(IDC_TOOL_MASKBRUSH)); // the image button took the control
                      // The hand tool is the view's default.
                      // (An image button's checked state is its toggled state.)
                      auto checked = [&](UINT id)
                      {
                          CTCButton& b = id == IDC_TOOL_ZOOM   ? dlg.Zoom()
                                         : id == IDC_TOOL_HAND ? dlg.Hand()
                                                               : dlg.Brush();
                          return b.m_toggled;
                      };
                      EXPECT_EQ(checked(IDC_TOOL_HAND), 1);
                      EXPECT_EQ(checked(IDC_TOOL_ZOOM), 0);
                      EXPECT_EQ(checked(IDC_TOOL_MASKBRUSH), 0);
                      struct Step
                      {
                          UINT button, tool;
                      };
                      for (const Step& step :
                           {Step{IDC_TOOL_MASKBRUSH, ID_TOOL_MASKBRUSH}, Step{IDC_TOOL_ZOOM, ID_TOOL_ZOOM},
                            Step{IDC_TOOL_HAND, ID_TOOL_HAND}, Step{IDC_TOOL_MASKBRUSH, ID_TOOL_MASKBRUSH}})
                      {
                          SCOPED_TRACE(step.button);
                          ASSERT_TRUE(s.PostClick(int(step.button)));
                          s.RunUntilIdle();
                          EXPECT_EQ(view->GetTool(), int(step.tool));
                          for (UINT id : {IDC_TOOL_ZOOM, IDC_TOOL_HAND, IDC_TOOL_MASKBRUSH})
                              EXPECT_EQ(checked(id), id == step.button ? 1 : 0) << id;
                      }
                      // A tool chosen another way (the accelerator's command) shows on
                      // the buttons after the next idle too.
                      view->SetTool(int(ID_TOOL_ZOOM));
                      s.RunUntilIdle();
                      EXPECT_EQ(checked(IDC_TOOL_ZOOM), 1);
                      EXPECT_EQ(checked(IDC_TOOL_MASKBRUSH), 0);
                  });
}

namespace
{
// The product's dialog with a brush in its panel and a processed result in
// the command, painted with the pointer over the view.
class BrushThroughTheDialog : public OrbrynMainDlgTest
{
  protected:
    void SetUp() override
    {
        OrbrynMainDlgTest::SetUp();
        ASSERT_TRUE(host.before.CreateRgb8(200, 150).Succeeded());
        FillPixels(host.before, 10, 20, 30);
        ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
        brush.SetBrush(9, 100, 100); // a hard disc of weight 255
        panel.m_pBrush = &brush;
    }
    void TearDown() override
    {
        panel.m_pBrush = nullptr;
        OrbrynMainDlgTest::TearDown();
    }
    // The processed result of a finished preview, as the done message leaves
    // it: in the command's destination and in the working image.
    void FinishPreview()
    {
        ASSERT_TRUE(command->m_destination.CreateRgb8(200, 150).Succeeded());
        FillPixels(command->m_destination, 200, 210, 220);
        ASSERT_TRUE(host.image.CreateCopy(command->m_destination).Succeeded());
    }
    // A click of a button at an image point of the view (zoom 1, centred).
    void Dab(CModalSession& s, CToolView* view, POINT imagePoint, UINT button)
    {
        POINT client = imagePoint;
        view->ImageToClient(client);
        const POINT screen = s.ScreenPoint(view->m_hWnd, client);
        s.PostPointerMove(screen);
        s.PostButton(screen, true, button);
        s.PostButton(screen, false, button);
        s.RunUntilIdle();
    }

    // Runs the product's dialog after a finished preview, with the brush
    // button clicked; the script gets the view.
    void WithTheBrush(const std::function<void(CModalSession&, CToolView*)>& script)
    {
        FinishPreview();
        CTestOrbrynDlg dlg;
        Configure(dlg, &panel, 200, 150);
        RunThenCancel(dlg,
                      [&](CModalSession& s)
                      {
                          ASSERT_TRUE(s.PostClick(IDC_TOOL_MASKBRUSH));
                          s.RunUntilIdle();
                          script(s, dlg.View());
                      });
    }

    CFramePanel panel;
    CPaintBrush brush;
};
} // namespace

TEST_F(BrushThroughTheDialog, TheFirstBrushInModeOneShowsTheUnchangedCopy)
{
    panel.m_nBrushMode = 1;
    WithTheBrush(
        [&](CModalSession& s, CToolView* view)
        {
            ASSERT_NE(view->GetMask(1), nullptr);
            EXPECT_EQ(Bytes(host.image), Bytes(host.before));
            // The left button in mode 1 brings the result in under the dab.
            Dab(s, view, POINT{100, 75}, VK_LBUTTON);
            EXPECT_EQ(Blue(host.image, 100, 75), 200);
            EXPECT_EQ(Blue(host.image, 20, 20), 10);
        });
}

TEST_F(BrushThroughTheDialog, PaintingThenRecomposingGivesTheSameWorkingImage)
{
    WithTheBrush(
        [&](CModalSession& s, CToolView* view)
        {
            EXPECT_EQ(Bytes(host.image), Bytes(command->m_destination));
            Dab(s, view, POINT{50, 50}, VK_LBUTTON); // back to the copy
            Dab(s, view, POINT{120, 40}, VK_LBUTTON);
            Dab(s, view, POINT{123, 40}, VK_RBUTTON); // and toward the result again
            EXPECT_EQ(Blue(host.image, 50, 50), 10);
            EXPECT_EQ(Blue(host.image, 117, 40), 10);
            EXPECT_EQ(Blue(host.image, 123, 40), 200);
            const std::vector<BYTE> painted = Bytes(host.image);
            view->SendMessage(WM_VIEW_RECOMPOSE, 0, 0);
            EXPECT_EQ(Bytes(host.image), painted);
        });
}

TEST_F(BrushThroughTheDialog, PaintingTowardTheResultWhileBusyChangesNothing)
{
    WithTheBrush(
        [&](CModalSession& s, CToolView* view)
        {
            Dab(s, view, POINT{60, 60}, VK_LBUTTON);
            const std::vector<BYTE> before = Bytes(host.image);
            // A job runs (the command counts as busy from its start request).
            command->m_busy = true;
            Dab(s, view, POINT{60, 60}, VK_RBUTTON);
            EXPECT_EQ(Bytes(host.image), before);
            view->SendMessage(WM_VIEW_RECOMPOSE, 0, 0);
            EXPECT_EQ(Bytes(host.image), before);
            command->m_busy = false;
            // Once it is done, the same dab takes effect.
            Dab(s, view, POINT{60, 60}, VK_RBUTTON);
            EXPECT_EQ(Blue(host.image, 60, 60), 200);
        });
}

TEST_F(BrushThroughTheDialog, CloseWhenDoneStopsTheRegionTimer)
{
    // The 200 ms region timer fires only when the test moves this clock, so
    // a slow first paint cannot use it up before the test looks.
    CFakeClock clock;
    CTestOrbrynDlg dlg;
    Configure(dlg, &panel, 200, 150);
    RunThenCancel(dlg,
                  [&](CModalSession& s)
                  {
                      CToolView* view = dlg.View();
                      // No job covered anything yet: the first paint asks for a preview.
                      EXPECT_NE(view->GetRegionTimer(), 0u);
                      dlg.SetCloseWhenDone(TRUE);
                      ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
                      s.RunUntilIdle();
                      EXPECT_EQ(view->GetRegionTimer(), 0u);
                      // Scrolling or zooming while waiting to close starts none either.
                      view->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
                      s.RunUntilIdle();
                      EXPECT_EQ(view->GetRegionTimer(), 0u);
                      dlg.SetCloseWhenDone(FALSE);
                  });
}

TEST_F(OrbrynMainDlgTest, TooltipTextsComeFromTheStringOfTheToolsId)
{
    CTestOrbrynDlg dlg;
    CFramePanel panel;
    Configure(dlg, &panel, 200, 200);
    RunThenCancel(
        dlg,
        [&](CModalSession& s)
        {
            const std::string zoomTip = "Zoom tool: click to zoom in, right-click to zoom out";
            // The tooltip window that asks.
            const HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0,
                                             s.Dialog(), nullptr, nullptr, nullptr);
            ASSERT_NE(tip, nullptr);
            // Wide, by id.
            NMTTDISPINFOW wide{};
            wide.hdr = NMHDR{tip, IDS_TIP_TOOL_ZOOM, TTN_NEEDTEXTW};
            EXPECT_EQ(SendMessageA(s.Dialog(), WM_NOTIFY, IDS_TIP_TOOL_ZOOM, reinterpret_cast<LPARAM>(&wide)),
                      0);
            EXPECT_EQ(platform::Utf8FromWide(wide.szText), zoomTip);
            // Narrow, by id.
            NMTTDISPINFOA byId{};
            byId.hdr = NMHDR{tip, IDS_TIP_TOOL_HAND, TTN_NEEDTEXTA};
            SendMessageA(s.Dialog(), WM_NOTIFY, IDS_TIP_TOOL_HAND, reinterpret_cast<LPARAM>(&byId));
            EXPECT_STREQ(byId.szText, "Hand tool: drag to move the picture");
            DestroyWindow(tip);
        });
}

TEST_F(OrbrynMainDlgTest, DisablingOkHandsItsFocusToTheView)
{
    CTestOrbrynDlg dlg;
    CFramePanel panel;
    Configure(dlg, &panel, 200, 200);
    RunThenCancel(dlg,
                  [&](CModalSession& s)
                  {
                      ::SetFocus(s.Item(IDOK));
                      dlg.EnableOK(FALSE);
                      EXPECT_FALSE(s.IsEnabled(IDOK));
                      EXPECT_EQ(::GetFocus(), s.Item(IDC_VIEW));
                      dlg.EnableOK(TRUE);
                      EXPECT_TRUE(s.IsEnabled(IDOK));
                  });
}

TEST_F(OrbrynMainDlgTest, EverySetUpFailureEndsTheDialogCancelled)
{
    struct Case
    {
        const char* name;
        void (*breakIt)(CTestOrbrynDlg&, CFramePanel&);
    };
    const Case cases[] = {
        {"view", [](CTestOrbrynDlg& d, CFramePanel&) { d.BreakView(); }},
        {"toolbar", [](CTestOrbrynDlg& d, CFramePanel&) { d.BreakToolBar(); }},
        {"grip", [](CTestOrbrynDlg& d, CFramePanel&) { d.BreakGrip(); }},
        {"panel", [](CTestOrbrynDlg&, CFramePanel& p) { p.m_bFailCreate = true; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestOrbrynDlg dlg;
        CFramePanel panel;
        Configure(dlg, &panel, 50, 50);
        c.breakIt(dlg, panel);
        // No script: a dialog that runs would take the headless road and
        // press OK.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The later steps did not run.
        EXPECT_EQ(dlg.Ok().m_hWnd, nullptr);
        EXPECT_EQ(panel.m_nShown, 0);
        EXPECT_FALSE(dlg.IsWindowVisible());
    }
}

TEST_F(OrbrynMainDlgTest, TheFinalJobsDoneMessageClosesTheDialogWithOk)
{
    CTestOrbrynDlg dlg;
    CFramePanel panel;
    Configure(dlg, &panel, 64, 48);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            // A preview job over the whole image, then a failure of that same
            // job reported late: the dialog stays, close-when-done is cleared
            // and the job source is the completed one again.
            dlg.RestartPreview(FALSE);
            for (int i = 0; i < 100 && command->m_busy; ++i)
                s.WaitForPosted(100);
            s.RunUntilIdle();
            ASSERT_FALSE(command->m_busy);
            // A completed job takes no snapshot: the history is never enabled.
            EXPECT_EQ(dlg.GetHistory().Count(), 0);
            ASSERT_TRUE(s.IsRunning());
            dlg.SetCloseWhenDone(TRUE);
            PostMessageA(s.Dialog(), WM_JOB_FAILED, command->m_nJobNumber, 0);
            s.RunUntilIdle();
            EXPECT_TRUE(s.IsRunning());
            EXPECT_FALSE(dlg.IsCloseWhenDone());
            EXPECT_EQ(dlg.GetJobSource().GetWidth(), 64);
            // OK started the final job: its done message ends the dialog.
            dlg.SetCloseWhenDone(TRUE);
            dlg.RestartPreview(FALSE);
            for (int i = 0; i < 100 && s.IsRunning(); ++i)
                s.WaitForPosted(100);
            EXPECT_FALSE(s.IsRunning());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(driver.PendingScripts(), 0u);
    EXPECT_EQ(host.image.GetWidth(), 64);
}

TEST_F(OrbrynMainDlgTest, ChoosingAPresetLoadsItOrSaysItCannot)
{
    // A preset file in the presets folder, with a radius of 9.
    CParameterSet strong(command->m_parameters);
    strong.FindById(CCmdOrbryn::PARAM_RADIUS)->SetInt(9);
    {
        std::ofstream file(platform::ToPosixPath(GetPresetFolder() + "Strong.preset"), std::ios::binary);
        strong.WriteText(file);
    }
    auto radius = [&]
    {
        int value = -1;
        command->m_parameters.FindById(CCmdOrbryn::PARAM_RADIUS)->GetInt(value);
        return value;
    };
    CTestOrbrynDlg dlg;
    CFramePanel panel;
    Configure(dlg, &panel, 64, 48);
    RunThenCancel(dlg,
                  [&](CModalSession& s)
                  {
                      const HWND combo = s.Item(IDC_PRESETS);
                      // The user picks an entry: the list's selection and its notice.
                      auto choose = [&](int index)
                      {
                          SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
                          PostMessageA(s.Dialog(), WM_COMMAND, MAKEWPARAM(IDC_PRESETS, CBN_SELCHANGE),
                                       LPARAM(combo));
                          s.RunUntilIdle();
                          command->CancelJob();
                          s.RunUntilIdle();
                      };
                      ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2); // "Default", "Strong"
                      const uint32_t jobs = command->m_nJobNumber;
                      choose(1);
                      EXPECT_EQ(radius(), 9);
                      EXPECT_EQ(GetCurrentPreset().GetName(), "Strong.preset");
                      EXPECT_EQ(panel.m_nUpdates, 1);
                      EXPECT_EQ(command->m_nJobNumber, jobs + 1); // the preview restarted at once
                      EXPECT_EQ(s.Selection(IDC_PRESETS), 1);

                      // "Default" brings the defaults back.
                      choose(0);
                      EXPECT_NE(radius(), 9);
                      EXPECT_EQ(GetCurrentPreset().GetName(), "");
                      EXPECT_EQ(panel.m_nUpdates, 2);

                      // A preset whose file went away: the message, the list refilled,
                      // nothing else changes.
                      std::filesystem::remove(platform::ToPosixPath(GetPresetFolder() + "Strong.preset"));
                      const int before = radius();
                      choose(1);
                      ASSERT_EQ(driver.MessageBoxes().size(), 1u);
                      EXPECT_EQ(driver.MessageBoxes()[0].text,
                                "The preset could not be loaded. It may have been removed or damaged.");
                      EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
                      EXPECT_EQ(radius(), before);
                      EXPECT_EQ(panel.m_nUpdates, 2);
                  });
    GetCurrentPreset().SetName("");
    GetCurrentPreset().SetPath("");
}
