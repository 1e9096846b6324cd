// Interlocked increment and decrement of 32-bit counts, as Windows offers
// them: atomic read-modify-write with full ordering, answering the new value.
#pragma once

#include "WinTypes.h"

#include <atomic>

inline LONG InterlockedIncrement(LONG volatile* addend)
{
    // The atomic wraps at the 32-bit limits; the answer is computed unsigned
    // so that it wraps the same way.
    const LONG old = std::atomic_ref<LONG>(*const_cast<LONG*>(addend)).fetch_add(1);
    return static_cast<LONG>(static_cast<ULONG>(old) + 1u);
}

inline LONG InterlockedDecrement(LONG volatile* addend)
{
    const LONG old = std::atomic_ref<LONG>(*const_cast<LONG*>(addend)).fetch_sub(1);
    return static_cast<LONG>(static_cast<ULONG>(old) - 1u);
}
