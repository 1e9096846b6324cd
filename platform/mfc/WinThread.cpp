#include "WinThread.h"

#include <new>

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread()
{
    return m_hThread ? ::ResumeThread(m_hThread) : static_cast<DWORD>(-1);
}

BOOL CWinThread::SetThreadPriority(int priority)
{
    return m_hThread ? ::SetThreadPriority(m_hThread, priority) : FALSE;
}

// The system thread's routine: runs the worker function, then deletes the
// thread object when it deletes itself.
DWORD AfxThreadEntry(LPVOID parameter)
{
    auto* thread = static_cast<CWinThread*>(parameter);
    UINT code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    if (thread->m_bAutoDelete)
        delete thread;
    return code;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES securityAttributes)
{
    if (!proc)
        return nullptr;
    auto* thread = new (std::nothrow) CWinThread;
    if (!thread)
        return nullptr;
    thread->m_pfnThreadProc = proc;
    thread->m_pThreadParams = parameter;
    // Always created suspended, so that the object is complete before the
    // worker can run (and delete it).
    thread->m_hThread = CreateThread(securityAttributes, stackSize, &AfxThreadEntry, thread,
                                     createFlags | CREATE_SUSPENDED, &thread->m_nThreadID);
    if (!thread->m_hThread)
    {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(createFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}
