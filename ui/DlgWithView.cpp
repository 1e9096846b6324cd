#include "DlgWithView.h"

#include "AfxResource.h"
#include "ImageView.h"
#include "WinInput.h"
#include "WinModule.h"
#include "WinResource.h"
#include "WinWindow.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CDlgWithView, CDialog)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
END_MESSAGE_MAP()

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
}

CDlgWithView::~CDlgWithView() = default;

BOOL CDlgWithView::OnInitDialog()
{
    return CDialog::OnInitDialog();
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
