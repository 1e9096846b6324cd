// The class library's scroll view, command-UI updates and toolbar.
#include "Dc.h"
#include "FakeClock.h"
#include "DisplayBackend.h"
#include "ToolTipCtrl.h"
#include "WinInput.h"
#include "WinModule.h"
#include "ResourceLayouts.h"
#include "ToolBar.h"
#include "View.h"
#include "WinGdi.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// A document of 1000 x 600 whose drawing records the viewport origin it got.
class CDocView : public CScrollView
{
  public:
    static CObject* New() { return new CDocView; }
    void OnInitialUpdate() override
    {
        CScrollView::OnInitialUpdate();
        SetScrollSizes(MM_TEXT, CSize(1000, 600));
    }
    void OnDraw(CDC* dc) override
    {
        ++m_draws;
        m_origin = dc->GetViewportOrg();
    }
    int m_draws = 0;
    CPoint m_origin;
};

CRuntimeClass docViewClass{"CDocView", sizeof(CDocView), &CDocView::New};

struct Host
{
    CWnd parent;
    CDocView* view = nullptr;
    Host(int width, int height)
    {
        EXPECT_TRUE(
            parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        view = static_cast<CDocView*>(docViewClass.CreateObject());
        CCreateContext context;
        context.m_pNewViewClass = &docViewClass;
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &parent,
                                 3002, &context));
        view->OnInitialUpdate();
    }
};

TEST(AfxView, AScrollViewShowsTheBarsItsDocumentNeeds)
{
    Host host(200, 150);
    CDocView& view = *host.view;
    EXPECT_TRUE(view.GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(view.GetStyle() & WS_VSCROLL);
    CRect client;
    view.GetClientRect(&client);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(view.m_hWnd, SB_HORZ, &info));
    EXPECT_EQ(info.nMax, 999);
    EXPECT_EQ(info.nPage, static_cast<UINT>(client.Width()));
    int mode = 0;
    SIZE total, page, line;
    view.GetDeviceScrollSizes(mode, total, page, line);
    EXPECT_EQ(mode, MM_TEXT);
    EXPECT_EQ(page.cx, 100); // a tenth of the size
    EXPECT_EQ(line.cx, 10);  // a tenth of the page

    // Scrolling stops at the document's end less the client area.
    view.ScrollToPosition(CPoint(5000, 40));
    EXPECT_EQ(view.GetScrollPosition(), CPoint(1000 - client.Width(), 40));
    view.ScrollToPosition(CPoint(-5, -5));
    EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));

    // Scroll messages step by line and page, and the thumb goes where asked.
    view.SendMessage(WM_HSCROLL, SB_LINEDOWN);
    EXPECT_EQ(view.GetScrollPosition().x, 10);
    view.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(view.GetScrollPosition().y, 60);
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 123));
    EXPECT_EQ(view.GetScrollPosition().y, 123);
    view.SendMessage(WM_HSCROLL, SB_BOTTOM);
    EXPECT_EQ(view.GetScrollPosition().x, 1000 - client.Width());
    view.SendMessage(WM_HSCROLL, SB_TOP);
    EXPECT_EQ(view.GetScrollPosition().x, 0);

    // Painting draws in document coordinates.
    view.ScrollToPosition(CPoint(30, 70));
    view.m_draws = 0;
    UpdateWindow(view.m_hWnd);
    EXPECT_GE(view.m_draws, 1);
    EXPECT_EQ(view.m_origin, CPoint(-30, -70));
    host.parent.DestroyWindow();
}

TEST(AfxView, AViewLargerThanItsDocumentHasNoBarsAndStaysAtTheOrigin)
{
    Host host(200, 150);
    CDocView& view = *host.view;
    view.ScrollToPosition(CPoint(300, 300));
    // Growing the window past the document removes the bars and scrolls back.
    view.MoveWindow(0, 0, 1200, 800);
    EXPECT_FALSE(view.GetStyle() & WS_HSCROLL);
    EXPECT_FALSE(view.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));
    // A size the bar's own width decides: 1000 wide in a 1000-wide view that
    // needs a vertical bar for its height gets a horizontal bar too.
    view.MoveWindow(0, 0, 1000, 500);
    EXPECT_TRUE(view.GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(view.GetStyle() & WS_HSCROLL);
    // Another mapping mode is refused.
    view.SetScrollSizes(MM_TEXT + 1, CSize(10, 10));
    EXPECT_EQ(view.GetTotalSize(), CSize(1000, 600));
    // The view belongs to its window.
    host.parent.DestroyWindow();
}

