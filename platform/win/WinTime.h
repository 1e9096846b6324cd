// The high-resolution performance counter of the stand-in platform.
//
// QueryPerformanceCounter reads a monotonic tick count and
// QueryPerformanceFrequency gives its ticks per second; both never fail here.
// The counter runs on the steady clock in nanoseconds. Tests that need to
// drive time by hand install a counter source of their own.
#pragma once

#include "WinTypes.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

namespace platform
{
// A replacement for the steady clock: returns the current tick count in the
// ticks of QueryPerformanceFrequency.
typedef LONGLONG (*PerformanceCounterSource)();

// Installs a counter source (null restores the steady clock) and returns the
// previous one. The source is process-wide.
PerformanceCounterSource SetPerformanceCounterSource(PerformanceCounterSource source);

// The steady clock's own reading, whatever source is installed.
LONGLONG SteadyPerformanceCounter();
} // namespace platform
