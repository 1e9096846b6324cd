// Bins: reference-counted owners of one memory block each, the only way
// clients reach memory blocks. A bin locks ranges of its block, can move the
// block to another kind and can exchange it with global-memory handles.
// Bins come from the process-wide bin factory through NewBin and
// NewBinFromFlags.
//
// A locked block never moves: a lock hands out an address that stays valid
// until the matching unlock (ChangeKind refuses a locked bin; only Resize,
// DetachHandle and the release of the bin end a lock early). Images keep
// their bands locked for the life of their storage and rely on that.
//
// The bin layer reports failure by throwing CCoreError: 101 for a bad
// argument (an invalid global-memory handle, a range outside the block), 102
// when memory cannot be obtained or a lock fails, 110 when the bin holds no
// block. Reference counts change atomically, so a bin may be released by
// another thread than the one that made it; locking one bin from two threads
// at once is not supported.
#pragma once

#include "MemBlock.h"
#include "WinCom.h"
#include "WinTypes.h"

#include <atomic>
#include <cstdint>

// {8C90B9A7-6DA9-4268-9EB9-A3BEBC62F0F0}
extern const IID IID_IBin;
// {35EC4149-ECB6-459D-9E33-1D5E0E6508E0}
extern const IID IID_IWinHandleAccessor;
// {A2BFB49F-77EE-42D6-99D2-816FE17A14DF}
extern const IID IID_IBinCreator;

struct IBin : IUnknown
{
    // Resizes the block (its locks are dropped; earlier pointers become
    // invalid); false when that fails, and then the block is unchanged.
    virtual bool Resize(uint64_t newSize, bool zeroFill, const char* file, int line) = 0;
    // Locks the block and sets *pointer to the byte at the offset. Length 0
    // means to the end of the block; [offset, offset + length) must lie
    // inside the block. Each lock needs one Unlock.
    virtual void Lock(void** pointer, uint64_t offset, uint64_t length, const char* file, int line) = 0;
    // Drops one lock; nothing when the bin is not locked.
    virtual void Unlock(uint64_t offset, uint64_t length, const char* file, int line) = 0;
    virtual uint32_t GetLockCount() = 0;
    virtual uint64_t GetSize() = 0;
    virtual MemBlockKind GetKind() = 0;
    // Moves an unlocked, non-empty block to another kind, bytes kept: the new
    // kind; the current kind when the block is locked, empty or of that kind
    // already; 0 when the move fails (the block is then unchanged) or there
    // is no block.
    virtual MemBlockKind ChangeKind(MemBlockKind kind) = 0;
    virtual ~IBin() = default;
};

// The bin's exchange with global-memory handles (the same object's second
// face).
struct IWinHandleAccessor : IUnknown
{
    // Gives the block away as a global-memory handle; the bin is empty
    // afterwards.
    virtual HGLOBAL DetachHandle() = 0;
    // A new global-memory handle holding a copy of the block.
    virtual HGLOBAL CopyToHandle() = 0;
    // Replaces the bin's block by one that takes the handle over; *handle is
    // cleared.
    virtual void AttachHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, const char* file,
                              int line) = 0;
    // Replaces the bin's block by a copy of the handle's bytes; the handle
    // stays with the caller.
    virtual void CopyFromHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, const char* file,
                                int line) = 0;

  protected:
    ~IWinHandleAccessor() = default;
};

// The bin factory.
struct IBinCreator : IUnknown
{
    // A bin whose block takes the handle over (attach) or copies it; the
    // caller receives one reference.
    virtual IBin* CreateBinFromHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, bool attach,
                                      const char* file, int line) = 0;
    // A bin with a new block of the size and kind; the caller receives one
    // reference.
    virtual IBin* CreateBin(uint64_t size, bool zeroFill, MemBlockKind kind, const char* file, int line) = 0;

  protected:
    ~IBinCreator() = default;
};

// The one bin implementation. Made with count 0; its first interface query
// brings it to 1. Destroying it frees its block through the manager.
class CBin final : public IBin, public IWinHandleAccessor
{
  public:
    CBin() noexcept = default;
    ~CBin() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    bool Resize(uint64_t newSize, bool zeroFill, const char* file, int line) override;
    void Lock(void** pointer, uint64_t offset, uint64_t length, const char* file, int line) override;
    void Unlock(uint64_t offset, uint64_t length, const char* file, int line) override;
    uint32_t GetLockCount() override;
    uint64_t GetSize() override;
    MemBlockKind GetKind() override;
    MemBlockKind ChangeKind(MemBlockKind kind) override;

    HGLOBAL DetachHandle() override;
    HGLOBAL CopyToHandle() override;
    void AttachHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, const char* file, int line) override;
    void CopyFromHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, const char* file,
                        int line) override;

    // The block (null when the bin is empty); for inspection.
    CMemBlock* GetBlock() const noexcept { return m_block; }

  private:
    friend class CCreateBinAccessor;

    // Frees the current block (if any) and installs `block`.
    void ReplaceBlock(CMemBlock* block);

    std::atomic<LONG> m_refCount{0};
    CMemBlock* m_block = nullptr;
};

// The one bin factory.
class CCreateBinAccessor final : public IBinCreator
{
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    IBin* CreateBinFromHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, bool attach,
                              const char* file, int line) override;
    IBin* CreateBin(uint64_t size, bool zeroFill, MemBlockKind kind, const char* file, int line) override;

  private:
    std::atomic<LONG> m_refCount{0};
};

// A new factory with one reference, or null when it cannot be made.
IBinCreator* CreateDefaultBinCreator();
// The process-wide factory (one reference held until process exit), made on
// first use; null when it could not be made.
IBinCreator* GetGlobalBinCreator();

// The free functions take a bin holder: a pointer that holds one reference.

// Stores a new bin from the global factory in the holder, releasing what the
// holder held; empties the holder when there is no factory. When the bin
// cannot be made the error is thrown and the holder keeps what it held.
void NewBin(IBin** holder, uint64_t size, bool zeroFill, MemBlockKind kind, const char* file, int line);
// NewBin with kind 0, zero fill taken from the GMEM_ZEROINIT bit.
void NewBinFromFlags(IBin** holder, UINT globalFlags, uint64_t size, const char* file, int line);
// Locks [offset, offset + length) of the held bin (0 and 0: the whole bin);
// null when the holder is empty.
void* LockBinRange(IBin** holder, uint64_t offset, uint64_t length, const char* file, int line);
// Unlocks the held bin, when there is one.
void UnlockBinRange(IBin** holder, uint64_t offset, uint64_t length, const char* file, int line);
// Empties the holder and releases the bin.
void ReleaseBin(IBin** holder, const char* file, int line);
// True for a non-null handle that is neither invalid nor discarded.
bool IsValidGlobalHandle(HGLOBAL handle);
