#include "WinCriticalSection.h"

#include <new>

namespace
{
std::recursive_mutex& LockOf(LPCRITICAL_SECTION cs)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(cs->lockStorage));
}
} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    new (cs->lockStorage) std::recursive_mutex();
    cs->RecursionCount = 0;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    LockOf(cs).lock();
    // Only the owner reaches this line, so the count needs no further lock.
    ++cs->RecursionCount;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    --cs->RecursionCount;
    LockOf(cs).unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    LockOf(cs).~recursive_mutex();
    cs->RecursionCount = 0;
}
