#include "SegmentBuffer.h"

#include <new>

bool CSegmentBuffer::SetCapacity(int32_t capacity)
{
    m_records.reset();
    m_capacity = 0;
    m_readIndex = 0;
    m_count = 0;
    if (capacity <= 0)
        return true;
    m_records.reset(new (std::nothrow) CSegmentRecord[static_cast<size_t>(capacity)]);
    if (!m_records)
        return false;
    m_capacity = capacity;
    return true;
}

CSegmentRecord* CSegmentBuffer::AppendBlank(int32_t kind, const CPointD& end)
{
    if (m_count >= m_capacity)
        return nullptr;
    CSegmentRecord* r = &m_records[m_count++];
    r->Clear();
    r->kind = kind;
    r->end = end;
    r->subpath = m_subpathIndex;
    return r;
}

bool CSegmentBuffer::MoveTo(const CPointD& point, const CMatrix3*)
{
    return AppendBlank(kSegmentMove, point) != nullptr;
}

bool CSegmentBuffer::LineTo(const CPointD& point, const CMatrix3*)
{
    return AppendBlank(kSegmentLine, point) != nullptr;
}

bool CSegmentBuffer::QuadTo(const CPointD& control, const CPointD& end, const CMatrix3*)
{
    CSegmentRecord* r = AppendBlank(kSegmentQuad, end);
    if (!r)
        return false;
    r->p0 = control;
    return true;
}

bool CSegmentBuffer::CubicTo(const CPointD& control1, const CPointD& control2, const CPointD& end,
                             const CMatrix3*)
{
    CSegmentRecord* r = AppendBlank(kSegmentCubic, end);
    if (!r)
        return false;
    r->p0 = control1;
    r->p1 = control2;
    return true;
}

bool CSegmentBuffer::ArcTo(const CPointD& radii, double rotationDegrees, int32_t largeArc, int32_t sweep,
                           const CPointD& end, const CMatrix3*)
{
    CSegmentRecord* r = AppendBlank(kSegmentArc, end);
    if (!r)
        return false;
    r->SetArc(radii, rotationDegrees, largeArc, sweep);
    return true;
}

bool CSegmentBuffer::Close(const CMatrix3*)
{
    return AppendBlank(kSegmentClose, CPointD{}) != nullptr;
}

bool CSegmentBuffer::AppendRecord(const CSegmentRecord& record)
{
    if (m_count >= m_capacity)
        return false;
    m_records[m_count++] = record;
    return true;
}

bool CSegmentBuffer::Rewind()
{
    m_readIndex = 0;
    m_subpathIndex = 0;
    m_highestSubpath = 0;
    m_closed = false;
    return true;
}

bool CSegmentBuffer::Next(const CSegmentRecord** records, int32_t* count)
{
    if (m_readIndex >= m_count)
    {
        *records = nullptr;
        *count = 0;
        return false;
    }
    *records = &m_records[m_readIndex];
    *count = m_count - m_readIndex;
    m_readIndex = 0;
    m_count = 0;
    return true;
}
