#include "MemBlockManager.h"
#include "TempFolder.h"
#include "WinError.h"
#include "WinFileMapping.h"
#include "WinMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
CMemBlockManager& Manager()
{
    return CMemBlockManager::Instance();
}

bool AllBytes(const void* p, size_t n, BYTE value)
{
    const BYTE* b = static_cast<const BYTE*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != value)
            return false;
    return true;
}

void FillPattern(void* p, size_t n)
{
    BYTE* b = static_cast<BYTE*>(p);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<BYTE>(i * 7 + 3);
}

bool HasPattern(const void* p, size_t n)
{
    const BYTE* b = static_cast<const BYTE*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != static_cast<BYTE>(i * 7 + 3))
            return false;
    return true;
}

class MemBlockTest : public ::testing::Test
{
  protected:
    void SetUp() override { m_temp = testsupport::UseFreshTempFolder(); }
    std::string m_temp;
};

class MemBlockKindTest : public MemBlockTest, public ::testing::WithParamInterface<MemBlockKind>
{
};
} // namespace

TEST(MemBlockManager, IsInitialisedWithItsSettings)
{
    CMemBlockManager& m = Manager();
    EXPECT_EQ(&m, &CMemBlockManager::Instance());
    EXPECT_TRUE(m.IsInitialised());
    EXPECT_EQ(m.GetDefaultKind(), MBK_VIRTUAL);
    EXPECT_EQ(m.GetThreshold(), 16777216u);
}

TEST(MemBlockManager, MakesEmptyBlocksOfTheFiveKindsOnly)
{
    for (MemBlockKind kind : {MBK_GLOBAL, MBK_HEAP, MBK_VIRTUAL, MBK_FILEMAP, MBK_ATTACHED})
    {
        CMemBlock* block = Manager().MakeBlock(kind);
        ASSERT_NE(block, nullptr) << kind;
        EXPECT_EQ(block->GetKind(), kind);
        EXPECT_EQ(block->GetSize(), 0u);
        EXPECT_EQ(block->GetLockCount(), 0u);
        EXPECT_TRUE(Manager().Free(block)); // freeing a block without memory is fine
    }
    EXPECT_EQ(Manager().MakeBlock(MBK_AUTO), nullptr);
    for (int kind : {5, 9, 11, -1})
    {
        EXPECT_EQ(Manager().MakeBlock(static_cast<MemBlockKind>(kind)), nullptr) << kind;
        EXPECT_EQ(Manager().Allocate(64, false, static_cast<MemBlockKind>(kind)), nullptr) << kind;
    }
}

TEST_F(MemBlockTest, KindZeroIsResolvedBySize)
{
    struct Case
    {
        uint64_t size;
        MemBlockKind asked, made;
    } cases[] = {
        {100, MBK_AUTO, MBK_VIRTUAL},
        {MemBlockThreshold - 1, MBK_AUTO, MBK_VIRTUAL},
        {MemBlockThreshold, MBK_AUTO, MBK_FILEMAP},
        {MemBlockThreshold, MBK_VIRTUAL, MBK_VIRTUAL}, // an explicit kind is kept
        {100, MBK_FILEMAP, MBK_FILEMAP},
        {100, MBK_HEAP, MBK_HEAP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        CMemBlock* block = Manager().Allocate(c.size, false, c.asked);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetKind(), c.made);
        EXPECT_EQ(block->GetSize(), c.size);
        if (c.made == MBK_FILEMAP)
        {
            const char* path = static_cast<CFileMapMemBlock*>(block)->GetPath();
            EXPECT_EQ(std::string(path).rfind(m_temp + "/~KTV", 0), 0u) << path;
        }
        EXPECT_TRUE(Manager().Free(block));
    }
    EXPECT_TRUE(testsupport::FolderEntries(m_temp).empty());
}

