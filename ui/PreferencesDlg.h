// The preferences dialog: a list of pages on one side and the selected page
// embedded beside it. The pages edit the main dialog's view preferences;
// nothing is written to them unless the dialog closes with OK, and then
// every page writes its values and saves the set, in page order.
//
// Pages are modeless child dialogs embedded at a placeholder control by
// EmbedChildDialog, which grows the parent when a page is larger than the
// placeholder.
#pragma once

#include "DialogIds.h"
#include "AfxString.h"
#include "Dialog.h"
#include "UniListBox.h"

#include <vector>

class CParameterSet;

// The most pages one dialog holds.
constexpr int kMaxPreferencePages = 32;

// A child dialog that knows the dialog it is embedded in.
class CRHGenericChildDialog : public CDialog
{
  public:
    CRHGenericChildDialog() = default;
    explicit CRHGenericChildDialog(UINT templateId) : CDialog(templateId) {}

    // The template the child is created from: the one it was built with.
    virtual UINT GetTemplateId() const { return m_nIDHelp; }

    // The dialog it is embedded in; not owned.
    CDialog* m_pParentDialog = nullptr;
};

// Creates the child from its own template as a child window of the parent,
// at the placeholder's top-left corner plus the offset ((0, 0) when null),
// with the child's client size; the parent's window grows by what the child
// needs beyond the placeholder. The child is shown. FALSE (nothing moved)
// when the child or the placeholder cannot be had.
BOOL EmbedChildDialog(CRHGenericChildDialog* child, CDialog* parent, UINT placeholderId,
                      const POINT* offset = nullptr);

// A page of the preferences: it edits the preference set it is given.
class CPreferencesChildDlg : public CRHGenericChildDialog
{
  public:
    CPreferencesChildDlg() = default;
    explicit CPreferencesChildDlg(UINT templateId) : CRHGenericChildDialog(templateId) {}

    // The page's dialog template.
    UINT GetTemplateId() const override = 0;
    // Writes the page into the set and saves the set.
    virtual void Apply() = 0;

    // The main dialog's view preferences; not owned.
    CParameterSet* m_pPreferences = nullptr;

  protected:
    // Enter and Escape belong to the dialog around the page.
    void OnOK() override {}
    void OnCancel() override {}
};

class CPreferencesDlg : public CDialog
{
  public:
    explicit CPreferencesDlg(CWnd* parent = nullptr);
    // Deletes the pages.
    ~CPreferencesDlg() override;
    CPreferencesDlg(const CPreferencesDlg&) = delete;
    CPreferencesDlg& operator=(const CPreferencesDlg&) = delete;

    void SetPreferenceSet(CParameterSet* set) { m_pPreferences = set; }
    // Appends the caption and the page, which the dialog then owns; a null
    // page, or any page beyond 32, is not added (and not taken).
    void AddPage(const CString& caption, CPreferencesChildDlg* page);

    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    CPreferencesChildDlg* GetPage(int index) const;
    const CString& GetCaption(int index) const { return m_captions[size_t(index)]; }
    CUNIListBox& GetPageList() { return m_pageList; }

  protected:
    BOOL OnInitDialog() override;
    // Every page writes and saves, in order; then the dialog ends with IDOK.
    void OnOK() override;
    void OnPageSelected();
    // Hides the current page and shows the page of the index.
    void ShowPage(int index);

    CUNIListBox m_pageList;
    std::vector<CString> m_captions;
    int m_nCurrentPage = -1;
    int m_nPageCount = 0;
    CPreferencesChildDlg* m_pages[kMaxPreferencePages] = {};
    CParameterSet* m_pPreferences = nullptr;

    DECLARE_MESSAGE_MAP()
};
