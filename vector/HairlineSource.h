// The end of the stroke chain for hairline strokes: hands its input's records
// on unchanged, so that the flattened centre line reaches the region builder,
// which draws it one subsample wide, instead of being widened.
#pragma once

#include "SegmentFilter.h"

class CHairlineSource : public CSegmentFilter
{
  public:
    // A new source (count 1) over the input, rewound at once. No reference is
    // added to the input; with ownInput set the source releases it when
    // destroyed. Null when memory is short or there is no input; the input is
    // then untouched.
    static CHairlineSource* Create(VSegmentSource* input, bool ownInput);

    bool Rewind() override { return m_input->Rewind(); }
    bool Next(const CSegmentRecord** records, int32_t* count) override
    {
        return m_input->Next(records, count);
    }
    bool IsFlat() override { return m_input->IsFlat(); }

  private:
    CHairlineSource() = default;
};
