// The kernels of the normal blend mode: the source laid over the destination
// with its alpha, scaled by the definition's opacity and, with an enabled
// blend-if record, by the blend-if pair weight.
//
// Fast kernels serve the common pairs whose destination has no alpha (and
// 8-bit indexed destinations); the normal-composite table serves every other
// pair that has a kernel. None of them needs the shared arithmetic tables,
// so the normal mode works before the library's start-up.
//
// Rounding: effective alphas are DivideBy255 of the products with the
// opacity; colours move by RoundedLerp (CompositeMath.h).
#pragma once

#include "KernelTable.h"
#include "RowOp.h"

class CRowOpDefBlendBase;

// The kernel of the normal mode for the descriptor's pair of formats.
// Without an enabled blend-if record: the fast kernel of (3, 8), (7, 8),
// (12, 13), (5, 6) or (10, 11), the opacity choosing its variant. Otherwise,
// or for any other pair, the normal-composite table's kernel (request 2),
// else the no-op kernel, after which the framework binds through its
// intermediate formats.
RowKernel SelectNormalKernel(const CRowOpDefBlendBase* definition, const CRowDesc& rows);

// The normal-composite table: NormalOverRow for (6, 6), (11, 11), (7, 8),
// (7, 13), (8, 8), (12, 13), (13, 8), (13, 13) and the same-format copies of
// RGB8 and RGB16 rows; all generic.
const CKernelEntry* GetNormalCompositeTable();

// Fast kernels (the definition must be a CRowOpDefBlendBase for the opacity
// variants and the indexed kernel). The plain variants skip a source alpha
// of 0, copy at full alpha and otherwise move each sample towards the source
// by the alpha factor; the opacity variants move every sample by the factor
// of the opacity-scaled alpha. None writes an alpha.
void NormalRgbRow8(const CRowOpDef* definition, CRowDesc* rows);
void NormalRgbOpacityRow8(const CRowOpDef* definition, CRowDesc* rows);
void NormalRgbRow16(const CRowOpDef* definition, CRowDesc* rows);
void NormalRgbOpacityRow16(const CRowOpDef* definition, CRowDesc* rows);
void NormalGrayRow8(const CRowOpDef* definition, CRowDesc* rows);
void NormalGrayOpacityRow8(const CRowOpDef* definition, CRowDesc* rows);
void NormalGrayRow16(const CRowOpDef* definition, CRowDesc* rows);
void NormalGrayOpacityRow16(const CRowOpDef* definition, CRowDesc* rows);

// RGBA8 over an 8-bit indexed row with a palette: each covered pixel's
// palette colour is moved towards the source and the nearest palette entry
// becomes its index. Nothing happens at opacity 0 or for a row without a
// palette.
void NormalIndexedRow(const CRowOpDef* definition, CRowDesc* rows);

// The general alpha-over of source format S onto destination format D, with
// opacity, blend-if and preserved alpha (the definition must be a
// CRowOpDefBlendBase).
template <int D, int S> void NormalOverRow(const CRowOpDef* definition, CRowDesc* rows);
