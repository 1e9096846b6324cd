// The common part of the segment filters: sources that read another source
// and hand out a changed stream.
//
// A filter is counted (count 1 when made) and holds its input. Attaching the
// input with adopt clear adds the filter's own reference; with adopt set the
// caller's reference passes to the filter. Destroying the filter releases the
// input. The subpath information of a filter is its input's.
#pragma once

#include "RefObject.h"
#include "SegmentSource.h"

class CSegmentFilter : public VSegmentSource, public CRefObject
{
  public:
    ~CSegmentFilter() override
    {
        if (m_releaseInput)
            ReleaseSource(m_input);
    }

    VSubpathInfo* GetSubpathInfo() override { return m_input ? m_input->GetSubpathInfo() : nullptr; }
    CRefObject* GetRefObject() override { return this; }

    VSegmentSource* GetInput() const { return m_input; }

  protected:
    CSegmentFilter() = default;

    // Takes the input as the counted filters do: with adopt clear the filter
    // adds its own reference. Makers attach only once the filter is complete,
    // so a maker that fails leaves the input untouched.
    void AttachInput(VSegmentSource* input, bool adopt)
    {
        if (!adopt)
            AddRefSource(input);
        m_input = input;
        m_releaseInput = true;
    }
    // Takes the input without adding a reference; the filter releases it when
    // destroyed only if releaseOnDestroy is set.
    void AttachInputUncounted(VSegmentSource* input, bool releaseOnDestroy)
    {
        m_input = input;
        m_releaseInput = releaseOnDestroy;
    }

    // The input's next record without consuming it, fetching a new batch when
    // the current one is used up; null at the input's end.
    const CSegmentRecord* PeekInput()
    {
        while (m_batchIndex >= m_batchCount)
        {
            if (!m_input->Next(&m_batch, &m_batchCount))
            {
                ForgetInputBatch();
                return nullptr;
            }
            m_batchIndex = 0;
        }
        return &m_batch[m_batchIndex];
    }
    void ConsumeInput() { ++m_batchIndex; }
    // PeekInput, consuming the record.
    const CSegmentRecord* TakeInput()
    {
        const CSegmentRecord* record = PeekInput();
        if (record)
            ConsumeInput();
        return record;
    }
    void ForgetInputBatch()
    {
        m_batch = nullptr;
        m_batchCount = 0;
        m_batchIndex = 0;
    }

    // The end of a filter's stream: no records.
    static bool EndOfStream(const CSegmentRecord** records, int32_t* count)
    {
        *records = nullptr;
        *count = 0;
        return false;
    }
    static bool HandOut(const CSegmentRecord* record, const CSegmentRecord** records, int32_t* count)
    {
        *records = record;
        *count = 1;
        return true;
    }

    VSegmentSource* m_input = nullptr;
    bool m_releaseInput = false;

  private:
    // The input's current batch; valid until the input's next Next.
    const CSegmentRecord* m_batch = nullptr;
    int32_t m_batchCount = 0;
    int32_t m_batchIndex = 0;
};
