#include "X11Activation.h"

#include "UiDriver.h"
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
    if (!backend)
        backend = x11::CX11Backend::Unreachable(error);
    // The thread's windows use it until the process ends.
    IDisplayBackend* kept = backend.release();
    InstallDisplayBackend(kept);
    return kept;
}
} // namespace platform
