// A segment filter that maps every record through a matrix; arcs become up to
// four cubic records, one record per Next.
//
// Unlike the other filters it never adds a reference to its input: with adopt
// set it releases the input when destroyed, otherwise the caller keeps the
// input alive.
#pragma once

#include "Matrix3.h"
#include "SegmentFilter.h"

class CTransformFilter : public CSegmentFilter
{
  public:
    // A new filter (count 1) over the input, rewound at once; the identity
    // for a null matrix. Null when memory is short or there is no input.
    static CTransformFilter* Create(VSegmentSource* input, const CMatrix3* matrix, bool adopt);

    bool Rewind() override;
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    bool IsFlat() override { return m_input->IsFlat(); }

  private:
    CTransformFilter() = default;
    void Reset();
    // Maps one input record into m_output[0], or for an arc into its cubic
    // pieces; false for an arc without pieces (nothing to hand out).
    bool MapRecord(const CSegmentRecord& record);

    CMatrix3 m_matrix;
    // The single-record output, and the pieces of an arc.
    CSegmentRecord m_output[4];
    int32_t m_pendingCount = 0;
    int32_t m_pendingIndex = 0;
    // In input coordinates.
    CPointD m_currentPoint;
    CPointD m_startPoint;
};
