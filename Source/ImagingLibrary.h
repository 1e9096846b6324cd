// Start-up and shutdown of the imaging library, and the process-wide
// arithmetic tables that the 8-bit blending and compositing kernels use in
// place of divisions.
//
// All tables are read-only once built and may then be shared by any thread.
// Start-up and shutdown run on the thread that loads and unloads the
// library, before and after any worker exists.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

// Supplies ready-made blend tables instead of building them: index 0 gives
// Div255Table, 1 RatioTable, 2 SqrtTable, 3 NoiseTable. Tables so given
// belong to the provider and are never freed here.
typedef void* (*BlendTableProvider)(int index);

// Table sizes, in entries.
constexpr size_t kDiv255TableSize = 65026; // indexes 0 .. 255 x 255
constexpr int kNoiseTableSide = 128;       // 128 x 128, row-major
constexpr size_t kSqrtTableSize = 256;
constexpr size_t kRatioTableSize = 256 * 256;         // [a][b], row-major
constexpr size_t kUnpremultiplyTableSize = 256 * 256; // [alpha][colour], row-major

// Builds the blend tables, the un-premultiply table and the start-up state of
// the vector graphics layer, once per process. Answers 0 on success and when
// already started, CORE_INVALID (101) when a table or the layer's object
// cache could not be made.
int InitImagingLibrary(BlendTableProvider provider = nullptr);
// Undoes InitImagingLibrary: frees the layer's object cache and rasterizer
// scratch block, then the blend tables. Answers 0 (also when not started).
int ExitImagingLibrary();

// Takes the four blend tables from the provider, or builds them when there
// is none. True when all four exist afterwards; otherwise none of them is
// left in place (a kernel never finds some tables without the others).
bool InitBlendTables(BlendTableProvider provider);
// Frees the four blend tables when they were built here; tables from a
// provider are left alone. Always true.
bool FreeBlendTables();

// Entry i = (i + 128) / 255: a product of two bytes divided by 255, rounded.
// Null before start-up.
const BYTE* GetDiv255Table();
// Entry [row x 128 + column] = the Windows runtime's rand() % 254 after
// srand(1), row by row: the dissolve pattern. Null before start-up.
const BYTE* GetNoiseTable();
// Entry i = sqrt(i / 255) x 255, truncated. Null before start-up.
const BYTE* GetSqrtTable();
// Entry [a x 256 + b] = a / b in 16.16 fixed point, rounded to nearest;
// 0 where b = 0. Null before start-up.
const uint32_t* GetRatioTable();
// Entry [a x 256 + c] = c x 255 / a truncated and limited to 255; row 0 is
// all 0. Built on the first call (start-up makes that call); never freed.
const BYTE* GetUnpremultiplyTable();
