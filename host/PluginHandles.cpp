#include "PluginHandles.h"

#include "WinMemory.h"

#include <new>

namespace
{
// What a local handle points to. Its first field is the data pointer, so a
// local handle reads like any host handle: *handle is the data.
struct CLocalHandleHeader
{
    char* data;
    HGLOBAL dataBlock;
    HGLOBAL headerBlock;
};

constexpr UINT kLocalFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;
} // namespace

bool HandleSuiteAvailable(const HostHandleProcs* procs)
{
    return procs && procs->handleProcsVersion == kHandleProcsVersion && procs->numHandleProcs >= 8 &&
           procs->newProc && procs->disposeProc && procs->getSizeProc && procs->setSizeProc;
}

HostHandle NewPluginHandle(const HostHandleProcs* procs, int32_t size)
{
    if (HandleSuiteAvailable(procs))
        return procs->newProc(size);
    return NewLocalHandle(size);
}

char* LockPluginHandle(const HostHandleProcs* procs, HostHandle handle, bool moveHigh)
{
    if (!handle)
        return nullptr;
    if (HandleSuiteAvailable(procs))
        return procs->lockProc ? procs->lockProc(handle, moveHigh ? 1 : 0) : nullptr;
    return *handle;
}

void DisposePluginHandle(const HostHandleProcs* procs, HostHandle handle)
{
    if (HandleSuiteAvailable(procs))
        procs->disposeProc(handle);
    else
        DisposeLocalHandle(handle);
}

HostHandle NewLocalHandle(int32_t size)
{
    if (size < 0)
        return nullptr;
    HGLOBAL headerBlock = GlobalAlloc(kLocalFlags, sizeof(CLocalHandleHeader));
    auto* header = headerBlock ? static_cast<CLocalHandleHeader*>(GlobalLock(headerBlock)) : nullptr;
    if (!header)
    {
        if (headerBlock)
            GlobalFree(headerBlock);
        return nullptr;
    }
    HGLOBAL dataBlock = GlobalAlloc(kLocalFlags, SIZE_T(size));
    char* data = dataBlock ? static_cast<char*>(GlobalLock(dataBlock)) : nullptr;
    if (!data && size > 0)
    {
        if (dataBlock)
            GlobalFree(dataBlock);
        GlobalFree(headerBlock);
        return nullptr;
    }
    header->data = data;
    header->dataBlock = dataBlock;
    header->headerBlock = headerBlock;
    return &header->data;
}

void DisposeLocalHandle(HostHandle handle)
{
    if (!handle)
        return;
    auto* header = reinterpret_cast<CLocalHandleHeader*>(handle);
    if (header->dataBlock)
    {
        GlobalUnlock(header->dataBlock);
        GlobalFree(header->dataBlock);
    }
    HGLOBAL headerBlock = header->headerBlock;
    GlobalUnlock(headerBlock);
    GlobalFree(headerBlock);
}

PluginGlobals* AcquirePluginGlobals(int16_t* status, FilterRecord* record, const HostHandleProcs* procs,
                                    int32_t size, intptr_t* data, PluginGlobalsInitializer initializer)
{
    if (!data || size < int32_t(sizeof(PluginGlobals)))
        return nullptr;
    const bool fresh = *data == 0;
    HostHandle handle = fresh ? NewPluginHandle(procs, size) : reinterpret_cast<HostHandle>(*data);
    if (!handle)
        return nullptr;
    auto* globals = reinterpret_cast<PluginGlobals*>(LockPluginHandle(procs, handle, true));
    if (!globals)
    {
        if (fresh)
            DisposePluginHandle(procs, handle);
        return nullptr;
    }
    globals->status = status;
    if (status)
        *status = 0;
    globals->record = record;
    if (fresh)
    {
        if (initializer)
            initializer(globals);
        *data = reinterpret_cast<intptr_t>(handle);
    }
    return globals;
}
