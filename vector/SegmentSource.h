// Producers of segment streams.
//
// A segment source hands out CSegmentRecords in batches; path sinks
// (VPathSink) consume them. Paths, their iterators and the segment filters
// are sources; every source of the layer except the segment buffer's source
// side is reference counted through its CRefObject part.
#pragma once

#include "RefObject.h"
#include "SegmentRecord.h"

#include <cstdint>

// What a source knows about its subpaths.
class VSubpathInfo
{
  public:
    virtual int32_t GetSubpathCount() = 0;
    virtual bool IsSubpathClosed(int32_t index) = 0;
    // No source of this layer excludes a subpath.
    virtual bool IsSubpathExcluded(int32_t index) = 0;

  protected:
    ~VSubpathInfo() = default;
};

class VSegmentSource
{
  public:
    virtual ~VSegmentSource() = default;

    // Restarts the stream from its first record; false when it cannot be
    // restarted. Filters pass the call on to their input first.
    virtual bool Rewind() = 0;
    // Hands out the next batch: *records points to *count records, valid until
    // the next Next or Rewind on this source. False at the end of the stream.
    virtual bool Next(const CSegmentRecord** records, int32_t* count) = 0;
    // True when the stream holds nothing but moves, lines and closes (see each
    // source for what it answers).
    virtual bool IsFlat() = 0;
    virtual VSubpathInfo* GetSubpathInfo() = 0;
    // The source's counted part, or null for a source that is not counted.
    virtual CRefObject* GetRefObject() { return nullptr; }
};

// Add and drop one reference of a counted source; null sources and sources
// that are not counted are ignored.
inline void AddRefSource(VSegmentSource* source)
{
    if (CRefObject* object = source ? source->GetRefObject() : nullptr)
        object->AddRef();
}

inline void ReleaseSource(VSegmentSource* source)
{
    if (source)
        CRefObject::Release(source->GetRefObject());
}
