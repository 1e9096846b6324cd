#include "PreferencesDlg.h"

#include "AfxResource.h"
#include "ParameterSet.h"
#include "WinModule.h"
#include "WinWindow.h"

#include <algorithm>
#include <cstring>

BOOL EmbedChildDialog(CRHGenericChildDialog* child, CDialog* parent, UINT placeholderId, const POINT* offset)
{
    if (!child || !parent || !parent->m_hWnd)
        return FALSE;
    CWnd* placeholder = parent->GetDlgItem(int(placeholderId));
    if (!placeholder)
        return FALSE;
    child->m_pParentDialog = parent;
    if (!child->m_hWnd && !child->Create(child->GetTemplateId(), parent))
        return FALSE;
    const POINT shift = offset ? *offset : POINT{0, 0};

    RECT parentRect{}, holder{}, client{};
    parent->GetWindowRect(&parentRect);
    placeholder->GetWindowRect(&holder);
    parent->ScreenToClient(&holder);
    child->GetClientRect(&client);
    const int childWidth = client.right - client.left, childHeight = client.bottom - client.top;
    child->SetWindowPos(nullptr, holder.left + shift.x, holder.top + shift.y, childWidth, childHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE);

    // The parent grows by what the child needs beyond the placeholder.
    const int width = std::max<int>(childWidth, holder.right - holder.left);
    const int height = std::max<int>(childHeight, holder.bottom - holder.top);
    const int growX = holder.left + width - holder.right;
    const int growY = holder.top + height - holder.bottom;
    parent->SetWindowPos(nullptr, 0, 0, parentRect.right - parentRect.left + growX,
                         parentRect.bottom - parentRect.top + growY,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!child->IsWindowVisible())
        child->ShowWindow(SW_SHOW);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CPreferencesDlg, CDialog)
ON_LBN_SELCHANGE(IDC_PREF_PAGE_LIST, OnPageSelected)
END_MESSAGE_MAP()

CPreferencesDlg::CPreferencesDlg(CWnd* parent) : CDialog(IDD_PREFERENCES, parent) {}

CPreferencesDlg::~CPreferencesDlg()
{
    for (CPreferencesChildDlg*& page : m_pages)
    {
        if (page && page->m_hWnd)
            page->DestroyWindow();
        delete page;
        page = nullptr;
    }
}

void CPreferencesDlg::AddPage(const CString& caption, CPreferencesChildDlg* page)
{
    if (!page || m_nPageCount >= kMaxPreferencePages)
        return;
    m_captions.push_back(caption);
    m_pages[m_nPageCount++] = page;
}

CPreferencesChildDlg* CPreferencesDlg::GetPage(int index) const
{
    return index >= 0 && index < m_nPageCount ? m_pages[index] : nullptr;
}

namespace
{
// The shown name of a page: the localized title of a known caption, else
// the caption itself.
void ShownName(const CString& caption, WCHAR (&name)[128])
{
    UINT id = 0;
    if (caption.Str() == "Transparency")
        id = IDS_PAGE_TRANSPARENCY;
    else if (caption.Str() == "Selection")
        id = IDS_PAGE_SELECTION;
    else if (caption.Str() == "Change language")
        id = IDS_PAGE_LANGUAGE;
    name[0] = 0;
    if (id && LoadStringW(AfxGetResourceHandle(), id, name, 128) > 0)
        return;
    size_t i = 0;
    for (; i < 127 && caption.Str()[i]; ++i)
        name[i] = WCHAR(static_cast<unsigned char>(caption.Str()[i]));
    name[i] = 0;
}
} // namespace

BOOL CPreferencesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pageList.SubclassDlgItem(IDC_PREF_PAGE_LIST, this);
    for (int i = 0; i < m_nPageCount; ++i)
    {
        CPreferencesChildDlg* page = m_pages[i];
        page->m_pPreferences = m_pPreferences;
        EmbedChildDialog(page, this, IDC_PREF_PAGE_HOLDER, nullptr);
        if (page->m_hWnd)
            page->ShowWindow(SW_HIDE);
        WCHAR name[128];
        ShownName(m_captions[size_t(i)], name);
        if (m_pageList.m_hWnd)
            m_pageList.InsertItem(i, name, m_captions[size_t(i)]);
    }
    m_nCurrentPage = 0;
    if (m_pageList.m_hWnd)
        m_pageList.SetCurSel(0);
    if (CPreferencesChildDlg* first = GetPage(0); first && first->m_hWnd)
        first->ShowWindow(SW_SHOW);
    return TRUE;
}

void CPreferencesDlg::ShowPage(int index)
{
    CPreferencesChildDlg* current = GetPage(m_nCurrentPage);
    CPreferencesChildDlg* next = GetPage(index);
    if (!current || !next)
        return;
    current->ShowWindow(SW_HIDE);
    next->ShowWindow(SW_SHOW);
    m_nCurrentPage = index;
}

void CPreferencesDlg::OnPageSelected()
{
    const int row = m_pageList.GetCurSel();
    if (row == m_nCurrentPage || !GetPage(row) || !GetPage(m_nCurrentPage))
        return;
    ShowPage(row);
    m_pageList.SetFocus();
    m_pageList.SetCurSel(row);
}

void CPreferencesDlg::OnOK()
{
    for (int i = 0; i < m_nPageCount; ++i)
        m_pages[i]->Apply();
    EndDialog(IDOK);
}
