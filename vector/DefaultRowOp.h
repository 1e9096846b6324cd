// The compositing that paint renderers use when a render context names no
// row operation of its own: normal compositing (source over).
#pragma once

#include "RowOpDefs.h"

// The process-wide definition, built while the library loads and destroyed
// at unload. Read-only: renderers bind their row operations to it.
const CRowOpDefRowBlend* GetDefaultRowOpDef();
