// The base of every processing command: a named parameter set, the images a
// job works on, a progress object and at most one worker thread.
//
// The dialog fills the command's source, mask and before images, sets the
// preview rectangle and starts, cancels and waits for jobs. The worker runs
// the command's Process over the job's images, merges the result with the
// source through the selection mask and reports to the job's notify window
// by posted messages only, so it never waits for the dialog. The run without
// a dialog calls Process directly on the host's thread with a job record of
// its own.
//
// Threads: the host's thread owns the command; the worker shares its images,
// parameters, flags and progress object. The dialog touches the destination
// only after the done message and writes the parameters only after
// cancelling the job, so nothing but the two flags is shared while both
// threads run; the flags are atomic.
#pragma once

#include "BandedImage.h"
#include "CoreResult.h"
#include "ParameterSet.h"
#include "Progress.h"
#include "WinTypes.h"

#include <atomic>
#include <cstdint>
#include <string>

class CWnd;

// Messages posted to a job's notify window.
enum : UINT
{
    // wParam the command, lParam the progress position 0 to 100; at most
    // every 0.2 seconds.
    WM_JOB_PROGRESS = 0x6BD,
    // The job finished and its result is merged into the destination;
    // wParam the job's number (m_nJobNumber when it was started).
    WM_JOB_DONE = 0x702,
    // The job failed or was cancelled; the destination is the source again;
    // wParam the job's number.
    WM_JOB_FAILED = 0x703,
};

// The images, progress and window of one job. Nothing is owned.
class CJobDesc
{
  public:
    CBandedImage* m_pBefore = nullptr;
    CBandedImage* m_pSource = nullptr;
    CBandedImage* m_pDestination = nullptr;
    CBandedImage* m_pMask = nullptr;
    CProgress* m_pProgress = nullptr;
    // Receives the job messages; none are posted without one.
    CWnd* m_pNotifyWnd = nullptr;
};

class CGenericCommand
{
  public:
    CGenericCommand();
    // Waits for a worker that has not been waited for and closes its handle.
    // The command must not be destroyed while a job runs.
    virtual ~CGenericCommand();
    CGenericCommand(const CGenericCommand&) = delete;
    CGenericCommand& operator=(const CGenericCommand&) = delete;

    // Registers the command's parameters in its set; the base has none.
    virtual void RegisterParameters();
    // Turns the job's source into its destination; 0 on success, else the
    // failing step's code. The base answers -3 (not implemented).
    virtual int32_t Process(CJobDesc& job);
    virtual bool IsEnabled();
    // Hooks the dialog calls on a previous command; empty here.
    virtual void OnRestart();
    virtual void OnProcessDone();
    // The parameter set's name.
    virtual std::string GetName() const;

    // Starts a job over the preview rectangle (the whole images when it is
    // empty): the destination becomes a copy of the source, the four images
    // are cropped to the rectangle, and the worker runs. 101, and nothing
    // changes, while a worker still runs; a source that cannot be copied or
    // cropped (no pixels, a rectangle outside it) answers the copy's or
    // crop's code and starts nothing; a worker that cannot be started fails
    // the job (WM_JOB_FAILED) and answers 102.
    CCoreResult StartJob();
    // Asks the running job to stop and waits for its worker to end.
    void CancelJob();
    // Waits for the running job to end without stopping it.
    void WaitForJob();
    // Runs the job on a new worker thread: 0, 101 while a worker still runs,
    // or 102 when no worker can be started (the job is then failed).
    int32_t StartWorker(CJobDesc* job);
    // True while the worker thread has not ended.
    bool IsWorkerRunning() const;

    // True from the job's start until just before its done or failed
    // message is posted: a done message that arrives while it is set
    // belongs to an older job.
    std::atomic<bool> m_busy{false};
    std::string m_name;
    CParameterSet m_parameters;
    // A handle of the running or last worker thread, owned; null when none.
    HANDLE m_hWorker = nullptr;
    // A request to stop the running job.
    std::atomic<bool> m_abort{false};
    // The root progress of the jobs; its owner is the command.
    CProgress m_progress;
    CBandedImage m_source;
    CBandedImage m_croppedSource;
    CBandedImage m_destination;
    CBandedImage m_croppedDestination;
    CBandedImage m_mask;
    CBandedImage m_croppedMask;
    CBandedImage m_before;
    CBandedImage m_croppedBefore;
    CJobDesc m_job;
    // The part of the working image that jobs cover; empty: all of it.
    RECT m_previewRect{0, 0, 0, 0};
    // The area the last completed job covered, kept for the dialog.
    RECT m_completedRect{0, 0, 0, 0};
    // The number of the last job started (1 for the first): its done or
    // failed message carries it, so that the dialog tells a stale message
    // of an older job (cancelled, its message still queued) from the
    // running job's. Written and read on the host's thread only.
    uint32_t m_nJobNumber = 0;
    // The area the last started job covers (the whole source when the
    // preview rectangle was empty).
    RECT m_jobRect{0, 0, 0, 0};

  private:
    friend UINT WorkerProc(LPVOID argument);

    // Waits for the worker (already ended or not) and closes its handle.
    void CloseWorker();
    // The end of a failed job: the full destination becomes a copy of the
    // full source, both flags are cleared and WM_JOB_FAILED is posted with
    // the job's number.
    void FailJob(CJobDesc* job, uint32_t number);
};

// The worker thread's body; its argument is a heap record {job, command}
// that it frees. Answers the job's code.
UINT WorkerProc(LPVOID argument);
// The job progress's report callback: posts WM_JOB_PROGRESS to the
// command's notify window and answers the abort flag.
int ReportJobProgress(CProgress* progress);
// The job progress's cancel poll: answers the abort flag.
int QueryJobAbort(CProgress* progress);
