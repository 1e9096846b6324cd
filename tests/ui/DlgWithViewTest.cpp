// The dialog with a view as a user meets it: the toolbar made in place of
// its placeholder, its buttons showing the view's tool within one idle of
// the modal loop, the accelerators, the icons (drawn while minimised), the
// tooltip texts, and the children's command updates.
#include "DialogIds.h"
#include "DlgWithView.h"
#include "FakeClock.h"
#include "ImagingLibrary.h"
#include "LanguageLibrary.h"
#include "ToolView.h"
#include "UiDriver.h"
#include "ViewTestSupport.h"
#include "WinDialogTemplate.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinToolTip.h"
#include "WinWindow.h"
#include "ToolTipCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
constexpr UINT kBrushCheck = ID_TOOL_MASKBRUSH; // a child whose id is a tool command
constexpr UINT kPlain = 4001;                   // a child that no handler updates

platform::CDlgTemplate FrameTemplate(bool withToolBar = true)
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_MODALFRAME;
    dlg.cx = 300;
    dlg.cy = 200;
    dlg.caption = "Frame";
    if (withToolBar)
        dlg.items.push_back(platform::MakeDlgItem("STATIC", IDC_TOOLBAR, "", 0, 4, 4, 100, 12));
    dlg.items.push_back(platform::MakeDlgItem("STATIC", IDC_VIEW, "", 0, 4, 20, 130, 170));
    dlg.items.push_back(
        platform::MakeDlgItem("BUTTON", kBrushCheck, "Brush", BS_AUTOCHECKBOX, 200, 20, 60, 10));
    dlg.items.push_back(platform::MakeDlgItem("BUTTON", kPlain, "Plain", BS_AUTOCHECKBOX, 200, 34, 60, 10));
    dlg.items.push_back(platform::MakeDlgItem("BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 200, 170, 40, 14));
    dlg.items.push_back(platform::MakeDlgItem("BUTTON", IDCANCEL, "Cancel", 0, 250, 170, 40, 14));
    return dlg;
}

// The frame alone: the tool view and the toolbar made as the main dialog
// makes them.
class CFrameDlg : public CDlgWithView
{
  public:
    explicit CFrameDlg(UINT accelerators = IDR_ACCELERATORS, UINT toolbar = IDR_DIALOG_TOOLBAR,
                       bool withPlaceholder = true, CRuntimeClass* viewClass = RUNTIME_CLASS(CToolView))
        : CDlgWithView(0, accelerators, 0, nullptr), m_toolbarId(toolbar), m_viewClass(viewClass)
    {
        InitModalIndirect(FrameTemplate(withPlaceholder));
    }
    BOOL OnInitDialog() override
    {
        CDlgWithView::OnInitDialog();
        if (CWnd* placeholder = GetDlgItem(int(IDC_TOOLBAR)))
        {
            placeholder->GetWindowRect(&m_toolbarPlace);
            ScreenToClient(&m_toolbarPlace);
        }
        m_viewMade = CreateView(IDC_VIEW, m_viewClass);
        m_toolBarMade = CreateToolBar(IDC_TOOLBAR, m_toolbarId);
        return TRUE;
    }
    CToolView* ToolView() const { return dynamic_cast<CToolView*>(m_pView); }

    UINT m_toolbarId;
    CRuntimeClass* m_viewClass;
    BOOL m_viewMade = FALSE;
    BOOL m_toolBarMade = FALSE;
    RECT m_toolbarPlace{};
};

// A tool view that records the keys it gets.
class CKeyView : public CToolView
{
    DECLARE_DYNCREATE(CKeyView)

  public:
    std::vector<std::pair<UINT, WPARAM>> m_keys;

  protected:
    LRESULT OnKeyDown(WPARAM wParam, LPARAM)
    {
        m_keys.emplace_back(WM_KEYDOWN, wParam);
        return 0;
    }
    LRESULT OnKeyUp(WPARAM wParam, LPARAM)
    {
        m_keys.emplace_back(WM_KEYUP, wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CKeyView)

BEGIN_MESSAGE_MAP(CKeyView, CToolView)
ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
ON_MESSAGE(WM_KEYUP, OnKeyUp)
END_MESSAGE_MAP()

class DlgWithViewTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(InitImagingLibrary(), 0);
        ASSERT_TRUE(host.before.CreateRgb8(120, 90).Succeeded());
        FillPixels(host.before, 40, 120, 200);
        ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
    }
    void TearDown() override { ExitImagingLibrary(); }

    // The index of a command's button.
    static int Button(CDlgWithView& dlg, UINT command) { return dlg.GetToolBar().CommandToIndex(command); }
    static bool Checked(CDlgWithView& dlg, UINT command)
    {
        return (dlg.GetToolBar().GetButtonState(Button(dlg, command)) & TBSTATE_CHECKED) != 0;
    }
    static POINT ButtonCentre(CDlgWithView& dlg, UINT command)
    {
        RECT r{};
        dlg.GetToolBar().GetItemRect(Button(dlg, command), &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // A pixel of a top-level window's surface at a point of its client area.
    static COLORREF ClientPixel(HWND hwnd, int x, int y)
    {
        POINT p{x, y};
        ::ClientToScreen(hwnd, &p);
        RECT window{};
        ::GetWindowRect(hwnd, &window);
        COLORREF c = CLR_INVALID;
        platform::ReadSurfacePixel(hwnd, p.x - window.left, p.y - window.top, &c);
        return c;
    }

    CLanguageLibrary library;
    CTestImageHost host;
    CFakeClock clock;
    CUiDriver driver{[this](double seconds) { clock.Advance(seconds); }};
};
} // namespace

TEST_F(DlgWithViewTest, TheToolbarTakesThePlaceholdersCornerAndShowsTheActiveToolWithinOneIdle)
{
    CFrameDlg dlg;
    dlg.m_pImageHost = &host;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            ASSERT_TRUE(dlg.m_viewMade);
            ASSERT_TRUE(dlg.m_toolBarMade);
            CDlgToolBar& bar = dlg.GetToolBar();
            // In place of the placeholder (gone), at its corner, sized to its
            // buttons, without borders.
            EXPECT_EQ(s.Item(IDC_TOOLBAR), nullptr);
            EXPECT_EQ(bar.GetDlgCtrlID(), int(IDC_DIALOG_TOOLBAR));
            EXPECT_EQ(bar.GetBarStyle() & CBRS_BORDER_ANY, 0u);
            RECT r{};
            bar.GetWindowRect(&r);
            POINT corner{r.left, r.top};
            ::ScreenToClient(s.Dialog(), &corner);
            EXPECT_GT(dlg.m_toolbarPlace.left, 0);
            EXPECT_EQ(corner.x, dlg.m_toolbarPlace.left);
            EXPECT_EQ(corner.y, dlg.m_toolbarPlace.top);
            const CSize size = bar.CalcFixedLayout(FALSE, FALSE);
            EXPECT_EQ(r.right - r.left, size.cx);
            EXPECT_EQ(r.bottom - r.top, size.cy);
            // Without a caption string the caption is the zoom suffix alone.
            EXPECT_EQ(s.Caption(), " [100%]");
            dlg.OnZoomChanged(0.256);
            EXPECT_EQ(s.Caption(), " [25%]");
            dlg.OnZoomChanged(1.0);
            // The tool palette is kept but never made.
            EXPECT_EQ(dlg.GetToolPalette().m_hWnd, nullptr);
            EXPECT_EQ(dlg.GetToolPalette().m_pView, nullptr);
            // The five commands of toolbar 128, tools first.
            for (UINT id : {ID_TOOL_ZOOM, ID_TOOL_HAND, ID_TOOL_MASKBRUSH, ID_ZOOM_IN, ID_ZOOM_OUT})
                EXPECT_GE(Button(dlg, id), 0) << id;

            // The view starts with the hand tool: its button alone is
            // checked, and the zoom commands are enabled (the view handles
            // them).
            EXPECT_TRUE(Checked(dlg, ID_TOOL_HAND));
            EXPECT_FALSE(Checked(dlg, ID_TOOL_ZOOM));
            EXPECT_FALSE(Checked(dlg, ID_TOOL_MASKBRUSH));
            EXPECT_TRUE(bar.GetButtonState(Button(dlg, ID_ZOOM_IN)) & TBSTATE_ENABLED);
            EXPECT_EQ(s.Check(kBrushCheck), 0);

            // A click on the brush button: the view takes the tool, and once
            // the loop is idle the brush button and the child of the same id
            // are checked, the hand button no longer.
            ASSERT_TRUE(s.PostClickAt(bar.m_hWnd, ButtonCentre(dlg, ID_TOOL_MASKBRUSH)));
            s.RunUntilIdle();
            EXPECT_EQ(dlg.ToolView()->GetTool(), int(ID_TOOL_MASKBRUSH));
            EXPECT_TRUE(Checked(dlg, ID_TOOL_MASKBRUSH));
            EXPECT_FALSE(Checked(dlg, ID_TOOL_HAND));
            EXPECT_EQ(s.Check(kBrushCheck), 1);
            // A child that no handler updates keeps its state and stays enabled.
            EXPECT_EQ(s.Check(kPlain), 0);
            EXPECT_TRUE(s.IsEnabled(kPlain));

            // Zoom in from the toolbar steps the view's zoom once.
            const double before = dlg.ToolView()->GetZoom();
            ASSERT_TRUE(s.PostClickAt(bar.m_hWnd, ButtonCentre(dlg, ID_ZOOM_IN)));
            s.RunUntilIdle();
            EXPECT_GT(dlg.ToolView()->GetZoom(), before);
            s.PostClose();
            s.RunUntilIdle();
        });
    dlg.DoModal();
    EXPECT_EQ(driver.AbandonedLoops(), 0);
}

