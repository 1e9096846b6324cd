// A locked rectangle of pixels: the description that band locks and tiled
// pixel sources hand out, and the target of the edge-extending block copy.
// The block does not own its pixels.
//
// The copies and fills here serve formats of 8 bits per pixel and more; on a
// block of a 1- or 4-bit format they do nothing.
#pragma once

#include "EdgeExtendMode.h"
#include "PixelFormat.h"
#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

class VPixelSource;

struct CPixelBlock
{
    PixelFormat format;
    int32_t width = 0;
    int32_t height = 0;
    // The first (top) row of the rectangle; null when there are no pixels.
    BYTE* data = nullptr;
    // Bytes from one row to the next (negative for bottom-up storage).
    int32_t stride = 0;
    // The palette of indexed formats (count 0 and null otherwise).
    int32_t paletteCount = 0;
    const RGBQUAD* palette = nullptr;

    // Bytes of one pixel: the format's bits per pixel / 8 (0 below 8 bits).
    int BytesPerPixel() const { return PixelFormat::BitsPerPixel(format) / 8; }
    // The address of pixel (x, y); no check.
    BYTE* PixelAddress(int x, int y) const
    {
        return data + int64_t(y) * stride + int64_t(x) * BytesPerPixel();
    }

    // Fills the rectangle of the block with the source area of the same size
    // whose top-left corner is (sx, sy) in source coordinates. Pixels inside
    // the source are copied tile by tile; those outside are produced by the
    // edge mode: wrap (the source repeats), replicate (the nearest edge
    // pixel), fill (the fill pixel) or mirror (the source reflects, the edge
    // pixel repeated). `fill` is one pixel in the block's format, or null
    // for all-zero bytes; it also stands in for tiles that give no pixel
    // data, and for every pixel of a source of width or height 0.
    //
    // Nothing happens when the rectangle is empty or does not lie inside the
    // block, when the block has no pixels, when the source's pixels are of
    // another size than the block's, or for an unknown edge mode outside the
    // source.
    void CopyFromTileSource(const RECT& target, VPixelSource* source, int sx, int sy, EdgeExtendMode mode,
                            const BYTE* fill);

    // Sets every pixel of the rectangle to the pixel value: the first pixel
    // is copied in, the rest of the first row repeats it by doubling the
    // filled prefix, and the first row is copied to every further row.
    // Nothing happens when the rectangle is empty or leaves the block.
    void FillRect(const RECT& rect, const BYTE* pixel);

    // Copies a rectangle of the source block (in its coordinates, in this
    // block's pixel size) to position (x, y) of this block, row by row.
    // Refused (false, nothing copied) when the rectangle is empty or does not
    // lie inside the source, when x or y is negative or when the copy would
    // pass this block's right or bottom edge.
    bool CopyRect(const CPixelBlock& source, const RECT& rect, int x, int y);
};

// Reads pixel (x, y) of a tiled source into `pixel` (bytesPerPixel bytes):
// locks the tile of the point, copies the pixel when it lies inside the
// locked block, unlocks. False, and nothing written, when the tile gives no
// pixel data or does not hold the point.
bool ReadSourcePixel(VPixelSource* source, int x, int y, int bytesPerPixel, BYTE* pixel);

// Exchanges two rows of `bytes` bytes.
void SwapRows(BYTE* a, BYTE* b, size_t bytes);
// Reverses the order of the pixels of a row in place.
void ReversePixels(BYTE* row, int count, int bytesPerPixel);
// Exchanges two rows while reversing the pixel order: pixel i of one row
// goes to pixel count - 1 - i of the other.
void SwapRowsReversed(BYTE* a, BYTE* b, int count, int bytesPerPixel);

// A byte-addressed block of rows.
struct CByteBlock
{
    BYTE* pixels = nullptr; // the first row
    int32_t stride = 0;     // bytes from one row to the next, may be negative
};

// Copies size.cy rows of size.cx bytes from (x bytes, y rows) of the source
// to (x, y) of the destination. Returns the bytes copied (bytes x rows; 0
// for an empty size).
int64_t CopyByteBlock(const CByteBlock& destination, const CByteBlock& source, POINT destinationPosition,
                      POINT sourcePosition, SIZE size);
