// The stroker: turns the centre line of a path into the outline of a stroke
// of the pen's width, as a segment source whose output the rasterizer fills.
//
// CreateStrokeChain puts a flattening filter (and a dash filter when the pen
// has a usable dash pattern) in front of a CStrokeFilter. The stroke filter
// collects each flattened subpath, or each dash, as a polyline, cleans it and
// hands it to a CStrokeOutlineSource, which walks the polyline out along one
// side and back along the other (open pieces, with caps) or as two rings
// (closed pieces), with joins at every vertex. The outline stays in the
// input's coordinates.
#pragma once

#include "Matrix3.h"
#include "SegmentBuffer.h"
#include "SegmentSource.h"
#include "StrokePen.h"

#include <cstdint>
#include <memory>

// Room for the points of one join.
constexpr int kJoinBufferSize = 20;

class CStrokeOutlineSource : public VSegmentSource, public CRefObject, public VSubpathInfo
{
  public:
    // A new outline (count 1) over the polyline, rewound at once. The points
    // and the pen are read, not copied: both must outlive the outline. The cap
    // indices (0 to 3) choose the pen's cap records for the start and the end
    // of an open piece. Null when memory is short.
    static CStrokeOutlineSource* Create(const CPointD* points, int32_t count, int32_t subpathIndex, bool ring,
                                        const CStrokePen* pen, int32_t startCap, int32_t endCap,
                                        const CMatrix3* matrix);

    bool Rewind() override;
    // The outline one step (a cap or a join) at a time; false at its end, and
    // at once for an open piece of fewer than two points or a ring of fewer
    // than three.
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    bool IsFlat() override { return false; }
    VSubpathInfo* GetSubpathInfo() override { return this; }
    CRefObject* GetRefObject() override { return this; }

    int32_t GetSubpathCount() override { return 1; }
    bool IsSubpathClosed(int32_t) override { return m_ring; }
    bool IsSubpathExcluded(int32_t) override { return false; }

  protected:
    CStrokeOutlineSource() = default;
    ~CStrokeOutlineSource() override = default;

  private:
    // Writes the next part of the outline into the buffer; false when the
    // outline is complete.
    bool Step();
    bool StepOpen();
    bool StepRing();
    // The join at vertex index, forward (+1) or backward (-1), written with
    // MoveTo when nothing of the current figure was written yet.
    void WriteJoin(int32_t index, int32_t direction);
    // Notes what the last write left in the buffer.
    void NoteWritten(int32_t countBefore);

    int32_t m_subpathIndex = 0;
    bool m_ring = false;
    const CStrokePen* m_pen = nullptr;
    CMatrix3 m_matrixCopy;
    const CMatrix3* m_matrix = nullptr;
    const CPointD* m_points = nullptr;
    int32_t m_count = 0;
    int32_t m_position = 0;
    int32_t m_direction = 1;
    CPointD m_capBuffer[20];
    CPointD m_joinBuffer[kJoinBufferSize];
    CSegmentBuffer m_buffer;
    int32_t m_startCap = 0;
    int32_t m_endCap = 1;
    // Something of the current figure (the outline, or the current ring) has
    // been written; its first point.
    bool m_started = false;
    CPointD m_figureStart;
    bool m_done = false;
};

class CStrokeFilter : public VSegmentSource, public CRefObject
{
  public:
    // Points the polyline grows by.
    static constexpr int32_t kPolylineGrowth = 100;

    // A new filter (count 1) over a flattened input, with its own copy of the
    // pen: widthMode 1 makes the width at least 1.0, every other widthMode
    // multiplies it by 0.999999. With adopt clear the filter adds its own
    // reference to the input. The filter runs the whole stroke once to count
    // the pieces of every subpath. Null when memory is short or there is no
    // input or pen; the input is then untouched.
    static CStrokeFilter* Create(VSegmentSource* input, const CStrokePen* pen, const CMatrix3* matrix,
                                 int32_t widthMode, bool adopt);

    bool Rewind() override;
    // The outline records of each piece in turn. False at the end, when the
    // input holds curves (it must be flattened) and when memory is short.
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    bool IsFlat() override { return false; }
    VSubpathInfo* GetSubpathInfo() override { return m_input->GetSubpathInfo(); }
    CRefObject* GetRefObject() override { return this; }

    const CStrokePen& Pen() const { return m_pen; }

  protected:
    CStrokeFilter() = default;
    ~CStrokeFilter() override;

  private:
    bool AddPoint(const CPointD& point);
    // Hands the polyline to a new outline source; false when it cannot be
    // made.
    bool EmitPiece(bool ring);
    const CSegmentRecord* TakeInput();

    VSegmentSource* m_input = nullptr;
    CStrokeOutlineSource* m_outline = nullptr;
    CMatrix3 m_matrix;
    const CSegmentRecord* m_batch = nullptr;
    int32_t m_batchRemaining = 0;
    std::unique_ptr<CPointD[]> m_points;
    int32_t m_pointCount = 0;
    int32_t m_capacity = 0;
    int32_t m_polylineSubpath = 0;
    bool m_polylineClosed = false;
    CPointD m_pendingMove;
    CStrokePen m_pen;
    bool m_movePending = false;
    int32_t m_currentSubpath = 0;
    int32_t m_lastSubpath = -1;
    bool m_currentClosed = false;
    int32_t m_subpathCount = 0;
    std::unique_ptr<int32_t[]> m_emitted;
    std::unique_ptr<int32_t[]> m_total;
};

// Drops the seam of a closed polyline: trailing copies of the first point,
// and a last point that lies straight between its neighbours across the seam
// (moving the last point into the first place when the first point is the
// one that lies straight).
void TrimClosedPolyline(CPointD* points, int32_t* count);

// The stroke chain over the source: a flattening filter at the flatness
// (measured through the matrix), then for region modes 2 and 3 a hairline
// source; otherwise a dash filter when the pen's pattern is usable, and the
// stroke filter with the matrix and widthMode. The adopt flag is passed to
// the first filter; the later ones adopt their input. Answers the chain's
// last source, or null (the source released when adopt was set).
VSegmentSource* CreateStrokeChain(VSegmentSource* source, int32_t regionMode, const CStrokePen* pen,
                                  const CMatrix3* matrix, double flatness, int32_t widthMode, bool adopt);
