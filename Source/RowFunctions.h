// Plain row functions that kernels call: typed fills and in-place
// un-premultiplying. Colours are packed 0xAABBGGRR; pixels in memory hold
// blue, green, red, alpha.
#pragma once

#include "RowOp.h"
#include "WinTypes.h"

#include <cstdint>

// count bytes of one value.
void FillBytes(BYTE* pixels, BYTE value, int32_t count);
// count 16-bit values, through the FillInt routine of the unsigned 16-bit
// vector table (looked up once and remembered).
void FillUInt16(WORD* pixels, WORD value, int32_t count);
// count pixels of three bytes: blue, green, red of the colour.
void FillBGR24(BYTE* pixels, uint32_t color, int32_t count);
// count 32-bit pixels: blue, green, red, alpha of the colour.
void FillBGRA32(BYTE* pixels, uint32_t color, int32_t count);
// FillBGRA32 of the premultiplied colour.
void FillPremultipliedBGRA32(BYTE* pixels, uint32_t color, int32_t count);

// Un-premultiplies the gray byte of the destination span's gray8 + alpha
// pixels in place: alpha 255 leaves a pixel, alpha 0 sets its gray to 0,
// otherwise the gray g becomes 255 when g >= alpha, else g x 255 / alpha
// truncated. Alpha never changes.
void UnpremultiplyGrayAlphaRow(CRowDesc* rows);
