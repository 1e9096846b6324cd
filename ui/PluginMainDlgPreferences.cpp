// The main dialog's preferences command and the pages it offers.
#include "PluginMainDlg.h"

#include "DialogIds.h"
#include "ImageView.h"
#include "LanguageTables.h"
#include "PluginChildDlg.h"
#include "PrefLanguageDlg.h"
#include "PrefSelectionDlg.h"
#include "PrefTransparencyDlg.h"
#include "PreferencePageTable.h"
#include "PreferencesDlg.h"
#include "WinPaint.h"

#include <algorithm>

CDialog* CPluginMainDlg::CreatePreferencePage(UINT templateId)
{
    switch (templateId)
    {
    case IDD_PREF_TRANSPARENCY:
        return new CPrefTransparencyDlg;
    case IDD_PREF_SELECTION:
        return new CPrefSelectionDlg;
    case IDD_PREF_LANGUAGE:
    {
        const ResourceDllTable* table = GetResourceDllTable();
        return table && table->Count > 0 ? new CPrefLanguageDlg : nullptr;
    }
    default:
        return nullptr;
    }
}

void CPluginMainDlg::OnPreferences()
{
    CPreferencesDlg dialog(nullptr);
    // A page of the table: created here, and deleted here when the dialog
    // does not take it.
    auto addTablePage = [&](const CPreferencePageRow& row)
    {
        CDialog* page = CreatePreferencePage(row.templateId);
        auto* child = dynamic_cast<CPreferencesChildDlg*>(page);
        const int before = dialog.GetPageCount();
        dialog.AddPage(CString(row.title), child);
        if (dialog.GetPageCount() == before)
            delete page;
    };
    auto findRow = [](int id) -> const CPreferencePageRow*
    {
        for (const CPreferencePageRow& row : PreferencePageTable)
            if (int(row.templateId) == id)
                return &row;
        return nullptr;
    };

    const int* ids = m_pPanel ? m_pPanel->GetPreferencePageIds() : nullptr;
    if (!ids)
    {
        for (const CPreferencePageRow& row : PreferencePageTable)
            addTablePage(row);
    }
    else
    {
        int n = 0;
        while (n < kMaxPreferencePages && ids[n] != 0)
            ++n;
        for (int i = 0; i < std::min(n, 3); ++i)
            if (const CPreferencePageRow* row = findRow(ids[i]))
                addTablePage(*row);
    }
    if (ExtraPreferencePages* extra = m_pPanel ? m_pPanel->GetExtraPreferencePages() : nullptr)
        for (int i = 0; i < std::min(extra->count, kMaxPreferencePages); ++i)
            dialog.AddPage(size_t(i) < extra->titles.size() ? extra->titles[size_t(i)] : CString(),
                           dynamic_cast<CPreferencesChildDlg*>(extra->pages[i]));

    dialog.SetPreferenceSet(&m_viewPreferences);
    if (dialog.DoModal() != IDOK)
        return;
    ApplyViewPreferences();
    OnPreferencesApplied();
    if (m_pView && m_pView->m_hWnd)
        ::InvalidateRect(m_pView->m_hWnd, nullptr, TRUE);
}
