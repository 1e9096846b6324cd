#include "KernelWeightCache.h"

namespace
{
// The cache and its lock exist from load to unload.
[[maybe_unused]] const bool g_madeAtLoad = (GetKernelWeightCache(), true);
} // namespace

CKernelWeightCache& GetKernelWeightCache()
{
    static CKernelWeightCache cache;
    return cache;
}
