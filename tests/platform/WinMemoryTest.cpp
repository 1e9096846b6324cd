#include "WinError.h"
#include "WinHandle.h"
#include "WinMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
// Frees a global handle at the end of a test.
struct GlobalGuard
{
    HGLOBAL handle;
    ~GlobalGuard()
    {
        if (handle)
            GlobalFree(handle);
    }
};

bool AllBytes(const void* p, size_t n, BYTE value)
{
    const BYTE* b = static_cast<const BYTE*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != value)
            return false;
    return true;
}
} // namespace

TEST(WinLastError, IsPerThread)
{
    SetLastError(ERROR_NOT_LOCKED);
    DWORD seen = 1;
    std::thread other(
        [&]
        {
            seen = GetLastError();
            SetLastError(ERROR_FILE_INVALID);
        });
    other.join();
    EXPECT_EQ(seen, (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
}

TEST(GlobalMemory, MovableBlockCountsLocks)
{
    GlobalGuard g{GlobalAlloc(GHND, 1000)};
    ASSERT_NE(g.handle, nullptr);
    EXPECT_EQ(GlobalSize(g.handle), 1000u);
    EXPECT_EQ(GlobalFlags(g.handle), 0u);

    BYTE* p = static_cast<BYTE*>(GlobalLock(g.handle));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), g.handle); // a handle is not the address
    EXPECT_TRUE(AllBytes(p, 1000, 0));
    EXPECT_EQ(GlobalLock(g.handle), p); // the block stays put while locked
    EXPECT_EQ(GlobalFlags(g.handle) & GMEM_LOCKCOUNT, 2u);

    EXPECT_TRUE(GlobalUnlock(g.handle)); // one lock left
    SetLastError(ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GlobalUnlock(g.handle)); // the last lock went
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
    EXPECT_FALSE(GlobalUnlock(g.handle)); // not locked
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
}

TEST(GlobalMemory, ReAllocKeepsBytesAndClearsGrownTail)
{
    GlobalGuard g{GlobalAlloc(GMEM_MOVEABLE, 16)};
    ASSERT_NE(g.handle, nullptr);
    std::memset(GlobalLock(g.handle), 0xAB, 16);
    GlobalUnlock(g.handle);

    EXPECT_EQ(GlobalReAlloc(g.handle, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), g.handle);
    EXPECT_EQ(GlobalSize(g.handle), 4096u);
    BYTE* p = static_cast<BYTE*>(GlobalLock(g.handle));
    EXPECT_TRUE(AllBytes(p, 16, 0xAB));
    EXPECT_TRUE(AllBytes(p + 16, 4096 - 16, 0));
    // A locked block does not move without GMEM_MOVEABLE.
    EXPECT_EQ(GlobalReAlloc(g.handle, 8192, 0), nullptr);
    EXPECT_EQ(GlobalSize(g.handle), 4096u);
    GlobalUnlock(g.handle);
}

TEST(GlobalMemory, EmptyBlocksAreDiscarded)
{
    GlobalGuard g{GlobalAlloc(GMEM_MOVEABLE, 0)};
    ASSERT_NE(g.handle, nullptr);
    EXPECT_EQ(GlobalFlags(g.handle), GMEM_DISCARDED);
    EXPECT_EQ(GlobalSize(g.handle), 0u);
    EXPECT_EQ(GlobalLock(g.handle), nullptr);

    // Reallocating revives it; reallocating to 0 discards it again.
    ASSERT_EQ(GlobalReAlloc(g.handle, 10, GMEM_MOVEABLE), g.handle);
    EXPECT_EQ(GlobalFlags(g.handle), 0u);
    ASSERT_EQ(GlobalReAlloc(g.handle, 0, GMEM_MOVEABLE), g.handle);
    EXPECT_EQ(GlobalFlags(g.handle), GMEM_DISCARDED);
}