TEST_F(DlgWithViewTest, AcceleratorsSelectToolsOncePerPressAndNotWithoutATable)
{
    struct Case
    {
        UINT key;
        UINT command;
    };
    const Case keys[] = {{'1', ID_TOOL_ZOOM}, {'3', ID_TOOL_MASKBRUSH}, {'2', ID_TOOL_HAND}};
    for (UINT table : {IDR_ACCELERATORS, 0u})
    {
        SCOPED_TRACE(table);
        CFrameDlg dlg(table);
        dlg.m_pImageHost = &host;
        EXPECT_EQ(dlg.GetAccelerators() != nullptr, table != 0);
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                s.RunUntilIdle();
                CToolView* view = dlg.ToolView();
                ASSERT_NE(view, nullptr);
                ::SetFocus(s.Item(kPlain));
                for (const Case& c : keys)
                {
                    view->SetTool(int(ID_TOOL_PALETTE_3));
                    ASSERT_TRUE(s.PostKey(c.key, MK_CONTROL));
                    s.RunUntilIdle();
                    EXPECT_EQ(view->GetTool(), table ? int(c.command) : int(ID_TOOL_PALETTE_3)) << c.key;
                    if (table)
                    {
                        EXPECT_TRUE(Checked(dlg, c.command));
                    }
                }
                // A plain digit is typing, not a command.
                view->SetTool(int(ID_TOOL_HAND));
                ASSERT_TRUE(s.PostKey('1'));
                s.RunUntilIdle();
                EXPECT_EQ(view->GetTool(), int(ID_TOOL_HAND));
                // Ctrl and + zooms in one step per press.
                const double zoom = view->GetZoom();
                ASSERT_TRUE(s.PostKey(VK_OEM_PLUS, MK_CONTROL));
                s.RunUntilIdle();
                EXPECT_DOUBLE_EQ(view->GetZoom(), table ? 1.5 * zoom : zoom);
                s.PostClose();
                s.RunUntilIdle();
            });
        dlg.DoModal();
    }
    EXPECT_EQ(driver.AbandonedLoops(), 0);
}

