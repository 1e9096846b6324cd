#include "SnapshotHistory.h"

#include "ParameterSet.h"

CSnapshotHistory::~CSnapshotHistory()
{
    Reset();
}

void CSnapshotHistory::Free(int position)
{
    CEntry& entry = m_ring[position];
    delete entry.set;
    m_bytes -= entry.bytes;
    entry = CEntry{};
}

void CSnapshotHistory::Reset(CParameterSet* first, int64_t bytes)
{
    for (int i = 0; i < kCapacity; ++i)
        Free(i);
    m_current = m_oldest = m_end = m_count = 0;
    m_bytes = 0;
    if (first)
        Push(first, bytes);
}

void CSnapshotHistory::Push(CParameterSet* snapshot, int64_t bytes)
{
    if (!snapshot)
        return;
    // The redo side goes.
    if (m_count)
    {
        int newest = Advance(m_current);
        while (newest != m_end)
        {
            Free(newest);
            newest = Advance(newest);
            --m_count;
        }
        m_end = Advance(m_current);
    }
    if (m_count == kCapacity)
        EvictOldest();
    m_ring[m_end] = CEntry{snapshot, bytes};
    m_current = m_end;
    m_end = Advance(m_end);
    ++m_count;
    m_bytes += bytes;
    while (m_bytes > m_budget && m_count > 1)
        EvictOldest();
}

bool CSnapshotHistory::EvictOldest()
{
    if (!m_count)
        return false;
    Free(m_oldest);
    m_oldest = Advance(m_oldest);
    --m_count;
    if (!m_count)
        m_current = m_oldest = m_end = 0;
    return true;
}

CParameterSet* CSnapshotHistory::TakeRedo()
{
    if (!m_count)
        return nullptr;
    const int next = Advance(m_current);
    if (next == m_end)
        return nullptr;
    m_current = next;
    return m_ring[m_current].set;
}
