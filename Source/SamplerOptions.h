// The options record of the image samplers.
#pragma once

#include "EdgeExtendMode.h"

#include <cstdint>

struct CSamplerOptions
{
    int32_t interpolation;   // 0 nearest, 1 bilinear, 2 bicubic
    EdgeExtendMode edgeMode; // pixels outside the source
    uint32_t fillColor;      // 0xAABBGGRR, for EDGE_FILL
    uint8_t flag;            // the row sampler inverts its output bytes when set
};

// The options themselves, or the process-wide constant default {bilinear,
// wrap, transparent black, no inversion} when none are given.
const CSamplerOptions* SamplerOptionsOrDefault(const CSamplerOptions* options);
