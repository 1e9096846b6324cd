#include "PathIterator.h"

#include <cmath>
#include <new>

CPathIterator* CPathIterator::Create(const CPath* path)
{
    if (!path)
        return nullptr;
    CPathIterator* iterator = new (std::nothrow) CPathIterator(path);
    if (!iterator)
        return nullptr;
    // The flatness answer is taken once: whether the path yields any record.
    iterator->Rewind();
    const CSegmentRecord* records = nullptr;
    int32_t count = 0;
    iterator->m_isFlat = !iterator->Next(&records, &count);
    iterator->Rewind();
    return iterator;
}

bool CPathIterator::Rewind()
{
    m_subpath = m_path->FirstSubpath();
    m_segment = m_subpath ? m_subpath->first : nullptr;
    m_atStart = m_segment != nullptr;
    m_closePending = false;
    m_subpathIndex = 0;
    return true;
}

bool CPathIterator::Next(const CSegmentRecord** records, int32_t* count)
{
    m_record.Clear();
    bool emitted = false;
    while (!emitted && (m_closePending || m_subpath))
    {
        m_record.subpath = m_subpathIndex;
        if (m_closePending)
        {
            m_closePending = false;
            m_record.kind = kSegmentClose;
            emitted = true;
        }
        else if (m_atStart)
        {
            m_atStart = false;
            m_record.kind = kSegmentMove;
            m_record.end = m_segment->start;
            emitted = true;
        }
        else if (m_segment)
        {
            const CPathSegment& s = *m_segment;
            m_record.kind = s.type + 1;
            m_record.end = s.end;
            switch (s.type)
            {
            case kPathQuad:
                m_record.p0 = s.a;
                break;
            case kPathCubic:
                m_record.p0 = s.a;
                m_record.p1 = s.b;
                break;
            case kPathArc:
                m_record.SetArc(s.a, s.rotation, s.largeArc, s.sweep);
                break;
            default:
                break;
            }
            if (!s.next && m_subpath->closed)
                m_closePending = true;
            m_segment = s.next;
            emitted = true;
        }
        else
        {
            // This subpath is used up: the next one follows with its move; a
            // subpath without segments ends the stream.
            m_subpath = m_subpath->next;
            ++m_subpathIndex;
            m_segment = m_subpath ? m_subpath->first : nullptr;
            if (!m_segment)
                m_subpath = nullptr;
            m_atStart = m_segment != nullptr;
        }
    }
    *records = emitted ? &m_record : nullptr;
    *count = emitted ? 1 : 0;
    return emitted;
}

int32_t CPathIterator::GetSubpathCount()
{
    return m_path->SubpathCounter();
}

bool CPathIterator::IsSubpathClosed(int32_t index)
{
    if (index < 0 || index >= m_path->SubpathCounter())
        return false;
    const CSubpath* subpath = m_path->FindSubpath(index);
    if (!subpath || !subpath->first)
        return false;
    if (subpath->closed)
        return true;
    const CPointD& a = subpath->first->start;
    const CPointD& b = subpath->last->end;
    return std::fabs(a.x - b.x) < kGeometryTolerance && std::fabs(a.y - b.y) < kGeometryTolerance;
}
