#include "MemBlockManager.h"

#include "Bin.h"
#include "WinMemory.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace
{
const char kMarker[8] = {'J', 'M', 'E', 'M', 'i', 'n', 'i', 't'};

// The handle passes the checks every handle import starts with.
bool IsUsableHandle(HGLOBAL* handle)
{
    return handle && IsValidGlobalHandle(*handle) && GlobalSize(*handle) != 0;
}
} // namespace

CMemBlockManager::CMemBlockManager() noexcept : m_defaultKind(MBK_VIRTUAL), m_threshold(MemBlockThreshold)
{
    std::memcpy(m_marker, kMarker, sizeof kMarker);
}

CMemBlockManager& CMemBlockManager::Instance()
{
    // The process-wide manager, built on first use (the host's thread makes
    // the first images before any worker starts). It is trivially
    // destructible, so nothing happens to it at process exit and blocks
    // freed by other static objects' destructors still find it.
    static_assert(std::is_trivially_destructible_v<CMemBlockManager>);
    static CMemBlockManager manager;
    return manager;
}

bool CMemBlockManager::IsInitialised() const noexcept
{
    return std::memcmp(m_marker, kMarker, sizeof kMarker) == 0;
}

CMemBlock* CMemBlockManager::MakeBlock(MemBlockKind kind) const
{
    switch (kind)
    {
    case MBK_GLOBAL:
        return new (std::nothrow) CGlobalMemBlock();
    case MBK_HEAP:
        return new (std::nothrow) CHeapMemBlock();
    case MBK_VIRTUAL:
        return new (std::nothrow) CVirtualMemBlock();
    case MBK_FILEMAP:
        return new (std::nothrow) CFileMapMemBlock();
    case MBK_ATTACHED:
        return new (std::nothrow) CAttachedMemBlock();
    default:
        return nullptr;
    }
}

CMemBlock* CMemBlockManager::Allocate(uint64_t size, bool zeroFill, MemBlockKind kind) const
{
    if (kind == MBK_AUTO)
        kind = (m_threshold != 0 && size >= m_threshold) ? MBK_FILEMAP : m_defaultKind;
    CMemBlock* block = MakeBlock(kind);
    if (!block)
        return nullptr;
    if (!block->Alloc(size, zeroFill))
    {
        delete block;
        return nullptr;
    }
    block->m_size = size;
    block->m_lockCount = 0;
    return block;
}

void CMemBlockManager::DropLocks(CMemBlock* block)
{
    // Bounded by the count read first: an unlock that fails does not bring
    // the count down.
    for (uint32_t n = block->m_lockCount; n > 0 && block->m_lockCount > 0; --n)
        block->Unlock();
}

bool CMemBlockManager::Free(CMemBlock* block) const
{
    if (!block)
        return false;
    DropLocks(block);
    if (block->Free() != 0)
        return false;
    delete block;
    return true;
}

bool CMemBlockManager::Resize(CMemBlock* block, uint64_t newSize, bool zeroFill) const
{
    if (!block)
        return false;
    DropLocks(block);
    if (!block->Realloc(block->m_size, newSize, zeroFill))
        return false;
    block->m_size = newSize;
    block->m_lockCount = 0;
    return true;
}

CMemBlock* CMemBlockManager::AttachHandle(HGLOBAL* handle, bool /*zeroFill*/, MemBlockKind kind) const
{
    if (!IsUsableHandle(handle))
        return nullptr;
    if (kind == MBK_AUTO)
        kind = m_defaultKind;
    SIZE_T size = GlobalSize(*handle);
    if (kind == MBK_GLOBAL)
    {
        CGlobalMemBlock* block = new (std::nothrow) CGlobalMemBlock();
        if (!block)
            return nullptr;
        block->m_handle = *handle;
        block->m_size = size;
        block->m_lockCount = GlobalFlags(*handle) & GMEM_LOCKCOUNT;
        *handle = nullptr;
        return block;
    }
    void* source = GlobalLock(*handle);
    if (!source)
        return nullptr;
    CMemBlock* block = Allocate(size, false, kind);
    void* target = block ? block->Lock(0) : nullptr;
    if (!target)
    {
        if (block)
            Free(block);
        GlobalUnlock(*handle);
        return nullptr;
    }
    std::memcpy(target, source, size);
    block->Unlock();
    GlobalUnlock(*handle);
    GlobalFree(*handle);
    *handle = nullptr;
    return block;
}

CMemBlock* CMemBlockManager::CopyFromHandle(HGLOBAL* handle, bool /*zeroFill*/, MemBlockKind kind) const
{
    if (!IsUsableHandle(handle))
        return nullptr;
    SIZE_T size = GlobalSize(*handle);
    CMemBlock* block = Allocate(size, false, kind);
    if (!block)
        return nullptr;
    void* target = block->Lock(0);
    void* source = target ? GlobalLock(*handle) : nullptr;
    if (!source)
    {
        if (target)
            block->Unlock();
        Free(block);
        return nullptr;
    }
    std::memcpy(target, source, size);
    block->Unlock();
    GlobalUnlock(*handle);
    return block;
}

HGLOBAL CMemBlockManager::CopyToHandle(CMemBlock* block) const
{
    if (!block)
        return nullptr;
    uint64_t size = block->m_size;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
    if (!handle)
        return nullptr;
    void* source = nullptr;
    if (size != 0)
    {
        source = block->Lock(0);
        if (!source)
        {
            GlobalFree(handle);
            return nullptr;
        }
    }
    void* target = GlobalLock(handle);
    if (!target)
    {
        if (source)
            block->Unlock();
        GlobalFree(handle);
        return nullptr;
    }
    if (source)
        std::memcpy(target, source, static_cast<size_t>(size));
    if (source)
        block->Unlock();
    GlobalUnlock(handle);
    return handle;
}

HGLOBAL CMemBlockManager::DetachHandle(CMemBlock** blockPointer) const
{
    if (!blockPointer || !*blockPointer)
        return nullptr;
    CMemBlock* block = *blockPointer;
    HGLOBAL handle = nullptr;
    if (block->m_kind == MBK_GLOBAL)
    {
        CGlobalMemBlock* global = static_cast<CGlobalMemBlock*>(block);
        if (!global->m_handle)
            return nullptr;
        DropLocks(block);
        handle = global->m_handle;
        global->m_handle = nullptr; // handed over: the block frees nothing
    }
    else
    {
        // Copy first: when no handle can be made, the block is kept intact.
        handle = CopyToHandle(block);
        if (!handle)
            return nullptr;
    }
    if (!Free(block))
    {
        // The block could not be released: undo, so that its bytes are not
        // held twice.
        if (block->m_kind == MBK_GLOBAL)
            static_cast<CGlobalMemBlock*>(block)->m_handle = handle;
        else
            GlobalFree(handle);
        return nullptr;
    }
    *blockPointer = nullptr;
    return handle;
}
