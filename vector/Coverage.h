// The rasterized form of one shape at one subsample level, and the iterator
// that hands its subsample rows out again.
//
// A coverage knows its rectangle, accepts the shape's outline through a path
// sink and gives its rows through span iterators, any number of times:
// reading does not consume it. The edge filters read coverages through
// VSpanIterator and turn subsample spans into pixel coverage.
#pragma once

#include "Geometry.h"
#include "RasterRow.h"
#include "RefObject.h"
#include "WinTypes.h"

#include <cstdint>

class VPathSink;
class VSpanIterator;

class CCoverage : public CRefObject
{
  public:
    virtual int32_t GetSubsampleLevel() = 0;
    // True when some covered subsample lies in the rectangle (pixels).
    virtual bool IntersectsRect(const CRectD& rect) = 0;
    // The coverage rectangle in pixels, through the out-parameter; answers
    // its address.
    virtual RECT* GetBounds(RECT* bounds) = 0;
    // Moves the coverage by whole pixels.
    virtual void Offset(int32_t dx, int32_t dy) = 0;
    // A new iterator over the coverage (count 1), or null when memory is
    // short. The coverage must outlive it.
    virtual VSpanIterator* NewSpanIterator() = 0;
    // A new sink that feeds the coverage, or null when memory is short; the
    // caller deletes it. The coverage must outlive it.
    virtual VPathSink* NewPathSink() = 0;
    // Two operations that do nothing.
    virtual void Reserved1() {}
    virtual void Reserved2() {}
};

class VSpanIterator : public CRefObject
{
  public:
    // Back to before the first row.
    virtual void Reset() = 0;
    // The spans of the next subsample row: *spans points to *count spans,
    // valid until the next call. False when there are no more rows.
    virtual bool NextRow(const CSpan** spans, int32_t* count) = 0;
    // The subsample factors, the number of subsample rows and the rectangle
    // in subsample units.
    virtual void GetInfo(int32_t* horizontalFactor, int32_t* verticalFactor, int32_t* rowCount,
                         RECT* rect) = 0;
};
