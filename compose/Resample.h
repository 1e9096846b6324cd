// The whole-image resampling kernels that CIoResample dispatches to.
//
// Every kernel fills the destination rectangle (destination pixels, right
// and bottom exclusive) of the destination image from the source rectangle
// (source pixels of doubles: pixel (x, y) covers x..x+1, y..y+1) of the
// source image, row by row from the top. A child of the caller's progress
// object (null: none) takes one step per destination row; a cancel ends the
// kernel with 100 and leaves the rows written so far. The answers are the
// result codes 0, 100, 101 (a format or rectangle the kernel cannot serve:
// the rectangles must lie inside their images and have area) and 102 (no
// memory); nothing is written on 101 and 102.
//
// The interpolating kernels work in the source's format made premultiplied
// (RGBA8 and RGBA16 interpolate premultiplied; an indexed source works in
// RGB8), reading and writing the images through row caches that convert
// to and from that format. A source area of the destination's size is
// copied instead, converting formats.
//
// The weight tables are built once, on first use, also when several
// threads ask at once.
#pragma once

#include "Geometry.h"
#include "WinTypes.h"

#include <cstdint>

class CBandedImage;
class CProgress;

// Nearest neighbour: destination pixel (i, j) takes the source pixel at
// the top-left corner of its footprint; a destination row whose source row
// repeats copies the previous destination row. Between different formats
// the pixels are converted; an indexed destination then gives 101.
int32_t ResampleNearest(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                        const CRectD& sourceRect, CProgress* progress);

// Bilinear interpolation at positions in 1/32 pixel: the first and last
// destination columns and rows sample the first and last source pixels'
// corners (x0 and x1 - 1). 101 for an indexed destination.
int32_t ResampleBilinear(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                         const CRectD& sourceRect, CProgress* progress);

// Bicubic interpolation (cubic convolution, a = -1) at positions in 1/32
// pixel from 4 x 4 source pixels, in planes of 14-bit samples for 16-bit
// images; results saturate to the sample range. Columns and rows beyond the
// source's edges repeat the edge.
int32_t ResampleBicubic(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                        const CRectD& sourceRect, CProgress* progress);

// The exact area-weighted mean of the source pixels under each destination
// pixel's footprint, separably, with weights summing to 65536 per axis.
int32_t ResampleAreaAverage(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                            const CRectD& sourceRect, CProgress* progress);

// The fast average for reductions of at least 2 on both axes: at most
// `sampleCount` pixels, picked at regular steps from the block of
// (ratio - 1) x (ratio - 1) whole pixels at the start of each footprint,
// averaged as stored (no premultiplication), halves rounding up. Both images
// must have the same format.
int32_t ResampleSparseBox(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                          const CRectD& sourceRect, int32_t sampleCount, CProgress* progress);

// The bilinear weights, indexed [fy][fx] in 1/32 steps: upper left, upper
// right, lower left and lower right in 1/256.
struct BilinearWeightEntry
{
    uint16_t ul, ur, ll, lr;
};
const BilinearWeightEntry (*GetBilinearWeights())[32];

// The bicubic weights, indexed [fy][fx] in 1/32 steps: 16 weights in
// 1/16384, row tap by row tap (-1, 0, 1, 2) and within a row column tap by
// column tap; each entry sums to 16384.
struct BicubicWeightEntry
{
    int16_t w[16];
};
const BicubicWeightEntry (*GetBicubicWeights())[32];

// The area weight records of one axis: for n destination pixels over the
// source interval a..b, n records of *recordLength (ceil((b - a) / n) + 3)
// values: the first source index covered (counted from c), the number of
// taps, then the taps' weights, which sum to d. Null for n 0 or less, an
// interval without length, or no memory; the caller frees it with
// DeleteArray.
int32_t* BuildAreaWeights(int32_t* recordLength, int32_t n, double a, double b, double c, int32_t d);
