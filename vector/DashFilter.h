// A segment filter that cuts flattened subpaths into dashes after a pen's
// dash pattern.
//
// The input is expected flattened: every record that is neither a move nor a
// close is measured and cut as a straight line to its end point, and the
// pieces are handed out as lines, one record per Next. Close records are never
// handed out: a closed subpath becomes open dashes, and the pattern restarts
// at the pen's offset in every subpath. A pen whose pattern cannot advance
// (see CStrokePen::HasUsableDash) leaves the stream undashed: the input is
// handed through as it is, closes included.
//
// The filter reads the pen's dash array, count and offset without copying or
// counting the pen: the pen must outlive the filter.
#pragma once

#include "SegmentFilter.h"
#include "StrokePen.h"

class CDashFilter : public CSegmentFilter
{
  public:
    // A new filter (count 1) over the input, rewound at once. Null when memory
    // is short or there is no input or pen; the input is then untouched.
    static CDashFilter* Create(VSegmentSource* input, const CStrokePen* pen, bool adopt);

    bool Rewind() override;
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    bool IsFlat() override { return true; }

  private:
    CDashFilter() = default;
    void Reset();
    // Starts the pattern at the pen's offset (the first record of a subpath).
    void DashReset();
    // Moves to the next entry of the pattern, toggling on and off.
    void AdvanceEntry();

    const CStrokePen* m_pen = nullptr;
    // The pen's pattern could not advance when the stream was rewound.
    bool m_passThrough = false;
    bool m_on = true;
    bool m_movePending = false;
    int32_t m_dashIndex = 0;
    double m_remaining = 0.0;
    int32_t m_subpathIndex = 0;
    int32_t m_lastSubpath = -1;
    int32_t m_tag = 0;
    CPointD m_startPoint;
    CPointD m_currentPoint;
    CSegmentRecord m_output;
};
