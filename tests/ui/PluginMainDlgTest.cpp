// The generic main dialog headless, without a panel: its first layout from
// the view preferences, the minimum size, the first zoom, controls following
// the size, the placement kept for the next opening, and a dialog that
// cannot make its view ending cancelled.
#include "DialogIds.h"
#include "GenericCommand.h"
#include "ImagingLibrary.h"
#include "PluginMainDlg.h"
#include "ToolView.h"
#include "UiDriver.h"
#include "ViewTestSupport.h"
#include "WinDialogTemplate.h"
#include "WinMessage.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
platform::CDlgItemTemplate Control(const char* className, DWORD id, DWORD style, SHORT x, SHORT y, SHORT cx,
                                   SHORT cy)
{
    return platform::MakeDlgItem(className, id, "", style, x, y, cx, cy);
}

platform::CDlgTemplate MainTemplate(bool withView = true)
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_MODALFRAME;
    dlg.cx = 400;
    dlg.cy = 260;
    dlg.caption = "Main";
    if (withView)
        dlg.items.push_back(Control("STATIC", IDC_VIEW, 0, 4, 4, 280, 220));
    dlg.items.push_back(Control("STATIC", IDC_ZOOM_TEXT, 0, 4, 230, 30, 8));
    dlg.items.push_back(Control("STATIC", IDC_PROGRESS, 0, 40, 230, 80, 8));
    dlg.items.push_back(Control("STATIC", IDC_TOOL_HINT, 0, 130, 230, 150, 8));
    dlg.items.push_back(Control("BUTTON", IDOK, BS_DEFPUSHBUTTON, 290, 4, 50, 14));
    dlg.items.push_back(Control("BUTTON", IDCANCEL, 0, 345, 4, 50, 14));
    dlg.items.push_back(Control("BUTTON", ID_PLUGIN_HELP, 0, 345, 22, 50, 14));
    dlg.items.push_back(Control("STATIC", IDC_PRESETS_AREA, 0, 290, 40, 105, 20));
    dlg.items.push_back(Control("STATIC", IDC_RIGHT_EDGE, 0, 290, 62, 105, 8));
    dlg.items.push_back(Control("STATIC", IDC_PANEL, 0, 290, 74, 105, 150));
    dlg.items.push_back(Control("BUTTON", IDC_PREFERENCES, 0, 290, 230, 40, 14));
    return dlg;
}

class CTestMainDlg : public CPluginMainDlg
{
  public:
    // Without a dialog toolbar: the test template has no toolbar resource.
    explicit CTestMainDlg(bool withView = true) : CPluginMainDlg(0, 0, RUNTIME_CLASS(CToolView), 0)
    {
        m_bToolbarWanted = FALSE;
        InitModalIndirect(MainTemplate(withView));
    }
};

RECT WindowRectOf(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

class PluginMainDlgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(InitImagingLibrary(), 0);
        command.m_name = "Test Command";
    }
    void TearDown() override { ExitImagingLibrary(); }

    void Configure(CPluginMainDlg& dlg, int w, int h)
    {
        ASSERT_TRUE(host.image.CreateRgb8(w, h).Succeeded());
        ASSERT_TRUE(host.before.CreateCopy(host.image).Succeeded());
        dlg.SetDefaultSize(1024, 768);
        dlg.m_bZoomAtLeast100 = TRUE;
        dlg.m_pImageHost = &host;
        dlg.m_pCommand = &command;
    }

    CTestImageHost host;
    CGenericCommand command;
    CUiDriver driver;
};
} // namespace

