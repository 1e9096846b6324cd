#include "PlatformRoot.h"
#include "WinError.h"
#include "WinFile.h"
#include "WinProcessThreads.h"
#include "WinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// A gate that a thread routine waits at until the test opens it.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> runs{0};
    std::atomic<int> passed{0};

    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    void Pass()
    {
        ++runs;
        {
            std::unique_lock<std::mutex> lock(mutex);
            opened.wait(lock, [this] { return open; });
        }
        ++passed; // the gate is not touched after this
    }
};

DWORD GatedRoutine(LPVOID parameter)
{
    static_cast<Gate*>(parameter)->Pass();
    return 42;
}

DWORD CountingRoutine(LPVOID parameter)
{
    ++*static_cast<std::atomic<int>*>(parameter);
    return 7;
}

UINT GatedWorker(LPVOID parameter)
{
    static_cast<Gate*>(parameter)->Pass();
    return 9;
}

DWORD ExitCodeOf(HANDLE thread)
{
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    return code;
}
} // namespace

TEST(WinProcessThreads, ThreadRunsItsRoutineAndReportsTheExitCode)
{
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &GatedRoutine, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(ExitCodeOf(thread), STILL_ACTIVE);
    gate.Open();
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(thread), 42u);
    // A finished thread stays signalled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
}

TEST(WinProcessThreads, SuspendedThreadRunsOnlyAfterResume)
{
    std::atomic<int> runs{0};
    HANDLE thread = CreateThread(nullptr, 0, &CountingRoutine, &runs, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(WinProcessThreads, DuplicateHandleOutlivesTheOriginal)
{
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, &GatedRoutine, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_NE(copy, thread);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_TIMEOUT);
    gate.Open();
    EXPECT_EQ(WaitForSingleObject(copy, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(copy), 42u);
    EXPECT_TRUE(CloseHandle(copy));
}

TEST(WinProcessThreads, ThreadWhoseHandlesAreClosedFinishesOnItsOwn)
{
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, &GatedRoutine, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    gate.Open();
    // Nothing to wait on any more; the thread ends and frees itself. A
    // second thread shows the platform still works afterwards.
    std::atomic<int> runs{0};
    HANDLE next = CreateThread(nullptr, 0, &CountingRoutine, &runs, 0, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(WaitForSingleObject(next, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(next));
    // The gate lives on this stack: the unowned thread must be past it
    // before the test returns.
    while (gate.passed.load() == 0)
        std::this_thread::yield();
}

TEST(WinProcessThreads, RefusedRequests)
{
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    platform::FailNextThreadCreations(1);
    std::atomic<int> runs{0};
    EXPECT_EQ(CreateThread(nullptr, 0, &CountingRoutine, &runs, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    HANDLE thread = CreateThread(nullptr, 0, &CountingRoutine, &runs, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(runs.load(), 1);

    const HANDLE madeUp = reinterpret_cast<HANDLE>(0x4321);
    EXPECT_EQ(WaitForSingleObject(madeUp, 0), WAIT_FAILED);
    EXPECT_EQ(ResumeThread(madeUp), static_cast<DWORD>(-1));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(madeUp, &code));
    HANDLE copy = nullptr;
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), madeUp, GetCurrentProcess(), &copy, 0, FALSE,
                                 DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(WinProcessThreads, OnlyThreadHandlesAreWaitedOnAndDuplicated)
{
    HANDLE file = CreateFileA((platform::PlatformRoot() + "/file.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForSingleObject(file, 0), WAIT_FAILED);
    HANDLE copy = nullptr;
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE,
                                 DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(CloseHandle(file));
}

TEST(AfxBeginThread, SuspendedWorkerWaitsForResumeAndDeletesItself)
{
    Gate gate;
    CWinThread* thread = AfxBeginThread(&GatedWorker, &gate, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->m_bAutoDelete);
    HANDLE own = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &own, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(WaitForSingleObject(own, 20), WAIT_TIMEOUT);
    EXPECT_EQ(gate.runs.load(), 0);
    EXPECT_EQ(thread->ResumeThread(), 1u);
    gate.Open();
    // The thread object is gone once the worker returns; the duplicate
    // still reports the worker's result.
    EXPECT_EQ(WaitForSingleObject(own, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gate.runs.load(), 1);
    EXPECT_EQ(ExitCodeOf(own), 9u);
    EXPECT_TRUE(CloseHandle(own));
}

TEST(AfxBeginThread, WorkerThatKeepsItsObjectAndRefusedStarts)
{
    Gate gate;
    gate.Open();
    CWinThread* thread = AfxBeginThread(&GatedWorker, &gate, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(thread->m_hThread), 9u);
    delete thread;

    EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
    platform::FailNextThreadCreations(1);
    EXPECT_EQ(AfxBeginThread(&GatedWorker, &gate), nullptr);
}
