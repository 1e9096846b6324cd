// The mirror rule that folds an index outside a dimension back into it.
//
// Used by the border-index tables of the sharpening kernel and by anything
// else that mirrors rows or columns the same way (the scan-line filters).
#pragma once

#include <cstdint>

// Border rules of the index tables. Mirror is the only one in use.
enum : int32_t
{
    BORDER_MIRROR = 2,
};

// Maps index i of a dimension of n samples (n >= 1) into 0..n-1:
//   i < 0:      (-i) mod n       the edge sample is not repeated (-1 -> 1, -2 -> 2)
//   i >= n:     n - 1 - (i mod n) the edge sample is repeated (n -> n - 1, n + 1 -> n - 2)
// The two sides differ on purpose. Beyond one length past an edge the rule
// gives a saw pattern rather than a periodic reflection, and every result
// stays inside the dimension (with n = 1 everything maps to 0).
constexpr int32_t MirrorIndex(int32_t i, int32_t n)
{
    if (i < 0)
        return static_cast<int32_t>((-static_cast<int64_t>(i)) % n);
    if (i >= n)
        return n - 1 - i % n;
    return i;
}
