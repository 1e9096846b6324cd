#include "PreferencesTestSupport.h"

#include "AfxResource.h"
#include "WinModule.h"
#include "WinRegistry.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

CEnglishResources::CEnglishResources()
{
    const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
    m_module = LoadLibraryA(path.c_str());
    EXPECT_TRUE(m_module) << platform::GetLastLoadErrorText();
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_module);
}

CEnglishResources::~CEnglishResources()
{
    AfxSetResourceHandle(m_previous);
    if (m_module)
        FreeLibrary(m_module);
}

CTestLanguageApp::CTestLanguageApp(const std::vector<std::pair<WORD, std::string>>& libraries)
{
    int i = 0;
    for (const auto& [code, name] : libraries)
    {
        CResourceDllEntry& entry = m_resourceDlls.Entries[i++];
        entry.LanguageId = code;
        entry.LanguageName = name;
        entry.FileName = "OB_" + name.substr(0, 2) + "_x64.dll";
        size_t c = 0;
        for (; c < name.size() && c + 1 < std::size(entry.LocalizedName); ++c)
            entry.LocalizedName[c] = WCHAR(name[c]);
        entry.LocalizedName[c] = 0;
    }
    m_resourceDlls.Count = int16_t(i);
}

long long ProductValue(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0, size = sizeof value, type = 0;
    const LSTATUS status =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && size == 4 ? (long long)value : -1;
}

std::string CurrentUserStore()
{
    std::ifstream in(platform::RegistryStorePath(HKEY_CURRENT_USER), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string EnglishString(UINT id)
{
    char text[1024] = {};
    LoadStringA(AfxGetResourceHandle(), id, text, 1024);
    return text;
}

CPreferencesDlg* PreferencesOf(platform::CModalSession& s)
{
    return dynamic_cast<CPreferencesDlg*>(CWnd::FromHandlePermanent(s.Dialog()));
}

bool ClickPageControl(platform::CModalSession& s, CWnd* page, int id)
{
    CWnd* control = page ? page->GetDlgItem(id) : nullptr;
    if (!control)
        return false;
    RECT r{};
    ::GetClientRect(control->m_hWnd, &r);
    return s.PostClickAt(control->m_hWnd, POINT{r.right / 2, r.bottom / 2});
}
