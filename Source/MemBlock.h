// Memory blocks: runs of bytes of one of five kinds, made, resized, converted
// and freed by the memory manager (MemBlockManager.h). Clients hold bins
// (Bin.h), never blocks.
#pragma once

#include "WinTypes.h"

#include <cstdint>

// The kind of a memory block.
enum MemBlockKind : int32_t
{
    MBK_AUTO = 0,      // resolved by the manager when a block is allocated
    MBK_GLOBAL = 1,    // CGlobalMemBlock: a movable global-memory handle
    MBK_HEAP = 2,      // CHeapMemBlock: an array from the heap
    MBK_VIRTUAL = 3,   // CVirtualMemBlock: committed virtual memory
    MBK_FILEMAP = 4,   // CFileMapMemBlock: a temporary file mapped into memory
    MBK_ATTACHED = 10, // CAttachedMemBlock: memory owned elsewhere, wrapped
};

class CMemBlockManager;

// The block base: size, lock count and kind. Locks hand out addresses into
// the block; the callers (bins, the manager) keep offsets inside the block.
class CMemBlock
{
  public:
    virtual ~CMemBlock() = default;

    // Obtains the memory; non-null on success.
    virtual void* Alloc(uint64_t size, bool zeroFill) = 0;
    // Resizes the memory; pointers from earlier locks are invalid afterwards.
    virtual bool Realloc(uint64_t oldSize, uint64_t newSize, bool zeroFill) = 0;
    // Releases the memory: 0 on success, non-zero on failure.
    virtual int Free() = 0;
    // The address of the byte at the offset, counting one lock; null on
    // failure (nothing counted).
    virtual void* Lock(uint64_t offset) = 0;
    // Drops one lock.
    virtual bool Unlock();

    uint64_t GetSize() const noexcept { return m_size; }
    uint32_t GetLockCount() const noexcept { return m_lockCount; }
    MemBlockKind GetKind() const noexcept { return m_kind; }

  protected:
    explicit CMemBlock(MemBlockKind kind) noexcept : m_kind(kind) {}
    // The lock of memory that is always at hand: base + offset, counted;
    // null without memory.
    void* CountedLock(BYTE* base, uint64_t offset) noexcept
    {
        if (!base)
            return nullptr;
        ++m_lockCount;
        return base + offset;
    }
    CMemBlock(const CMemBlock&) = delete;
    CMemBlock& operator=(const CMemBlock&) = delete;

    uint64_t m_size = 0;
    uint32_t m_lockCount = 0;
    MemBlockKind m_kind;

    friend class CMemBlockManager;
};

// Kind 1: a movable global-memory handle.
class CGlobalMemBlock final : public CMemBlock
{
  public:
    CGlobalMemBlock() noexcept : CMemBlock(MBK_GLOBAL) {}
    void* Alloc(uint64_t size, bool zeroFill) override;
    bool Realloc(uint64_t oldSize, uint64_t newSize, bool zeroFill) override;
    int Free() override;
    void* Lock(uint64_t offset) override;
    bool Unlock() override;

    HGLOBAL GetHandle() const noexcept { return m_handle; }

  private:
    HGLOBAL m_handle = nullptr;

    friend class CMemBlockManager;
};

// Kind 2: an array from the heap.
class CHeapMemBlock final : public CMemBlock
{
  public:
    CHeapMemBlock() noexcept : CMemBlock(MBK_HEAP) {}
    void* Alloc(uint64_t size, bool zeroFill) override;
    bool Realloc(uint64_t oldSize, uint64_t newSize, bool zeroFill) override;
    int Free() override;
    void* Lock(uint64_t offset) override;

  private:
    BYTE* m_data = nullptr;
};

// Kind 3: committed virtual memory. Its address never changes between
// allocation and release (only a resize moves it).
class CVirtualMemBlock final : public CMemBlock
{
  public:
    CVirtualMemBlock() noexcept : CMemBlock(MBK_VIRTUAL) {}
    void* Alloc(uint64_t size, bool zeroFill) override;
    bool Realloc(uint64_t oldSize, uint64_t newSize, bool zeroFill) override;
    int Free() override;
    void* Lock(uint64_t offset) override;

  private:
    BYTE* m_base = nullptr;
};

// Kind 4: a temporary file mapped into memory. The file is created new and
// exclusively, readable by its owner only, and deleted from its folder as
// soon as its mapping exists: it lives on only through the block's handles,
// so nothing is left behind, not even when the process dies. The first lock
// maps a view of the whole block, which stays at one address until the last
// unlock.
class CFileMapMemBlock final : public CMemBlock
{
  public:
    CFileMapMemBlock() noexcept : CMemBlock(MBK_FILEMAP) { m_path[0] = '\0'; }
    void* Alloc(uint64_t size, bool zeroFill) override;
    bool Realloc(uint64_t oldSize, uint64_t newSize, bool zeroFill) override;
    int Free() override;
    void* Lock(uint64_t offset) override;
    bool Unlock() override;

    // Mapping sizes are rounded up to multiples of this many bytes.
    static constexpr uint64_t kMappingGranularity = 65536;

    // The temporary file's path (kept after the file left its folder).
    const char* GetPath() const noexcept { return m_path; }
    HANDLE GetFileHandle() const noexcept { return m_file; }
    HANDLE GetMappingHandle() const noexcept { return m_mapping; }
    void* GetView() const noexcept { return m_view; }
    bool IsFileDeleted() const noexcept { return m_fileDeleted; }

  private:
    // A mapping of the whole file of `size` bytes rounded up to 64 KiB.
    HANDLE CreateMapping(uint64_t size) const;
    // Maps `mapping` writable from `from` (rounded down to 64 KiB) to its end
    // and clears the bytes [from, to); false when it cannot be mapped.
    static bool ClearRange(HANDLE mapping, uint64_t from, uint64_t to);
    // Closes both handles and deletes the file: the undoing of a failed Alloc.
    void Discard();

    char m_path[260];
    HANDLE m_file = nullptr;
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
    bool m_fileDeleted = false;
};

// Kind 10: memory owned by someone else. Alloc takes the value handed in as
// the size as the address of the wrapped memory.
class CAttachedMemBlock final : public CMemBlock
{
  public:
    CAttachedMemBlock() noexcept : CMemBlock(MBK_ATTACHED) {}
    void* Alloc(uint64_t size, bool zeroFill) override;
    bool Realloc(uint64_t oldSize, uint64_t newSize, bool zeroFill) override;
    int Free() override;
    void* Lock(uint64_t offset) override;

  private:
    BYTE* m_base = nullptr;
};
