// The second layer of the main dialog family: connects the dialog to the
// sharpening command. It owns the progress bar, starts preview jobs on the
// command's worker, takes a finished result into the host's working image
// and makes Cancel stop a running job before it closes anything. What a
// finished or failed job means for the rest of the dialog is left to two
// hooks.
//
// Each job's done or failed message carries the job's number; a message of
// an older job (cancelled while its message was queued) is dropped, so a
// stale failure can never undo what the running or a later job decides.
#pragma once

#include "DlgWithView.h"
#include "ProgressCtrl.h"

#include <cstdint>

class CGenericCommand;

class CProcessDlg : public CDlgWithView
{
  public:
    CProcessDlg(UINT templateId, UINT progressPlaceholderId, UINT acceleratorId, UINT captionId,
                CWnd* parent);
    ~CProcessDlg() override;

    // A job's result was taken into the working image.
    virtual void OnProcessDone() {}
    // A job failed or was aborted.
    virtual void OnProcessAborted() {}
    // Delayed: (re)sets the 50 ms restart timer, 0 when it was set, -1 when
    // not. Immediate: cancels the running job and starts a new one (a
    // refused start leaves no job running); 0.
    virtual int RestartPreview(BOOL delayed);
    // Drops every queued progress message and puts the bar back to 0.
    void ResetProgress();

    BOOL OnInitDialog() override;

    CProgressCtrl& GetProgress() { return m_progress; }
    // How many times job progress moved the bar (queued values collapse
    // into one move).
    int GetProgressUpdates() const { return m_nProgressUpdates; }
    // The command that computes the previews; set by the owner, not owned.
    CGenericCommand* m_pCommand = nullptr;

  protected:
    void OnCancel() override;
    void DoDataExchange(CDataExchange*) override {}
    void OnTimer(UINT_PTR id);
    LRESULT OnJobProgress(WPARAM, LPARAM lParam);
    LRESULT OnJobDone(WPARAM wParam, LPARAM);
    LRESULT OnJobFailed(WPARAM wParam, LPARAM);
    // Whether a done or failed message belongs to the last job started and
    // that job has ended.
    bool IsCurrentJobEnd(WPARAM number) const;
    // Cancels the running job and starts the next; the start's code is
    // dropped.
    void CancelAndStart();

    UINT m_nProgressPlaceholderId;
    UINT_PTR m_nRestartTimer = 0;
    CProgressCtrl m_progress;
    int m_nProgressUpdates = 0;

    DECLARE_MESSAGE_MAP()
};
