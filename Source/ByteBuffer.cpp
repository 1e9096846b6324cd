#include "ByteBuffer.h"

#include "CoreResult.h"

#include <atomic>
#include <new>

namespace
{
// Allocation failures injected by tests (FailNextBufferAllocations): the
// number of allocations still to pass, then the number to fail.
std::atomic<int> g_passBeforeFailing{0};
std::atomic<int> g_failAllocations{0};

bool InjectedFailure() noexcept
{
    if (g_failAllocations.load(std::memory_order_relaxed) <= 0)
        return false;
    if (g_passBeforeFailing.load() > 0)
    {
        g_passBeforeFailing.fetch_sub(1);
        return false;
    }
    g_failAllocations.fetch_sub(1);
    return true;
}
} // namespace

BYTE* AllocBuffer(size_t n) noexcept
{
    if (InjectedFailure())
        return nullptr;
    return new (std::nothrow) BYTE[n];
}

void DeleteArray(void* array) noexcept
{
    delete[] static_cast<BYTE*>(array);
}

void FailNextBufferAllocations(int count, int skip) noexcept
{
    g_passBeforeFailing.store(skip);
    g_failAllocations.store(count);
}

CByteBuffer::~CByteBuffer()
{
    Clear();
}

void CByteBuffer::Clear() noexcept
{
    DeleteArray(m_data);
    m_data = nullptr;
    m_size = 0;
}

int32_t CByteBuffer::Allocate(int n) noexcept
{
    Clear();
    if (n < 0)
        return CORE_INVALID;
    if (n == 0)
        return CORE_OK;
    m_data = AllocBuffer(static_cast<size_t>(n));
    if (!m_data)
        return CORE_OUT_OF_MEMORY;
    m_size = n;
    return CORE_OK;
}

int32_t CByteBuffer::Reserve(int n) noexcept
{
    if (m_size >= n)
        return CORE_OK;
    return Allocate(n);
}
