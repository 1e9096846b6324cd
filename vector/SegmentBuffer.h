// A fixed array of segment records: a path sink that stores what it is told
// and hands it out again as a segment source.
//
// The flattening filter and the stroke outline produce their output through
// it. The buffer is owned by whoever made it: its source side is not counted
// (GetRefObject is null). Its users set the current subpath index, which is
// stamped into every stored record, and the closed flag before they write.
#pragma once

#include "PathSink.h"
#include "SegmentSource.h"

#include <cstdint>
#include <memory>

class CSegmentBuffer : public VPathSink, public VSegmentSource, public VSubpathInfo
{
  public:
    CSegmentBuffer() = default;
    CSegmentBuffer(const CSegmentBuffer&) = delete;
    CSegmentBuffer& operator=(const CSegmentBuffer&) = delete;
    ~CSegmentBuffer() override = default;

    // Replaces the array by one of n records and empties the buffer; false
    // (and room for no record) when the array cannot be allocated.
    bool SetCapacity(int32_t capacity);
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetCount() const { return m_count; }

    // Each stores one zero-filled record with the end point and the current
    // subpath index when there is room, else answers false and stores
    // nothing. Matrices are ignored; the sink's current point is not used.
    bool MoveTo(const CPointD& point, const CMatrix3* matrix) override;
    bool LineTo(const CPointD& point, const CMatrix3* matrix) override;
    bool QuadTo(const CPointD& control, const CPointD& end, const CMatrix3* matrix) override;
    bool CubicTo(const CPointD& control1, const CPointD& control2, const CPointD& end,
                 const CMatrix3* matrix) override;
    bool ArcTo(const CPointD& radii, double rotationDegrees, int32_t largeArc, int32_t sweep,
               const CPointD& end, const CMatrix3* matrix) override;
    bool Close(const CMatrix3* matrix) override;
    // Appends a copy of a whole record when there is room.
    bool AppendRecord(const CSegmentRecord& record);

    // The subpath index stamped into the records written from now on; it
    // also becomes the highest index stamped.
    void SetSubpathIndex(int32_t index)
    {
        m_subpathIndex = index;
        m_highestSubpath = index;
    }
    // The subpath index stamped from now on; the highest index stamped
    // becomes the larger of it and the old highest.
    void RaiseSubpathIndex(int32_t index)
    {
        m_subpathIndex = index;
        if (index > m_highestSubpath)
            m_highestSubpath = index;
    }
    void SetClosed(bool closed) { m_closed = closed; }

    // ---- Source side ----
    // Resets the read position, both subpath indices and the closed flag; the
    // stored records stay.
    bool Rewind() override;
    // Hands out every stored record at once, then the buffer is empty for
    // new calls; false with nothing stored.
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    bool IsFlat() override { return false; }
    VSubpathInfo* GetSubpathInfo() override { return this; }

    // ---- Subpath information ----
    // The highest subpath index stamped so far (not plus one).
    int32_t GetSubpathCount() override { return m_highestSubpath; }
    // The closed flag, for every index.
    bool IsSubpathClosed(int32_t) override { return m_closed; }
    bool IsSubpathExcluded(int32_t) override { return false; }

  private:
    // A zero-filled record of the kind at the end of the array, or null when
    // the buffer is full.
    CSegmentRecord* AppendBlank(int32_t kind, const CPointD& end);

    int32_t m_capacity = 0;
    std::unique_ptr<CSegmentRecord[]> m_records;
    int32_t m_readIndex = 0;
    int32_t m_count = 0;
    int32_t m_subpathIndex = 0;
    int32_t m_highestSubpath = 0;
    bool m_closed = false;
};
