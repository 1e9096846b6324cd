// Plain heap arrays and the owned byte buffer of the imaging core.
//
// AllocBuffer and DeleteArray are the one pair through which the core's
// tables, row buffers and scratch arrays come from and go back to the
// general heap; whatever AllocBuffer gave must be freed with DeleteArray.
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

// An array of n bytes from the general heap, or null when the heap cannot
// supply it.
BYTE* AllocBuffer(size_t n) noexcept;
// Frees an array from AllocBuffer; null is ignored.
void DeleteArray(void* array) noexcept;

// Test hook: lets `skip` allocations of AllocBuffer succeed, then makes the
// following `count` fail as if the heap were exhausted.
void FailNextBufferAllocations(int count, int skip = 0) noexcept;

// An owned byte buffer. Empty means size 0 and a null pointer.
class CByteBuffer
{
  public:
    CByteBuffer() noexcept = default;
    ~CByteBuffer();
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    // Frees the old contents, then allocates n bytes (not initialised).
    // n = 0 leaves the buffer empty. Answers 0, CORE_OUT_OF_MEMORY when the
    // heap cannot supply the bytes, CORE_INVALID for a negative n; on
    // failure the buffer is left empty.
    int32_t Allocate(int n) noexcept;
    // Keeps the buffer when it already holds at least n bytes; otherwise
    // Allocate(n) (the old contents are not kept).
    int32_t Reserve(int n) noexcept;

    int Size() const noexcept { return m_size; }
    BYTE* Data() const noexcept { return m_data; }

  private:
    void Clear() noexcept;

    int m_size = 0;
    BYTE* m_data = nullptr;
};
