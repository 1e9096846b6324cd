// The process-wide cache of the weighted-box edge filter's kernel: the last
// kernel built, the type and size it was built for, and the critical section
// that guards all three. Read and written only under the lock.
#pragma once

#include "CriticalSection.h"

#include <cstdint>

struct CKernelWeightCache
{
    // Weights of an n x n kernel (n x n at most 256), row-major.
    uint16_t weights[256] = {};
    // Kernel type and size the weights were built for; -1 while none was.
    int32_t type = -1;
    int32_t size = -1;
    CCriticalSection lock;
};

// The cache, made when the library loads.
CKernelWeightCache& GetKernelWeightCache();
