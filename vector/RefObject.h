// The reference-counted base of the vector graphics layer's shared objects.
//
// A counted object starts with count 1, owned by its maker's caller. Whoever
// stores an object adds a reference; the release that brings the count to 0
// deletes it. Counts are plain integers: a counted object belongs to one
// thread at a time.
#pragma once

#include <cstdint>

class CRefObject
{
  public:
    CRefObject() = default;
    CRefObject(const CRefObject&) = delete;
    CRefObject& operator=(const CRefObject&) = delete;
    virtual ~CRefObject() = default;

    // Adds a reference; answers the new count.
    int32_t AddRef() { return ++m_refCount; }
    // Drops one reference of the object, deleting it at 0; null is ignored.
    static void Release(CRefObject* object)
    {
        if (object && --object->m_refCount == 0)
            delete object;
    }

    int32_t RefCount() const { return m_refCount; }

  private:
    int32_t m_refCount = 1;
};