TEST_F(DlgWithViewTest, IconsAreSetAndTheSmallOneIsDrawnWhileMinimised)
{
    CFrameDlg dlg;
    dlg.m_pImageHost = &host;
    ASSERT_NE(dlg.GetSmallIcon(), nullptr);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            HWND hwnd = s.Dialog();
            const auto small = reinterpret_cast<HICON>(::SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0));
            const auto big = reinterpret_cast<HICON>(::SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0));
            EXPECT_EQ(small, dlg.GetSmallIcon());
            ASSERT_NE(big, nullptr);
            int w = 0, h = 0;
            std::vector<uint32_t> pixels;
            ASSERT_TRUE(platform::IconPixels(small, w, h, pixels));
            EXPECT_EQ(w, 16);
            ASSERT_TRUE(platform::IconPixels(big, w, h, pixels));
            EXPECT_EQ(w, 32);
            EXPECT_EQ(::SendMessageA(hwnd, WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(small));

            // Minimised, the client area shows the small icon at its centre
            // (placed as a large icon would be); restored, the dialog's face.
            RECT client;
            ::GetClientRect(hwnd, &client);
            const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
            const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
            // The icon's centre pixel, as the icon holds it.
            ASSERT_TRUE(platform::IconPixels(small, w, h, pixels));
            const uint32_t centre = pixels[size_t(8) * 16 + 3];
            ::ShowWindow(hwnd, SW_MINIMIZE);
            ASSERT_TRUE(::IsIconic(hwnd));
            platform::PaintPendingWindows();
            EXPECT_EQ(ClientPixel(hwnd, x + 3, y + 8),
                      RGB((centre >> 16) & 0xFF, (centre >> 8) & 0xFF, centre & 0xFF));
            ::ShowWindow(hwnd, SW_RESTORE);
            platform::PaintPendingWindows();
            EXPECT_EQ(ClientPixel(hwnd, x + 3, y + 8), GetSysColor(COLOR_BTNFACE));
            s.PostClose();
            s.RunUntilIdle();
        });
    dlg.DoModal();
}

