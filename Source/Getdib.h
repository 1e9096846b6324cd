// Importing GDI bitmaps into banded images.
//
// A bitmap is read with GetDIBits into a packed device-independent bitmap
// in a memory-manager bin and the image made from that (see
// CBandedImage::CreateFromDibBin). Bitmap depths are raised to those of
// packed bitmaps: 2 and 3 bits to 4, 5 to 7 bits to 8, anything above 8
// bits to 24, so a 32-bit bitmap becomes an RGB8 image.
#pragma once

#include "CoreResult.h"
#include "WinTypes.h"

class CBandedImage;

// Fills the image from the bitmap, reading indexed depths through the
// palette (without one, the system palette on a palette screen, else the
// default palette). 101 without a bitmap, 102 without memory for the
// bitmap's bins, 801 when the bitmap cannot be read; the image is then
// untouched. A failure of making the image from the bitmap's pixels is
// raised.
CCoreResult CreateImageFromBitmap(HBITMAP bitmap, HPALETTE palette, CBandedImage* image);
