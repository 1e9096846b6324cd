// Small numeric helpers shared by the kernels and operations of the core.
#pragma once

#include <cstdint>

// |a - b| < 1e-8.
bool NearlyEqual(double a, double b) noexcept;

// k when n (read as unsigned 32-bit) is 2^k; -1 for 0 and for values that
// are not powers of two.
int Log2Exact(uint32_t n) noexcept;

// The machine speed factor that scales the cost estimates of image
// operations; this build uses the constant 1.0.
float GetSpeedFactor() noexcept;

// x x 255 rounded half away from zero; not clamped (1.5 gives 383).
int UnitToByte(double x) noexcept;
