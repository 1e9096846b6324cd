#include "PrefLanguageDlg.h"

#include "AfxResource.h"
#include "GenericParameter.h"
#include "LanguageTables.h"
#include "ParameterSet.h"
#include "PluginApp.h"
#include "PluginMainDlg.h"
#include "ProductIdentity.h"
#include "WinMessageBox.h"
#include "WinModule.h"
#include "WinRegistry.h"

#include <string>

const ResourceDllTable* GetResourceDllTable()
{
    const CPluginApp* app = GetPluginApp();
    return app ? &app->GetResourceDlls() : nullptr;
}

CPrefLanguageDlg::CPrefLanguageDlg() : CPreferencesChildDlg(IDD_PREF_LANGUAGE) {}

WORD CPrefLanguageDlg::SavedLanguage() const
{
    int language = 0;
    if (m_pPreferences)
        if (const CGenericParameter* p = m_pPreferences->FindById(VP_LANGUAGE))
            p->GetInt(language);
    return WORD(language & 0xFFFF);
}

BOOL CPrefLanguageDlg::OnInitDialog()
{
    CPreferencesChildDlg::OnInitDialog();
    m_languages.SubclassDlgItem(IDC_PREF_LANGUAGES, this);
    if (!m_languages.m_hWnd)
        return TRUE;
    m_languages.ResetContent();
    const ResourceDllTable* table = GetResourceDllTable();
    const int count = table ? table->Count : 0;
    const WORD saved = SavedLanguage();
    int selected = -1;
    for (int i = 0; i < count; ++i)
    {
        const CResourceDllEntry& entry = table->Entries[i];
        m_languages.InsertItem(i, entry.LocalizedName, entry.LanguageName.c_str());
        if (entry.LanguageId == saved && selected < 0)
            selected = i;
    }
    if (selected < 0 || selected >= m_languages.GetCount())
        selected = 0;
    m_languages.SetCurSel(selected);
    return TRUE;
}

void CPrefLanguageDlg::Apply()
{
    // A page whose window was never made holds no choice of the user's.
    if (!m_pPreferences || !m_hWnd)
        return;
    const ResourceDllTable* table = GetResourceDllTable();
    const int count = table ? table->Count : 0;
    const int row = m_languages.m_hWnd ? m_languages.GetCurSel() : -1;
    if (count > 0)
    {
        const WORD chosen = table->Entries[row >= 0 && row < count ? row : 0].LanguageId;
        if (chosen != SavedLanguage())
            StoreLanguage(chosen);
    }
    m_pPreferences->Save();
}

void CPrefLanguageDlg::StoreLanguage(WORD chosen)
{
    WCHAR text[1024] = {}, caption[256] = {};
    LoadStringW(AfxGetResourceHandle(), IDS_LANGUAGE_CHANGED, text, 1024);
    LoadStringW(AfxGetResourceHandle(), IDS_PREFERENCES_CAPTION, caption, 256);
    MessageBoxW(m_pParentDialog ? m_pParentDialog->m_hWnd : m_hWnd, text, caption, MB_OK);
    // The next run reads the language from the application's own key; a
    // key that cannot be opened leaves that to the set's save.
    const CProductIdentity& product = GetProductIdentity();
    const std::string path =
        std::string(CParameterSet::RegistryRoot) + "\\" + product.ProductKey + "\\" + product.Version;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS)
    {
        const DWORD value = chosen;
        RegSetValueExA(key, "Language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    if (CGenericParameter* p = m_pPreferences->FindById(VP_LANGUAGE))
        p->SetInt(chosen);
}
