#include "UnitCtrl.h"

#include "SyncCtrl.h"
#include "WinMessage.h"
#include "WinPaint.h"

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
