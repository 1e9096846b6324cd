// A segment filter that replaces quadratics, cubics and arcs by lines within a
// flatness tolerance.
//
// The lines keep the input's coordinates; the matrix only serves the flatness
// tests, so the tolerance holds in the matrix's output space (device pixels
// when the canvas passes its device matrix). The lines of one curve are handed
// out as one batch from a preallocated buffer, so a curve costs no
// allocation. While it flattens a curve the filter makes its tolerance the
// process default flatness, and puts the previous default back afterwards:
// two threads must not flatten at the same time.
#pragma once

#include "Matrix3.h"
#include "SegmentBuffer.h"
#include "SegmentFilter.h"

class CFlattenFilter : public CSegmentFilter
{
  public:
    // Room for the at most 1024 lines of one curve.
    static constexpr int32_t kBufferCapacity = 2048;

    // A new filter (count 1) over the input, rewound at once. A null matrix
    // measures flatness in input coordinates. Null when memory is short or
    // there is no input; the input is then untouched.
    static CFlattenFilter* Create(VSegmentSource* input, double flatness, const CMatrix3* matrix, bool adopt);

    bool Rewind() override;
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    bool IsFlat() override { return true; }

  private:
    CFlattenFilter() = default;
    // Flattens one curve or arc record from the current point into the buffer.
    void FlattenRecord(const CSegmentRecord& record);

    double m_flatness = 0.05;
    CPointD m_currentPoint;
    CSegmentBuffer m_buffer;
    CMatrix3 m_matrixCopy;
    // &m_matrixCopy, or null when made with a null matrix.
    const CMatrix3* m_matrix = nullptr;
};
