#include "GenericCommand.h"

#include "MaskMerge.h"
#include "WinMessage.h"
#include "WinThread.h"
#include "Wnd.h"

#include <memory>
#include <new>

namespace
{
// The worker's argument; the worker frees it.
struct CWorkerArgs
{
    CJobDesc* job;
    CGenericCommand* command;
    uint32_t number; // the job's number, posted with its end
};

// Posts one job message when the job has a window; never waits.
void PostJobMessage(const CJobDesc* job, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (job && job->m_pNotifyWnd)
        PostMessageA(job->m_pNotifyWnd->m_hWnd, message, wParam, lParam);
}

// The code of a failed step; an error object without a code still fails.
int32_t CodeOf(const CCoreError& error)
{
    return error.Code() != 0 ? error.Code() : CORE_INVALID;
}
} // namespace

CGenericCommand::CGenericCommand() = default;

CGenericCommand::~CGenericCommand()
{
    CloseWorker();
}

void CGenericCommand::RegisterParameters() {}

int32_t CGenericCommand::Process(CJobDesc& /*job*/)
{
    return -3;
}

bool CGenericCommand::IsEnabled()
{
    return true;
}

void CGenericCommand::OnRestart() {}

void CGenericCommand::OnProcessDone() {}

std::string CGenericCommand::GetName() const
{
    return "GenericCommand";
}

bool CGenericCommand::IsWorkerRunning() const
{
    return m_hWorker && WaitForSingleObject(m_hWorker, 0) == WAIT_TIMEOUT;
}

void CGenericCommand::CloseWorker()
{
    if (!m_hWorker)
        return;
    WaitForSingleObject(m_hWorker, INFINITE);
    CloseHandle(m_hWorker);
    m_hWorker = nullptr;
}

CCoreResult CGenericCommand::StartJob()
{
    CCoreResult result;
    if (IsWorkerRunning())
    {
        result.Set(CORE_INVALID);
        return result;
    }
    m_abort = false;
    ++m_nJobNumber;
    m_jobRect =
        IsRectEmpty(&m_previewRect) ? RECT{0, 0, m_source.GetWidth(), m_source.GetHeight()} : m_previewRect;
    m_progress.InitRoot();
    m_progress.SetReportCallback(&ReportJobProgress);
    m_progress.SetCancelPoll(&QueryJobAbort);
    m_progress.SetOwner(this);
    m_job.m_pProgress = &m_progress;
    // The last worker has ended; closing its handle joins its thread.
    CloseWorker();

    result = m_destination.CreateCopy(m_source);
    if (result.Failed())
        return result;

    m_croppedSource.Destroy();
    m_croppedDestination.Destroy();
    m_croppedMask.Destroy();
    m_croppedBefore.Destroy();

    if (IsRectEmpty(&m_previewRect))
    {
        m_job.m_pSource = &m_source;
        m_job.m_pDestination = &m_destination;
        m_job.m_pMask = &m_mask;
        m_job.m_pBefore = &m_before;
    }
    else
    {
        // Each cropped image shares its full image's storage: the worker's
        // result lands inside the full destination.
        auto crop = [this, &result](CBandedImage& view, CBandedImage& full, CBandedImage** slot)
        {
            result = view.ShareSubRect(full, m_previewRect);
            if (result.Failed())
                return false;
            *slot = &view;
            return true;
        };
        if (!crop(m_croppedSource, m_source, &m_job.m_pSource) ||
            !crop(m_croppedDestination, m_destination, &m_job.m_pDestination))
            return result;
        if (m_before.HasStorage() && !crop(m_croppedBefore, m_before, &m_job.m_pBefore))
            return result;
        if (IsRectEmpty(&m_mask.GetBounds()))
            m_job.m_pMask = &m_mask;
        else if (!crop(m_croppedMask, m_mask, &m_job.m_pMask))
            return result;
    }
    result.Set(StartWorker(&m_job));
    return result;
}

int32_t CGenericCommand::StartWorker(CJobDesc* job)
{
    if (IsWorkerRunning())
        return CORE_INVALID;
    CloseWorker();
    // Busy before the worker can run: a done message of an earlier job that
    // is still queued is then never taken for this job's.
    m_busy = true;
    auto* args = new (std::nothrow) CWorkerArgs{job, this, m_nJobNumber};
    CWinThread* thread =
        args ? AfxBeginThread(&WorkerProc, args, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED) : nullptr;
    HANDLE handle = nullptr;
    if (thread && !DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0,
                                   FALSE, DUPLICATE_SAME_ACCESS))
    {
        // Without a handle the worker could not be waited for: it runs
        // nothing and only frees itself.
        args->command = nullptr;
        thread->ResumeThread();
        thread = nullptr;
        args = nullptr;
    }
    if (!thread)
    {
        delete args;
        FailJob(job, m_nJobNumber);
        return CORE_OUT_OF_MEMORY;
    }
    m_hWorker = handle;
    thread->ResumeThread();
    return 0;
}

void CGenericCommand::CancelJob()
{
    m_abort = true;
    CloseWorker();
    m_abort = false;
}

void CGenericCommand::WaitForJob()
{
    CloseWorker();
}

void CGenericCommand::FailJob(CJobDesc* job, uint32_t number)
{
    if (m_destination.HasStorage())
        m_destination.CreateCopy(m_source).GetCode();
    m_busy = false;
    m_abort = false;
    PostJobMessage(job, WM_JOB_FAILED, number, 0);
}

UINT WorkerProc(LPVOID argument)
{
    std::unique_ptr<CWorkerArgs> args(static_cast<CWorkerArgs*>(argument));
    CGenericCommand* command = args->command;
    if (!command)
        return CORE_OUT_OF_MEMORY;
    CJobDesc* job = args->job;
    command->m_busy = true;

    int32_t code = CORE_OK;
    try
    {
        code = command->Process(*job);
        if (code != CORE_OK)
            throw CCoreError(code);
        if (IsImageCreated(job->m_pSource) && IsImageCreated(job->m_pMask))
        {
            CBandedImage merged;
            CCoreResult result =
                MaskMerge(job->m_pSource, job->m_pDestination, &merged, job->m_pMask, false, nullptr);
            if (result.Succeeded())
                result = CBandedImage::CopyPixels(*job->m_pDestination, merged);
            if (result.Failed())
                throw CCoreError(result.GetCode());
        }
    }
    catch (const CCoreError& error)
    {
        code = CodeOf(error);
    }
    catch (const std::bad_alloc&)
    {
        code = CORE_OUT_OF_MEMORY;
    }

    if (code != CORE_OK)
    {
        command->FailJob(job, args->number);
        return static_cast<UINT>(code);
    }
    command->m_busy = false;
    PostJobMessage(job, WM_JOB_DONE, args->number, 0);
    return 0;
}

int ReportJobProgress(CProgress* progress)
{
    auto* command = static_cast<CGenericCommand*>(progress->Owner());
    if (!command)
        return 0;
    PostJobMessage(&command->m_job, WM_JOB_PROGRESS, reinterpret_cast<WPARAM>(command),
                   static_cast<LPARAM>(progress->GetPosition()));
    return command->m_abort ? 1 : 0;
}

int QueryJobAbort(CProgress* progress)
{
    auto* command = static_cast<CGenericCommand*>(progress->Owner());
    return command && command->m_abort ? 1 : 0;
}
