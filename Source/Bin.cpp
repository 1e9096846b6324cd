#include "Bin.h"

#include "CoreResult.h"
#include "MemBlockManager.h"
#include "WinMemory.h"

#include <cstring>
#include <new>

const IID IID_IBin = {0x8C90B9A7, 0x6DA9, 0x4268, {0x9E, 0xB9, 0xA3, 0xBE, 0xBC, 0x62, 0xF0, 0xF0}};
const IID IID_IWinHandleAccessor = {
    0x35EC4149, 0xECB6, 0x459D, {0x9E, 0x33, 0x1D, 0x5E, 0x0E, 0x65, 0x08, 0xE0}};
const IID IID_IBinCreator = {0xA2BFB49F, 0x77EE, 0x42D6, {0x99, 0x2D, 0x81, 0x6F, 0xE1, 0x7A, 0x14, 0xDF}};

namespace
{
[[noreturn]] void Raise(int32_t code)
{
    throw CCoreError(code);
}

CMemBlockManager& Manager()
{
    return CMemBlockManager::Instance();
}

// Interlocked reference counting of the bin layer's objects: the new count;
// the release that reaches 0 deletes the object.
ULONG IncrementCount(std::atomic<LONG>& count)
{
    return static_cast<ULONG>(count.fetch_add(1, std::memory_order_relaxed) + 1);
}

template <class T> ULONG DecrementCount(std::atomic<LONG>& count, T* object)
{
    LONG n = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0)
        delete object;
    return static_cast<ULONG>(n);
}
} // namespace

// ---------------------------------------------------------------------------
// CBin

CBin::~CBin()
{
    if (m_block)
        Manager().Free(m_block);
    m_block = nullptr;
}

HRESULT CBin::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IBin)
        *object = static_cast<IBin*>(this);
    else if (iid == IID_IWinHandleAccessor)
        *object = static_cast<IWinHandleAccessor*>(this);
    else
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CBin::AddRef()
{
    return IncrementCount(m_refCount);
}

ULONG CBin::Release()
{
    return DecrementCount(m_refCount, this);
}

void CBin::ReplaceBlock(CMemBlock* block)
{
    CMemBlock* old = m_block;
    m_block = block;
    if (old)
        Manager().Free(old);
}

bool CBin::Resize(uint64_t newSize, bool zeroFill, const char* /*file*/, int /*line*/)
{
    if (!m_block)
        Raise(CORE_NOT_CREATED);
    return Manager().Resize(m_block, newSize, zeroFill);
}

void CBin::Lock(void** pointer, uint64_t offset, uint64_t length, const char* /*file*/, int /*line*/)
{
    if (!pointer)
        Raise(CORE_INVALID);
    *pointer = nullptr;
    if (!m_block)
        Raise(CORE_NOT_CREATED);
    uint64_t size = m_block->GetSize();
    if (size == 0)
        Raise(CORE_OUT_OF_MEMORY);
    // The range must lie inside the block (length 0: to its end).
    if (offset >= size || length > size - offset)
        Raise(CORE_INVALID);
    void* p = m_block->Lock(offset);
    if (!p)
        Raise(CORE_OUT_OF_MEMORY);
    *pointer = p;
}

void CBin::Unlock(uint64_t /*offset*/, uint64_t /*length*/, const char* /*file*/, int /*line*/)
{
    if (m_block && m_block->GetLockCount() != 0)
        m_block->Unlock();
}

uint32_t CBin::GetLockCount()
{
    return m_block ? m_block->GetLockCount() : 0;
}

uint64_t CBin::GetSize()
{
    return m_block ? m_block->GetSize() : 0;
}

MemBlockKind CBin::GetKind()
{
    return m_block ? m_block->GetKind() : MBK_AUTO;
}

