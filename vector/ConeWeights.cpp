#include "ConeWeights.h"

namespace
{
// The weight pairs, filled by BuildConeWeightTable.
uint32_t ConeWeightPairs[5][5];

// Built while the library loads.
[[maybe_unused]] const bool g_builtAtLoad = BuildConeWeightTable();
} // namespace

bool BuildConeWeightTable()
{
    for (int dy = 0; dy < 5; ++dy)
        for (int c = 0; c < 5; ++c)
            ConeWeightPairs[dy][c] =
                uint32_t{kConeWeights[dy][c]} | (uint32_t{kConeWeights[dy][4 - c]} << 16);
    return true;
}

const uint32_t (*GetConeWeightPairs())[5]
{
    return ConeWeightPairs;
}
