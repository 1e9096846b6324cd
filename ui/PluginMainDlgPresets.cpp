// The main dialog's preset list with its save and delete buttons, and its
// preferences command.
#include "PluginMainDlg.h"

#include "AfxGlobals.h"
#include "AfxResource.h"
#include "DialogIds.h"
#include "GenericCommand.h"
#include "ImageView.h"
#include "LanguageTables.h"
#include "PluginChildDlg.h"
#include "PrefLanguageDlg.h"
#include "PrefSelectionDlg.h"
#include "PrefTransparencyDlg.h"
#include "PreferencePageTable.h"
#include "PreferencesDlg.h"
#include "Presets.h"
#include "StdControls.h"
#include "WinMessageBox.h"
#include "WinModule.h"
#include "WinPaint.h"

#include <algorithm>

// The string shown when a chosen preset cannot be loaded.
constexpr UINT IDS_PRESET_NOT_LOADED = 177;

namespace
{
// The preset list as a combo box: the dialog's own object when it has one,
// else the list window attached to `local` for the length of the call.
class CPresetList
{
  public:
    explicit CPresetList(CWnd& dialog)
    {
        CWnd* item = dialog.GetDlgItem(IDC_PRESETS);
        if (!item)
            return;
        m_box = dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(item->m_hWnd));
        if (!m_box && m_local.Attach(item->m_hWnd))
            m_box = &m_local;
    }
    ~CPresetList()
    {
        if (m_box == &m_local)
            m_local.Detach();
    }
    CPresetList(const CPresetList&) = delete;
    CPresetList& operator=(const CPresetList&) = delete;

    CComboBox* operator->() const { return m_box; }
    explicit operator bool() const { return m_box != nullptr; }

  private:
    CComboBox m_local;
    CComboBox* m_box = nullptr;
};
} // namespace

BOOL CPluginMainDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    void (CPluginMainDlg::*handler)() = nullptr;
    if (nCode == CN_COMMAND && nID == IDC_PREFERENCES)
        handler = &CPluginMainDlg::OnPreferences;
    else if (nCode == CN_COMMAND && nID == IDC_SAVE_PRESET)
        handler = &CPluginMainDlg::OnSavePreset;
    else if (nCode == CN_COMMAND && nID == IDC_DELETE_PRESET)
        handler = &CPluginMainDlg::OnDeletePreset;
    else if (nCode == CBN_SELCHANGE && nID == IDC_PRESETS)
        handler = &CPluginMainDlg::OnPresetSelected;
    if (!handler)
        return CProcessDlg::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (pHandlerInfo)
    {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    (this->*handler)();
    return TRUE;
}

// ---- presets ---------------------------------------------------------------

void CPluginMainDlg::FillPresetList()
{
    if (CPresetList list(*this); list)
        GetCurrentPreset().ListPresets(*list.operator->());
}

void CPluginMainDlg::OnPresetSelected()
{
    CPresetList list(*this);
    if (!list || !m_pCommand)
        return;
    const int selected = list->GetCurSel();
    if (selected < 0)
        return;
    CCurrentPreset& preset = GetCurrentPreset();
    CParameterSet& parameters = m_pCommand->m_parameters;
    if (selected == 0)
    {
        parameters.ResetToDefaults(true);
        preset.SetName(std::string());
        preset.SetPath(std::string());
    }
    else
    {
        CString text;
        list->GetLBText(selected, text);
        const std::string name = text.Str();
        const std::string path = GetPresetFolder() + name + kPresetSuffix;
        // The file is read into a copy: a file that cannot be read leaves
        // every parameter as it was.
        CParameterSet loaded = parameters.Clone();
        if (preset.Load(path, loaded) != 0)
        {
            AfxMessageBox(IDS_PRESET_NOT_LOADED, MB_OK);
            preset.ListPresets(*list.operator->());
            return;
        }
        // Copied value by value: the panel's controls keep the parameter
        // objects they know.
        for (const auto& [id, parameter] : loaded.Parameters())
            parameters.Assign(id, parameter);
        preset.SetName(name + kPresetSuffix);
        preset.SetPath(path);
    }
    if (m_pPanel)
        m_pPanel->UpdateFromParameters();
    RestartPreview(FALSE);
}

void CPluginMainDlg::OnSavePreset()
{
    if (m_pCommand)
        GetCurrentPreset().SaveAs(m_pCommand->m_parameters);
    FillPresetList();
}

void CPluginMainDlg::OnDeletePreset()
{
    GetCurrentPreset().Delete(false);
    FillPresetList();
}

// ---- preferences -----------------------------------------------------------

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

void CPluginMainDlg::OnAfterPreferences() {}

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
    OnAfterPreferences();
    if (m_pView && m_pView->m_hWnd)
        ::InvalidateRect(m_pView->m_hWnd, nullptr, TRUE);
}
