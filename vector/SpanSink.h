// The receiver of pixel coverage.
//
// Coverage producers (edge filters, regions, masks) hand a span sink runs of
// pixels with their coverage (0 to 255); a paint renderer composites them
// into its target. Only Span is required: the defaults of the other two
// operations break their input into Span calls.
#pragma once

#include "WinTypes.h"

#include <cstdint>

class VSpanSink
{
  public:
    virtual ~VSpanSink() = default;

    // One run of `length` pixels from (x, y) with one coverage value.
    virtual void Span(int32_t x, int32_t y, BYTE coverage, int32_t length) = 0;
    // A row of `length` coverage values from (x, y). Default: cuts the bytes
    // into runs of equal non-zero values and calls Span for each (zero bytes
    // are skipped).
    virtual void SpansFromRuns(int32_t x, int32_t y, const BYTE* coverage, int32_t length);
    // A rectangle of one coverage value. Default: Span (x, y + i, coverage,
    // width) for each row i.
    virtual void FillRows(int32_t x, int32_t y, int32_t width, int32_t height, BYTE coverage);
};
