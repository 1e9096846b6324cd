// The vector graphics layer's shared object cache.
//
// The cache is a process-wide array of counted objects sized from its
// capacity setting when the imaging library starts and emptied when it shuts
// down. In this system the capacity is 0: starting allocates nothing and
// nothing is ever cached.
#pragma once

#include "RefObject.h"

class CObjectCache
{
  public:
    explicit CObjectCache(int capacity = 0) : m_capacity(capacity) {}
    ~CObjectCache() { Free(); }
    CObjectCache(const CObjectCache&) = delete;
    CObjectCache& operator=(const CObjectCache&) = delete;

    // Sizes the cache: a capacity of 0 or less allocates nothing and answers
    // true; otherwise an array of capacity null slots is allocated (false
    // when that fails).
    bool Init();
    // Releases every cached object, frees the slot array and sets the count
    // to 0.
    void Free();
    // Stores an object in the next free slot, adding a reference to it;
    // false when the cache has no free slot (or is not sized).
    bool Add(CRefObject* object);

    // The capacity applies at the next Init.
    void SetCapacity(int capacity) { m_capacity = capacity; }
    int Capacity() const { return m_capacity; }
    int Count() const { return m_count; }
    // True while a slot array is allocated.
    bool HasSlots() const { return m_slots != nullptr; }

  private:
    CRefObject** m_slots = nullptr;
    int m_capacity;
    int m_slotCount = 0; // size of the allocated array
    int m_count = 0;
};

// The process-wide cache (capacity 0). Touched only by the library start-up
// and shutdown.
CObjectCache& GetObjectCache();

// Start-up hook of the imaging library: GetObjectCache().Init().
bool InitObjectCache();
// Shutdown hook of the imaging library: GetObjectCache().Free().
void FreeObjectCache();
