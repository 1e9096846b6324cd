#include "WinLastError.h"

namespace
{
// Each thread has its own last-error code, 0 until a service sets one.
thread_local DWORD t_lastError = ERROR_SUCCESS;
} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}
