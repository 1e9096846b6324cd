#include "SubpathExcludeFilter.h"

#include <new>

CSubpathExcludeFilter* CSubpathExcludeFilter::Create(VSegmentSource* input)
{
    if (!input)
        return nullptr;
    CSubpathExcludeFilter* filter = new (std::nothrow) CSubpathExcludeFilter();
    if (!filter)
        return nullptr;
    filter->AttachInput(input, true);
    return filter;
}

bool CSubpathExcludeFilter::Rewind()
{
    ForgetInputBatch();
    m_lastSubpath = -1;
    m_excluded = false;
    return m_input->Rewind();
}

bool CSubpathExcludeFilter::Next(const CSegmentRecord** records, int32_t* count)
{
    while (const CSegmentRecord* r = TakeInput())
    {
        if (r->subpath != m_lastSubpath)
        {
            m_lastSubpath = r->subpath;
            VSubpathInfo* info = m_input->GetSubpathInfo();
            m_excluded = info && info->IsSubpathExcluded(r->subpath);
        }
        if (!m_excluded)
            return HandOut(r, records, count);
    }
    return EndOfStream(records, count);
}

VSegmentSource* WithoutExcludedSubpaths(VSegmentSource* source, bool wrap)
{
    if (!source)
        return nullptr;
    AddRefSource(source);
    bool anyExcluded = false;
    if (wrap)
    {
        if (VSubpathInfo* info = source->GetSubpathInfo())
        {
            const int32_t n = info->GetSubpathCount();
            for (int32_t i = 0; i < n && !anyExcluded; ++i)
                anyExcluded = info->IsSubpathExcluded(i);
        }
    }
    if (!anyExcluded)
        return source;
    CSubpathExcludeFilter* filter = CSubpathExcludeFilter::Create(source);
    if (!filter)
        ReleaseSource(source);
    return filter;
}
