// Windows threads of the stand-in platform over std::thread.
//
// A thread handle is a kernel handle (WinHandle.h) and a waitable object: a
// wait on it ends when the thread's routine has returned. A thread created
// suspended runs nothing until ResumeThread brings its suspend count to 0.
// DuplicateHandle gives another handle of the same thread; the thread's
// record (exit code, finished state) lives until its routine has returned
// and every handle is closed. The last holder of the record joins the
// native thread, so a finished thread leaves nothing behind once its
// handles are closed; a thread whose handles are all closed while it runs
// finishes on its own.
//
// Only thread handles can be waited on and duplicated here; other handles
// fail with ERROR_INVALID_HANDLE (waits) or ERROR_NOT_SUPPORTED
// (duplication). Stack sizes are accepted and ignored.
#pragma once

#include "WinHandle.h"
#include "WinTypes.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);
typedef HANDLE* LPHANDLE;

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif
#ifndef WAIT_OBJECT_0
#define WAIT_OBJECT_0 0u
#endif
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 258u
#endif
#ifndef WAIT_FAILED
#define WAIT_FAILED 0xFFFFFFFFu
#endif
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259u
#endif
#ifndef CREATE_SUSPENDED
#define CREATE_SUSPENDED 0x00000004u
#endif
#ifndef DUPLICATE_CLOSE_SOURCE
#define DUPLICATE_CLOSE_SOURCE 0x00000001u
#endif
#ifndef DUPLICATE_SAME_ACCESS
#define DUPLICATE_SAME_ACCESS 0x00000002u
#endif
#ifndef THREAD_PRIORITY_NORMAL
#define THREAD_PRIORITY_NORMAL 0
#endif

namespace platform
{
// A kernel object that WaitForSingleObject can wait on.
class CWaitableObject : public CKernelObject
{
  public:
    // WAIT_OBJECT_0 when the object is signalled within `milliseconds`
    // (INFINITE: no limit), else WAIT_TIMEOUT.
    virtual DWORD Wait(DWORD milliseconds) = 0;
};

// Test hook: the next `count` thread creations fail as if the system had no
// resources left (ERROR_NOT_ENOUGH_MEMORY).
void FailNextThreadCreations(int count);
} // namespace platform

// Starts `routine(parameter)` on a new thread; with CREATE_SUSPENDED it waits
// for ResumeThread. The thread's id goes to `threadId` when given. NULL (last
// error ERROR_NOT_ENOUGH_MEMORY) when no thread can be started, and
// ERROR_INVALID_PARAMETER for a null routine.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Lowers the suspend count by one and answers the count before; the thread
// runs once it is 0. (DWORD)-1 for a handle that is not a thread's.
DWORD ResumeThread(HANDLE thread);
// Answers the routine's return value, or STILL_ACTIVE while it runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Accepted for any thread handle; priorities have no effect here.
BOOL SetThreadPriority(HANDLE thread, int priority);
// Waits for a thread's routine to return; WAIT_OBJECT_0, WAIT_TIMEOUT, or
// WAIT_FAILED for a handle that cannot be waited on.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// The pseudo-handle of the calling process (never closed).
HANDLE GetCurrentProcess();
// A new handle of the same thread in `target`. Both processes must be the
// current one. DUPLICATE_CLOSE_SOURCE closes the source handle as well.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);
