// The class library's thread object and its worker-thread start.
//
// AfxBeginThread creates a CWinThread and a system thread that runs a
// worker function. Started without CREATE_SUSPENDED the thread runs at once;
// with it, the caller resumes it (CWinThread::ResumeThread) after any set-up,
// for example duplicating m_hThread to keep a handle of its own. While
// m_bAutoDelete is TRUE (the default) the thread object deletes itself, and
// closes m_hThread, when the worker function returns; the caller must not
// touch the object after the thread may have ended.
#pragma once

#include "WinProcessThreads.h"

// A worker function: its argument is the one given to AfxBeginThread, its
// result the thread's exit code.
typedef UINT (*AFX_THREADPROC)(LPVOID parameter);

class CWinThread
{
  public:
    CWinThread() = default;
    // Closes the thread handle.
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // The suspend count before the call, or (DWORD)-1 without a thread.
    DWORD ResumeThread();
    BOOL SetThreadPriority(int priority);

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

  private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
    friend DWORD AfxThreadEntry(LPVOID thread);

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// Starts `proc(parameter)` on a new thread of the given priority. The stack
// size and security attributes are passed on to CreateThread. Answers the
// thread object, or null (nothing started) when no thread can be created.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES securityAttributes = nullptr);
