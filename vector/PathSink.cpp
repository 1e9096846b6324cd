#include "PathSink.h"

#include "CurveGeometry.h"
#include "DefaultFlatness.h"
#include "SegmentSource.h"

#include <cmath>

namespace
{
// Radii whose product lies below this give a straight line.
constexpr double kMinArcRadiusProduct = 1e-8;
} // namespace

bool VPathSink::MoveTo(const CPointD& point, const CMatrix3*)
{
    m_currentPoint = point;
    m_startPoint = point;
    return true;
}

bool VPathSink::Close(const CMatrix3* matrix)
{
    return LineTo(m_startPoint, matrix);
}

double VPathSink::GetFlatness()
{
    return GetDefaultFlatness();
}

bool VPathSink::QuadTo(const CPointD& control, const CPointD& end, const CMatrix3* matrix)
{
    if (!FlattenQuad(this, m_currentPoint, control, end, matrix, GetFlatness(), 0))
        return false;
    return LineTo(end, matrix);
}

bool VPathSink::CubicTo(const CPointD& control1, const CPointD& control2, const CPointD& end,
                        const CMatrix3* matrix)
{
    if (!FlattenCubic(this, m_currentPoint, control1, control2, end, matrix, GetFlatness(), 0))
        return false;
    return LineTo(end, matrix);
}

bool VPathSink::ArcTo(const CPointD& radii, double rotationDegrees, int32_t largeArc, int32_t sweep,
                      const CPointD& end, const CMatrix3* matrix)
{
    if (std::fabs(radii.x * radii.y) < kMinArcRadiusProduct)
        return LineTo(end, matrix);
    double startAngle = 0.0;
    double sweepAngle = 0.0;
    CMatrix3 unitToUser;
    CPointD pieces[16];
    int count = 0;
    // An arc without a chord (or whose mapping cannot be inverted) has no
    // pieces.
    if (ArcEndpointToCenter(&startAngle, &sweepAngle, &unitToUser, m_currentPoint, end, radii,
                            rotationDegrees, largeArc, sweep))
        count = ArcToCubics(pieces, startAngle, sweepAngle, &unitToUser);
    if (count == 0)
        return LineTo(end, matrix);
    // The pieces go on in the matrix's output space, so they are handed on
    // with a null matrix.
    CMatrix3::MapPointsInPlace(matrix, pieces, count * 4);
    m_currentPoint = pieces[0];
    for (int i = 0; i < count; ++i)
    {
        const CPointD* piece = pieces + i * 4;
        if (!CubicTo(piece[1], piece[2], piece[3], nullptr))
            return false;
    }
    m_currentPoint = end;
    return true;
}

bool VPathSink::AppendSource(VSegmentSource* source, const CMatrix3* matrix, bool closeOpenSubpaths)
{
    if (!source || !source->Rewind())
        return false;
    CPointD start;
    bool closed = true;
    Begin();
    const CSegmentRecord* records = nullptr;
    int32_t count = 0;
    while (source->Next(&records, &count))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const CSegmentRecord& r = records[i];
            bool ok = true;
            switch (r.kind)
            {
            case kSegmentMove:
                if (closeOpenSubpaths && !closed)
                {
                    if (!LineTo(start, matrix))
                        return false;
                    closed = true;
                }
                start = r.end;
                ok = MoveTo(start, matrix);
                break;
            case kSegmentLine:
                ok = LineTo(r.end, matrix);
                closed = false;
                break;
            case kSegmentQuad:
                ok = QuadTo(r.p0, r.end, matrix);
                closed = false;
                break;
            case kSegmentCubic:
                ok = CubicTo(r.p0, r.p1, r.end, matrix);
                closed = false;
                break;
            case kSegmentArc:
                ok = ArcTo(r.p0, r.ArcRotation(), r.ArcLargeArc(), r.ArcSweep(), r.end, matrix);
                closed = false;
                break;
            case kSegmentClose:
                ok = LineTo(start, matrix);
                closed = true;
                break;
            default:
                break;
            }
            if (!ok)
                return false;
        }
    }
    if (closeOpenSubpaths && !closed && !LineTo(start, matrix))
        return false;
    End();
    return true;
}
