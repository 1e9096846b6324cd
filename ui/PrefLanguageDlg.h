// The Change language page of the preferences: the language of the user
// interface, chosen among the language resource libraries found beside the
// plug-in; it takes effect when the next run loads its library.
#pragma once

#include "DialogIds.h"
#include "PreferencesDlg.h"
#include "UniListBox.h"

struct ResourceDllTable;

// The language resource libraries of the application; null while there is
// no application.
const ResourceDllTable* GetResourceDllTable();

class CPrefLanguageDlg : public CPreferencesChildDlg
{
  public:
    CPrefLanguageDlg();

    UINT GetTemplateId() const override { return IDD_PREF_LANGUAGE; }
    // The chosen language (the selected row's, else the first library's):
    // when it differs from the saved one, a message says that it applies
    // at the next start, and it is written as "Language" under the
    // application's registry key and into the set; the set is saved.
    void Apply() override;

    // The set's Language (its low 16 bits).
    WORD SavedLanguage() const;
    CCustComboBox& GetLanguages() { return m_languages; }

    CCustComboBox m_languages;

  protected:
    BOOL OnInitDialog() override;
    // Says that the language applies at the next start, writes it as
    // "Language" under the application's key and into the set.
    void StoreLanguage(WORD chosen);
};
