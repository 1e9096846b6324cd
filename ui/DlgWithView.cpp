#include "DlgWithView.h"

#include "AfxResource.h"
#include "ImageView.h"
#include "WinGdi.h"
#include "WinInput.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinResource.h"
#include "WinToolTip.h"
#include "WinWindow.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CDlgWithView, CDialog)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
// The toolbar's tooltips ask with the button's command id, a control's with
// its id: every id is answered with the string of that id.
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

namespace
{
constexpr DWORD kToolBarControlStyle = TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS; // 0xB00
constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_FLYBY;       // 0x50002800
} // namespace

CDlgWithView::CDlgWithView(UINT templateId, UINT acceleratorId, UINT captionId, CWnd* parent)
    : CDialog(templateId, parent)
{
    if (acceleratorId)
        m_hAccel = LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(acceleratorId));
    if (captionId)
    {
        m_caption.LoadString(captionId);
        LoadStringW(AfxGetResourceHandle(), captionId, m_wideCaption, 512);
    }
    m_hIcon = static_cast<HICON>(
        LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PLUGIN), IMAGE_ICON, 16, 16, 0));
}

CDlgWithView::~CDlgWithView() = default;

BOOL CDlgWithView::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_hIcon)
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    HANDLE big = LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PLUGIN), IMAGE_ICON,
                            GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0);
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    return TRUE;
}

BOOL CDlgWithView::CreateToolBar(UINT placeholderId, UINT toolbarId)
{
    CWnd* placeholder = GetDlgItem(int(placeholderId));
    if (!placeholder)
        return FALSE;
    if (!m_toolBar.CreateEx(this, kToolBarControlStyle, kToolBarStyle, RECT{0, 0, 0, 0},
                            IDC_DIALOG_TOOLBAR) ||
        !m_toolBar.LoadToolBar(toolbarId))
    {
        if (m_toolBar.m_hWnd)
            m_toolBar.DestroyWindow();
        return FALSE;
    }
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() & ~DWORD(CBRS_BORDER_ANY));
    RECT rect;
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placeholder->DestroyWindow();
    const CSize size = m_toolBar.CalcFixedLayout(FALSE, FALSE);
    m_toolBar.SetWindowPos(nullptr, rect.left, rect.top, size.cx, size.cy, SWP_NOZORDER);
    return TRUE;
}

BOOL CDlgWithView::ContinueModal()
{
    if (m_toolBar.m_hWnd)
        m_toolBar.OnUpdateCmdUI(this, TRUE);
    // The class library's update of a dialog's controls: each child, by its
    // control id, enabled or checked by whichever handler answers.
    CCmdUI state;
    UINT count = 0;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ++count;
    state.m_nIndexMax = count;
    UINT index = 0;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        state.m_nID = UINT(::GetDlgCtrlID(child));
        state.m_nIndex = index++;
        state.m_pOther = CWnd::FromHandle(child);
        state.DoUpdate(this, FALSE);
        // An update may destroy windows: stop when the walk lost its place.
        if (!::IsWindow(child))
            break;
    }
    return CDialog::ContinueModal();
}

LRESULT CDlgWithView::OnPaintMessage(WPARAM, LPARAM)
{
    if (!::IsIconic(m_hWnd))
        return Default();
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(&client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    if (m_hIcon)
        ::DrawIcon(dc, x, y, m_hIcon);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CDlgWithView::OnQueryDragIcon(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_hIcon);
}

BOOL CDlgWithView::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    UINT_PTR id = header->idFrom;
    if (info->uFlags & TTF_IDISHWND)
        id = UINT_PTR(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    info->lpszText = MAKEINTRESOURCEA(UINT(id));
    info->hinst = AfxGetResourceHandle();
    *result = 0;
    return TRUE;
}

BOOL CDlgWithView::CreateView(UINT placeholderId, CRuntimeClass* viewClass)
{
    CWnd* placeholder = GetDlgItem(int(placeholderId));
    if (!placeholder || !viewClass)
        return FALSE;
    RECT rect, dialog;
    placeholder->GetWindowRect(&rect);
    GetWindowRect(&dialog);
    m_nRightMargin = dialog.right - rect.right;
    m_nBottomMargin = dialog.bottom - rect.bottom;
    m_minTrackSize = SIZE{dialog.right - dialog.left, dialog.bottom - dialog.top};
    ScreenToClient(&rect);
    placeholder->DestroyWindow();

    auto* view = dynamic_cast<CView*>(viewClass->CreateObject());
    if (!view)
        return FALSE;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, placeholderId,
                      &context))
    {
        // A view whose window was never made is not deleted with it.
        if (!view->m_hWnd)
            delete view;
        return FALSE;
    }
    m_pView = view;
    if (auto* imageView = dynamic_cast<CImageView*>(view))
    {
        imageView->SetHost(m_pImageHost);
        imageView->SetListener(this);
    }
    view->ShowWindow(SW_SHOW);
    view->OnInitialUpdate();
    return TRUE;
}

void CDlgWithView::OnZoomChanged(double zoom)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " [%d%%]", int(zoom * 100));
    CString text = m_caption;
    text += suffix;
    SetWindowText(text);
}

BOOL CDlgWithView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_pView && IsWindow(m_pView->m_hWnd) && m_pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDlgWithView::PreTranslateMessage(MSG* msg)
{
    const HWND under = WindowFromPoint(msg->pt);
    CView* viewUnder = dynamic_cast<CView*>(CWnd::FromHandlePermanent(under));
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
    {
        if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_CONTROL &&
            viewUnder && m_pView)
        {
            m_pView->SendMessage(msg->message, msg->wParam, msg->lParam);
            return TRUE;
        }
        if (m_hAccel && TranslateAcceleratorA(m_hWnd, m_hAccel, msg))
            return TRUE;
    }
    else if (msg->message == WM_MOUSEWHEEL && viewUnder)
    {
        viewUnder->SendMessage(msg->message, msg->wParam, msg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CDlgWithView::OnSize(UINT type, int cx, int cy)
{
    if (m_pView && IsWindow(m_pView->m_hWnd))
    {
        RECT dialog, view;
        GetWindowRect(&dialog);
        m_pView->GetWindowRect(&view);
        const int width = dialog.right - m_nRightMargin - view.left;
        const int height = dialog.bottom - m_nBottomMargin - view.top;
        m_pView->SetWindowPos(nullptr, 0, 0, width > 0 ? width : 0, height > 0 ? height : 0,
                              SWP_NOMOVE | SWP_NOZORDER);
    }
    CDialog::OnSize(type, cx, cy);
}

LRESULT CDlgWithView::OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam)
{
    if (auto* info = reinterpret_cast<MinMaxInfoLayout*>(lParam))
        info->minTrackSize = POINT{m_minTrackSize.cx, m_minTrackSize.cy};
    return DefWindowProc(WM_GETMINMAXINFO, wParam, lParam);
}
