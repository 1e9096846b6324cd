// The row kernels of the compositing operators (the tables of
// CompositeOpTable.cpp). They ignore the definition they are given, work on
// the descriptor alone over the destination's pixel count and write the
// destination row in place.
#pragma once

#include "CompositeOpTable.h"
#include "RowOp.h"

// Source over with the source alpha: the result alpha Sa + Da - Sa x Da
// (DivideBy255 or DivideBy65535), each colour moved towards the source by
// the source's share of that alpha (RoundedLerp), all in the destination's
// depth: 16-bit source samples narrowed to their high byte, 8-bit ones
// widened by 257, a colour source over gray by its gray value. A source
// alpha of 0 leaves the pixel. Pairs (D, S): (7, 13), (6, 6), (11, 6),
// (11, 8), (8, 8), (8, 13), (13, 8), (13, 13).
template <int D, int S> void SourceOverRow(const CRowOpDef* definition, CRowDesc* rows);

// Operator Op (1 to 7, or 9) on RGB8, RGBA8 and premultiplied RGBA8 rows
// (D 7, 8 or 9; S 8 or 9), in premultiplied colour with every product
// rounded by Round255. RGBA8 sources are premultiplied first; an RGBA8
// destination is premultiplied per pixel and the whole row un-premultiplied
// afterwards (alpha 0 gives all zero); RGB8 destinations count as opaque and
// keep no alpha.
template <CompositeOp Op, int D, int S>
void CompositeOperatorRow(const CRowOpDef* definition, CRowDesc* rows);
