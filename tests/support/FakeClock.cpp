#include "FakeClock.h"

#include "WinTime.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<LONGLONG> g_fakeTicks{0};

LONGLONG FakeTicks()
{
    return g_fakeTicks.load();
}

LONGLONG TicksPerSecond()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
}
} // namespace

CFakeClock::CFakeClock()
{
    // Never start behind an earlier fake clock of the same process: clock
    // origins and callback times taken under it must not lie in the future.
    LONGLONG now = platform::SteadyPerformanceCounter();
    if (now > g_fakeTicks.load())
        g_fakeTicks.store(now);
    platform::SetPerformanceCounterSource(&FakeTicks);
}

CFakeClock::~CFakeClock()
{
    platform::SetPerformanceCounterSource(nullptr);
}

void CFakeClock::Advance(double seconds)
{
    g_fakeTicks.fetch_add(
        static_cast<LONGLONG>(std::llround(seconds * static_cast<double>(TicksPerSecond()))));
}
