// Row buffers for the kernel tests: rows are written as lists of samples
// (bytes, or 16-bit values for the 16-bit formats, stored little-endian) and
// run through one kernel of a table.
#pragma once

#include "KernelTable.h"
#include "PixelFormat.h"
#include "RowOp.h"

#include <gtest/gtest.h>

#include <vector>

namespace rowtest
{
using Bytes = std::vector<BYTE>;

// A row of samples of the format (16-bit samples for formats 10 to 14;
// bytes otherwise, including packed 1- and 4-bit rows).
inline Bytes Row(int format, const std::vector<int>& samples)
{
    Bytes out;
    for (int v : samples)
    {
        out.push_back(BYTE(v));
        if (PixelFormat::Is16Bit(format))
            out.push_back(BYTE(v >> 8));
    }
    return out;
}

// The bytes that count pixels of the format occupy.
inline size_t RowBytes(int format, int count)
{
    return (size_t(count) * PixelFormat::BitsPerPixel(format) + 7) / 8;
}

// One side of a descriptor over a buffer.
inline CRowSpan Span(int format, int count, Bytes& pixels, int x = 0, const RGBQUAD* palette = nullptr,
                     int paletteCount = 0)
{
    CRowSpan span;
    span.format = format;
    span.count = count;
    span.pixels = pixels.data();
    span.x = x;
    span.palette = palette;
    span.paletteCount = paletteCount;
    return span;
}

// Runs the table's direct kernel for the spans' formats; fails the test when
// the pair has none.
inline void RunDirect(KernelFamily family, const CRowOpDef& definition, CRowSpan dest, CRowSpan source)
{
    const RowKernel kernel = FindKernel(GetKernelTable(family), dest.format, source.format, KERNEL_PREFERRED);
    ASSERT_TRUE(IsRealKernel(kernel))
        << "no kernel for (" << int(dest.format) << ", " << int(source.format) << ")";
    CRowDesc rows{dest, source};
    kernel(&definition, &rows);
}
} // namespace rowtest