// ---- command-UI updates and the toolbar ---------------------------------------

constexpr UINT kZoom = 32776, kHand = 32777, kSave = 32790, kNoHandler = 32791;

class CToolHost : public CWnd
{
  public:
    int m_tool = kZoom;
    int m_commands = 0;
    UINT m_last = 0;
    bool m_saveAllowed = false;

  protected:
    void OnTool(UINT id)
    {
        ++m_commands;
        m_last = id;
        m_tool = static_cast<int>(id);
    }
    void OnSave() { ++m_commands; }
    void OnUpdateTool(CCmdUI* ui) { ui->SetCheck(static_cast<int>(ui->m_nID) == m_tool); }
    void OnUpdateSave(CCmdUI* ui) { ui->Enable(m_saveAllowed); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CToolHost, CWnd)
ON_COMMAND_RANGE(kZoom, kHand, OnTool)
ON_COMMAND(kSave, OnSave)
ON_UPDATE_COMMAND_UI_RANGE(kZoom, kHand, OnUpdateTool)
ON_UPDATE_COMMAND_UI(kSave, OnUpdateSave)
END_MESSAGE_MAP()

// Toolbar 128: zoom, hand, a separator, save and a command nobody handles,
// 16 x 15 images of one colour each.
std::vector<wintest::CRawResource> ToolbarResources(int images)
{
    std::vector<BYTE> bar;
    auto word = [&](int v)
    {
        bar.push_back(static_cast<BYTE>(v));
        bar.push_back(static_cast<BYTE>(v >> 8));
    };
    word(1);
    word(16);
    word(15);
    word(5);
    for (UINT id : {kZoom, kHand, 0u, kSave, kNoHandler})
        word(static_cast<int>(id));
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};
    std::vector<uint32_t> pixels(static_cast<size_t>(16 * images) * 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16 * images; ++x)
            pixels[y * 16 * images + x] = (x % 16 == 0) ? 0xFFC0C0C0u : colours[(x / 16) % 4];
    return {{RESOURCE_TOOLBAR, 128, bar},
            {RESOURCE_BITMAP, 128, wintest::PackedBitmap(16 * images, 15, pixels, false)}};
}

TEST(AfxToolBar, LoadsItsButtonsAndLaysThemOutInARow)
{
    wintest::InstallResources({}, {}, ToolbarResources(4));
    CToolHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "tools", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS,
                             WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_FLYBY, CRect(0, 0, 0, 0)));
    EXPECT_EQ(bar.GetDlgCtrlID(), AFX_IDW_TOOLBAR);
    ASSERT_TRUE(bar.LoadToolBar(128));
    bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_BORDER_ANY);
    EXPECT_EQ(bar.GetCount(), 5);
    EXPECT_EQ(bar.GetItemID(2), 0u);
    EXPECT_EQ(bar.GetButtonStyle(2), static_cast<UINT>(TBBS_SEPARATOR));
    EXPECT_EQ(bar.CommandToIndex(kSave), 3);
    EXPECT_EQ(bar.CommandToIndex(1), -1);
    CSize size = bar.CalcFixedLayout(FALSE, FALSE);
    EXPECT_EQ(size, CSize(4 * 23 + 8, 22));
    bar.SetWindowPos(nullptr, 10, 5, size.cx, size.cy, SWP_NOZORDER);
    CRect first, save;
    bar.GetItemRect(0, &first);
    bar.GetItemRect(3, &save);
    EXPECT_EQ(first, CRect(0, 0, 23, 22));
    EXPECT_EQ(save.left, 2 * 23 + 8);

    // Fewer images than buttons, or no such toolbar, is refused.
    CToolBar other;
    ASSERT_TRUE(other.CreateEx(&host));
    EXPECT_FALSE(other.LoadToolBar(129));
    wintest::InstallResources({}, {}, ToolbarResources(2));
    EXPECT_FALSE(other.LoadToolBar(128));
    EXPECT_EQ(other.GetCount(), 0);
    host.DestroyWindow();
}