TEST_F(DlgWithViewTest, TooltipsOfTheToolbarShowTheStringOfTheButtonsCommand)
{
    CFrameDlg dlg;
    dlg.m_pImageHost = &host;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            HWND bar = dlg.GetToolBar().m_hWnd;
            for (UINT id : {ID_TOOL_HAND, ID_ZOOM_OUT})
            {
                s.PostPointerMove(s.ScreenPoint(bar, ButtonCentre(dlg, id)));
                s.RunUntilIdle();
                s.Advance(0.6);
                s.RunUntilIdle();
                CToolTipCtrl* tip = AfxGetThreadToolTip();
                ASSERT_NE(tip, nullptr);
                ASSERT_TRUE(tip->IsWindowVisible()) << id;
                char text[256] = {};
                ::GetWindowTextA(tip->m_hWnd, text, sizeof text);
                char expected[256] = {};
                ::LoadStringA(library.Module(), id, expected, sizeof expected);
                EXPECT_STRNE(expected, "");
                EXPECT_STREQ(text, expected);
            }
            s.PostPointerMove(s.ScreenPoint(s.Dialog(), POINT{5, 300}));
            s.RunUntilIdle();
            s.PostClose();
            s.RunUntilIdle();
        });
    dlg.DoModal();
    // The text handler answers any tool id with the string of that id.
    NMTTDISPINFOA info{};
    info.hdr.idFrom = ID_TOOL_MASKBRUSH;
    info.hdr.code = TTN_NEEDTEXTA;
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CFrameDlg other;
    ASSERT_TRUE(other.CreateIndirect(FrameTemplate(), nullptr));
    info.hdr.hwndFrom = window.m_hWnd;
    EXPECT_TRUE(other.SendMessage(WM_NOTIFY, ID_TOOL_MASKBRUSH, reinterpret_cast<LPARAM>(&info)) == 0);
    EXPECT_EQ(info.lpszText, MAKEINTRESOURCEA(ID_TOOL_MASKBRUSH));
    EXPECT_EQ(info.hinst, library.Module());
    other.DestroyWindow();
    window.DestroyWindow();
}

