// CDialog, the class library's dialog.
//
// The template comes from the current resource module (AfxGetResourceHandle)
// by id or name, or is given in memory (InitModalIndirect, CreateIndirect).
// DoModal disables the owner, creates the dialog (OnInitDialog runs inside
// the creation), runs the modal loop until EndDialog, shows the dialog at the
// loop's first idle time, then hides and destroys it, enables the owner again
// and answers the result: -1 when the dialog could not be created. Create
// makes a modeless dialog (a child dialog when its template says DS_CONTROL
// and WS_CHILD).
//
// The default OnInitDialog writes the members to the controls
// (UpdateData(FALSE)); OnOK reads them back and ends with IDOK, unless the
// exchange fails; OnCancel ends with IDCANCEL. Return, Escape and the close
// box reach them through the dialog's keyboard interface and its default
// procedure (WinDialog.h).
#pragma once

#include "WinDialogTemplate.h"
#include "Wnd.h"

#include <memory>
#include <string>

class CDialog : public CWnd
{
  public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    virtual BOOL CreateIndirect(const platform::CDlgTemplate& dlg, CWnd* parent = nullptr);
    // The template of the next DoModal.
    BOOL InitModalIndirect(const platform::CDlgTemplate& dlg, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;

    BOOL PreTranslateMessage(MSG* msg) override;

  protected:
    virtual void OnOK();
    virtual void OnCancel();

    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

  private:
    void SetTemplateName(LPCSTR templateName);
    BOOL CreateDialogWindow(HWND parent);

    std::string m_templateNameText;
    std::unique_ptr<platform::CDlgTemplate> m_template;
};

// The dialog procedure of the class library's dialogs: WM_INITDIALOG calls
// OnInitDialog of the dialog's object.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
