// A segment filter that drops the subpaths its input excludes
// (VSubpathInfo::IsSubpathExcluded), and the helper that puts one in front of
// a source only where it is needed.
#pragma once

#include "SegmentFilter.h"

class CSubpathExcludeFilter : public CSegmentFilter
{
  public:
    // A new filter (count 1) that takes over the caller's reference to the
    // input; null when memory is short or there is no input.
    static CSubpathExcludeFilter* Create(VSegmentSource* input);

    bool Rewind() override;
    // One record per call; the records of an excluded subpath are skipped.
    bool Next(const CSegmentRecord** records, int32_t* count) override;
    bool IsFlat() override { return m_input->IsFlat(); }

  private:
    CSubpathExcludeFilter() = default;

    int32_t m_lastSubpath = -1;
    bool m_excluded = false;
};

// The source with one more reference, or, with wrap set and some subpath of
// the source excluded, a CSubpathExcludeFilter holding that reference. Null
// for a null source or when the filter cannot be made (the reference is then
// dropped again). No source of this layer excludes a subpath, so the source
// itself comes back.
VSegmentSource* WithoutExcludedSubpaths(VSegmentSource* source, bool wrap);
