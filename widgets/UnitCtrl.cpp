#include "UnitCtrl.h"

#include "SyncCtrl.h"
#include "WinMessage.h"
#include "WinPaint.h"
#include "WinWindow.h"

BOOL CNumUnitCtrl::Attach(UINT id, ISyncCtrl* group)
{
    m_group = group;
    m_id = id;
    if (!CreateFromPlaceholder(id, group ? group->GetDialog() : nullptr))
        return FALSE;
    UpdateFromGroup();
    return TRUE;
}

BOOL CNumUnitCtrl::UpdateFromGroup()
{
    if (!m_group || !IsWindowEnabled())
        return FALSE;
    const CNumericCtrl* model = m_group->GetNumeric();
    if (IsEqual(*model))
        return FALSE;
    CopyFrom(*model);
    Redraw();
    return TRUE;
}

void CNumUnitCtrl::Redraw()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CNumUnitCtrl::NotifyChange()
{
    if (m_group)
    {
        m_group->OnMemberChanged(m_id);
        return;
    }
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CNumUnitCtrl::Detach()
{
    if (m_group)
        m_group->RemoveCtrlById(m_id, FALSE);
}

HWND CNumUnitCtrl::FindPlaceholder(CWnd* dialog, UINT id, RECT* rect)
{
    if (!dialog || !dialog->GetSafeHwnd())
        return nullptr;
    HWND placeholder = ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(id));
    if (placeholder)
    {
        ::GetClientRect(placeholder, rect);
        MapWindowPoints(placeholder, dialog->GetSafeHwnd(), reinterpret_cast<POINT*>(rect), 2);
    }
    return placeholder;
}

BOOL CNumUnitCtrl::ReplacePlaceholder(HWND placeholder, const RECT& rect, CWnd* dialog, UINT id, DWORD style,
                                      HWND* previous)
{
    m_id = id;
    *previous = ::GetWindow(placeholder, GW_HWNDPREV);
    ::DestroyWindow(placeholder);
    return CreateEx(0, nullptr, "", style, rect, dialog, id);
}

void CNumUnitCtrl::ShowInPlace(HWND previous, SIZE size)
{
    ::SetWindowPos(m_hWnd, previous ? previous : HWND_TOP, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(m_hWnd, nullptr, FALSE);
}
