// A plane of samples: one contiguous block of width x height samples with an
// array of row pointers into it. The sharpening kernel works on 8-bit planes;
// the float variant has the same layout.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

template <class T> class TPlane
{
  public:
    TPlane() = default;
    // Throws std::invalid_argument for a negative size; an exhausted heap
    // surfaces as std::bad_alloc.
    TPlane(int32_t width, int32_t height) : m_width(width), m_height(height)
    {
        if (width < 0 || height < 0)
            throw std::invalid_argument("plane size is negative");
        m_samples.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        m_rows.resize(static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y)
            m_rows[y] = m_samples.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }

    // Moving keeps the row pointers valid (the block moves with them).
    TPlane(TPlane&&) noexcept = default;
    TPlane& operator=(TPlane&&) noexcept = default;
    TPlane(const TPlane&) = delete;
    TPlane& operator=(const TPlane&) = delete;

    T* const* Rows() { return m_rows.data(); }
    const T* const* Rows() const { return reinterpret_cast<const T* const*>(m_rows.data()); }
    T* operator[](int32_t y) { return m_rows[y]; }
    const T* operator[](int32_t y) const { return m_rows[y]; }

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

  private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<T> m_samples;
    std::vector<T*> m_rows;
};

using CPlane8 = TPlane<uint8_t>;
using CPlaneF = TPlane<float>;

// Allocates a plane of height rows of width samples, zero-filled.
template <class T = uint8_t> TPlane<T> AllocPlane(int32_t width, int32_t height)
{
    return TPlane<T>(width, height);
}
