#include "RenderSettings.h"

#include "CriticalSection.h"

namespace
{
// The process fill rule that region painting swaps in and out, and the
// critical section that guards it.
struct CProcessFillRule
{
    CCriticalSection lock;
    int32_t value = 0;
};

CProcessFillRule& ProcessFillRule()
{
    static CProcessFillRule fillRule;
    return fillRule;
}

// Size thresholds of the region builder.
const double g_minRegionExtent = 0.05;
const double g_boxRegionExtent = 0.0;

// The defaults and the fill-rule lock exist from load to unload: make them
// while the library loads, before any canvas exists.
[[maybe_unused]] const bool g_madeAtLoad = (GetDefaultRenderSettings(), ProcessFillRule(), true);
} // namespace

CRenderSettings* GetDefaultRenderSettings()
{
    // The process-wide defaults.
    static CRenderSettings defaults;
    return &defaults;
}

int32_t SwapProcessFillRule(int32_t fillRule)
{
    CProcessFillRule& rule = ProcessFillRule();
    rule.lock.Lock();
    const int32_t previous = rule.value;
    rule.value = fillRule;
    rule.lock.Unlock();
    return previous;
}

double GetMinRegionExtent()
{
    return g_minRegionExtent;
}

double GetBoxRegionExtent()
{
    return g_boxRegionExtent;
}
