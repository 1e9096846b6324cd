#include "ResizableGrip.h"

#include "WinScroll.h"
#include "WinSystemParameters.h"
#include "WinWindow.h"

CResizableGrip::~CResizableGrip()
{
    if (m_grip.m_hWnd && IsWindow(m_grip.m_hWnd))
        m_grip.DestroyWindow();
}

BOOL CResizableGrip::CreateSizeGrip(BOOL visible)
{
    CWnd* owner = GetResizableWnd();
    if (!owner || !owner->m_hWnd || m_grip.m_hWnd)
        return FALSE;
    m_size = SIZE{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
    const RECT rect{0, 0, m_size.cx, m_size.cy};
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | SBS_SIZEGRIP;
    if (visible)
        style |= WS_VISIBLE;
    if (!m_grip.Create(WC_SCROLLBARA, nullptr, style, rect, owner, AFX_IDW_SIZE_BOX))
        return FALSE;
    UpdateSizeGrip();
    return TRUE;
}

void CResizableGrip::UpdateSizeGrip()
{
    CWnd* owner = GetResizableWnd();
    if (!owner || !owner->m_hWnd || !m_grip.m_hWnd)
        return;
    RECT client;
    owner->GetClientRect(&client);
    ::SetWindowPos(m_grip.m_hWnd, HWND_TOP, client.right - m_size.cx, client.bottom - m_size.cy, m_size.cx,
                   m_size.cy, SWP_NOACTIVATE);
}

void CResizableGrip::ShowSizeGrip(BOOL show)
{
    if (m_grip.m_hWnd)
        m_grip.ShowWindow(show ? SW_SHOW : SW_HIDE);
}
