// The compositing operators of CRowOpDefRowBlend and where their kernel
// tables are found.
#pragma once

#include <cstdint>

struct CKernelEntry;

using CompositeOp = int32_t;
enum : int32_t
{
    COMPOSITE_SOURCE_OVER = 0,
    COMPOSITE_MULTIPLY = 1,
    COMPOSITE_SCREEN = 2,
    COMPOSITE_DARKEN = 3,
    COMPOSITE_LIGHTEN = 4,
    COMPOSITE_SOURCE_ATOP = 5,
    COMPOSITE_SOURCE_IN = 6,
    COMPOSITE_SOURCE_OUT = 7,
    COMPOSITE_SOURCE_OVER_ALIAS = 8, // shares the source-over table
    COMPOSITE_XOR = 9,
};

// The operator's kernel table, or null for ids outside 0 to 9; 0 and 8 give
// the same table. Registering a kernel means adding its record to the
// operator's array in CompositeOpTable.cpp.
const CKernelEntry* GetCompositeOpTable(CompositeOp op);