TEST(AfxToolBar, UpdatesCheckAndEnableButtonsAndClicksSendCommands)
{
    wintest::InstallResources({}, {}, ToolbarResources(4));
    CToolHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "tools", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0)));
    ASSERT_TRUE(bar.LoadToolBar(128));
    CSize size = bar.CalcFixedLayout(FALSE, TRUE);
    bar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER);

    bar.OnUpdateCmdUI(&host, TRUE);
    EXPECT_TRUE(bar.GetButtonState(0) & TBSTATE_CHECKED);
    EXPECT_FALSE(bar.GetButtonState(1) & TBSTATE_CHECKED);
    EXPECT_FALSE(bar.GetButtonState(3) & TBSTATE_ENABLED); // its handler disables it
    EXPECT_FALSE(bar.GetButtonState(4) & TBSTATE_ENABLED); // no handler at all
    // Without disable-if-no-handler a command without handlers keeps its state.
    bar.SetButtonState(4, TBSTATE_ENABLED);
    bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE);
    EXPECT_TRUE(bar.GetButtonState(4) & TBSTATE_ENABLED);

    // A click on the hand button sends its command; the next update moves
    // the check.
    CRect hand;
    bar.GetItemRect(1, &hand);
    CPoint at = hand.CenterPoint();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(bar.GetButtonState(1) & TBSTATE_PRESSED);
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(host.m_last, kHand);
    bar.OnUpdateCmdUI(&host, TRUE);
    EXPECT_FALSE(bar.GetButtonState(0) & TBSTATE_CHECKED);
    EXPECT_TRUE(bar.GetButtonState(1) & TBSTATE_CHECKED);

    // A disabled button takes no click; a release outside the button sends
    // nothing.
    int before = host.m_commands;
    CRect saveRect;
    bar.GetItemRect(3, &saveRect);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(saveRect.CenterPoint().x, 5));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(saveRect.CenterPoint().x, 5));
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x + 200, at.y));
    EXPECT_EQ(host.m_commands, before);
    host.m_saveAllowed = true;
    bar.OnUpdateCmdUI(&host, TRUE);
    EXPECT_TRUE(bar.GetButtonState(3) & TBSTATE_ENABLED);

    // The buttons paint their images, the light grey as the face; a checked
    // button's image sits one pixel lower right, a disabled one is grey.
    ::InvalidateRect(bar.m_hWnd, nullptr, TRUE);
    UpdateWindow(bar.m_hWnd);
    HDC dc = GetDC(bar.m_hWnd);
    EXPECT_EQ(GetPixel(dc, 3, 6), GetSysColor(COLOR_BTNFACE)); // column 0 of the (unchecked) zoom image
    EXPECT_EQ(GetPixel(dc, 5, 6), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4 + 23 + 2, 7), RGB(0, 255, 0)); // the checked hand image, one pixel lower right
    // The checked button is sunken (shadow above and left, highlight below
    // and right) on the lighter checked face, which its image's grey takes.
    CRect handRect;
    bar.GetItemRect(1, &handRect);
    EXPECT_EQ(GetPixel(dc, handRect.left, handRect.top + 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc, handRect.left + 5, handRect.top), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc, handRect.right - 1, handRect.top + 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, handRect.left + 5, handRect.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, handRect.left + 2, handRect.top + 2), CToolBar::CheckedFace());
    EXPECT_EQ(GetPixel(dc, 23 + 3 + 1, 7), CToolBar::CheckedFace()); // column 0 of the hand image
    EXPECT_NE(CToolBar::CheckedFace(), GetSysColor(COLOR_BTNFACE));
    CRect last;
    bar.GetItemRect(4, &last);
    EXPECT_EQ(GetPixel(dc, last.left + 3 + 2, 6), GetSysColor(COLOR_GRAYTEXT));
    ReleaseDC(bar.m_hWnd, dc);
    host.DestroyWindow();
}

// A toolbar's parent that names the tooltip text of each button by its
// command id.
class CTipToolHost : public CToolHost
{
  public:
    std::vector<UINT_PTR> m_asked;

  protected:
    BOOL OnNeedText(UINT, NMHDR* header, LRESULT* result)
    {
        m_asked.push_back(header->idFrom);
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        info->lpszText = MAKEINTRESOURCEA(static_cast<UINT>(header->idFrom));
        info->hinst = GetModuleHandleA(nullptr);
        *result = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTipToolHost, CToolHost)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnNeedText)
