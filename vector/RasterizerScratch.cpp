#include "RasterizerScratch.h"

#include "ByteBuffer.h"

namespace
{
// The scratch block (null until first use) and whether a rasterizer holds it.
BYTE* g_scratch = nullptr;
bool g_scratchInUse = false;
} // namespace

void* AcquireRasterizerScratch()
{
    if (g_scratchInUse)
        return nullptr;
    if (!g_scratch)
        g_scratch = AllocBuffer(kRasterScratchBytes);
    if (!g_scratch)
        return nullptr;
    g_scratchInUse = true;
    return g_scratch;
}

void ReleaseRasterizerScratch(void* block)
{
    if (block && block == g_scratch)
        g_scratchInUse = false;
}

bool IsRasterizerScratchAllocated()
{
    return g_scratch != nullptr;
}

bool IsRasterizerScratchInUse()
{
    return g_scratchInUse;
}

int FreeRasterizerScratch()
{
    if (g_scratch)
    {
        DeleteArray(g_scratch);
        g_scratch = nullptr;
    }
    g_scratchInUse = false;
    return 0;
}
