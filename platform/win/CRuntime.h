// The pseudo-random sequence of the Windows C runtime's srand and rand.
//
// Some results depend on the exact numbers that runtime produces (the
// dissolve pattern of the blend modes, for one), so they must not come from
// whatever generator the build platform's C library has. These functions
// reproduce that sequence everywhere: state = state x 214013 + 2531011
// modulo 2^32, value = (state >> 16) AND 0x7FFF.
//
// As in the Windows runtime, every thread has a state of its own, and a
// thread that never called WinSrand starts as after WinSrand(1).
#pragma once

#include "WinTypes.h"

// Largest value WinRand returns.
constexpr int WIN_RAND_MAX = 0x7FFF;

// Seeds the calling thread's sequence.
void WinSrand(UINT seed);

// The next value of the calling thread's sequence, 0 to WIN_RAND_MAX.
int WinRand();