TEST_F(DlgWithViewTest, AToolbarThatCannotBeMadeIsReportedAndLeavesNoWindow)
{
    struct Case
    {
        const char* what;
        UINT toolbar;
        bool placeholder;
    };
    for (const Case& c :
         {Case{"no such toolbar", 999, true}, Case{"no placeholder", IDR_DIALOG_TOOLBAR, false}})
    {
        SCOPED_TRACE(c.what);
        CFrameDlg dlg(IDR_ACCELERATORS, c.toolbar, c.placeholder);
        dlg.m_pImageHost = &host;
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                s.RunUntilIdle();
                EXPECT_TRUE(dlg.m_viewMade);
                EXPECT_FALSE(dlg.m_toolBarMade);
                EXPECT_EQ(dlg.GetToolBar().m_hWnd, nullptr);
                EXPECT_EQ(s.Item(IDC_DIALOG_TOOLBAR), nullptr);
                s.PostClose();
                s.RunUntilIdle();
            });
        dlg.DoModal();
    }
}

TEST_F(DlgWithViewTest, TheDialogToolbarUpdatesOnIdleOnlyWhenShown)
{
    CFrameDlg dlg;
    dlg.m_pImageHost = &host;
    ASSERT_TRUE(dlg.CreateIndirect(FrameTemplate(), nullptr));
    ASSERT_TRUE(dlg.m_toolBarMade);
    dlg.ShowWindow(SW_SHOW);
    CDlgToolBar& bar = dlg.GetToolBar();
    const int brush = Button(dlg, ID_TOOL_MASKBRUSH);
    dlg.ToolView()->SetTool(int(ID_TOOL_MASKBRUSH));
    EXPECT_EQ(bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE), 0);
    EXPECT_TRUE(bar.GetButtonState(brush) & TBSTATE_CHECKED);
    // Hidden, as the product's dialog keeps it: idle updates leave it alone.
    bar.ShowWindow(SW_HIDE);
    dlg.ToolView()->SetTool(int(ID_TOOL_ZOOM));
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(bar.GetButtonState(brush) & TBSTATE_CHECKED);
    // The modal loop's update reaches it all the same.
    dlg.ContinueModal();
    EXPECT_FALSE(bar.GetButtonState(brush) & TBSTATE_CHECKED);
    EXPECT_TRUE(bar.GetButtonState(Button(dlg, ID_TOOL_ZOOM)) & TBSTATE_CHECKED);
    dlg.DestroyWindow();
}

TEST_F(DlgWithViewTest, CtrlAndTheWheelReachTheViewUnderThePointerWhateverHasTheFocus)
{
    CFrameDlg dlg(IDR_ACCELERATORS, IDR_DIALOG_TOOLBAR, true, RUNTIME_CLASS(CKeyView));
    dlg.m_pImageHost = &host;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            auto* view = dynamic_cast<CKeyView*>(dlg.GetView());
            ASSERT_NE(view, nullptr);
            ::SetFocus(s.Item(kPlain));
            RECT viewRect;
            view->GetClientRect(&viewRect);
            const POINT overView =
                s.ScreenPoint(view->m_hWnd, POINT{viewRect.right / 2, viewRect.bottom / 2});
            const POINT elsewhere = s.CentreOnScreen(IDOK);

            // Over the view: Ctrl goes to the view (down and up), not to the
            // focused check box.
            s.PostPointerMove(overView);
            s.RunUntilIdle();
            ASSERT_TRUE(s.PostKey(VK_CONTROL));
            s.RunUntilIdle();
            using Keys = std::vector<std::pair<UINT, WPARAM>>;
            EXPECT_EQ(view->m_keys, (Keys{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYUP, VK_CONTROL}}));
            // The wheel turned toward the user zooms out one step.
            const double zoom = view->GetZoom();
            s.PostWheel(-WHEEL_DELTA);
            s.RunUntilIdle();
            EXPECT_LT(view->GetZoom(), zoom);

            // Elsewhere neither reaches the view.
            view->m_keys.clear();
            s.PostPointerMove(elsewhere);
            s.RunUntilIdle();
            ASSERT_TRUE(s.PostKey(VK_CONTROL));
            const double before = view->GetZoom();
            s.PostWheel(-WHEEL_DELTA);
            s.RunUntilIdle();
            EXPECT_TRUE(view->m_keys.empty());
            EXPECT_DOUBLE_EQ(view->GetZoom(), before);
            s.PostClose();
            s.RunUntilIdle();
        });
    dlg.DoModal();
}
