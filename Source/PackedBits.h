// Rows of 1-bit and 4-bit pixels.
//
// Within a byte, pixel and bit positions run from the most significant bit
// (position 0, mask 0x80) to the least significant (position 7, mask 0x01),
// as in 1-bit and 4-bit device-independent bitmaps; a 4-bit pixel at an even
// index is the high nibble, at an odd index the low nibble. Bit positions
// count from the first byte of the buffer given. Every routine leaves the
// bits outside the run it writes as they were.
#pragma once

#include "WinTypes.h"

#include <cstdint>

// Set count bits from firstBit to 0 or to 1. Nothing when count <= 0, the
// buffer is null, firstBit is negative or the buffer (bufferSize bytes) does
// not reach the run's last bit.
void ClearBitRun(BYTE* buffer, int32_t firstBit, int32_t bufferSize, int32_t count);
void SetBitRun(BYTE* buffer, int32_t firstBit, int32_t bufferSize, int32_t count);

// Copies count bits from sourceBit of the source to destBit of the
// destination. Nothing when count <= 0, a pointer is null or a position is
// negative. The two runs must not overlap unless both positions are
// multiples of 8.
void CopyBitRun(BYTE* dest, int32_t destBit, const BYTE* source, int32_t sourceBit, int32_t count);

// Writes the low 4 bits of value into count 4-bit pixels from the byte that
// holds the first one; an odd firstIndex starts at that byte's low nibble.
void FillNibbles(int32_t value, BYTE* first, int32_t firstIndex, int32_t count);

// One pixel of a packed row: pixel 0 is the most significant bit (1-bit) or
// the high nibble (4-bit) of row[0]. The index written is first reduced to
// the pixel's width, so it never touches a neighbouring pixel.
inline int GetPackedIndex1(const BYTE* row, int32_t pixel)
{
    return (row[pixel >> 3] >> (7 - (pixel & 7))) & 1;
}

inline void PutPackedIndex1(BYTE* row, int32_t pixel, int index)
{
    const int shift = 7 - (pixel & 7);
    BYTE& b = row[pixel >> 3];
    b = BYTE((b & ~(1 << shift)) | ((index & 1) << shift));
}

inline int GetPackedIndex4(const BYTE* row, int32_t pixel)
{
    return (row[pixel >> 1] >> ((pixel & 1) ? 0 : 4)) & 0x0F;
}

inline void PutPackedIndex4(BYTE* row, int32_t pixel, int index)
{
    const int shift = (pixel & 1) ? 0 : 4;
    BYTE& b = row[pixel >> 1];
    b = BYTE((b & ~(0x0F << shift)) | ((index & 0x0F) << shift));
}
