#include "WinMemory.h"

#include "WinError.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Injected failures

namespace
{
std::atomic<int> g_injected[static_cast<int>(platform::MemoryCall::Count)];
}

namespace platform
{
void FailNextCalls(MemoryCall call, int count)
{
    g_injected[static_cast<int>(call)].store(count < 0 ? 0 : count);
}

bool TakeInjectedFailure(MemoryCall call)
{
    std::atomic<int>& n = g_injected[static_cast<int>(call)];
    int current = n.load();
    while (current > 0)
    {
        if (n.compare_exchange_weak(current, current - 1))
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return true;
        }
    }
    return false;
}
} // namespace platform

// ---------------------------------------------------------------------------
// Global memory

namespace
{
struct GlobalBlock
{
    BYTE* data = nullptr; // null while discarded
    size_t size = 0;
    unsigned lockCount = 0;
};

struct GlobalTable
{
    std::mutex mutex;
    std::unordered_map<uintptr_t, GlobalBlock> blocks;
    uintptr_t nextId = 1;

    bool Empty() const { return blocks.empty(); }
};

// A process-wide table of live blocks, built on first use. Static objects
// of a module that are destroyed after the table's own turn (a plug-in's
// application object, built when the module loads, frees its images at
// exit or unload) must still reach their blocks: at its turn an empty table
// goes, one that still holds blocks stays until the last of them is freed.
// So nothing is left behind when a module unloads, and nothing is freed
// twice or reached after it went.
template <class Table> class TLingeringTable
{
  public:
    static Table& Get()
    {
        // The first build is thread-safe; a table built again after it went
        // (a block made during static destruction) lingers at once.
        static CTurn turn = (s_table = new Table, CTurn{});
        if (!s_table)
            s_table = new Table;
        return *s_table;
    }

    // Called after a block left the table, with the table's mutex released.
    static void Released()
    {
        if (s_lingering && s_table && s_table->Empty())
        {
            delete s_table;
            s_table = nullptr;
        }
    }

  private:
    struct CTurn
    {
        ~CTurn()
        {
            s_lingering = true;
            Released();
        }
    };

    // Constant-initialised and trivially destructible: valid throughout
    // static destruction.
    static inline Table* s_table = nullptr;
    static inline bool s_lingering = false;
};

GlobalTable& Globals()
{
    return TLingeringTable<GlobalTable>::Get();
}

// Global handles are 2 modulo 16, so they never equal a kernel handle
// (multiples of 4), NULL or INVALID_HANDLE_VALUE.
uintptr_t GlobalHandleValue(uintptr_t id)
{
    return (id << 4) | 2;
}

// Calls `action` with the live block of a handle, under the table's mutex;
// `invalid` (with ERROR_INVALID_HANDLE) when the handle is not a live block.
template <class R, class F> R WithBlock(HGLOBAL handle, R invalid, F action)
{
    GlobalTable& t = Globals();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.blocks.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return invalid;
    }
    return action(it->second);
}

