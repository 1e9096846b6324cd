// What the preferences tests share: the English library as the resource
// module, an application whose language libraries a test names, the view
// preferences of a main dialog, and reading the product's registry values.
#pragma once

#include "PluginApp.h"
#include "PluginMainDlg.h"
#include "PreferencesDlg.h"
#include "UiDriver.h"

#include <string>
#include <utility>
#include <vector>

// The English language library is the resource module while it lives.
class CEnglishResources
{
  public:
    CEnglishResources();
    ~CEnglishResources();
    CEnglishResources(const CEnglishResources&) = delete;
    CEnglishResources& operator=(const CEnglishResources&) = delete;
    HMODULE Module() const { return m_module; }

  private:
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

// The application, with the language libraries the test names (code and
// English name; the localized name is the English one).
class CTestLanguageApp : public CPluginApp
{
  public:
    explicit CTestLanguageApp(const std::vector<std::pair<WORD, std::string>>& libraries = {});
};

// The registry sub-key of the product's values.
inline constexpr const char* kProductKey = "Software\\Vantrel\\Orbryn Zent\\2.3";
// A 4-byte value of the product's key; -1 when it is missing.
long long ProductValue(const char* name);
// The whole current-user registry store ("" when there is none).
std::string CurrentUserStore();
// The string resource of the English library.
std::string EnglishString(UINT id);

// The preferences dialog a session runs, and one of its pages.
CPreferencesDlg* PreferencesOf(platform::CModalSession& s);
template <class T> T* PageOf(platform::CModalSession& s, int index)
{
    CPreferencesDlg* dlg = PreferencesOf(s);
    return dlg ? dynamic_cast<T*>(dlg->GetPage(index)) : nullptr;
}
// A click at the centre of a page's control (ids repeat across pages).
bool ClickPageControl(platform::CModalSession& s, CWnd* page, int id);
