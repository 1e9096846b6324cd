// What the environment says of the display, apart from the backend, so that
// programs asking only that (filterhost) do not link the backend.
#include "X11Activation.h"

#include <cstdlib>
#include <cstring>

namespace platform
{
std::string HeadlessReason()
{
    const char* headless = std::getenv("ORBRYN_HEADLESS");
    if (headless && *headless && std::strcmp(headless, "0") != 0)
        return "unset ORBRYN_HEADLESS";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "set DISPLAY";
    return std::string();
}
} // namespace platform