BYTE* AllocateBytes(size_t bytes, bool zero)
{
    void* p = zero ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<BYTE*>(p);
}
} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (!(flags & GMEM_MOVEABLE))
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (platform::TakeInjectedFailure(platform::MemoryCall::GlobalAlloc))
        return nullptr;
    GlobalBlock block;
    if (bytes > 0)
    {
        block.data = AllocateBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!block.data)
            return nullptr;
        block.size = bytes;
    }
    GlobalTable& t = Globals();
    try
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        uintptr_t value = GlobalHandleValue(t.nextId);
        t.blocks.emplace(value, block);
        ++t.nextId;
        return reinterpret_cast<HGLOBAL>(value);
    }
    catch (const std::bad_alloc&)
    {
        std::free(block.data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

namespace
{
HGLOBAL ReAllocBlock(GlobalBlock* block, HGLOBAL handle, SIZE_T bytes, UINT flags)
{
    if (flags & GMEM_MODIFY)
        return handle;
    if (bytes == 0)
    {
        if (block->lockCount > 0)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        std::free(block->data);
        block->data = nullptr;
        block->size = 0;
        return handle;
    }
    if (block->lockCount > 0 && !(flags & GMEM_MOVEABLE))
    {
        // A locked block may not move without GMEM_MOVEABLE, and growing or
        // shrinking in place cannot be promised here.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (platform::TakeInjectedFailure(platform::MemoryCall::GlobalReAlloc))
        return nullptr;
    BYTE* data = static_cast<BYTE*>(std::realloc(block->data, bytes));
    if (!data)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((flags & GMEM_ZEROINIT) && bytes > block->size)
        std::memset(data + block->size, 0, bytes - block->size);
    block->data = data;
    block->size = bytes;
    return handle;
}
} // namespace

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags)
{
    return WithBlock(handle, HGLOBAL(nullptr),
                     [&](GlobalBlock& b) { return ReAllocBlock(&b, handle, bytes, flags); });
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    {
        GlobalTable& t = Globals();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.blocks.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.blocks.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return handle;
        }
        std::free(it->second.data);
        t.blocks.erase(it);
    }
    TLingeringTable<GlobalTable>::Released();
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    return WithBlock(handle, LPVOID(nullptr),
                     [](GlobalBlock& block) -> LPVOID
                     {
                         if (!block.data)
                         {
                             SetLastError(ERROR_INVALID_PARAMETER); // discarded: nothing to lock
                             return nullptr;
                         }
                         if (platform::TakeInjectedFailure(platform::MemoryCall::GlobalLock))
                             return nullptr;
                         ++block.lockCount;
                         return block.data;
                     });
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    return WithBlock(handle, BOOL(FALSE),
                     [](GlobalBlock& block) -> BOOL
                     {
                         if (block.lockCount == 0)
                         {
                             SetLastError(ERROR_NOT_LOCKED);
                             return FALSE;
                         }
                         if (--block.lockCount > 0)
                             return TRUE;
                         SetLastError(NO_ERROR);
                         return FALSE;
                     });
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    return WithBlock(handle, SIZE_T(0), [](GlobalBlock& block) { return block.size; });
}

UINT GlobalFlags(HGLOBAL handle)
{
    return WithBlock(handle, UINT(GMEM_INVALID_HANDLE),
                     [](GlobalBlock& block)
                     {
                         UINT flags = std::min(block.lockCount, GMEM_LOCKCOUNT);
                         if (!block.data)
                             flags |= GMEM_DISCARDED;
                         return flags;
                     });
}

// ---------------------------------------------------------------------------
// Virtual memory

namespace
{
struct RegionTable
{
    std::mutex mutex;
    std::map<uintptr_t, size_t> regions; // base -> length in bytes

    bool Empty() const { return regions.empty(); }
};

// The process-wide table of reserved regions, lingering like the
// global-memory table.
RegionTable& Regions()
{
    return TLingeringTable<RegionTable>::Get();
}

size_t PageSize()
{
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

bool ProtectionOf(DWORD protect, int* prot)
{
    switch (protect)
    {
    case PAGE_NOACCESS:
        *prot = PROT_NONE;
        return true;
    case PAGE_READONLY:
        *prot = PROT_READ;
        return true;
    case PAGE_READWRITE:
        *prot = PROT_READ | PROT_WRITE;
        return true;
    default:
        return false;
    }
}

// The page range [first, end) covering [address, address + size), when it
// lies inside one reserved region. The table's mutex must be held.
bool RangeInRegion(RegionTable& t, LPVOID address, SIZE_T size, uintptr_t* first, uintptr_t* end)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    auto it = t.regions.upper_bound(a);
    if (it == t.regions.begin())
        return false;
    --it;
    uintptr_t base = it->first, limit = it->first + it->second;
    if (a >= limit || size > limit - a)
        return false;
    size_t page = PageSize();
    *first = a & ~(page - 1);
    *end = std::min<uintptr_t>(limit, (a + size + page - 1) & ~(page - 1));
    return *first >= base;
}
} // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect)
{
    int prot = 0;
    if (size == 0 || !ProtectionOf(protect, &prot) || !(allocationType & (MEM_COMMIT | MEM_RESERVE)) ||
        (allocationType & ~(MEM_COMMIT | MEM_RESERVE)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (platform::TakeInjectedFailure(platform::MemoryCall::VirtualAlloc))
        return nullptr;
    RegionTable& t = Regions();
    if (address)
    {
        // Committing pages of a region reserved earlier.
        std::lock_guard<std::mutex> lock(t.mutex);
        uintptr_t first = 0, end = 0;
        if ((allocationType & MEM_RESERVE) || !RangeInRegion(t, address, size, &first, &end))
        {
            SetLastError(ERROR_INVALID_ADDRESS);
            return nullptr;
        }
        if (mprotect(reinterpret_cast<void*>(first), end - first, prot) != 0)
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return reinterpret_cast<LPVOID>(first);
    }
    size_t page = PageSize();
    if (size > SIZE_MAX - page)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    size_t length = (size + page - 1) & ~(page - 1);
    bool commit = (allocationType & MEM_COMMIT) != 0;
    int flags = MAP_PRIVATE | MAP_ANONYMOUS | (commit ? 0 : MAP_NORESERVE);
    void* p = mmap(nullptr, length, commit ? prot : PROT_NONE, flags, -1, 0);
    if (p == MAP_FAILED)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.regions.emplace(reinterpret_cast<uintptr_t>(p), length);
    }
    catch (const std::bad_alloc&)
    {
        munmap(p, length);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return p;
}

namespace
{
BOOL FreeVirtual(LPVOID address, SIZE_T size, DWORD freeType)
{
    RegionTable& t = Regions();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (freeType == MEM_RELEASE)
    {
        auto it = t.regions.find(reinterpret_cast<uintptr_t>(address));
        if (size != 0 || it == t.regions.end())
        {
            SetLastError(size != 0 ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        if (munmap(address, it->second) != 0)
        {
            platform::SetLastErrorFromErrno();
            return FALSE;
        }
        t.regions.erase(it);
        return TRUE;
    }
    if (freeType == MEM_DECOMMIT)
    {
        uintptr_t first = 0, end = 0;
        if (size == 0)
        {
            // Size 0 at a region's base address decommits the whole region.
            auto it = t.regions.find(reinterpret_cast<uintptr_t>(address));
            if (it != t.regions.end())
                size = it->second;
        }
        if (size == 0 || !RangeInRegion(t, address, size, &first, &end))
        {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        // Mapping fresh inaccessible pages over the range discards its bytes.
        void* p = mmap(reinterpret_cast<void*>(first), end - first, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
        if (p == MAP_FAILED)
        {
            platform::SetLastErrorFromErrno();
            return FALSE;
        }
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
} // namespace

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType)
{
    if (platform::TakeInjectedFailure(platform::MemoryCall::VirtualFree))
        return FALSE;
    const BOOL freed = FreeVirtual(address, size, freeType);
    TLingeringTable<RegionTable>::Released();
    return freed;
}