MemBlockKind CBin::ChangeKind(MemBlockKind kind)
{
    if (!m_block)
        return MBK_AUTO;
    MemBlockKind current = m_block->GetKind();
    uint64_t size = m_block->GetSize();
    // A locked block stays where it is: its lock holders keep pointers.
    if (kind == current || m_block->GetLockCount() >= 1 || size == 0)
        return current;
    try
    {
        CMemBlock* moved = Manager().Allocate(size, false, kind);
        if (!moved)
            return MBK_AUTO;
        void* target = moved->Lock(0);
        void* source = target ? m_block->Lock(0) : nullptr;
        if (!source)
        {
            if (target)
                moved->Unlock();
            Manager().Free(moved);
            return MBK_AUTO;
        }
        std::memcpy(target, source, static_cast<size_t>(size));
        moved->Unlock();
        m_block->Unlock();
        CMemBlock* old = m_block;
        if (!Manager().Free(old))
        {
            // The old block cannot be released: keep it, drop the copy.
            Manager().Free(moved);
            return MBK_AUTO;
        }
        m_block = moved;
        return moved->GetKind();
    }
    catch (...)
    {
        return MBK_AUTO;
    }
}

HGLOBAL CBin::DetachHandle()
{
    if (!m_block)
        Raise(CORE_NOT_CREATED);
    HGLOBAL handle = Manager().DetachHandle(&m_block);
    if (!handle)
        Raise(CORE_OUT_OF_MEMORY);
    return handle;
}

HGLOBAL CBin::CopyToHandle()
{
    if (!m_block)
        Raise(CORE_NOT_CREATED);
    HGLOBAL handle = Manager().CopyToHandle(m_block);
    if (!handle)
        Raise(CORE_OUT_OF_MEMORY);
    return handle;
}

void CBin::AttachHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, const char* /*file*/, int /*line*/)
{
    if (!handle || !IsValidGlobalHandle(*handle))
        Raise(CORE_INVALID);
    // The new block is made before the old one goes, so a failure leaves the
    // bin as it was.
    CMemBlock* block = Manager().AttachHandle(handle, zeroFill, kind);
    if (!block)
        Raise(CORE_OUT_OF_MEMORY);
    ReplaceBlock(block);
}

void CBin::CopyFromHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, const char* /*file*/,
                          int /*line*/)
{
    if (!handle || !IsValidGlobalHandle(*handle))
        Raise(CORE_INVALID);
    CMemBlock* block = Manager().CopyFromHandle(handle, zeroFill, kind);
    if (!block)
        Raise(CORE_OUT_OF_MEMORY);
    ReplaceBlock(block);
}

// ---------------------------------------------------------------------------
// CCreateBinAccessor

HRESULT CCreateBinAccessor::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IBinCreator)
    {
        *object = static_cast<IBinCreator*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CCreateBinAccessor::AddRef()
{
    return IncrementCount(m_refCount);
}

ULONG CCreateBinAccessor::Release()
{
    return DecrementCount(m_refCount, this);
}

namespace
{
// A new bin holding the IUnknown reference (count 1).
CBin* NewEmptyBin(IUnknown** unknown)
{
    CBin* bin = new (std::nothrow) CBin();
    if (!bin)
        Raise(CORE_OUT_OF_MEMORY);
    if (FAILED(bin->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown))))
    {
        delete bin;
        Raise(CORE_OUT_OF_MEMORY);
    }
    return bin;
}

// Trades the IUnknown reference of a finished bin for its IBin face.
IBin* HandOut(CBin* bin, IUnknown* unknown)
{
    IBin* result = nullptr;
    bin->QueryInterface(IID_IBin, reinterpret_cast<void**>(&result));
    unknown->Release();
    return result;
}
} // namespace

IBin* CCreateBinAccessor::CreateBin(uint64_t size, bool zeroFill, MemBlockKind kind, const char* /*file*/,
                                    int /*line*/)
{
    IUnknown* unknown = nullptr;
    CBin* bin = NewEmptyBin(&unknown);
    bin->m_block = Manager().Allocate(size, zeroFill, kind);
    if (!bin->m_block)
    {
        unknown->Release();
        Raise(CORE_OUT_OF_MEMORY);
    }
    return HandOut(bin, unknown);
}

