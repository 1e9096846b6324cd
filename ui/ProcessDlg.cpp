#include "ProcessDlg.h"

#include "DialogIds.h"
#include "GenericCommand.h"
#include "ImageViewHost.h"
#include "View.h"
#include "WinMessage.h"
#include "WinPaint.h"

BEGIN_MESSAGE_MAP(CProcessDlg, CDlgWithView)
ON_WM_TIMER()
ON_MESSAGE(WM_JOB_PROGRESS, OnJobProgress)
ON_MESSAGE(WM_JOB_DONE, OnJobDone)
ON_MESSAGE(WM_JOB_FAILED, OnJobFailed)
END_MESSAGE_MAP()

CProcessDlg::CProcessDlg(UINT templateId, UINT progressPlaceholderId, UINT acceleratorId, UINT captionId,
                         CWnd* parent)
    : CDlgWithView(templateId, acceleratorId, captionId, parent),
      m_nProgressPlaceholderId(progressPlaceholderId)
{
}

CProcessDlg::~CProcessDlg()
{
    if (m_progress.m_hWnd)
        m_progress.DestroyWindow();
}

BOOL CProcessDlg::OnInitDialog()
{
    CDlgWithView::OnInitDialog();
    CWnd* placeholder = GetDlgItem(int(m_nProgressPlaceholderId));
    if (!placeholder)
        return TRUE;
    RECT rect;
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placeholder->DestroyWindow();
    m_progress.Create(WS_CHILD | WS_VISIBLE, rect, this, m_nProgressPlaceholderId);
    return TRUE;
}

void CProcessDlg::CancelAndStart()
{
    if (!m_pCommand)
        return;
    m_pCommand->CancelJob();
    m_pCommand->StartJob().GetCode();
}

int CProcessDlg::RestartPreview(BOOL delayed)
{
    if (m_nRestartTimer)
    {
        KillTimer(m_nRestartTimer);
        m_nRestartTimer = 0;
    }
    if (delayed)
    {
        m_nRestartTimer = SetTimer(IDT_RESTART, kRestartDelay);
        return m_nRestartTimer ? 0 : -1;
    }
    CancelAndStart();
    return 0;
}

void CProcessDlg::OnTimer(UINT_PTR)
{
    if (m_nRestartTimer)
    {
        KillTimer(m_nRestartTimer);
        m_nRestartTimer = 0;
    }
    CancelAndStart();
}

void CProcessDlg::ResetProgress()
{
    MSG msg;
    while (m_hWnd && PeekMessageA(&msg, m_hWnd, WM_JOB_PROGRESS, WM_JOB_PROGRESS, PM_REMOVE))
    {
    }
    if (m_progress.m_hWnd)
        m_progress.SetPos(0);
}

LRESULT CProcessDlg::OnJobProgress(WPARAM, LPARAM lParam)
{
    // Only the newest of the queued values is shown.
    LPARAM value = lParam;
    MSG msg;
    while (PeekMessageA(&msg, m_hWnd, WM_JOB_PROGRESS, WM_JOB_PROGRESS, PM_REMOVE))
        value = msg.lParam;
    if (m_progress.m_hWnd)
    {
        m_progress.SetPos(int(value));
        ++m_nProgressUpdates;
    }
    return 0;
}

bool CProcessDlg::IsCurrentJobEnd(WPARAM number) const
{
    return m_pCommand && !m_pCommand->m_busy && WPARAM(m_pCommand->m_nJobNumber) == number;
}

LRESULT CProcessDlg::OnJobDone(WPARAM wParam, LPARAM)
{
    if (!IsCurrentJobEnd(wParam))
        return 0;
    if (m_pImageHost && m_pImageHost->GetImage())
        m_pImageHost->GetImage()->CreateCopy(m_pCommand->m_destination).GetCode();
    if (m_pView && m_pView->m_hWnd)
        ::InvalidateRect(m_pView->m_hWnd, nullptr, TRUE);
    ResetProgress();
    OnProcessDone();
    return 0;
}

LRESULT CProcessDlg::OnJobFailed(WPARAM wParam, LPARAM)
{
    if (!IsCurrentJobEnd(wParam))
        return 0;
    ResetProgress();
    OnProcessAborted();
    return 0;
}

void CProcessDlg::OnCancel()
{
    if (m_pCommand && m_pCommand->m_busy)
    {
        m_pCommand->CancelJob();
        ResetProgress();
        return;
    }
    ResetProgress();
    CDialog::OnCancel();
}
