#include "LockAccessorEx.h"

CLockAccessorEx::CLockAccessorEx(IBin* bin, uint64_t offset, uint64_t length, const char* file, int line)
{
    if (bin)
        Lock(bin, offset, length, file, line);
}

CLockAccessorEx::~CLockAccessorEx()
{
    Unlock();
}

void CLockAccessorEx::Lock(IBin* bin, uint64_t offset, uint64_t length, const char* file, int line)
{
    // Hold the new bin while the old range goes: it may be the same bin,
    // referenced by nobody but this accessor.
    if (bin)
        bin->AddRef();
    Unlock();
    if (!bin)
        return;
    uint64_t size = bin->GetSize();
    uint64_t recorded = length != 0 ? length : (offset < size ? size - offset : 0);
    void* pointer = nullptr;
    try
    {
        bin->Lock(&pointer, offset, length, file, line);
    }
    catch (...)
    {
        bin->Release();
        throw;
    }
    if (!pointer)
    {
        bin->Release();
        return;
    }
    // The reference taken above becomes the accessor's own.
    m_bin = bin;
    m_pointer = pointer;
    m_offset = offset;
    m_length = recorded;
}

void CLockAccessorEx::Unlock()
{
    IBin* bin = m_bin;
    if (!bin)
        return;
    uint64_t offset = m_offset, length = m_length;
    m_bin = nullptr;
    m_pointer = nullptr;
    m_offset = 0;
    m_length = 0;
    bin->Unlock(offset, length, nullptr, 0);
    bin->Release();
}
