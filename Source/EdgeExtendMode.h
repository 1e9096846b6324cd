// How samplers and block copies produce pixels outside a source.
#pragma once

#include <cstdint>

using EdgeExtendMode = int32_t;
enum : int32_t
{
    EDGE_WRAP = 0,      // the source repeats periodically
    EDGE_REPLICATE = 1, // coordinates clamp to the nearest edge pixel
    EDGE_FILL = 2,      // a given fill colour
    EDGE_MIRROR = 3,    // the source reflects at its edges, the edge pixel repeated
};
