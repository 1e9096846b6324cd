// Windows critical sections over the C++ standard library.
//
// A critical section is a recursive lock: the thread that holds it may enter
// it again and must leave it as many times as it entered. It must be
// initialised before use and deleted when no thread holds it any more.
// Leaving a critical section that the calling thread does not hold is not
// allowed (as on Windows, the outcome is undefined).
#pragma once

#include "WinTypes.h"

#include <mutex>

struct CRITICAL_SECTION
{
    // Storage for the lock, constructed by InitializeCriticalSection and
    // destroyed by DeleteCriticalSection.
    alignas(std::recursive_mutex) unsigned char lockStorage[sizeof(std::recursive_mutex)];
    // Times the owning thread has entered without leaving (0: free).
    LONG RecursionCount;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
