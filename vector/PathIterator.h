// The segment source over a path: per subpath a move, its segments, and a
// close when the subpath is closed; one record per Next.
//
// The iterator reads the path's lists directly and does not count the path:
// the path must outlive the iterator and must not change while it walks it.
#pragma once

#include "Path.h"
#include "SegmentSource.h"

class CPathIterator : public VSegmentSource, public CRefObject, public VSubpathInfo
{
  public:
    // A new iterator at the path's first record with count 1; null when memory
    // is short or there is no path.
    static CPathIterator* Create(const CPath* path);

    bool Rewind() override;
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    // True only when the path yields no records at all.
    bool IsFlat() override { return m_isFlat; }
    VSubpathInfo* GetSubpathInfo() override { return this; }
    CRefObject* GetRefObject() override { return this; }

    // The path's subpath counter.
    int32_t GetSubpathCount() override;
    // Closed by Close, or ending where it began within 1e-8; false for a
    // subpath without segments and for an index outside 0 to count - 1.
    bool IsSubpathClosed(int32_t index) override;
    bool IsSubpathExcluded(int32_t) override { return false; }

  protected:
    explicit CPathIterator(const CPath* path) : m_path(path) {}
    ~CPathIterator() override = default;

  private:
    const CPath* m_path;
    const CSubpath* m_subpath = nullptr;
    const CPathSegment* m_segment = nullptr;
    CSegmentRecord m_record;
    bool m_isFlat = true;
    bool m_atStart = false;
    bool m_closePending = false;
    int32_t m_subpathIndex = 0;
};
