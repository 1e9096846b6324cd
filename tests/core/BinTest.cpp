#include "Bin.h"
#include "CoreResult.h"
#include "LockAccessorEx.h"
#include "MemBlockManager.h"
#include "TempFolder.h"
#include "WinMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const kTag = "Source\\BinTest";

// The code of the CCoreError that `action` throws, or 0 when it throws none.
int RaisedCode(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CCoreError& e)
    {
        return e.Code();
    }
    return 0;
}

// A bin holder released at the end of a test.
struct BinHolder
{
    IBin* bin = nullptr;
    BinHolder() = default;
    BinHolder(uint64_t size, bool zeroFill, MemBlockKind kind)
    {
        NewBin(&bin, size, zeroFill, kind, kTag, __LINE__);
    }
    ~BinHolder() { ReleaseBin(&bin, kTag, __LINE__); }
    IBin* operator->() const { return bin; }
    IWinHandleAccessor* Handles() const { return static_cast<CBin*>(bin); }
};

ULONG RefCount(IBin* bin)
{
    bin->AddRef();
    return bin->Release();
}

void FillPattern(IBin* bin)
{
    BYTE* p = static_cast<BYTE*>(LockBinRange(&bin, 0, 0, kTag, __LINE__));
    for (uint64_t i = 0; i < bin->GetSize(); ++i)
        p[i] = static_cast<BYTE>(i * 13 + 1);
    UnlockBinRange(&bin, 0, 0, kTag, __LINE__);
}

bool HasPattern(IBin* bin, uint64_t size)
{
    if (bin->GetSize() != size)
        return false;
    const BYTE* p = static_cast<const BYTE*>(LockBinRange(&bin, 0, 0, kTag, __LINE__));
    bool ok = true;
    for (uint64_t i = 0; i < size && ok; ++i)
        ok = p[i] == static_cast<BYTE>(i * 13 + 1);
    UnlockBinRange(&bin, 0, 0, kTag, __LINE__);
    return ok;
}

class BinTest : public ::testing::Test
{
  protected:
    void SetUp() override { m_temp = testsupport::UseFreshTempFolder(); }
    std::string m_temp;
};
} // namespace

TEST_F(BinTest, NewBinHandsOutOneReference)
{
    BinHolder b(1000, true, MBK_AUTO);
    ASSERT_NE(b.bin, nullptr);
    EXPECT_EQ(RefCount(b.bin), 1u);
    EXPECT_EQ(b->GetSize(), 1000u);
    EXPECT_EQ(b->GetKind(), MBK_VIRTUAL);
    EXPECT_EQ(b->GetLockCount(), 0u);
}

