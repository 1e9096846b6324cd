#include "Bin.h"
#include "CoreResult.h"
#include "LockAccessorEx.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
const char* const kTag = "Source\\LockAccessorExTest";

ULONG RefCount(IBin* bin)
{
    bin->AddRef();
    return bin->Release();
}

class LockAccessorExTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testsupport::UseFreshTempFolder();
        NewBin(&m_bin, 1000, true, MBK_HEAP, kTag, __LINE__);
        m_base = static_cast<BYTE*>(LockBinRange(&m_bin, 0, 0, kTag, __LINE__));
        UnlockBinRange(&m_bin, 0, 0, kTag, __LINE__);
    }
    void TearDown() override { ReleaseBin(&m_bin, kTag, __LINE__); }

    IBin* m_bin = nullptr;
    BYTE* m_base = nullptr;
};
} // namespace

TEST_F(LockAccessorExTest, HoldsTheRangeAndTheBinWhileItLives)
{
    {
        CLockAccessorEx lock(m_bin, 100, 0, kTag, __LINE__);
        EXPECT_EQ(lock.GetPointer(), m_base + 100);
        EXPECT_EQ(lock.GetBin(), m_bin);
        EXPECT_EQ(lock.GetOffset(), 100u);
        EXPECT_EQ(lock.GetLength(), 900u); // length 0: the rest of the bin
        EXPECT_EQ(m_bin->GetLockCount(), 1u);
        EXPECT_EQ(RefCount(m_bin), 2u);
    }
    EXPECT_EQ(m_bin->GetLockCount(), 0u);
    EXPECT_EQ(RefCount(m_bin), 1u);
}

TEST_F(LockAccessorExTest, RelockGivesTheFirstRangeBack)
{
    CLockAccessorEx lock(m_bin, 0, 10, kTag, __LINE__);
    EXPECT_EQ(lock.GetLength(), 10u);
    lock.Lock(m_bin, 500, 20, kTag, __LINE__);
    EXPECT_EQ(lock.GetPointer(), m_base + 500);
    EXPECT_EQ(lock.GetLength(), 20u);
    EXPECT_EQ(m_bin->GetLockCount(), 1u);
    EXPECT_EQ(RefCount(m_bin), 2u);

    lock.Unlock();
    EXPECT_EQ(lock.GetPointer(), nullptr);
    EXPECT_EQ(lock.GetBin(), nullptr);
    EXPECT_EQ(lock.GetLength(), 0u);
    EXPECT_EQ(m_bin->GetLockCount(), 0u);
    lock.Unlock(); // twice is fine
}

TEST_F(LockAccessorExTest, RelockOfABinOnlyTheAccessorHolds)
{
    IBin* only = nullptr;
    NewBin(&only, 64, false, MBK_VIRTUAL, kTag, __LINE__);
    CLockAccessorEx lock(only, 0, 0, kTag, __LINE__);
    ReleaseBin(&only, kTag, __LINE__); // the accessor's reference is the last
    IBin* bin = lock.GetBin();
    lock.Lock(bin, 32, 0, kTag, __LINE__);
    EXPECT_EQ(lock.GetBin(), bin);
    EXPECT_EQ(lock.GetLength(), 32u);
    EXPECT_EQ(RefCount(bin), 1u);
}

TEST_F(LockAccessorExTest, NullBinOrFailedLockLeavesItEmpty)
{
    CLockAccessorEx none(nullptr, 0, 0, kTag, __LINE__);
    EXPECT_EQ(none.GetPointer(), nullptr);

    CLockAccessorEx lock(m_bin, 0, 0, kTag, __LINE__);
    int code = 0;
    try
    {
        lock.Lock(m_bin, 990, 11, kTag, __LINE__); // reaches past the end
    }
    catch (const CCoreError& e)
    {
        code = e.Code();
    }
    EXPECT_EQ(code, CORE_INVALID);
    EXPECT_EQ(lock.GetPointer(), nullptr);
    EXPECT_EQ(m_bin->GetLockCount(), 0u);
    EXPECT_EQ(RefCount(m_bin), 1u);
}

TEST_F(LockAccessorExTest, BandMemoryStaysAtOneAddressWhileLocked)
{
    // What an image band does: a block of kind 3 (or a mapped file), locked
    // once for the life of the storage, reached through the first pointer.
    for (MemBlockKind kind : {MBK_VIRTUAL, MBK_FILEMAP})
    {
        SCOPED_TRACE(kind);
        IBin* band = nullptr;
        NewBin(&band, 196608, true, kind, "Source\\RowIteratorBands", 2881);
        CLockAccessorEx keep(band, 0, 196608, nullptr, 0);
        BYTE* rows = static_cast<BYTE*>(keep.GetPointer());
        ASSERT_NE(rows, nullptr);
        rows[196607] = 3;
        for (int i = 0; i < 3; ++i)
        {
            CLockAccessorEx other(band, 65536, 0, nullptr, 0);
            EXPECT_EQ(other.GetPointer(), rows + 65536);
        }
        EXPECT_EQ(band->ChangeKind(MBK_HEAP), kind); // refused while locked
        EXPECT_EQ(LockBinRange(&band, 0, 0, nullptr, 0), rows);
        UnlockBinRange(&band, 0, 0, nullptr, 0);
        // The band's own holder may go first; the lock keeps the memory.
        ReleaseBin(&band, nullptr, 0);
        EXPECT_EQ(rows[196607], 3);
    }
}
