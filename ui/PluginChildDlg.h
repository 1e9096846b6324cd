// The base of a product's panel embedded in the main plug-in dialog: the
// hooks through which the main dialog talks to it.
#pragma once

#include "AfxString.h"
#include "Dialog.h"

class CPluginMainDlg;
struct ExtraPreferencePages;

class CPluginChildDlg : public CDialog
{
  public:
    CPluginChildDlg() = default;
    explicit CPluginChildDlg(UINT templateId) : CDialog(templateId) {}
    ~CPluginChildDlg() override;

    // The panel's dialog template; the main dialog also looks for a child
    // with this id before it creates the panel.
    virtual UINT GetTemplateId() const = 0;
    // A job's result was taken into the working image.
    virtual void OnProcessDone();
    // A job failed or was aborted.
    virtual void OnProcessAborted();
    // The help button: FALSE (no help).
    virtual BOOL OnHelp();
    // Takes the command's parameters into the panel's controls.
    virtual void UpdateFromParameters();
    // Asked by the main dialog's OK: TRUE lets the dialog close.
    virtual BOOL CanClose();
    // A string resource of the current resource module (empty when missing).
    virtual CString LoadString(UINT id);
    // The same into a wide buffer of `size` characters; answers its length.
    virtual int LoadString(WCHAR* buffer, int size, UINT id);
    // Called after the main dialog has shown the panel.
    virtual void OnShownInMainDialog();
    virtual void OnMainDialogHook1();
    virtual void OnMainDialogHook2();
    virtual int QueryMainDialogValue();
    // Zero-terminated list of preference page templates; null for all pages.
    virtual const int* GetPreferencePageIds();
    // Pages the panel adds to the preferences; null for none.
    virtual ExtraPreferencePages* GetExtraPreferencePages();

    // The main dialog, set before the panel is created.
    CPluginMainDlg* m_pOwner = nullptr;
};
