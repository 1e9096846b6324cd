#include "TransformFilter.h"

#include "CurveGeometry.h"

#include <cmath>
#include <new>

namespace
{
constexpr double kMinArcRadiusProduct = 1e-8;

void Map(const CMatrix3& m, CPointD* p)
{
    CMatrix3::MapPoint(&m, p);
}
} // namespace

CTransformFilter* CTransformFilter::Create(VSegmentSource* input, const CMatrix3* matrix, bool adopt)
{
    if (!input)
        return nullptr;
    CTransformFilter* filter = new (std::nothrow) CTransformFilter();
    if (!filter)
        return nullptr;
    CMatrix3::Copy(&filter->m_matrix, matrix);
    filter->AttachInputUncounted(input, adopt);
    input->Rewind();
    return filter;
}

void CTransformFilter::Reset()
{
    m_pendingCount = 0;
    m_pendingIndex = 0;
    ForgetInputBatch();
    m_currentPoint = {};
    m_startPoint = {};
}

bool CTransformFilter::Rewind()
{
    Reset();
    return m_input->Rewind();
}

bool CTransformFilter::MapRecord(const CSegmentRecord& record)
{
    CSegmentRecord& out = m_output[0];
    out = record;
    switch (record.kind)
    {
    case kSegmentMove:
        m_startPoint = record.end;
        m_currentPoint = record.end;
        Map(m_matrix, &out.end);
        break;
    case kSegmentLine:
        m_currentPoint = record.end;
        Map(m_matrix, &out.end);
        break;
    case kSegmentQuad:
        m_currentPoint = record.end;
        Map(m_matrix, &out.p0);
        Map(m_matrix, &out.end);
        break;
    case kSegmentCubic:
        m_currentPoint = record.end;
        Map(m_matrix, &out.p0);
        Map(m_matrix, &out.p1);
        Map(m_matrix, &out.end);
        break;
    case kSegmentArc:
    {
        const CPointD from = m_currentPoint;
        m_currentPoint = record.end;
        if (std::fabs(record.p0.x * record.p0.y) < kMinArcRadiusProduct)
        {
            out.kind = kSegmentLine;
            out.p0 = {};
            out.p1 = {};
            Map(m_matrix, &out.end);
            break;
        }
        double startAngle = 0.0;
        double sweep = 0.0;
        CMatrix3 unitToUser;
        CPointD pieces[16];
        int count = 0;
        // An arc without a chord has no pieces.
        if (ArcEndpointToCenter(&startAngle, &sweep, &unitToUser, from, record.end, record.p0,
                                record.ArcRotation(), record.ArcLargeArc(), record.ArcSweep()))
            count = ArcToCubics(pieces, startAngle, sweep, &unitToUser);
        if (count == 0)
            return false;
        for (int i = 0; i < count; ++i)
        {
            CSegmentRecord& piece = m_output[i];
            piece.Clear();
            piece.kind = kSegmentCubic;
            piece.subpath = record.subpath;
            piece.tag = record.tag;
            piece.p0 = pieces[i * 4 + 1];
            piece.p1 = pieces[i * 4 + 2];
            piece.end = pieces[i * 4 + 3];
            Map(m_matrix, &piece.p0);
            Map(m_matrix, &piece.p1);
            Map(m_matrix, &piece.end);
        }
        if (count > 1)
        {
            m_pendingCount = count;
            m_pendingIndex = 1;
        }
        break;
    }
    case kSegmentClose:
        m_currentPoint = m_startPoint;
        break;
    default:
        break;
    }
    return true;
}

bool CTransformFilter::Next(const CSegmentRecord** records, int32_t* count)
{
    if (m_pendingIndex < m_pendingCount)
    {
        const CSegmentRecord* piece = &m_output[m_pendingIndex++];
        if (m_pendingIndex >= m_pendingCount)
        {
            m_pendingCount = 0;
            m_pendingIndex = 0;
        }
        return HandOut(piece, records, count);
    }
    // An arc without pieces hands out the next record instead.
    while (const CSegmentRecord* record = TakeInput())
        if (MapRecord(*record))
            return HandOut(&m_output[0], records, count);
    return EndOfStream(records, count);
}
