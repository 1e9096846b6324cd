// Row kernels of eleven blend modes on 16-bit samples: darken, lighten,
// multiply, screen, overlay, hard light, soft light, difference, color dodge,
// color burn and exclusion, for the pairs (RGB16, RGBA16), (RGBA16, RGBA16),
// (gray16, gray16 + alpha) and (gray16 + alpha, gray16 + alpha).
#pragma once

#include "BlendModes.h"
#include "KernelTable.h"
#include "RowOp.h"

#include <cstdint>

// True for the modes that have 16-bit kernels.
bool HasBlend16Kernels(BlendMode mode);

// The mode's kernel table; null for a mode without 16-bit kernels.
const CKernelEntry* GetBlend16Table(BlendMode mode);

// FindKernel on the mode's table with the preferred request; the no-op
// kernel for a pair (or a mode) without an entry.
RowKernel FindBlend16Kernel(BlendMode mode, PixelFormat dest, PixelFormat source);

// The row kernel of a mode for a destination and a source format.
template <int D, int S, BlendMode Mode> void Blend16Row(const CRowOpDef* definition, CRowDesc* rows);

// The soft-light sample: destination sample and alpha, source sample, the
// 16.16 source share J. Works at 8-bit precision and answers k x 257.
uint32_t SoftLight16(uint32_t dest, uint32_t destAlpha, uint32_t source, uint32_t share);
