// The cell rasterizer's shared scratch block.
//
// One process-wide block with room for the row records of a rasterizer of up
// to kRasterScratchRows rows, so that the common small rasterizer needs no
// allocation of its own. It is allocated on first use and lent to one
// rasterizer at a time; a rasterizer that finds it lent out (or that cannot
// get it allocated) allocates its own rows. The block lives until the
// imaging library shuts down. Not synchronised: rasterizers are made and
// freed on one thread at a time.
#pragma once

#include "RasterRow.h"

#include <cstddef>

// Room for exactly this many row records.
constexpr int kRasterScratchRows = 3000;
constexpr size_t kRasterScratchBytes = kRasterScratchRows * sizeof(CRasterRow);

// Lends the scratch block, allocating it on first use. Null when it is lent
// out already or cannot be allocated.
void* AcquireRasterizerScratch();
// Gives the block back; any other pointer (or null) is ignored.
void ReleaseRasterizerScratch(void* block);
// True while the block is allocated.
bool IsRasterizerScratchAllocated();
// True while the block is lent out.
bool IsRasterizerScratchInUse();

// Shutdown hook of the imaging library: frees the block when it exists and
// forgets it. Answers 0.
int FreeRasterizerScratch();
