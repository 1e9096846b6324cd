// The row kernels of the core's operation families and the tables that list
// them (see KernelTable.h for how a definition looks a kernel up).
//
// - RowCopy: 96 format-converting copies between the formats 1 to 14. Every
//   format converts to and from RGBA8 (8) and RGBA16 (13), and every format
//   without alpha to and from RGB8 (7) and RGB16 (12), which the
//   intermediate binding of the row framework relies on.
// - RowCopyIndexed: same-format gathers through an index map (1 to 15).
// - ChannelGet and ChannelSet: one channel into a gray8 or gray16 row and
//   back.
// - RowFill: fills of one colour into the formats 1 to 13 (and an
//   alternative RGB8 fill).
// - The mask kernel, which serves every pair of formats.
#pragma once

#include "KernelTable.h"
#include "PixelFormat.h"
#include "WinTypes.h"

const CKernelEntry* RowCopyKernelTable();
const CKernelEntry* RowCopyIndexedKernelTable();
const CKernelEntry* ChannelGetKernelTable();
const CKernelEntry* ChannelSetKernelTable();
const CKernelEntry* RowFillKernelTable();

// The same-format copy of the RowCopy table for a format F from 1 to 14: the
// row's bytes as they are, or its bits for 1- and 4-bit rows (placed by the
// spans' x). Other tables that copy rows of equal formats list these.
template <int F> void SameFormatCopyKernel(const CRowOpDef* definition, CRowDesc* rows);

// Multiplies one sample per destination pixel (its alpha, or its first
// sample without alpha) by the matching sample of the mask row (the source
// span), scaled by the CRowOpDefRowMask's opacity and optionally inverted.
void RowMaskKernel(const CRowOpDef* definition, CRowDesc* rows);

// The palette through which an indexed span's pixels are read or written:
// its own, or, when it has none, the default palette of its format
// (monochrome for 1-bit, the sixteen colours for 4-bit, the colour cube for
// 8-bit rows). The entry count comes with it; null for formats that are not
// indexed.
const RGBQUAD* SpanPalette(const CRowSpan& span, int32_t* count);

// Short names of the formats 1 to 15 for the kernel tables.
namespace KernelFormats
{
enum : int32_t
{
    F1 = PixelFormat::Index1,
    F2 = PixelFormat::Index4,
    F3 = PixelFormat::Index8,
    F4 = PixelFormat::IndexAlpha8,
    F5 = PixelFormat::Gray8,
    F6 = PixelFormat::GrayAlpha8,
    F7 = PixelFormat::Rgb8,
    F8 = PixelFormat::Rgba8,
    F9 = PixelFormat::PRgba8,
    F10 = PixelFormat::Gray16,
    F11 = PixelFormat::GrayAlpha16,
    F12 = PixelFormat::Rgb16,
    F13 = PixelFormat::Rgba16,
    F14 = PixelFormat::PRgba16,
    F15 = PixelFormat::GrayFloat,
};
} // namespace KernelFormats
