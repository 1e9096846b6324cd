// The mirror rule for indices outside a dimension of n samples.
//
// Below 0 the edge sample is not repeated (-1 maps to 1, -2 to 2); from n
// on it is (n maps to n - 1, n + 1 to n - 2). The two sides are therefore
// not symmetric. An index more than n beyond an edge is mapped by the same
// formulas as they stand, which gives a saw pattern rather than a periodic
// reflection but always lands inside 0 .. n - 1. Requires n >= 1.
#pragma once

#include <cstdint>

inline int32_t MirrorIndex(int32_t i, int32_t n)
{
    if (i < 0)
        return static_cast<int32_t>(-static_cast<int64_t>(i) % n);
    if (i >= n)
        return n - 1 - i % n;
    return i;
}