TEST_P(MemBlockKindTest, AllocatesLocksResizesAndFrees)
{
    const uint64_t size = 100000;
    CMemBlock* block = Manager().Allocate(size, true, GetParam());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetKind(), GetParam());
    EXPECT_EQ(block->GetLockCount(), 0u);

    BYTE* base = static_cast<BYTE*>(block->Lock(0));
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(AllBytes(base, size, 0));
    FillPattern(base, size);
    // Nested locks hand out addresses into the same memory.
    EXPECT_EQ(block->Lock(5000), base + 5000);
    EXPECT_EQ(block->GetLockCount(), 2u);
    EXPECT_TRUE(block->Unlock());
    EXPECT_TRUE(block->Unlock());
    EXPECT_FALSE(block->Unlock()); // nothing left to unlock
    EXPECT_EQ(block->GetLockCount(), 0u);

    // Growing keeps the bytes and clears the tail.
    block->Lock(0);
    ASSERT_TRUE(Manager().Resize(block, 3 * size, true));
    EXPECT_EQ(block->GetSize(), 3 * size);
    EXPECT_EQ(block->GetLockCount(), 0u); // the resize dropped the lock
    BYTE* p = static_cast<BYTE*>(block->Lock(0));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(HasPattern(p, size));
    EXPECT_TRUE(AllBytes(p + size, 2 * size, 0));
    block->Unlock();

    // Shrinking keeps the prefix.
    ASSERT_TRUE(Manager().Resize(block, 1000, false));
    p = static_cast<BYTE*>(block->Lock(0));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(HasPattern(p, 1000));
    // Free drops the locks still held.
    block->Lock(0);
    EXPECT_TRUE(Manager().Free(block));
    EXPECT_TRUE(testsupport::FolderEntries(m_temp).empty());
}

TEST_P(MemBlockKindTest, RegrowingClearsBytesLeftFromALargerSize)
{
    CMemBlock* block = Manager().Allocate(200000, false, GetParam());
    ASSERT_NE(block, nullptr);
    std::memset(block->Lock(0), 0xEE, 200000);
    block->Unlock();
    ASSERT_TRUE(Manager().Resize(block, 1000, false));
    ASSERT_TRUE(Manager().Resize(block, 200000, true));
    BYTE* p = static_cast<BYTE*>(block->Lock(0));
    EXPECT_TRUE(AllBytes(p, 1000, 0xEE));
    EXPECT_TRUE(AllBytes(p + 1000, 199000, 0));
    EXPECT_TRUE(Manager().Free(block));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemBlockKindTest,
                         ::testing::Values(MBK_GLOBAL, MBK_HEAP, MBK_VIRTUAL, MBK_FILEMAP),
                         [](const ::testing::TestParamInfo<MemBlockKind>& info)
                         { return std::to_string(static_cast<int>(info.param)); });

TEST_F(MemBlockTest, GlobalBlockLocksItsHandle)
{
    CMemBlock* block = Manager().Allocate(64, false, MBK_GLOBAL);
    ASSERT_NE(block, nullptr);
    HGLOBAL h = static_cast<CGlobalMemBlock*>(block)->GetHandle();
    block->Lock(0);
    block->Lock(8);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(Manager().Free(block));
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
}

TEST_F(MemBlockTest, TemporaryFileBlockMapsRoundedSizeAndLeavesNoFile)
{
    CMemBlock* block = Manager().Allocate(100, true, MBK_FILEMAP);
    ASSERT_NE(block, nullptr);
    auto* file = static_cast<CFileMapMemBlock*>(block);
    // The file left its folder as soon as it was mapped.
    EXPECT_TRUE(file->IsFileDeleted());
    EXPECT_TRUE(testsupport::FolderEntries(m_temp).empty());
    struct stat st;
    EXPECT_NE(stat(file->GetPath(), &st), 0);

    // The mapping is 64 KiB: all of it can be viewed, not a byte more.
    void* whole = MapViewOfFile(file->GetMappingHandle(), FILE_MAP_READ, 0, 0, 65536);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(UnmapViewOfFile(whole));
    EXPECT_EQ(MapViewOfFile(file->GetMappingHandle(), FILE_MAP_READ, 0, 0, 65537), nullptr);

    // No view until the first lock; the view lasts until the last unlock.
    EXPECT_EQ(file->GetView(), nullptr);
    BYTE* p = static_cast<BYTE*>(block->Lock(0));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllBytes(p, 100, 0));
    EXPECT_EQ(testsupport::MappedFileOf(p), std::string(file->GetPath()) + " (deleted)");
    EXPECT_EQ(block->Lock(10), p + 10);
    block->Unlock();
    EXPECT_EQ(file->GetView(), p);
    block->Unlock();
    EXPECT_EQ(file->GetView(), nullptr);
    EXPECT_EQ(testsupport::MappedFileOf(p), "");
    EXPECT_TRUE(Manager().Free(block));
}

