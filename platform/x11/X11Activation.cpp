#include "X11Activation.h"

#include "UiDriver.h"
#include "WinWindow.h"
#include "X11Backend.h"

namespace platform
{
IDisplayBackend* OpenDisplayBackendFromEnvironment()
{
    if (IDisplayBackend* installed = CurrentDisplayBackend())
        return installed;
    thread_local bool tried = false;
    if (tried || CUiDriver::Current() || !HeadlessReason().empty())
        return nullptr;
    tried = true;
    std::string error;
    std::unique_ptr<x11::CX11Backend> backend = x11::CX11Backend::Open("", error);
    if (backend)
    {
        // The window system's screen is the display's: dialogs centre on
        // it, pop-ups stay inside it.
        SetSystemMetric(SM_CXSCREEN, backend->Connection().ScreenWidth());
        SetSystemMetric(SM_CYSCREEN, backend->Connection().ScreenHeight());
    }
    else
        backend = x11::CX11Backend::Unreachable(error);
    // The thread's windows use it until the process ends.
    IDisplayBackend* kept = backend.release();
    InstallDisplayBackend(kept);
    return kept;
}
} // namespace platform
