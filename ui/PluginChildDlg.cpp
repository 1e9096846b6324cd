#include "PluginChildDlg.h"

#include "AfxResource.h"
#include "WinModule.h"

CPluginChildDlg::~CPluginChildDlg() = default;

void CPluginChildDlg::OnProcessDone() {}

void CPluginChildDlg::OnProcessAborted() {}

BOOL CPluginChildDlg::OnHelp()
{
    return FALSE;
}

void CPluginChildDlg::UpdateFromParameters() {}

BOOL CPluginChildDlg::CanClose()
{
    return TRUE;
}

CString CPluginChildDlg::LoadString(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

int CPluginChildDlg::LoadString(WCHAR* buffer, int size, UINT id)
{
    return LoadStringW(AfxGetResourceHandle(), id, buffer, size);
}

void CPluginChildDlg::OnShownInMainDialog() {}

void CPluginChildDlg::OnMainDialogHook1() {}

void CPluginChildDlg::OnMainDialogHook2() {}

int CPluginChildDlg::QueryMainDialogValue()
{
    return 0;
}

const int* CPluginChildDlg::GetPreferencePageIds()
{
    return nullptr;
}

ExtraPreferencePages* CPluginChildDlg::GetExtraPreferencePages()
{
    return nullptr;
}
