#include "WinProcessThreads.h"

#include "WinError.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{
std::atomic<int> g_failThreadCreations{0};
std::atomic<DWORD> g_nextThreadId{1};

// What every handle of one thread shares.
class CThreadRecord
{
  public:
    ~CThreadRecord()
    {
        if (!m_thread.joinable())
            return;
        // The thread drops its own share last when every handle was closed
        // before it ended; it cannot join itself and finishes on its own.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }

    // Runs on the new thread: waits until resumed, runs the routine, then
    // records the exit code and wakes the waiters.
    void Run(LPTHREAD_START_ROUTINE routine, LPVOID parameter)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_suspendCount == 0; });
        }
        DWORD code = routine(parameter);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_exitCode = code;
            m_finished = true;
        }
        m_changed.notify_all();
    }

    DWORD Resume()
    {
        DWORD before;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            before = m_suspendCount;
            if (m_suspendCount > 0)
                --m_suspendCount;
        }
        m_changed.notify_all();
        return before;
    }

    DWORD Wait(DWORD milliseconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto finished = [this] { return m_finished; };
        if (milliseconds == INFINITE)
        {
            m_changed.wait(lock, finished);
            return WAIT_OBJECT_0;
        }
        return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), finished) ? WAIT_OBJECT_0
                                                                                           : WAIT_TIMEOUT;
    }

    DWORD ExitCode()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finished ? m_exitCode : STILL_ACTIVE;
    }

    std::thread m_thread;
    DWORD m_id = 0;
    DWORD m_suspendCount = 0;

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
    DWORD m_exitCode = STILL_ACTIVE;
};

// One handle of a thread.
class CThreadHandle : public platform::CWaitableObject
{
  public:
    explicit CThreadHandle(std::shared_ptr<CThreadRecord> record) : m_record(std::move(record)) {}

    bool Close() override
    {
        m_record.reset();
        return true;
    }
    DWORD Wait(DWORD milliseconds) override { return m_record->Wait(milliseconds); }

    const std::shared_ptr<CThreadRecord>& Record() const { return m_record; }

  private:
    std::shared_ptr<CThreadRecord> m_record;
};

// The pseudo-handle of the current process: -1, as on Windows.
HANDLE ProcessPseudoHandle()
{
    return INVALID_HANDLE_VALUE;
}

std::shared_ptr<CThreadRecord> FindThread(HANDLE handle)
{
    std::shared_ptr<CThreadHandle> object = platform::FindKernelObjectAs<CThreadHandle>(handle);
    return object ? object->Record() : nullptr;
}

bool TakeFailure()
{
    int pending = g_failThreadCreations.load();
    while (pending > 0)
    {
        if (g_failThreadCreations.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}
} // namespace

namespace platform
{
void FailNextThreadCreations(int count)
{
    g_failThreadCreations.store(count > 0 ? count : 0);
}
} // namespace platform

HANDLE CreateThread(LPSECURITY_ATTRIBUTES /*attributes*/, SIZE_T /*stackSize*/,
                    LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD creationFlags, LPDWORD threadId)
{
    if (!routine)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (TakeFailure())
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::shared_ptr<CThreadRecord> record;
    try
    {
        record = std::make_shared<CThreadRecord>();
        record->m_id = g_nextThreadId.fetch_add(1);
        record->m_suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;
        // The handle is registered before the thread exists, so a refused
        // registration never leaves a thread running without a handle.
        HANDLE handle = platform::RegisterKernelObject(std::make_shared<CThreadHandle>(record));
        if (!handle)
            return nullptr;
        try
        {
            record->m_thread = std::thread([record, routine, parameter] { record->Run(routine, parameter); });
        }
        catch (const std::system_error&)
        {
            CloseHandle(handle);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (threadId)
            *threadId = record->m_id;
        return handle;
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

DWORD ResumeThread(HANDLE thread)
{
    std::shared_ptr<CThreadRecord> record = FindThread(thread);
    return record ? record->Resume() : static_cast<DWORD>(-1);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    std::shared_ptr<CThreadRecord> record = FindThread(thread);
    if (!record || !exitCode)
    {
        if (record)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = record->ExitCode();
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int /*priority*/)
{
    return FindThread(thread) ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    std::shared_ptr<platform::CWaitableObject> object =
        platform::FindKernelObjectAs<platform::CWaitableObject>(handle);
    return object ? object->Wait(milliseconds) : WAIT_FAILED;
}

HANDLE GetCurrentProcess()
{
    return ProcessPseudoHandle();
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD /*desiredAccess*/, BOOL /*inheritHandle*/, DWORD options)
{
    if (sourceProcess != ProcessPseudoHandle() || targetProcess != ProcessPseudoHandle() || !target)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!platform::FindKernelObject(source))
        return FALSE;
    std::shared_ptr<CThreadRecord> record = FindThread(source);
    if (!record)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    HANDLE copy;
    try
    {
        copy = platform::RegisterKernelObject(std::make_shared<CThreadHandle>(record));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (!copy)
        return FALSE;
    if (options & DUPLICATE_CLOSE_SOURCE)
        CloseHandle(source);
    *target = copy;
    return TRUE;
}
