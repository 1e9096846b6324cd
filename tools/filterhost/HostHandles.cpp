#include "HostHandles.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_set>

namespace
{
// A handle is the address of `data`, the block's master pointer.
struct CHandleBlock
{
    char* data = nullptr; // never null: a block of 0 bytes still has an address
    int32_t size = 0;
    int32_t locks = 0;
    uint64_t serial = 0;
};

// The registry of live handles (the suite may be called from any thread
// of the plug-in).
struct CHandleTable
{
    std::mutex lock;
    std::unordered_set<CHandleBlock*> blocks;
    uint64_t made = 0;
};

CHandleTable& Table()
{
    static CHandleTable table;
    return table;
}

CHandleBlock* BlockOf(HostHandle handle)
{
    return handle ? reinterpret_cast<CHandleBlock*>(handle) : nullptr;
}

// The block of a handle this host made, or null.
CHandleBlock* Known(HostHandle handle)
{
    CHandleBlock* block = BlockOf(handle);
    if (!block)
        return nullptr;
    CHandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.blocks.count(block) ? block : nullptr;
}

HostHandle HostNewHandle(int32_t size)
{
    return size < 0 ? nullptr : NewHostHandle(size_t(size));
}

void HostDisposeHandle(HostHandle handle)
{
    DisposeHostHandle(handle);
}

int32_t HostGetHandleSize(HostHandle handle)
{
    CHandleBlock* block = Known(handle);
    return block ? block->size : 0;
}

int16_t HostSetHandleSize(HostHandle handle, int32_t size)
{
    CHandleBlock* block = Known(handle);
    if (!block)
        return nilHandleErr;
    if (size < 0)
        return paramErr;
    if (block->locks > 0)
        return memFullErr; // a pinned block cannot move
    char* grown = static_cast<char*>(std::realloc(block->data, size_t(size) + 1));
    if (!grown)
        return memFullErr;
    if (size > block->size)
        std::memset(grown + block->size, 0, size_t(size - block->size));
    block->data = grown;
    block->size = size;
    return noErr;
}

char* HostLockHandle(HostHandle handle, uint8_t)
{
    CHandleBlock* block = Known(handle);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->data;
}

void HostUnlockHandle(HostHandle handle)
{
    CHandleBlock* block = Known(handle);
    if (block && block->locks > 0)
        --block->locks;
}

void HostRecoverSpace(int32_t)
{
    // The host keeps no caches that it could give up.
}

void HostDisposeRegularHandle(HostHandle handle)
{
    // Only handles of this host can be freed here: how another allocator
    // made a block cannot be told from its address.
    DisposeHostHandle(handle);
}
} // namespace

HostHandleProcs* HostHandleSuite()
{
    static HostHandleProcs suite{kHandleProcsVersion,     kHandleProcsCount, HostNewHandle,
                                 HostDisposeHandle,       HostGetHandleSize, HostSetHandleSize,
                                 HostLockHandle,          HostUnlockHandle,  HostRecoverSpace,
                                 HostDisposeRegularHandle};
    return &suite;
}

HostHandle NewHostHandle(size_t size)
{
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return nullptr;
    auto* block = new (std::nothrow) CHandleBlock;
    if (!block)
        return nullptr;
    block->data = static_cast<char*>(std::calloc(size + 1, 1));
    if (!block->data)
    {
        delete block;
        return nullptr;
    }
    block->size = int32_t(size);
    CHandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    block->serial = ++table.made;
    table.blocks.insert(block);
    return &block->data;
}

void DisposeHostHandle(HostHandle handle)
{
    CHandleBlock* block = BlockOf(handle);
    if (!block)
        return;
    {
        CHandleTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        if (!table.blocks.erase(block))
            return;
    }
    std::free(block->data);
    delete block;
}

bool IsHostHandle(HostHandle handle)
{
    return Known(handle) != nullptr;
}

uint64_t HostHandleSerial(HostHandle handle)
{
    CHandleBlock* block = Known(handle);
    return block ? block->serial : 0;
}

std::vector<BYTE> HostHandleBytes(HostHandle handle)
{
    CHandleBlock* block = Known(handle);
    if (!block)
        return {};
    return std::vector<BYTE>(block->data, block->data + block->size);
}

HostHandle HostHandleFromBytes(const std::vector<BYTE>& bytes)
{
    HostHandle handle = NewHostHandle(bytes.size());
    if (handle && !bytes.empty())
        std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

size_t LiveHostHandles()
{
    CHandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.blocks.size();
}

void DisposeAllHostHandles()
{
    std::unordered_set<CHandleBlock*> blocks;
    {
        CHandleTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        blocks.swap(table.blocks);
    }
    for (CHandleBlock* block : blocks)
    {
        std::free(block->data);
        delete block;
    }
}
