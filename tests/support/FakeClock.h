// A hand-driven performance counter for tests.
//
// While a CFakeClock exists it replaces the steady clock behind
// QueryPerformanceCounter. It starts at the steady clock's current reading
// (or where an earlier fake clock stopped, when that is later), so clock
// origins taken earlier in the process stay meaningful, and it moves only
// when the test advances it.
#pragma once

class CFakeClock
{
  public:
    CFakeClock();
    ~CFakeClock();
    CFakeClock(const CFakeClock&) = delete;
    CFakeClock& operator=(const CFakeClock&) = delete;

    void Advance(double seconds);
};
