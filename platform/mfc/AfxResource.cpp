#include "AfxResource.h"

#include <atomic>

namespace
{
// The process's current resource module, read by every thread that loads a
// resource and set by the host thread.
std::atomic<HINSTANCE>& CurrentResourceHandle()
{
    static std::atomic<HINSTANCE> handle{nullptr};
    return handle;
}
} // namespace

HINSTANCE AfxGetResourceHandle()
{
    return CurrentResourceHandle().load();
}

void AfxSetResourceHandle(HINSTANCE resourceHandle)
{
    CurrentResourceHandle().store(resourceHandle);
}
