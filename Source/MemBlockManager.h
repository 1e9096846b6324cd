// The process-wide memory manager: creates, resizes, converts and frees
// memory blocks (MemBlock.h). Its operations return null or false on
// failure; the bin layer (Bin.h) turns those into raised errors.
#pragma once

#include "MemBlock.h"
#include "WinTypes.h"

#include <cstdint>

// Requests of kind 0 from this size on go to a temporary file mapping.
constexpr uint64_t MemBlockThreshold = 16u * 1024u * 1024u;

class CMemBlockManager
{
  public:
    // The singleton, set up on first use and never destroyed (it owns
    // nothing that would need freeing).
    static CMemBlockManager& Instance();

    // A new, empty block object of the kind (no memory yet), or null for a
    // kind outside 1, 2, 3, 4, 10.
    CMemBlock* MakeBlock(MemBlockKind kind) const;
    // A new block of the size, or null. Kind 0 becomes kind 4 from the
    // threshold on, else the default kind.
    CMemBlock* Allocate(uint64_t size, bool zeroFill, MemBlockKind kind) const;
    // Drops the block's locks and frees it: true when the memory was
    // released and the object deleted; false keeps the block alive.
    bool Free(CMemBlock* block) const;
    // Drops the block's locks and resizes it; earlier pointers are invalid
    // afterwards. On failure the block keeps its size and bytes.
    bool Resize(CMemBlock* block, uint64_t newSize, bool zeroFill) const;

    // A block that takes the handle over (kind 1 keeps the handle itself,
    // other kinds copy it and free it); the handle pointer is cleared. Null
    // for an invalid, discarded or empty handle, or when no block can be
    // made (the handle then stays with the caller). Kind 0: the default kind.
    CMemBlock* AttachHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind) const;
    // A block holding a copy of the handle's bytes; the handle stays with the
    // caller.
    CMemBlock* CopyFromHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind) const;
    // A new movable global-memory handle holding a copy of the block, or null.
    HGLOBAL CopyToHandle(CMemBlock* block) const;
    // A global-memory handle with the block's bytes (a kind-1 block hands its
    // own handle over); the block is freed and the pointer cleared. Null when
    // that is not possible, and then the block stays with the caller, bytes
    // intact.
    HGLOBAL DetachHandle(CMemBlock** block) const;

    MemBlockKind GetDefaultKind() const noexcept { return m_defaultKind; }
    uint64_t GetThreshold() const noexcept { return m_threshold; }
    // True once the record carries its initialisation marker.
    bool IsInitialised() const noexcept;

  private:
    CMemBlockManager() noexcept;
    CMemBlockManager(const CMemBlockManager&) = delete;
    CMemBlockManager& operator=(const CMemBlockManager&) = delete;

    // Calls Unlock as often as the lock count says, stopping at 0.
    static void DropLocks(CMemBlock* block);

    char m_marker[8];
    MemBlockKind m_defaultKind;
    uint64_t m_threshold;
};
