// A scoped lock of one range of a bin: the range stays locked, and the bin
// alive, for as long as the accessor holds it.
#pragma once

#include "Bin.h"

#include <cstdint>

class CLockAccessorEx
{
  public:
    CLockAccessorEx() noexcept = default;
    // Empty, then Lock when a bin is given.
    CLockAccessorEx(IBin* bin, uint64_t offset, uint64_t length, const char* file, int line);
    virtual ~CLockAccessorEx();

    CLockAccessorEx(const CLockAccessorEx&) = delete;
    CLockAccessorEx& operator=(const CLockAccessorEx&) = delete;

    // Gives back any range held, then locks [offset, offset + length) of the
    // bin (length 0: to the end of the bin) and takes a reference of its own
    // on it. A null bin leaves the accessor empty. A failing lock throws
    // (see IBin::Lock) and leaves the accessor empty.
    void Lock(IBin* bin, uint64_t offset, uint64_t length, const char* file, int line);
    // Unlocks the held range and releases the bin.
    void Unlock();

    // The locked pointer, null when nothing is locked.
    void* GetPointer() const noexcept { return m_pointer; }
    IBin* GetBin() const noexcept { return m_bin; }
    uint64_t GetOffset() const noexcept { return m_offset; }
    uint64_t GetLength() const noexcept { return m_length; }

  private:
    IBin* m_bin = nullptr;
    void* m_pointer = nullptr;
    uint64_t m_offset = 0;
    uint64_t m_length = 0;
};
