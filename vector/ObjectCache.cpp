#include "ObjectCache.h"

#include "ByteBuffer.h"

bool CObjectCache::Init()
{
    if (m_capacity <= 0)
        return true;
    BYTE* block = AllocBuffer(static_cast<size_t>(m_capacity) * sizeof(CRefObject*));
    if (!block)
        return false;
    m_slots = reinterpret_cast<CRefObject**>(block);
    for (int i = 0; i < m_capacity; ++i)
        m_slots[i] = nullptr;
    m_slotCount = m_capacity;
    return true;
}

void CObjectCache::Free()
{
    for (int i = 0; i < m_count; ++i)
        CRefObject::Release(m_slots[i]);
    DeleteArray(m_slots);
    m_slots = nullptr;
    m_slotCount = 0;
    m_count = 0;
}

bool CObjectCache::Add(CRefObject* object)
{
    if (!object || m_count >= m_slotCount)
        return false;
    object->AddRef();
    m_slots[m_count++] = object;
    return true;
}

CObjectCache& GetObjectCache()
{
    // The layer's cache; its capacity is 0 in this system.
    static CObjectCache cache(0);
    return cache;
}

bool InitObjectCache()
{
    return GetObjectCache().Init();
}

void FreeObjectCache()
{
    GetObjectCache().Free();
}
