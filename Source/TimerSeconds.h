// The imaging core's high-resolution clock.
#pragma once

// Seconds on the performance counter since the process's first call (which
// returns 0 and records the origin). With a pointer, returns the seconds
// since the reading it holds and replaces that reading by the current one;
// readings are seconds since the origin as well.
double TimerSeconds(double* since);
