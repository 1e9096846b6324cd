#include "CoreResult.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Allocation failures injected by tests (CCoreResult::FailNextAllocations).
std::atomic<int> g_failAllocations{0};

CCoreError* NewError(int32_t code) noexcept
{
    if (g_failAllocations.load() > 0)
    {
        g_failAllocations.fetch_sub(1);
        return nullptr;
    }
    try
    {
        return new CCoreError(code);
    }
    catch (...)
    {
        return nullptr;
    }
}

CCoreError* NewErrorCopy(const CCoreError& e) noexcept
{
    if (g_failAllocations.load() > 0)
    {
        g_failAllocations.fetch_sub(1);
        return nullptr;
    }
    try
    {
        return new CCoreError(e);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

// ---------------------------------------------------------------------------
// CCoreError

CCoreError::CCoreError(int32_t code) noexcept : m_code(code)
{
    m_inline[0] = '\0';
}

CCoreError::CCoreError(const CCoreError& other) noexcept : std::exception(other), m_code(other.m_code)
{
    m_inline[0] = '\0';
    if (other.m_message)
        SetText(other.m_message);
}

CCoreError& CCoreError::operator=(const CCoreError& other) noexcept
{
    if (this != &other)
    {
        m_code = other.m_code;
        if (other.m_message)
            SetText(other.m_message);
    }
    return *this;
}

CCoreError::~CCoreError()
{
    if (HasHeapMessage())
        std::free(m_message);
}

void CCoreError::SetText(const char* text) noexcept
{
    if (!text)
        text = "";
    size_t len = std::strlen(text);
    char* old = HasHeapMessage() ? m_message : nullptr;
    if (len + 1 <= kInlineMessageSize)
    {
        if (text != m_inline)
            std::memmove(m_inline, text, len + 1);
        m_message = m_inline;
    }
    else
    {
        char* copy = static_cast<char*>(std::malloc(len + 1));
        if (copy)
        {
            std::memcpy(copy, text, len + 1);
            m_message = copy;
        }
        else
        {
            // No room for the copy: keep as much as fits inline.
            std::memcpy(m_inline, text, kInlineMessageSize - 1);
            m_inline[kInlineMessageSize - 1] = '\0';
            m_message = m_inline;
        }
    }
    if (old && old != m_message)
        std::free(old);
}

const char* CCoreError::what() const noexcept
{
    if (m_message)
        return m_message;
    m_message = m_inline;
    m_inline[0] = '\0';
    try
    {
        LoadCoreErrorText(m_code, m_inline, (int)kInlineMessageSize);
    }
    catch (...)
    {
        m_inline[0] = '\0';
    }
    return m_message;
}

void CCoreError::Raise() const
{
    throw CCoreError(*this);
}

void CCoreError::Release() noexcept(false)
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
        return;
    if (m_unchecked && m_code != 0 && std::uncaught_exceptions() == 0)
    {
        // Throw a copy; the released object itself goes away first when it
        // is heap-owned, so nothing leaks while the stack unwinds.
        CCoreError copy(*this);
        m_unchecked = false;
        if (m_heapOwned)
            delete this;
        throw copy;
    }
    m_unchecked = false;
    if (m_heapOwned)
        delete this;
}

CCoreError& OutOfMemoryError()
{
    // Built on first use so that start-up order across files cannot matter.
    static CCoreError error(CORE_OUT_OF_MEMORY);
    return error;
}

// ---------------------------------------------------------------------------
// CCoreResult

CCoreResult::CCoreResult(const CCoreResult& other) noexcept : m_error(other.m_error)
{
    if (m_error)
        m_error->AddRef();
}

CCoreResult::CCoreResult(CCoreResult&& other) noexcept : m_error(other.m_error)
{
    other.m_error = nullptr;
}

CCoreResult::~CCoreResult() noexcept(false)
{
    ReleaseCurrent();
}

void CCoreResult::ReleaseCurrent()
{
    CCoreError* e = m_error;
    m_error = nullptr;
    if (e)
        e->Release();
}

CCoreResult& CCoreResult::operator=(const CCoreResult& other)
{
    if (m_error != other.m_error)
    {
        CCoreError* incoming = other.m_error;
        if (incoming)
            incoming->AddRef();
        try
        {
            ReleaseCurrent();
        }
        catch (...)
        {
            m_error = incoming;
            if (m_error && m_error->m_code != 0)
                m_error->m_unchecked = true;
            throw;
        }
        m_error = incoming;
    }
    if (m_error && m_error->m_code != 0)
        m_error->m_unchecked = true;
    return *this;
}

CCoreResult& CCoreResult::operator=(CCoreResult&& other)
{
    if (this == &other)
        return *this;
    if (m_error == other.m_error)
    {
        // Same error: drop the other share without raising.
        CCoreError* e = other.m_error;
        other.m_error = nullptr;
        if (e)
            e->m_refCount.fetch_sub(1);
    }
    else
    {
        CCoreError* incoming = other.m_error;
        other.m_error = nullptr;
        try
        {
            ReleaseCurrent();
        }
        catch (...)
        {
            m_error = incoming;
            if (m_error && m_error->m_code != 0)
                m_error->m_unchecked = true;
            throw;
        }
        m_error = incoming;
    }
    if (m_error && m_error->m_code != 0)
        m_error->m_unchecked = true;
    return *this;
}

CCoreResult CCoreResult::Make(int32_t code)
{
    CCoreResult r;
    r.Set(code);
    return r;
}

void CCoreResult::Attach(CCoreError* error) noexcept
{
    m_error = error;
    m_error->m_unchecked = true;
    m_error->AddRef();
}

void CCoreResult::Set(int32_t code) noexcept
{
    if (m_error)
    {
        m_error->m_unchecked = false;
        CCoreError* old = m_error;
        m_error = nullptr;
        old->Release(); // disarmed: cannot throw
    }
    if (code == 0)
        return;
    CCoreError* e = NewError(code);
    if (e)
        e->m_heapOwned = true;
    else
        e = &OutOfMemoryError();
    Attach(e);
}

void CCoreResult::FromError(const CCoreError& caught) noexcept
{
    if (m_error)
    {
        m_error->m_unchecked = false;
        CCoreError* old = m_error;
        m_error = nullptr;
        old->Release();
    }
    if (caught.Code() == 0)
        return;
    CCoreError* e = NewErrorCopy(caught);
    if (e)
        e->m_heapOwned = true;
    else
        e = &OutOfMemoryError();
    Attach(e);
}

int32_t CCoreResult::GetCode() const noexcept
{
    if (!m_error)
        return 0;
    m_error->m_unchecked = false;
    return m_error->m_code;
}

bool CCoreResult::Is(int32_t code) const noexcept
{
    return GetCode() == code;
}

void CCoreResult::FailNextAllocations(int count) noexcept
{
    g_failAllocations.store(count);
}

// ---------------------------------------------------------------------------
// Message texts. No resource module holding error texts is ever registered,
// so every code gets the built-in text.

int LoadCoreErrorText(int32_t code, char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    int n = std::snprintf(buffer, (size_t)capacity, "An undefined error has occured - %u", (unsigned)code);
    if (n < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    return n < capacity ? n : capacity - 1;
}
