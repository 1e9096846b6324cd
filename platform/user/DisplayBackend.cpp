#include "DisplayBackend.h"

#include "WinPaint.h"
#include "WindowSystem.h"

#include <mutex>

using namespace platform::ws;

namespace
{
struct CInstalledBackend
{
    std::mutex mutex; // guards the fields against Wake from other threads
    platform::IDisplayBackend* backend = nullptr;
    std::thread::id thread;
    const CThreadQueue* queue = nullptr;
};

CInstalledBackend& Installed()
{
    // The display backend of the process and the thread it serves.
    static CInstalledBackend installed;
    return installed;
}
} // namespace

namespace platform::ws
{
void WakeDisplay(const CThreadQueue& queue)
{
    CInstalledBackend& installed = Installed();
    std::lock_guard<std::mutex> lock(installed.mutex);
    if (installed.backend && installed.queue == &queue)
        installed.backend->Wake();
}
} // namespace platform::ws

namespace platform
{
IDisplayBackend* InstallDisplayBackend(IDisplayBackend* backend)
{
    CInstalledBackend& installed = Installed();
    IDisplayBackend* previous;
    {
        std::lock_guard<std::mutex> lock(installed.mutex);
        previous = installed.backend;
        installed.backend = backend;
        installed.thread = std::this_thread::get_id();
        installed.queue = CurrentQueue().get();
    }
    if (!backend)
        return previous;
    // The new display learns of the windows that exist, bottom first.
    std::vector<HWND> order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        WindowPtr window = Find(*it);
        if (!window)
            continue;
        OnWindowCreated(window);
        if (window->style & WS_VISIBLE)
        {
            RECT all{0, 0, window->surfaceWidth, window->surfaceHeight};
            NoteSurfaceChanged(window->hwnd, all);
            backend->WindowShown(window->hwnd, true);
        }
    }
    FlushSurfaceChanges();
    return previous;
}

IDisplayBackend* CurrentDisplayBackend()
{
    CInstalledBackend& installed = Installed();
    std::lock_guard<std::mutex> lock(installed.mutex);
    return installed.thread == std::this_thread::get_id() ? installed.backend : nullptr;
}

void FlushDisplay()
{
    FlushSurfaceChanges();
}

void InjectExpose(HWND hwnd, const RECT& rect)
{
    NoteSurfaceChanged(hwnd, rect);
}
} // namespace platform