IBin* CCreateBinAccessor::CreateBinFromHandle(HGLOBAL* handle, bool zeroFill, MemBlockKind kind, bool attach,
                                              const char* file, int line)
{
    IUnknown* unknown = nullptr;
    CBin* bin = NewEmptyBin(&unknown);
    try
    {
        if (attach)
            bin->AttachHandle(handle, zeroFill, kind, file, line);
        else
            bin->CopyFromHandle(handle, zeroFill, kind, file, line);
    }
    catch (...)
    {
        unknown->Release();
        throw;
    }
    return HandOut(bin, unknown);
}

IBinCreator* CreateDefaultBinCreator()
{
    CCreateBinAccessor* creator = new (std::nothrow) CCreateBinAccessor();
    if (!creator)
        return nullptr;
    IBinCreator* result = nullptr;
    creator->QueryInterface(IID_IBinCreator, reinterpret_cast<void**>(&result));
    return result;
}

namespace
{
// The process-wide factory (of the plug-in's module, when the plug-in is
// loaded as one). It is made before any other static object (init_priority
// 101, the first priority there is) and given back after all of them, so
// bins can be made until the very end and an unloaded plug-in leaves
// nothing allocated. Plain data, valid before and after the lifetime object.
IBinCreator* g_globalBinCreator = nullptr;

struct CBinCreatorLifetime
{
    CBinCreatorLifetime() { GetGlobalBinCreator(); }
    ~CBinCreatorLifetime()
    {
        if (g_globalBinCreator)
            g_globalBinCreator->Release();
        g_globalBinCreator = nullptr;
    }
};
__attribute__((init_priority(101))) CBinCreatorLifetime g_binCreatorLifetime;
} // namespace

IBinCreator* GetGlobalBinCreator()
{
    // Made here only once (or again for a call from outside the static
    // objects' lifetime, such as another module's exit handler).
    if (!g_globalBinCreator)
        g_globalBinCreator = CreateDefaultBinCreator();
    return g_globalBinCreator;
}

// ---------------------------------------------------------------------------
// Free functions

void NewBin(IBin** holder, uint64_t size, bool zeroFill, MemBlockKind kind, const char* file, int line)
{
    if (!holder)
        Raise(CORE_INVALID);
    IBinCreator* creator = GetGlobalBinCreator();
    if (!creator)
    {
        ReleaseBin(holder, file, line);
        return;
    }
    IBin* bin = creator->CreateBin(size, zeroFill, kind, file, line);
    IBin* old = *holder;
    *holder = bin;
    if (old)
        old->Release();
}

void NewBinFromFlags(IBin** holder, UINT globalFlags, uint64_t size, const char* file, int line)
{
    NewBin(holder, size, (globalFlags & GMEM_ZEROINIT) != 0, MBK_AUTO, file, line);
}

void* LockBinRange(IBin** holder, uint64_t offset, uint64_t length, const char* file, int line)
{
    if (!holder || !*holder)
        return nullptr;
    void* pointer = nullptr;
    (*holder)->Lock(&pointer, offset, length, file, line);
    return pointer;
}

void UnlockBinRange(IBin** holder, uint64_t offset, uint64_t length, const char* file, int line)
{
    if (holder && *holder)
        (*holder)->Unlock(offset, length, file, line);
}

void ReleaseBin(IBin** holder, const char* /*file*/, int /*line*/)
{
    if (!holder || !*holder)
        return;
    IBin* bin = *holder;
    *holder = nullptr;
    bin->Release();
}

bool IsValidGlobalHandle(HGLOBAL handle)
{
    if (!handle)
        return false;
    UINT flags = GlobalFlags(handle);
    return flags != GMEM_INVALID_HANDLE && !(flags & GMEM_DISCARDED);
}