TEST_F(PluginMainDlgTest, FirstRunOpensAtTheDefaultSizeAndCannotShrinkBelowIt)
{
    CTestMainDlg dlg;
    Configure(dlg, 2000, 1500);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            const RECT r = WindowRectOf(s.Dialog());
            EXPECT_EQ(r.right - r.left, 1024);
            EXPECT_EQ(r.bottom - r.top, 768);
            EXPECT_EQ(dlg.GetMinimumSize().cx, 1024);
            EXPECT_EQ(dlg.GetMinimumSize().cy, 768);
            // A large picture starts at 100 %.
            auto* view = dynamic_cast<CImageView*>(dlg.GetView());
            ASSERT_NE(view, nullptr);
            EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
            EXPECT_EQ(s.Text(IDC_ZOOM_TEXT), "100%");
            EXPECT_EQ(s.Caption(), " [100%]");
            // The command got its images and its window.
            EXPECT_EQ(command.m_job.m_pNotifyWnd, &dlg);
            EXPECT_EQ(command.m_source.GetWidth(), 2000);
            // The minimum track size answers the minimum size.
            struct
            {
                POINT reserved, maxSize, maxPosition, minTrack, maxTrack;
            } info{};
            SendMessageA(s.Dialog(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            EXPECT_EQ(info.minTrack.x, 1024);
            EXPECT_EQ(info.minTrack.y, 768);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingScripts(), 0u);
}

TEST_F(PluginMainDlgTest, ASmallPictureStartsFitted)
{
    CTestMainDlg dlg;
    Configure(dlg, 100, 50);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            auto* view = dynamic_cast<CImageView*>(dlg.GetView());
            ASSERT_NE(view, nullptr);
            EXPECT_GT(view->GetZoom(), 1.0);
            EXPECT_DOUBLE_EQ(view->GetZoom(), view->FitZoom());
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingScripts(), 0u);
}

TEST_F(PluginMainDlgTest, EveryControlFollowsTheSizeByItsRule)
{
    CTestMainDlg dlg;
    Configure(dlg, 300, 300);
    struct Rule
    {
        int id, moveX, moveY, growX, growY; // in units of the size change
    };
    const Rule rules[] = {
        {int(IDC_VIEW), 0, 0, 1, 1},       {int(IDC_ZOOM_TEXT), 0, 1, 0, 0},
        {int(IDC_PROGRESS), 0, 1, 0, 0},   {int(IDC_TOOL_HINT), 0, 1, 1, 0},
        {int(IDOK), 1, 0, 0, 0},           {int(IDCANCEL), 1, 0, 0, 0},
        {int(ID_PLUGIN_HELP), 1, 0, 0, 0}, {int(IDC_PRESETS_AREA), 1, 0, 0, 0},
        {int(IDC_RIGHT_EDGE), 1, 0, 0, 0}, {int(IDC_PREFERENCES), 0, 1, 0, 0},
        {int(IDC_PANEL), 1, 0, 0, 0},
    };
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            auto clientRect = [&](int id)
            {
                RECT r = WindowRectOf(s.Item(id));
                POINT tl{r.left, r.top}, br{r.right, r.bottom};
                ScreenToClient(s.Dialog(), &tl);
                ScreenToClient(s.Dialog(), &br);
                return RECT{tl.x, tl.y, br.x, br.y};
            };
            std::map<int, RECT> before;
            for (const Rule& rule : rules)
            {
                ASSERT_NE(s.Item(rule.id), nullptr) << rule.id;
                before[rule.id] = clientRect(rule.id);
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
                const RECT was = before[rule.id], now = clientRect(rule.id);
                EXPECT_EQ(now.left - was.left, rule.moveX * sx) << rule.id;
                EXPECT_EQ(now.top - was.top, rule.moveY * sy) << rule.id;
                EXPECT_EQ((now.right - now.left) - (was.right - was.left), rule.growX * sx) << rule.id;
                EXPECT_EQ((now.bottom - now.top) - (was.bottom - was.top), rule.growY * sy) << rule.id;
            }
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingScripts(), 0u);
}

TEST_F(PluginMainDlgTest, ReopeningTakesTheSameWindowRectangle)
{
    RECT first{};
    {
        CTestMainDlg dlg;
        Configure(dlg, 200, 200);
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                s.RunUntilIdle();
                SetWindowPos(s.Dialog(), nullptr, 40, 30, 1100, 800, SWP_NOZORDER);
                s.RunUntilIdle();
                first = WindowRectOf(s.Dialog());
                s.PostClick(IDCANCEL);
                s.RunUntilIdle();
            });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    } // saved here
    CTestMainDlg again;
    host.image.Destroy();
    host.before.Destroy();
    Configure(again, 200, 200);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            const RECT second = WindowRectOf(s.Dialog());
            EXPECT_EQ(second.left, first.left);
            EXPECT_EQ(second.top, first.top);
            EXPECT_EQ(second.right, first.right);
            EXPECT_EQ(second.bottom, first.bottom);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingScripts(), 0u);
}

TEST_F(PluginMainDlgTest, ADialogThatCannotMakeItsViewEndsCancelled)
{
    CTestMainDlg dlg(false);
    Configure(dlg, 50, 50);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetView(), nullptr);
}
