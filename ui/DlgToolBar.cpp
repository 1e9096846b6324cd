#include "DlgToolBar.h"

BEGIN_MESSAGE_MAP(CDlgToolBar, CToolBar)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CDlgToolBar::CDlgToolBar() = default;
CDlgToolBar::~CDlgToolBar() = default;

LRESULT CDlgToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (m_hWnd && IsWindowVisible())
        if (CWnd* parent = GetParent())
            OnUpdateCmdUI(parent, static_cast<BOOL>(wParam));
    return 0;
}
