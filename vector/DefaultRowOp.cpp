#include "DefaultRowOp.h"

namespace
{
// Built while the library loads, before any renderer exists.
[[maybe_unused]] const bool g_madeAtLoad = (GetDefaultRowOpDef(), true);
} // namespace

const CRowOpDefRowBlend* GetDefaultRowOpDef()
{
    // The shared default: source over.
    static const CRowOpDefRowBlend definition(COMPOSITE_SOURCE_OVER);
    return &definition;
}
