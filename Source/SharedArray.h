// Reference-counted array handles.
//
// A TSharedArray holds an array made with new[] and a separately allocated
// reference count. Copying or assigning a handle shares the array; the
// release that brings the count to 0 deletes the array (running the element
// destructors, last to first) and the count. Images hand their band tables,
// row tables and palettes to the worker thread and back, so the count changes
// atomically and a share may be dropped on another thread than the one that
// made the array.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

template <typename T> class TSharedArray
{
  public:
    TSharedArray() noexcept = default;
    TSharedArray(const TSharedArray& other) noexcept { Share(other); }
    ~TSharedArray() { Release(); }

    // Releases what the handle held, then shares the other handle's array.
    TSharedArray& operator=(const TSharedArray& other) noexcept
    {
        if (this != &other && m_array != other.m_array)
        {
            Release();
            Share(other);
        }
        return *this;
    }

    // Releases what the handle held and takes a new array (made with new[]
    // and held by no other handle) with a fresh count of 1. A null array
    // leaves the handle empty. When the count cannot be allocated the array
    // is deleted, the handle stays empty and std::bad_alloc is thrown.
    void Reset(T* array)
    {
        Release();
        if (array == nullptr)
            return;
        std::atomic<int32_t>* count = new (std::nothrow) std::atomic<int32_t>(1);
        if (count == nullptr)
        {
            delete[] array;
            throw std::bad_alloc();
        }
        m_array = array;
        m_count = count;
    }

    // Drops this handle's share; the last share deletes the array.
    void Release() noexcept
    {
        T* array = m_array;
        std::atomic<int32_t>* count = m_count;
        m_array = nullptr;
        m_count = nullptr;
        if (count != nullptr && count->fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete[] array;
            delete count;
        }
    }

    T* Get() const noexcept { return m_array; }
    T& operator[](int64_t i) const noexcept { return m_array[i]; }
    explicit operator bool() const noexcept { return m_array != nullptr; }
    // The number of handles sharing the array (0 for an empty handle).
    int32_t RefCount() const noexcept { return m_count ? m_count->load(std::memory_order_acquire) : 0; }

  private:
    void Share(const TSharedArray& other) noexcept
    {
        m_array = other.m_array;
        m_count = other.m_count;
        if (m_count != nullptr)
            m_count->fetch_add(1, std::memory_order_relaxed);
    }

    T* m_array = nullptr;
    std::atomic<int32_t>* m_count = nullptr;
};
