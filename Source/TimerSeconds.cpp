#include "TimerSeconds.h"

#include "WinTime.h"

namespace
{
LONGLONG ReadCounter()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

double CounterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
}
} // namespace

double TimerSeconds(double* since)
{
    LONGLONG now = ReadCounter();
    // The clock's origin: the counter reading of the first call in the
    // process, so that call itself reads 0.
    static const LONGLONG origin = now;
    static const double frequency = CounterFrequency();
    double seconds = static_cast<double>(now - origin) / frequency;
    if (!since)
        return seconds;
    double elapsed = seconds - *since;
    *since = seconds;
    return elapsed;
}
