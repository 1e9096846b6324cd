// The cone weight table of the cone edge filter.
//
// kConeWeights[dy][dx] is the weight that a covered subsample dy rows and dx
// columns away from a pixel's sample point (the first subsample of its 4 x 4
// block) gives that pixel: about 978 x (4 - distance), none below 0. A pixel
// collects from subsamples up to 3 away in each direction; a fully covered
// neighbourhood sums to 65512, whose high byte is 255.
#pragma once

#include <cstdint>

constexpr uint16_t kConeWeights[5][5] = {
    {3912, 2934, 1956, 978, 0},
    {2934, 2529, 1725, 819, 0},
    {1956, 1725, 1145, 385, 0},
    {978, 819, 385, 0, 0},
    {0, 0, 0, 0, 0},
};

// Builds the weight pairs once (the library does it when it loads); answers
// true.
bool BuildConeWeightTable();

// The weight pairs: entry [dy][c] holds kConeWeights[dy][c] in its low and
// kConeWeights[dy][4 - c] in its high 16 bits, for the column phases c = 0 to
// 4, so that one 32-bit addition adds a subsample's weights to two
// neighbouring 16-bit pixel accumulators (low: the subsample's own pixel,
// high: the next one).
const uint32_t (*GetConeWeightPairs())[5];