TEST_F(MemBlockTest, TemporaryFileBlockWithoutMappingLeavesNoFile)
{
    platform::FailNextCalls(platform::MemoryCall::CreateFileMapping, 1);
    EXPECT_EQ(Manager().Allocate(100, false, MBK_FILEMAP), nullptr);
    platform::FailNextCalls(platform::MemoryCall::MapViewOfFile, 1); // the zero fill's view
    EXPECT_EQ(Manager().Allocate(100, true, MBK_FILEMAP), nullptr);
    EXPECT_EQ(Manager().Allocate(0, false, MBK_FILEMAP), nullptr); // nothing to map
    EXPECT_TRUE(testsupport::FolderEntries(m_temp).empty());
}

TEST_F(MemBlockTest, TemporaryFileRemapFailureIsReportedAndHarmless)
{
    CMemBlock* block = Manager().Allocate(70000, false, MBK_FILEMAP);
    ASSERT_NE(block, nullptr);
    FillPattern(block->Lock(0), 70000);
    block->Unlock();

    platform::FailNextCalls(platform::MemoryCall::CreateFileMapping, 1);
    EXPECT_FALSE(Manager().Resize(block, 500000, true));
    // The block keeps its old mapping, size and bytes, and still locks.
    EXPECT_EQ(block->GetSize(), 70000u);
    void* p = block->Lock(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(HasPattern(p, 70000));
    EXPECT_TRUE(Manager().Free(block));
}

TEST_F(MemBlockTest, FailedLockCountsNothing)
{
    CMemBlock* block = Manager().Allocate(100, false, MBK_FILEMAP);
    ASSERT_NE(block, nullptr);
    platform::FailNextCalls(platform::MemoryCall::MapViewOfFile, 1);
    EXPECT_EQ(block->Lock(0), nullptr);
    EXPECT_EQ(block->GetLockCount(), 0u);
    EXPECT_TRUE(Manager().Free(block));

    block = Manager().Allocate(100, false, MBK_GLOBAL);
    ASSERT_NE(block, nullptr);
    platform::FailNextCalls(platform::MemoryCall::GlobalLock, 1);
    EXPECT_EQ(block->Lock(0), nullptr);
    EXPECT_EQ(block->GetLockCount(), 0u);
    EXPECT_TRUE(Manager().Free(block));
}

TEST_F(MemBlockTest, FailedReleaseKeepsTheBlock)
{
    CMemBlock* block = Manager().Allocate(4096, false, MBK_VIRTUAL);
    ASSERT_NE(block, nullptr);
    BYTE* p = static_cast<BYTE*>(block->Lock(0));
    p[0] = 9;
    block->Unlock();
    platform::FailNextCalls(platform::MemoryCall::VirtualFree, 1);
    EXPECT_FALSE(Manager().Free(block));
    EXPECT_EQ(p[0], 9); // still alive and readable
    EXPECT_TRUE(Manager().Free(block));
}

TEST_F(MemBlockTest, AttachedBlockWrapsForeignMemory)
{
    std::vector<BYTE> memory(32, 5);
    CMemBlock* block = Manager().Allocate(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(memory.data())),
                                          false, MBK_ATTACHED);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Lock(4), memory.data() + 4);
    EXPECT_FALSE(Manager().Resize(block, 64, false));
    EXPECT_TRUE(Manager().Free(block));
    EXPECT_EQ(memory[31], 5); // the memory stays with its owner
}

// ---------------------------------------------------------------------------
// Exchange with global-memory handles

namespace
{
// A movable handle with `n` bytes of the test pattern.
HGLOBAL PatternHandle(size_t n)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    FillPattern(GlobalLock(h), n);
    GlobalUnlock(h);
    return h;
}

bool BlockHasPattern(CMemBlock* block, size_t n)
{
    void* p = block->Lock(0);
    bool ok = p && HasPattern(p, n);
    if (p)
        block->Unlock();
    return ok;
}

bool HandleHasPattern(HGLOBAL h, size_t n)
{
    void* p = GlobalLock(h);
    bool ok = p && GlobalSize(h) == n && HasPattern(p, n);
    if (p)
        GlobalUnlock(h);
    return ok;
}
} // namespace

TEST_F(MemBlockTest, AttachRefusesUnusableHandles)
{
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 10);
    GlobalFree(freed);
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    for (HGLOBAL h : {static_cast<HGLOBAL>(nullptr), freed, empty})
    {
        HGLOBAL copy = h;
        EXPECT_EQ(Manager().AttachHandle(&copy, false, MBK_GLOBAL), nullptr);
        EXPECT_EQ(Manager().CopyFromHandle(&copy, false, MBK_HEAP), nullptr);
        EXPECT_EQ(copy, h);
    }
    EXPECT_EQ(Manager().AttachHandle(nullptr, false, MBK_GLOBAL), nullptr);
    GlobalFree(empty);
}

