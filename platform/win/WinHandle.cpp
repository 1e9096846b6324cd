#include "WinHandle.h"

#include "WinError.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

namespace
{
struct HandleTable
{
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<platform::CKernelObject>> objects;
    uintptr_t nextId = 1;
};

// The process-wide handle table, built on first use.
HandleTable& Table()
{
    static HandleTable table;
    return table;
}

// Kernel handles are multiples of 4 above 0x1000, so they can never be
// NULL, INVALID_HANDLE_VALUE or one of the global-memory handles.
uintptr_t HandleValue(uintptr_t id)
{
    return 0x1000 + id * 4;
}
} // namespace

namespace platform
{
void SetLastErrorInvalidHandle()
{
    SetLastError(ERROR_INVALID_HANDLE);
}

HANDLE RegisterKernelObject(std::shared_ptr<CKernelObject> object)
{
    if (!object)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HandleTable& t = Table();
    try
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        uintptr_t value = HandleValue(t.nextId);
        t.objects.emplace(value, std::move(object));
        ++t.nextId;
        return reinterpret_cast<HANDLE>(value);
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

std::shared_ptr<CKernelObject> FindKernelObject(HANDLE handle)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end())
    {
        SetLastErrorInvalidHandle();
        return nullptr;
    }
    return it->second;
}
} // namespace platform

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<platform::CKernelObject> object;
    {
        HandleTable& t = Table();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.objects.end())
        {
            platform::SetLastErrorInvalidHandle();
            return FALSE;
        }
        object = std::move(it->second);
        t.objects.erase(it);
    }
    return object->Close() ? TRUE : FALSE;
}
