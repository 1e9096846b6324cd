#include "SamplerOptions.h"

const CSamplerOptions* SamplerOptionsOrDefault(const CSamplerOptions* options)
{
    // The default every sampler falls back to when its caller gives none.
    static constexpr CSamplerOptions kDefault = {1, EDGE_WRAP, 0, 0};
    return options ? options : &kDefault;
}
