#include "WinTime.h"

#include <atomic>
#include <chrono>

namespace
{
constexpr LONGLONG kTicksPerSecond = 1000000000;

std::atomic<platform::PerformanceCounterSource>& CounterSource()
{
    // The installed replacement for the steady clock; null means none.
    static std::atomic<platform::PerformanceCounterSource> source{nullptr};
    return source;
}
} // namespace

namespace platform
{
LONGLONG SteadyPerformanceCounter()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

PerformanceCounterSource SetPerformanceCounterSource(PerformanceCounterSource source)
{
    return CounterSource().exchange(source);
}
} // namespace platform

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    platform::PerformanceCounterSource source = CounterSource().load();
    count->QuadPart = source ? source() : platform::SteadyPerformanceCounter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = kTicksPerSecond;
    return TRUE;
}
