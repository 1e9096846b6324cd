// Result handles of the imaging core.
//
// Every operation reports its outcome as a CCoreResult: empty on success,
// otherwise a share of a reference-counted CCoreError carrying the code. A
// failure that nobody reads is not lost: when the last handle of an unread
// error goes away, the error is thrown as an exception (unless another
// exception is already propagating).
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

// Result codes used by the imaging core.
enum : int32_t
{
    CORE_OK = 0,
    CORE_CANCELLED = 100,
    CORE_INVALID = 101,
    CORE_OUT_OF_MEMORY = 102,
    CORE_NOT_CREATED = 110,
    CORE_DIB_IMPORT_FAILED = 801,
};

class CCoreResult;

class CCoreError : public std::exception
{
  public:
    explicit CCoreError(int32_t code = 0) noexcept;
    CCoreError(const CCoreError& other) noexcept;
    CCoreError& operator=(const CCoreError& other) noexcept;
    ~CCoreError() override;

    // The message text, loaded on first use; never null.
    const char* what() const noexcept override;
    // Throws a copy of this error (code and message; count 0, flags clear).
    [[noreturn]] virtual void Raise() const;

    // Replaces the message: up to 512 characters including the terminator go
    // into the inline buffer, longer texts into a heap copy.
    void SetText(const char* text) noexcept;

    // Drops one reference; at zero an unread failure is raised (see
    // CCoreResult), otherwise a heap-owned error is deleted.
    void Release() noexcept(false);
    void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }

    int32_t Code() const noexcept { return m_code; }
    int32_t RefCount() const noexcept { return m_refCount.load(); }
    bool IsUnchecked() const noexcept { return m_unchecked; }
    bool IsHeapOwned() const noexcept { return m_heapOwned; }
    bool HasHeapMessage() const noexcept { return m_message && m_message != m_inline; }

    static constexpr size_t kInlineMessageSize = 512;

  private:
    friend class CCoreResult;
    friend CCoreError& OutOfMemoryError();

    int32_t m_code;
    std::atomic<int32_t> m_refCount{0};
    bool m_heapOwned = false;
    bool m_unchecked = false;
    mutable char* m_message = nullptr;
    mutable char m_inline[kInlineMessageSize];
};

// The one preallocated error with code 102 that stands in whenever a new
// error cannot be allocated. Never deleted through its reference count.
CCoreError& OutOfMemoryError();

class CCoreResult
{
  public:
    CCoreResult() noexcept = default;
    CCoreResult(const CCoreResult& other) noexcept;
    CCoreResult(CCoreResult&& other) noexcept;
    ~CCoreResult() noexcept(false);

    CCoreResult& operator=(const CCoreResult& other);
    CCoreResult& operator=(CCoreResult&& other);

    // A handle carrying the given code (0: empty).
    static CCoreResult Make(int32_t code);

    // Replaces the handle's error by a new one with this code. The old error
    // is disarmed first, so Set never throws.
    void Set(int32_t code) noexcept;
    // Makes the handle refer to a heap copy of a caught error.
    void FromError(const CCoreError& caught) noexcept;

    // The code (0 for an empty handle); marks the error as read.
    int32_t GetCode() const noexcept;
    // True when the code equals the argument; marks the error as read.
    bool Is(int32_t code) const noexcept;
    bool Failed() const noexcept { return GetCode() != 0; }
    bool Succeeded() const noexcept { return GetCode() == 0; }

    // The referenced error, or null on success (does not mark it read).
    CCoreError* Error() const noexcept { return m_error; }

    // Test hook: makes the next error allocations fail as if the allocator
    // returned null, `count` times.
    static void FailNextAllocations(int count) noexcept;

  private:
    void Attach(CCoreError* error) noexcept;
    void ReleaseCurrent();

    CCoreError* m_error = nullptr;
};

// Message lookup: the text of a code, from the module registered under
// "CoreErrorCodes", else the built-in format. Returns the text's length.
int LoadCoreErrorText(int32_t code, char* buffer, int capacity);
