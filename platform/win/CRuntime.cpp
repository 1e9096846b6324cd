#include "CRuntime.h"

namespace
{
// The calling thread's generator state; 1 is the state after srand(1).
thread_local DWORD t_randState = 1;
} // namespace

void WinSrand(UINT seed)
{
    t_randState = seed;
}

int WinRand()
{
    // Unsigned arithmetic wraps modulo 2^32, as the runtime's does.
    t_randState = t_randState * 214013u + 2531011u;
    return static_cast<int>((t_randState >> 16) & 0x7FFFu);
}