TEST_F(MemBlockTest, AttachOfKindOneTakesTheHandleItself)
{
    HGLOBAL h = PatternHandle(300);
    GlobalLock(h); // a lock the block inherits
    HGLOBAL held = h;
    CMemBlock* block = Manager().AttachHandle(&held, false, MBK_GLOBAL);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(static_cast<CGlobalMemBlock*>(block)->GetHandle(), h);
    EXPECT_EQ(block->GetSize(), 300u);
    EXPECT_EQ(block->GetLockCount(), 1u);
    EXPECT_TRUE(Manager().Free(block));
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
}

TEST_F(MemBlockTest, AttachOfOtherKindsCopiesAndFreesTheHandle)
{
    HGLOBAL h = PatternHandle(300);
    HGLOBAL held = h;
    CMemBlock* block = Manager().AttachHandle(&held, false, MBK_AUTO);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetKind(), MBK_VIRTUAL); // kind 0: the default kind
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
    EXPECT_TRUE(BlockHasPattern(block, 300));
    EXPECT_TRUE(Manager().Free(block));
}

TEST_F(MemBlockTest, AttachWithoutMemoryLeavesTheHandleWithTheCaller)
{
    HGLOBAL h = PatternHandle(300);
    HGLOBAL held = h;
    platform::FailNextCalls(platform::MemoryCall::VirtualAlloc, 1);
    EXPECT_EQ(Manager().AttachHandle(&held, false, MBK_VIRTUAL), nullptr);
    EXPECT_EQ(held, h);
    EXPECT_EQ(GlobalFlags(h), 0u); // valid and unlocked
    EXPECT_TRUE(HandleHasPattern(h, 300));
    GlobalFree(h);
}

TEST_F(MemBlockTest, CopiesToAndFromHandles)
{
    HGLOBAL h = PatternHandle(5000);
    HGLOBAL held = h;
    CMemBlock* block = Manager().CopyFromHandle(&held, false, MBK_FILEMAP);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(held, h); // the handle stays with the caller
    EXPECT_EQ(GlobalFlags(h), 0u);
    EXPECT_TRUE(BlockHasPattern(block, 5000));

    HGLOBAL copy = Manager().CopyToHandle(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(GlobalFlags(copy), 0u);
    EXPECT_TRUE(HandleHasPattern(copy, 5000));
    EXPECT_EQ(block->GetLockCount(), 0u);
    EXPECT_TRUE(Manager().Free(block));
    GlobalFree(h);
    GlobalFree(copy);
}

TEST_F(MemBlockTest, DetachOfKindOneHandsItsOwnHandleOver)
{
    CMemBlock* block = Manager().Allocate(64, false, MBK_GLOBAL);
    ASSERT_NE(block, nullptr);
    HGLOBAL own = static_cast<CGlobalMemBlock*>(block)->GetHandle();
    block->Lock(0);
    HGLOBAL h = Manager().DetachHandle(&block);
    EXPECT_EQ(h, own);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(GlobalFlags(h), 0u); // alive, its locks dropped
    GlobalFree(h);
}

TEST_F(MemBlockTest, DetachOfOtherKindsCopies)
{
    CMemBlock* block = Manager().Allocate(777, false, MBK_HEAP);
    ASSERT_NE(block, nullptr);
    FillPattern(block->Lock(0), 777);
    HGLOBAL h = Manager().DetachHandle(&block);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(block, nullptr);
    EXPECT_TRUE(HandleHasPattern(h, 777));
    GlobalFree(h);
}

TEST_F(MemBlockTest, DetachThatCannotCopyKeepsTheBlock)
{
    CMemBlock* block = Manager().Allocate(777, false, MBK_VIRTUAL);
    ASSERT_NE(block, nullptr);
    FillPattern(block->Lock(0), 777);
    block->Unlock();
    CMemBlock* held = block;
    platform::FailNextCalls(platform::MemoryCall::GlobalAlloc, 1);
    EXPECT_EQ(Manager().DetachHandle(&held), nullptr);
    EXPECT_EQ(held, block);
    EXPECT_TRUE(BlockHasPattern(block, 777));
    EXPECT_TRUE(Manager().Free(block));
}