TEST(GlobalMemory, FreedAndForeignHandlesAreInvalid)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalFree(h), nullptr);

    int local = 0;
    HGLOBAL bogus[] = {h, reinterpret_cast<HGLOBAL>(&local), reinterpret_cast<HGLOBAL>(0x1004),
                       INVALID_HANDLE_VALUE};
    for (HGLOBAL b : bogus)
    {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(b));
        EXPECT_EQ(GlobalFlags(b), GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalSize(b), 0u);
        EXPECT_EQ(GlobalLock(b), nullptr);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
        EXPECT_FALSE(GlobalUnlock(b));
        EXPECT_EQ(GlobalReAlloc(b, 16, GMEM_MOVEABLE), nullptr);
        EXPECT_EQ(GlobalFree(b), b);
    }
    // A new block never gets the number of a freed one.
    GlobalGuard g{GlobalAlloc(GMEM_MOVEABLE, 8)};
    EXPECT_NE(g.handle, h);
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
    // Global handles are no kernel handles.
    EXPECT_FALSE(CloseHandle(g.handle));
    EXPECT_EQ(GlobalFlags(g.handle), 0u);
}

TEST(GlobalMemory, FixedBlocksAreNotOffered)
{
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 10), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
}

TEST(GlobalMemory, InjectedFailures)
{
    platform::FailNextCalls(platform::MemoryCall::GlobalAlloc, 1);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 10), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    GlobalGuard g{GlobalAlloc(GMEM_MOVEABLE, 10)}; // only one call failed
    ASSERT_NE(g.handle, nullptr);

    platform::FailNextCalls(platform::MemoryCall::GlobalLock, 1);
    EXPECT_EQ(GlobalLock(g.handle), nullptr);
    EXPECT_EQ(GlobalFlags(g.handle), 0u); // nothing counted

    platform::FailNextCalls(platform::MemoryCall::GlobalReAlloc, 1);
    EXPECT_EQ(GlobalReAlloc(g.handle, 100, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(g.handle), 10u);
}

TEST(VirtualMemory, ReserveAndCommitGivesZeroedWritablePages)
{
    BYTE* p = static_cast<BYTE*>(VirtualAlloc(nullptr, 100000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllBytes(p, 100000, 0));
    std::memset(p, 0x5A, 100000);
    EXPECT_TRUE(AllBytes(p, 100000, 0x5A));
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE)); // released once only
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
}

TEST(VirtualMemory, CommitInsideAReservation)
{
    const size_t size = 1 << 20;
    BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);

    BYTE* page = static_cast<BYTE*>(VirtualAlloc(base + 70000, 100, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(page, nullptr);
    EXPECT_LE(page, base + 70000); // the page holding the address
    base[70000] = 7;
    base[70099] = 9;
    // Committing again keeps the bytes.
    ASSERT_NE(VirtualAlloc(base + 70000, 100, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(base[70000], 7);

    // Decommitting discards them; a new commit reads 0.
    EXPECT_TRUE(VirtualFree(base + 70000, 100, MEM_DECOMMIT));
    ASSERT_NE(VirtualAlloc(base + 70000, 100, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(base[70000], 0);

    // Outside the reservation nothing is committed.
    EXPECT_EQ(VirtualAlloc(base + size - 10, 100, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
}

TEST(VirtualMemory, MisuseIsRefused)
{
    struct Case
    {
        SIZE_T size;
        DWORD type, protect;
    } cases[] = {
        {0, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE}, // no size
        {4096, MEM_RESERVE | MEM_COMMIT, 0x40},        // unknown protection
        {4096, MEM_RELEASE, PAGE_READWRITE},           // not an allocation type
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(VirtualAlloc(nullptr, c.size, c.type, c.protect), nullptr);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }

    BYTE* p = static_cast<BYTE*>(VirtualAlloc(nullptr, 8192, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(VirtualFree(p, 8192, MEM_RELEASE)); // a release takes size 0
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(VirtualFree(p + 4096, 0, MEM_RELEASE)); // and the base address
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST(VirtualMemory, InjectedFailures)
{
    platform::FailNextCalls(platform::MemoryCall::VirtualAlloc, 1);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    void* p = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(p, nullptr);
    platform::FailNextCalls(platform::MemoryCall::VirtualFree, 1);
    EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE));
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE)); // still there to release
}
