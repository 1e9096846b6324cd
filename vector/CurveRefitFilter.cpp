#include "CurveRefitFilter.h"

#include "CurveGeometry.h"

#include <cmath>
#include <new>

namespace
{
// Radii whose product lies below this make the arc a line.
constexpr double kMinArcRadiusProduct = 1e-8;
} // namespace

CCurveRefitFilter* CCurveRefitFilter::Create(VSegmentSource* input, VTextPath* path, const CMatrix3* matrix,
                                             CRefObject* styleObject)
{
    if (!input || !path)
        return nullptr;
    CCurveRefitFilter* filter = new (std::nothrow) CCurveRefitFilter();
    if (!filter)
        return nullptr;
    if (matrix)
    {
        filter->m_matrixCopy = *matrix;
        filter->m_matrix = &filter->m_matrixCopy;
    }
    filter->m_path = path;
    filter->m_styleObject = styleObject;
    filter->AttachInputUncounted(input, false);
    if (input->Rewind() && !filter->Reset())
    {
        CRefObject::Release(filter);
        return nullptr;
    }
    return filter;
}

bool CCurveRefitFilter::Reset()
{
    ForgetInputBatch();
    m_currentPoint = {};
    const CSegmentRecord* records = nullptr;
    int32_t count = 0;
    m_output.Next(&records, &count); // drops what an earlier walk left
    if (m_output.GetCapacity() == 0 && !m_output.SetCapacity(kOutputCapacity))
        return false;
    m_ready = true;
    return true;
}

bool CCurveRefitFilter::Rewind()
{
    m_ready = false;
    if (!m_input->Rewind())
        return false;
    return Reset();
}

bool CCurveRefitFilter::Next(const CSegmentRecord** records, int32_t* count)
{
    if (!m_ready)
        return EndOfStream(records, count);
    for (;;)
    {
        if (m_output.Next(records, count))
            return true;
        const CSegmentRecord* record = TakeInput();
        if (!record || !ProcessRecord(*record))
            return EndOfStream(records, count);
    }
}

bool CCurveRefitFilter::ProcessRecord(const CSegmentRecord& record)
{
    m_output.RaiseSubpathIndex(record.subpath);
    VSubpathInfo* info = m_input->GetSubpathInfo();
    m_output.SetClosed(info && info->IsSubpathClosed(record.subpath));

    CPointD cubics[16];
    int cubicCount = 1;
    switch (record.kind)
    {
    case kSegmentMove:
    {
        m_currentPoint = record.end;
        CPointD point = record.end;
        MapPoints(&point, 1);
        m_output.MoveTo(point, nullptr);
        return true;
    }
    case kSegmentLine:
        LineToCubic(cubics, m_currentPoint, record.end);
        break;
    case kSegmentQuad:
    {
        const CPointD quad[3] = {m_currentPoint, record.p0, record.end};
        QuadToCubic(cubics, quad);
        break;
    }
    case kSegmentCubic:
        MakeCubicPoints(cubics, m_currentPoint, record.p0, record.p1, record.end);
        break;
    case kSegmentArc:
        if (std::fabs(record.p0.x * record.p0.y) >= kMinArcRadiusProduct)
        {
            double startAngle = 0.0;
            double sweep = 0.0;
            CMatrix3 unitToUser;
            cubicCount = 0;
            // An arc without a chord has no pieces.
            if (ArcEndpointToCenter(&startAngle, &sweep, &unitToUser, m_currentPoint, record.end, record.p0,
                                    record.ArcRotation(), record.ArcLargeArc(), record.ArcSweep()))
                cubicCount = ArcToCubics(cubics, startAngle, sweep, &unitToUser);
        }
        else
            LineToCubic(cubics, m_currentPoint, record.end);
        break;
    case kSegmentClose:
        return m_output.AppendRecord(record);
    default:
        return false;
    }
    m_currentPoint = record.end;
    RefitCurves(cubics, cubicCount);
    return true;
}

void CCurveRefitFilter::RefitCurves(const CPointD* cubics, int cubicCount)
{
    CPointD samples[kFirstPieceSamples];
    for (int i = 0; i < cubicCount; ++i)
    {
        const int count = i == 0 ? kFirstPieceSamples : kLaterPieceSamples;
        SampleCubic(samples, count, cubics + 4 * i, 1.0 / (count - 1));
        MapPoints(samples, count);
        // A refused cubic (a full output) loses the rest of this piece only.
        FitBezierCurve(this, samples, count, kFitTolerance);
    }
}

void CCurveRefitFilter::MapPoints(CPointD* points, int count)
{
    CMatrix3::MapPointsInPlace(m_matrix, points, count);
    for (int i = 0; i < count; ++i)
    {
        CPointD point;
        CPointD normal;
        m_path->SeekDistance(points[i].x);
        m_path->GetPoint(&point);
        m_path->GetNormal(&normal);
        points[i] = {point.x + points[i].y * normal.x, point.y + points[i].y * normal.y};
    }
}

bool CCurveRefitFilter::EmitCubic(const CPointD* controls, int count)
{
    if (count < 4)
        return false;
    return m_output.CubicTo(controls[1], controls[2], controls[3], nullptr);
}