END_MESSAGE_MAP()

void PumpTranslated()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!AfxPreTranslateMessage(&msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
}

std::string WindowText(HWND hwnd)
{
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

TEST(AfxToolBar, ATooltipBarAsksItsParentForEachButtonsText)
{
    wintest::InstallResources({}, {{kZoom, "Zoom tool"}, {kHand, "Hand tool"}}, ToolbarResources(4));
    CFakeClock clock;
    CTipToolHost host;
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, "tools", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                             CRect(0, 0, 0, 0)));
    EXPECT_EQ(bar.GetToolBarCtrlStyle(), static_cast<DWORD>(TBSTYLE_FLAT | TBSTYLE_TOOLTIPS));
    ASSERT_TRUE(bar.LoadToolBar(128));
    CSize size = bar.CalcFixedLayout(FALSE, TRUE);
    bar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER);
    // The hit test names the button under the point by its command id; a
    // separator or the empty bar names nothing.
    TOOLINFOA info{};
    EXPECT_EQ(bar.OnToolHitTest(CPoint(23 + 5, 5), &info), static_cast<INT_PTR>(kHand));
    EXPECT_EQ(info.uId, kHand);
    EXPECT_EQ(info.hwnd, bar.m_hWnd);
    EXPECT_EQ(CRect(info.rect), CRect(23, 0, 46, 22));
    EXPECT_EQ(bar.OnToolHitTest(CPoint(2 * 23 + 4, 5), nullptr), -1);
    EXPECT_EQ(bar.OnToolHitTest(CPoint(300, 5), nullptr), -1);

    CToolTipCtrl* tip = nullptr;
    for (const auto& [x, text, id] :
         {std::tuple{5, "Zoom tool", kZoom}, std::tuple{23 + 5, "Hand tool", kHand}})
    {
        SetCursorPos(100 + x, 100 + 8);
        PumpTranslated();
        clock.Advance(0.6);
        PumpTranslated();
        tip = AfxGetThreadToolTip();
        ASSERT_TRUE(tip);
        ASSERT_TRUE(tip->IsWindowVisible()) << text;
        EXPECT_EQ(WindowText(tip->m_hWnd), text);
        ASSERT_FALSE(host.m_asked.empty());
        EXPECT_EQ(host.m_asked.back(), id);
    }
    // A bar made without tooltips shows none.
    SetCursorPos(100 + 300, 100 + 150);
    PumpTranslated();
    CToolBar plain;
    ASSERT_TRUE(plain.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR + 1));
    ASSERT_TRUE(plain.LoadToolBar(128));
    plain.SetWindowPos(nullptr, 0, 100, size.cx, size.cy, SWP_NOZORDER);
    const size_t asked = host.m_asked.size();
    SetCursorPos(100 + 5, 100 + 108);
    PumpTranslated();
    clock.Advance(1);
    PumpTranslated();
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_EQ(host.m_asked.size(), asked);
    host.DestroyWindow();
    PumpTranslated();
}

// A control's update through the base CCmdUI: the control is disabled and
// a button checked.
class CControlHost : public CWnd
{
  protected:
    void OnUpdateCheck(CCmdUI* ui)
    {
        ui->Enable(FALSE);
        ui->SetCheck(1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CControlHost, CWnd)
ON_UPDATE_COMMAND_UI(501, OnUpdateCheck)
END_MESSAGE_MAP()

TEST(AfxCmdUI, UpdatesOfControlsChangeTheControlWindow)
{
    CControlHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    HWND check =
        CreateWindowExA(0, "Button", "check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 80, 20,
                        host.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(501)), nullptr, nullptr);
    HWND other =
        CreateWindowExA(0, "Button", "other", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 30, 80, 20,
                        host.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(502)), nullptr, nullptr);
    CCmdUI ui;
    ui.m_nID = 501;
    ui.m_pOther = CWnd::FromHandle(check);
    EXPECT_TRUE(ui.DoUpdate(&host, FALSE));
    EXPECT_FALSE(IsWindowEnabled(check));
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    // No handler and no disabling: unchanged; with disabling: disabled.
    CCmdUI second;
    second.m_nID = 502;
    second.m_pOther = CWnd::FromHandle(other);
    EXPECT_FALSE(second.DoUpdate(&host, FALSE));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_FALSE(second.DoUpdate(&host, TRUE));
    EXPECT_FALSE(IsWindowEnabled(other));
    CWnd::DeleteTempMap();
    host.DestroyWindow();
}
} // namespace

