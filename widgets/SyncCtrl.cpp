#include "SyncCtrl.h"

#include "SEditCtrl.h"
#include "SGraphCtrl.h"
#include "SSliderCtrl.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <algorithm>
#include <memory>

CSyncCtrl::~CSyncCtrl()
{
    RemoveAll();
}

BOOL CSyncCtrl::Init(CWnd* dialog, int count, const UINT* types, const UINT* ids)
{
    m_dialog = dialog;
    BOOL all = TRUE;
    for (int i = 0; i < count; ++i)
        if (!AddCtrl(types[i], ids[i]))
            all = FALSE;
    return all;
}

IUnitCtrl* CSyncCtrl::FindMember(UINT id) const
{
    for (IUnitCtrl* member : m_members)
        if (member->GetId() == id)
            return member;
    return nullptr;
}

void CSyncCtrl::OnMemberChanged(UINT id)
{
    Sync(FindMember(id));
}

BOOL CSyncCtrl::AddCtrl(UINT type, UINT id)
{
    if (FindMember(id))
        return FALSE;
    std::unique_ptr<CNumUnitCtrl> control;
    switch (type)
    {
    case SYNC_CTRL_SLIDER:
        control = std::make_unique<CSSliderCtrl>();
        break;
    case SYNC_CTRL_EDIT:
        control = std::make_unique<CSEditCtrl>();
        break;
    case SYNC_CTRL_GRAPH:
        control = std::make_unique<CSGraphCtrl>();
        break;
    default:
        return FALSE;
    }
    if (!control->Attach(id, this))
        return FALSE;
    m_members.push_back(control.release());
    return TRUE;
}

BOOL CSyncCtrl::RemoveCtrlById(UINT id, BOOL destroy)
{
    return RemoveCtrl(FindMember(id), destroy);
}

BOOL CSyncCtrl::RemoveCtrl(IUnitCtrl* control, BOOL destroy)
{
    auto found = std::find(m_members.begin(), m_members.end(), control);
    if (!control || found == m_members.end())
        return FALSE;
    m_members.erase(found);
    if (destroy)
        delete control;
    return TRUE;
}

void CSyncCtrl::RemoveAll()
{
    std::vector<IUnitCtrl*> members;
    members.swap(m_members);
    for (IUnitCtrl* member : members)
        delete member;
}

void CSyncCtrl::EnableAll(BOOL enable)
{
    for (IUnitCtrl* member : m_members)
    {
        member->EnableWindow(enable);
        InvalidateRect(member->GetSafeHwnd(), nullptr, TRUE);
    }
}

void CSyncCtrl::Sync(IUnitCtrl* source)
{
    if (source)
        if (const CNumericCtrl* model = dynamic_cast<const CNumericCtrl*>(source))
            m_model.CopyFrom(*model);
    bool changed = false;
    // A copy: a dialog's handler may not change the members meanwhile, but
    // the loop must not depend on it.
    const std::vector<IUnitCtrl*> members = m_members;
    for (IUnitCtrl* member : members)
        if (member != source && member->UpdateFromGroup())
            changed = true;
    if (!source || !changed || !m_dialog)
        return;
    for (IUnitCtrl* member : members)
        if (member->GetId() != 0)
            m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(member->GetId(), 0),
                                  reinterpret_cast<LPARAM>(member->GetSafeHwnd()));
}

void CSyncCtrl::Setup(const CNumericSettings& settings)
{
    m_model.SetStep(settings.stepIndex);
    m_model.SetRange(settings.minimum, settings.maximum);
    m_model.SetValue(settings.value);
    Sync(nullptr);
}
