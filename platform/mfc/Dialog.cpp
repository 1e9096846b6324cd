#include "Dialog.h"

#include "AfxGlobals.h"
#include "WinDialog.h"
#include "WinWindow.h"

INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    return dialog ? dialog->OnInitDialog() : TRUE;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent)
{
    SetTemplateName(MAKEINTRESOURCEA(templateId));
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_pParentWnd(parent)
{
    SetTemplateName(templateName);
}

CDialog::~CDialog()
{
    if (m_hWnd)
        DestroyWindow();
}

void CDialog::SetTemplateName(LPCSTR templateName)
{
    if (templateName && !IS_INTRESOURCE(templateName))
    {
        m_templateNameText = templateName;
        m_lpszTemplateName = m_templateNameText.c_str();
    }
    else
        m_lpszTemplateName = templateName;
}

BOOL CDialog::CreateDialogWindow(HWND parent)
{
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    AfxHookWindowCreate(this);
    HWND hwnd =
        m_template
            ? platform::CreateDialogFromTemplate(AfxGetResourceHandle(), *m_template, parent, AfxDlgProc, 0)
            : (m_lpszTemplateName
                   ? CreateDialogParamA(AfxGetResourceHandle(), m_lpszTemplateName, parent, AfxDlgProc, 0)
                   : nullptr);
    AfxUnhookWindowCreate();
    if (!hwnd)
    {
        m_nFlags &= ~WF_CONTINUEMODAL;
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    return Create(MAKEINTRESOURCEA(templateId), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    SetTemplateName(templateName);
    m_template.reset();
    m_pParentWnd = parent;
    return CreateDialogWindow(parent ? parent->m_hWnd : nullptr);
}

BOOL CDialog::CreateIndirect(const platform::CDlgTemplate& dlg, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    m_template = std::make_unique<platform::CDlgTemplate>(dlg);
    m_pParentWnd = parent;
    return CreateDialogWindow(parent ? parent->m_hWnd : nullptr);
}

BOOL CDialog::InitModalIndirect(const platform::CDlgTemplate& dlg, CWnd* parent)
{
    m_template = std::make_unique<platform::CDlgTemplate>(dlg);
    m_pParentWnd = parent;
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    // The owner is the top-level window above the parent; it is disabled
    // while the dialog runs.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // The window that had the keyboard focus gets it back when the dialog
    // is gone, as the window system activates the window below a closed
    // one; so a dialog without an owner does not leave the keys nowhere.
    HWND focusBefore = ::GetFocus();
    while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    bool enableOwner = false;
    if (owner && ::IsWindowEnabled(owner))
    {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }
    if (CreateDialogWindow(owner))
    {
        if (m_nFlags & WF_CONTINUEMODAL)
            RunModalLoop(MLF_SHOWONIDLE);
        if (m_hWnd)
            SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    DestroyWindow();
    if (!::GetFocus() && focusBefore && ::IsWindow(focusBefore) && ::IsWindowVisible(focusBefore) &&
        ::IsWindowEnabled(focusBefore))
        ::SetFocus(focusBefore);
    return m_nModalResult;
}

void CDialog::EndDialog(int result)
{
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(result);
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    if (!UpdateData(FALSE))
    {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::NextDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

void CDialog::SetDefID(UINT id)
{
    SendMessage(DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    return PreTranslateInput(msg);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()
