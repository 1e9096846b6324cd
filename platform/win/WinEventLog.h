// Event sources of the stand-in platform's event log.
//
// There is no event log on this platform to write to, and nothing in the
// system reports events: opening a source only hands out a handle that
// names it, as Windows does for a source whether or not its registration
// key exists (registration is a matter of the registry alone).
#pragma once

#include "WinTypes.h"

#include <string>

// Opens an event source on the local machine (serverName must be null:
// other machines give ERROR_NOT_SUPPORTED). A null or empty source name
// gives ERROR_INVALID_PARAMETER. The handle stays valid until
// DeregisterEventSource closes it.
HANDLE RegisterEventSourceW(LPCWSTR serverName, LPCWSTR sourceName);
// Closes a handle from RegisterEventSourceW; FALSE with ERROR_INVALID_HANDLE
// for any other value.
BOOL DeregisterEventSource(HANDLE eventLog);

namespace platform
{
// The source name behind an open event-source handle ("" for anything
// else).
std::wstring EventSourceName(HANDLE eventLog);
} // namespace platform