TEST_F(BinTest, QueryInterfaceAnswersItsTwoFaces)
{
    BinHolder b(16, false, MBK_HEAP);
    struct Case
    {
        const IID* iid;
        void* face;
    } cases[] = {
        {&IID_IUnknown, static_cast<IBin*>(static_cast<CBin*>(b.bin))},
        {&IID_IBin, static_cast<IBin*>(static_cast<CBin*>(b.bin))},
        {&IID_IWinHandleAccessor, b.Handles()},
    };
    for (const Case& c : cases)
    {
        void* face = nullptr;
        EXPECT_EQ(b->QueryInterface(*c.iid, &face), S_OK);
        EXPECT_EQ(face, c.face);
        EXPECT_EQ(RefCount(b.bin), 2u); // the query added a reference
        b->Release();
    }
    void* face = &face;
    EXPECT_EQ(b->QueryInterface(IID_IBinCreator, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(RefCount(b.bin), 1u);
    EXPECT_EQ(b->QueryInterface(IID_IBin, nullptr), E_POINTER);
}

TEST_F(BinTest, BinCreatorIsOneProcessWideFactory)
{
    IBinCreator* creator = GetGlobalBinCreator();
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(GetGlobalBinCreator(), creator);
    void* face = nullptr;
    EXPECT_EQ(creator->QueryInterface(IID_IBinCreator, &face), S_OK);
    EXPECT_EQ(face, creator);
    creator->Release();
    EXPECT_EQ(creator->QueryInterface(IID_IBin, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);

    IBinCreator* own = CreateDefaultBinCreator();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, creator);
    IBin* bin = own->CreateBin(10, true, MBK_HEAP, kTag, __LINE__);
    EXPECT_EQ(bin->GetKind(), MBK_HEAP);
    EXPECT_EQ(own->Release(), 0u); // bins do not need their factory
    bin->Release();
}

TEST_F(BinTest, NewBinReplacesWhatTheHolderHeld)
{
    IBin* holder = nullptr;
    NewBin(&holder, 10, false, MBK_HEAP, kTag, __LINE__);
    IBin* first = holder;
    first->AddRef(); // keep it to watch its count
    NewBin(&holder, 20, false, MBK_HEAP, kTag, __LINE__);
    EXPECT_NE(holder, first);
    EXPECT_EQ(RefCount(first), 1u); // the holder let it go
    first->Release();

    // A bin that cannot be made raises 102 and leaves the holder as it was.
    IBin* second = holder;
    platform::FailNextCalls(platform::MemoryCall::VirtualAlloc, 1);
    EXPECT_EQ(RaisedCode([&] { NewBin(&holder, 100, false, MBK_VIRTUAL, kTag, __LINE__); }),
              CORE_OUT_OF_MEMORY);
    EXPECT_EQ(holder, second);
    ReleaseBin(&holder, kTag, __LINE__);
    EXPECT_EQ(holder, nullptr);
    ReleaseBin(&holder, kTag, __LINE__); // an empty holder is fine
    EXPECT_EQ(RaisedCode([] { NewBin(nullptr, 1, false, MBK_HEAP, kTag, __LINE__); }), CORE_INVALID);
}

TEST_F(BinTest, NewBinFromFlagsTakesZeroFillFromTheFlags)
{
    for (UINT flags : {GMEM_MOVEABLE | GMEM_ZEROINIT, GMEM_MOVEABLE})
    {
        // Dirty memory first, so a missing clear would show.
        {
            BinHolder dirty(1032, false, MBK_AUTO);
            std::memset(LockBinRange(&dirty.bin, 0, 0, kTag, __LINE__), 0xCC, 1032);
        }
        IBin* holder = nullptr;
        NewBinFromFlags(&holder, flags, 1032, kTag, __LINE__);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->GetKind(), MBK_VIRTUAL);
        if (flags & GMEM_ZEROINIT)
        {
            const BYTE* p = static_cast<const BYTE*>(LockBinRange(&holder, 0, 0, kTag, __LINE__));
            EXPECT_EQ(std::count(p, p + 1032, 0), 1032);
            UnlockBinRange(&holder, 0, 0, kTag, __LINE__);
        }
        ReleaseBin(&holder, kTag, __LINE__);
    }
}

TEST_F(BinTest, TemporaryFileBinLeavesNoFileBehind)
{
    IBin* holder = nullptr;
    NewBin(&holder, MemBlockThreshold, true, MBK_AUTO, kTag, __LINE__);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->GetKind(), MBK_FILEMAP);
    auto* block = static_cast<CFileMapMemBlock*>(static_cast<CBin*>(holder)->GetBlock());
    std::string path = block->GetPath();
    EXPECT_EQ(path.rfind(m_temp + "/~KTV", 0), 0u) << path;

    // The bin's memory is the file: it is written through a shared view of
    // the unlinked file, and no name of it is left in the folder.
    BYTE* p = static_cast<BYTE*>(LockBinRange(&holder, 0, 0, kTag, __LINE__));
    ASSERT_NE(p, nullptr);
    p[0] = 1;
    p[MemBlockThreshold - 1] = 2;
    EXPECT_EQ(testsupport::MappedFileOf(p), path + " (deleted)");
    EXPECT_EQ(testsupport::MappedFileOf(p + MemBlockThreshold - 1), path + " (deleted)");
    EXPECT_TRUE(testsupport::FolderEntries(m_temp).empty());
    UnlockBinRange(&holder, 0, 0, kTag, __LINE__);

    ReleaseBin(&holder, kTag, __LINE__);
    EXPECT_TRUE(testsupport::FolderEntries(m_temp).empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(testsupport::MappedFileOf(p), ""); // and nothing of it is mapped
}

TEST_F(BinTest, LockHandsOutTheByteAtTheOffset)
{
    BinHolder b(1000, false, MBK_HEAP);
    BYTE* base = static_cast<BYTE*>(LockBinRange(&b.bin, 0, 0, kTag, __LINE__));
    ASSERT_NE(base, nullptr);
    void* p = nullptr;
    b->Lock(&p, 999, 1, kTag, __LINE__);
    EXPECT_EQ(p, base + 999);
    b->Lock(&p, 10, 0, kTag, __LINE__); // length 0: to the end
    EXPECT_EQ(p, base + 10);
    EXPECT_EQ(b->GetLockCount(), 3u);
    for (int i = 0; i < 3; ++i)
        b->Unlock(0, 0, kTag, __LINE__);
    EXPECT_EQ(b->GetLockCount(), 0u);
    b->Unlock(0, 0, kTag, __LINE__); // an unlocked bin: nothing happens
    EXPECT_EQ(b->GetLockCount(), 0u);
    EXPECT_EQ(LockBinRange(nullptr, 0, 0, kTag, __LINE__), nullptr);
}

TEST_F(BinTest, LockOutsideTheBlockAnswers101)
{
    BinHolder b(1000, false, MBK_VIRTUAL);
    struct Case
    {
        uint64_t offset, length;
    } cases[] = {
        {1000, 0}, {1000, 1}, {1001, 0}, {0, 1001}, {999, 2}, {500, 501}, {1, UINT64_MAX}, {UINT64_MAX, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
        void* p = &p;
        EXPECT_EQ(RaisedCode([&] { b->Lock(&p, c.offset, c.length, kTag, __LINE__); }), CORE_INVALID);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(b->GetLockCount(), 0u);
    }
}

TEST_F(BinTest, LockFailuresRaise)
{
    BinHolder empty(0, false, MBK_HEAP);
    ASSERT_NE(empty.bin, nullptr);
    void* p = nullptr;
    EXPECT_EQ(RaisedCode([&] { empty->Lock(&p, 0, 0, kTag, __LINE__); }), CORE_OUT_OF_MEMORY);

    BinHolder mapped(100, false, MBK_FILEMAP);
    platform::FailNextCalls(platform::MemoryCall::MapViewOfFile, 1);
    EXPECT_EQ(RaisedCode([&] { mapped->Lock(&p, 0, 0, kTag, __LINE__); }), CORE_OUT_OF_MEMORY);
    EXPECT_EQ(mapped->GetLockCount(), 0u);
    EXPECT_EQ(RaisedCode([&] { mapped->Lock(nullptr, 0, 0, kTag, __LINE__); }), CORE_INVALID);
}

TEST_F(BinTest, ResizeKeepsBytes)
{
    BinHolder b(300, false, MBK_GLOBAL);
    FillPattern(b.bin);
    EXPECT_TRUE(b->Resize(200, false, kTag, __LINE__));
    EXPECT_TRUE(HasPattern(b.bin, 200));
    platform::FailNextCalls(platform::MemoryCall::GlobalReAlloc, 1);
    EXPECT_FALSE(b->Resize(5000, false, kTag, __LINE__));
    EXPECT_TRUE(HasPattern(b.bin, 200));
}

TEST_F(BinTest, EmptyBinRaises110AndReadsZero)
{
    BinHolder b(64, false, MBK_HEAP);
    HGLOBAL h = b.Handles()->DetachHandle();
    ASSERT_NE(h, nullptr);
    GlobalFree(h);

    void* p = nullptr;
    EXPECT_EQ(RaisedCode([&] { b->Lock(&p, 0, 0, kTag, __LINE__); }), CORE_NOT_CREATED);
    EXPECT_EQ(RaisedCode([&] { b->Resize(10, false, kTag, __LINE__); }), CORE_NOT_CREATED);
    EXPECT_EQ(RaisedCode([&] { b.Handles()->DetachHandle(); }), CORE_NOT_CREATED);
    EXPECT_EQ(RaisedCode([&] { b.Handles()->CopyToHandle(); }), CORE_NOT_CREATED);
    EXPECT_EQ(b->GetSize(), 0u);
    EXPECT_EQ(b->GetKind(), MBK_AUTO);
    EXPECT_EQ(b->GetLockCount(), 0u);
    EXPECT_EQ(b->ChangeKind(MBK_HEAP), MBK_AUTO);
    b->Unlock(0, 0, kTag, __LINE__); // nothing
}

TEST_F(BinTest, ChangeKindMovesAnUnlockedBlock)
{
    struct Case
    {
        MemBlockKind from, to;
    } cases[] = {
        {MBK_VIRTUAL, MBK_HEAP},
        {MBK_HEAP, MBK_GLOBAL},
        {MBK_GLOBAL, MBK_FILEMAP},
        {MBK_FILEMAP, MBK_VIRTUAL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        BinHolder b(70000, false, c.from);
        FillPattern(b.bin);
        EXPECT_EQ(b->ChangeKind(c.to), c.to);
        EXPECT_EQ(b->GetKind(), c.to);
        EXPECT_TRUE(HasPattern(b.bin, 70000));
        EXPECT_EQ(b->ChangeKind(c.to), c.to); // already of that kind
    }
    EXPECT_TRUE(testsupport::FolderEntries(m_temp).empty());
}

TEST_F(BinTest, ChangeKindLeavesALockedBlockWhereItIs)
{
    BinHolder b(4096, false, MBK_VIRTUAL);
    CLockAccessorEx lock(b.bin, 0, 0, kTag, __LINE__);
    void* before = lock.GetPointer();
    EXPECT_EQ(b->ChangeKind(MBK_HEAP), MBK_VIRTUAL);
    EXPECT_EQ(b->GetKind(), MBK_VIRTUAL);
    void* again = LockBinRange(&b.bin, 0, 0, kTag, __LINE__);
    EXPECT_EQ(again, before);
    UnlockBinRange(&b.bin, 0, 0, kTag, __LINE__);
}

TEST_F(BinTest, ChangeKindFailureKeepsTheBlock)
{
    BinHolder b(5000, false, MBK_HEAP);
    FillPattern(b.bin);
    CMemBlock* block = static_cast<CBin*>(b.bin)->GetBlock();
    platform::FailNextCalls(platform::MemoryCall::VirtualAlloc, 1);
    EXPECT_EQ(b->ChangeKind(MBK_VIRTUAL), MBK_AUTO);
    EXPECT_EQ(static_cast<CBin*>(b.bin)->GetBlock(), block);
    EXPECT_TRUE(HasPattern(b.bin, 5000));
    EXPECT_EQ(b->ChangeKind(static_cast<MemBlockKind>(7)), MBK_AUTO); // no such kind
    EXPECT_EQ(b->GetKind(), MBK_HEAP);
    BinHolder empty(0, false, MBK_HEAP);
    EXPECT_EQ(empty->ChangeKind(MBK_VIRTUAL), MBK_HEAP); // nothing to move
}

TEST_F(BinTest, AttachHandleTakesItOverAndRefusesInvalidOnes)
{
    BinHolder b(10, false, MBK_HEAP);
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 10);
    GlobalFree(freed);
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    for (HGLOBAL bad : {freed, empty, static_cast<HGLOBAL>(nullptr)})
    {
        HGLOBAL h = bad;
        EXPECT_EQ(RaisedCode([&] { b.Handles()->AttachHandle(&h, false, MBK_GLOBAL, kTag, __LINE__); }),
                  CORE_INVALID);
        EXPECT_EQ(RaisedCode([&] { b.Handles()->CopyFromHandle(&h, false, MBK_GLOBAL, kTag, __LINE__); }),
                  CORE_INVALID);
    }
    EXPECT_EQ(RaisedCode([&] { b.Handles()->AttachHandle(nullptr, false, MBK_GLOBAL, kTag, __LINE__); }),
              CORE_INVALID);
    GlobalFree(empty);
    EXPECT_EQ(b->GetSize(), 10u); // still the old block

    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 300);
    HGLOBAL original = h;
    b.Handles()->AttachHandle(&h, false, MBK_GLOBAL, kTag, __LINE__);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(b->GetKind(), MBK_GLOBAL);
    EXPECT_EQ(b->GetSize(), 300u);
    EXPECT_EQ(b.Handles()->DetachHandle(), original);
    GlobalFree(original);
}

TEST_F(BinTest, HandleExchangeCopies)
{
    BinHolder b(900, false, MBK_VIRTUAL);
    FillPattern(b.bin);
    HGLOBAL copy = b.Handles()->CopyToHandle();
    ASSERT_NE(copy, nullptr);

    BinHolder other(1, false, MBK_HEAP);
    HGLOBAL h = copy;
    other.Handles()->CopyFromHandle(&h, false, MBK_FILEMAP, kTag, __LINE__);
    EXPECT_EQ(h, copy);
    EXPECT_EQ(other->GetKind(), MBK_FILEMAP);
    EXPECT_TRUE(HasPattern(other.bin, 900));

    IBin* fromHandle = GetGlobalBinCreator()->CreateBinFromHandle(&h, false, MBK_HEAP, true, kTag, __LINE__);
    EXPECT_EQ(h, nullptr); // attached: the handle is gone
    EXPECT_EQ(GlobalFlags(copy), GMEM_INVALID_HANDLE);
    EXPECT_EQ(RefCount(fromHandle), 1u);
    EXPECT_TRUE(HasPattern(fromHandle, 900));
    fromHandle->Release();

    HGLOBAL stale = copy;
    EXPECT_EQ(
        RaisedCode(
            [&]
            { GetGlobalBinCreator()->CreateBinFromHandle(&stale, false, MBK_HEAP, false, kTag, __LINE__); }),
        CORE_INVALID);
}

TEST_F(BinTest, DetachThatCannotCopyRaisesAndKeepsTheBlock)
{
    BinHolder b(900, false, MBK_VIRTUAL);
    FillPattern(b.bin);
    platform::FailNextCalls(platform::MemoryCall::GlobalAlloc, 1);
    EXPECT_EQ(RaisedCode([&] { b.Handles()->DetachHandle(); }), CORE_OUT_OF_MEMORY);
    EXPECT_TRUE(HasPattern(b.bin, 900));

    HGLOBAL h = b.Handles()->DetachHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(b->GetSize(), 0u);
    GlobalFree(h);
}

TEST_F(BinTest, ReleaseFromManyThreadsFreesOnce)
{
    BinHolder b(1 << 16, false, MBK_VIRTUAL);
    const int threads = 8, rounds = 20000;
    for (int i = 0; i < threads; ++i)
        b->AddRef();
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(
            [&]
            {
                for (int r = 0; r < rounds; ++r)
                {
                    b->AddRef();
                    b->Release();
                }
                b->Release();
            });
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(RefCount(b.bin), 1u);
}
