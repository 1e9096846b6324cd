// A segment filter that bends an outline onto a text path.
//
// Every segment of the input becomes a cubic; each cubic is sampled, the
// samples are mapped (x measured along the path, y along the path's normal)
// and fitted again with cubics. The output is a stream of move, cubic and
// close records that follows the path. One input record is processed per
// Next that finds the output empty, so the output holds at most the cubics
// of one record.
//
// The filter counts neither its input, nor the text path, nor the style
// object: whoever made it keeps them alive and releases them.
#pragma once

#include "BezierFit.h"
#include "Matrix3.h"
#include "SegmentBuffer.h"
#include "SegmentFilter.h"
#include "TextPath.h"

class CCurveRefitFilter : public CSegmentFilter, public VBezierFitSink
{
  public:
    static constexpr int32_t kOutputCapacity = 100;
    // Samples of a record's first cubic, and of the further pieces of an arc.
    static constexpr int kFirstPieceSamples = 20;
    static constexpr int kLaterPieceSamples = 3;
    // The fit's tolerance (a squared distance).
    static constexpr double kFitTolerance = 0.01;

    // A new filter (count 1) over the input, rewound at once; the matrix (null:
    // none) maps the input's points before the path mapping. Null when memory
    // is short or the input or path is missing.
    static CCurveRefitFilter* Create(VSegmentSource* input, VTextPath* path, const CMatrix3* matrix,
                                     CRefObject* styleObject);

    bool Rewind() override;
    // Records that produce nothing (an arc without pieces, a segment without
    // length) are skipped. A record of an unknown kind ends the stream.
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    bool IsFlat() override { return false; }

    bool EmitCubic(const CPointD* controls, int count) override;

  private:
    CCurveRefitFilter() = default;
    // Clears the batch, the current point and the output; gives the output
    // its capacity when it has no array yet.
    bool Reset();
    bool ProcessRecord(const CSegmentRecord& record);
    void RefitCurves(const CPointD* cubics, int cubicCount);
    void MapPoints(CPointD* points, int count);

    CPointD m_currentPoint;
    CSegmentBuffer m_output;
    // Stored for the text run, not used.
    CRefObject* m_styleObject = nullptr;
    VTextPath* m_path = nullptr;
    // &m_matrixCopy, or null without a matrix.
    const CMatrix3* m_matrix = nullptr;
    CMatrix3 m_matrixCopy;
    // Set by a rewind that succeeded; without it the stream is empty.
    bool m_ready = false;
};
