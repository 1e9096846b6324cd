#include "CmdTarget.h"

namespace
{
bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT nMessage, UINT nCode, UINT nID)
{
    return entry.nMessage == nMessage && entry.nCode == nCode && nID >= entry.nID && nID <= entry.nLastID;
}
} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    nCode &= 0xFFFF;
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
            if (Matches(*entry, nMessage, nCode, nID))
                return entry;
    return nullptr;
}

BOOL CCmdTarget::DispatchToMap(UINT nMessage, UINT nCode, UINT nID, AFX_MSGARGS& args)
{
    nCode &= 0xFFFF;
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
            if (Matches(*entry, nMessage, nCode, nID) && entry->pfn(this, args))
                return TRUE;
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT message = HIWORD(static_cast<DWORD>(nCode));
    if (message == 0)
        message = WM_COMMAND;
    UINT code = LOWORD(static_cast<DWORD>(nCode));
    if (pHandlerInfo)
    {
        if (!FindMessageEntry(message, code, nID))
            return FALSE;
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    AFX_MSGARGS args;
    args.nID = nID;
    args.pExtra = pExtra;
    return DispatchToMap(message, code, nID, args);
}