namespace
{
// A window with a toolbar, a scroll bar, a size grip and an icon, and a
// tooltip shown over it; written as pictures when ORBRYN_ARTEFACT_DIR is set.
class CShowcase : public CToolHost
{
  public:
    HICON m_icon = nullptr;

  protected:
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        ::FillRect(dc.m_hDC, &client, GetSysColorBrush(COLOR_BTNFACE));
        if (m_icon)
            DrawIcon(dc.m_hDC, 20, 60, m_icon);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShowcase, CToolHost)
ON_WM_PAINT()
END_MESSAGE_MAP()
} // namespace

TEST(AfxToolBar, ShowcaseOfBarsGripIconAndTip)
{
    std::vector<wintest::CRawResource> resources = ToolbarResources(4);
    std::vector<uint32_t> icon(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            int dx = x - 16, dy = y - 16;
            icon[y * 32 + x] = dx * dx + dy * dy < 196 ? 0xFF2060C0u + static_cast<uint32_t>(y * 4) : 0;
        }
    std::vector<BYTE> image = wintest::PackedBitmap(32, 32, icon, true);
    resources.push_back({RESOURCE_ICON, 1, image});
    resources.push_back(
        {RESOURCE_GROUP_ICON, 128,
         platform::BuildIconGroup(
             {platform::kIconGroupKind, {{32, 32, 0, 1, 32, static_cast<DWORD>(image.size()), 1}}})});
    wintest::InstallResources({}, {}, resources);
    CShowcase window;
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "showcase", WS_POPUP | WS_VISIBLE, 0, 0, 260, 140, nullptr, nullptr));
    window.m_icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(128));
    CToolBar bar;
    ASSERT_TRUE(
        bar.CreateEx(&window, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0)));
    ASSERT_TRUE(bar.LoadToolBar(128));
    CSize size = bar.CalcFixedLayout(FALSE, TRUE);
    bar.SetWindowPos(nullptr, 4, 4, size.cx, size.cy, SWP_NOZORDER);
    bar.OnUpdateCmdUI(&window, TRUE);
    HWND scroll = CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 230, 4, 16, 100,
                                  window.m_hWnd, nullptr, nullptr, nullptr);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 25, 40, 0};
    SetScrollInfo(scroll, SB_CTL, &info, TRUE);
    CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, 260 - 16, 140 - 16, 16, 16,
                    window.m_hWnd, nullptr, nullptr, nullptr);
    UpdateWindow(window.m_hWnd);
    for (HWND child = GetWindow(window.m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        UpdateWindow(child);
    COLORREF iconCentre = 0;
    ASSERT_TRUE(platform::ReadSurfacePixel(window.m_hWnd, 20 + 16, 60 + 16, &iconCentre));
    EXPECT_NE(iconCentre, GetSysColor(COLOR_BTNFACE));

    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&window));
    ASSERT_TRUE(tip.AddTool(&window, "Zoom tool", CRect(4, 4, 27, 26), 1));
    CFakeClock clock;
    SetCursorPos(12, 12);
    MSG move{window.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(12, 12), 0, POINT{12, 12}};
    tip.RelayEvent(&move);
    clock.Advance(0.5);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_TRUE(tip.IsWindowVisible());
    UpdateWindow(tip.m_hWnd);
    if (const char* dir = std::getenv("ORBRYN_ARTEFACT_DIR"))
    {
        gdi::CSurface surface;
        ASSERT_TRUE(platform::GetTopLevelSurface(window.m_hWnd, &surface));
        wintest::WriteBmp(surface, std::string(dir) + "/toolbar-grip-icon.bmp");
        ASSERT_TRUE(platform::GetTopLevelSurface(tip.m_hWnd, &surface));
        wintest::WriteBmp(surface, std::string(dir) + "/tooltip.bmp");
    }
    tip.DestroyWindow();
    window.DestroyWindow();
}
