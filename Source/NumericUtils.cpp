#include "NumericUtils.h"

#include <cmath>

bool NearlyEqual(double a, double b) noexcept
{
    return std::fabs(a - b) < 1e-8;
}

int Log2Exact(uint32_t n) noexcept
{
    if (n == 0 || (n & (n - 1)) != 0)
        return -1;
    int k = 0;
    while (n >>= 1)
        ++k;
    return k;
}

float GetSpeedFactor() noexcept
{
    // Computed once, as a measured factor would be.
    static const float factor = 1.0f;
    return factor;
}

int UnitToByte(double x) noexcept
{
    const double scaled = x * 255.0;
    return static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}
