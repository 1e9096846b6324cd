// When the window system shows its windows on an X11 display: with DISPLAY
// set, ORBRYN_HEADLESS unset (or "0") and no test driver installed; else it
// stays headless, as it is by default.
#pragma once

#include "DisplayBackend.h"

#include <string>

namespace platform
{
// What keeps this process's windows off a display, as advice to a user:
// "set DISPLAY" (none named), "unset ORBRYN_HEADLESS" (headless asked
// for); "" when the environment asks for the display.
std::string HeadlessReason();

// Installs the X11 backend for the calling thread when the environment asks
// for a display and no test driver is installed, and answers it; null for
// headless. Called by the window system when a thread without a backend
// creates its first top-level window; a thread tries once. The window
// system's screen takes the display's size. When DISPLAY
// names a server that does not answer, the backend installed is one whose
// display is lost from the start: the thread's modal loops end as cancelled
// and the process leaves by its failure road (X11Backend.h).
IDisplayBackend* OpenDisplayBackendFromEnvironment();
} // namespace platform
