// The edge filters: subsample spans of a coverage become coverage values per
// pixel (0 to 255) in a span sink.
//
// The filter type is the canvas's render mode: 1 the 4 x 4 cone filter, 3 a
// weighted box with a cone profile, 4 a weighted box with a Gaussian
// profile, 2 and every other value the plain box count. Without subsampling
// (level 1) every type gives hard edges.
#pragma once

#include "Coverage.h"
#include "SpanSink.h"
#include "WinTypes.h"

#include <cstdint>

class CBandedImage;

// Filter types.
enum : int32_t
{
    COVERAGE_FILTER_CONE = 1,
    COVERAGE_FILTER_BOX = 2,
    COVERAGE_FILTER_CONE_KERNEL = 3,
    COVERAGE_FILTER_GAUSSIAN_KERNEL = 4,
};

// Largest side of a weighted-box kernel (its n x n weights fill at most 256).
constexpr int32_t kMaxKernelSize = 16;

// Sends the coverage through the filter of the type into the sink. A null
// coverage, or one whose iterator cannot be made, sends nothing.
void RenderCoverage(CCoverage* coverage, VSpanSink* sink, int32_t filterType);

// The filters themselves, each reading a whole iterator (from its current
// row) into the sink; RenderCoverage chooses among them.
//
// Level 1 only: every span becomes one Span of 255.
void SolidCoverageFilter(VSpanIterator* iterator, VSpanSink* sink);
// The counted subsamples of each pixel, scaled so that n x n give 255; one
// SpansFromRuns per pixel row.
void BoxCoverageFilter(VSpanIterator* iterator, VSpanSink* sink);
// Level 4 only: each subsample weighs into the pixels around it by the cone
// weights; output reaches one pixel right of and below the covered
// subsamples; the first pixel row goes out over its full width.
void ConeCoverageFilter(VSpanIterator* iterator, VSpanSink* sink);
// Subsamples weighted by a kernel of the type (GetKernelWeights); equal
// neighbours go out as one Span, zeros not at all. Nothing for levels above
// kMaxKernelSize.
void KernelCoverageFilter(VSpanIterator* iterator, VSpanSink* sink, int32_t type);

// The n x n weights (row-major, summing to exactly 65535) of the kernel of
// the type: 3 a cone, 4 a Gaussian, any other value a box. The last kernel
// built is kept, under the kernel lock, and given again for the same type
// and size. Nothing is written for sizes outside 1 to kMaxKernelSize.
void GetKernelWeights(int32_t type, int32_t n, uint16_t* weights);

// Feeds an 8-bit mask image into the sink, its top-left pixel at (x, y), cut
// to the clip when one is given: one SpansFromRuns per row. A mask whose view
// is not gray8 is read through a conversion to gray8 (a 1-bit mask gives 0
// and 255). Rows that cannot be locked are skipped.
void MaskImageToSpans(VSpanSink* sink, CBandedImage* image, int32_t x, int32_t y, const RECT* clip);
