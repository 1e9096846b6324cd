// What the resampling kernels share: the working format, the rectangle
// checks, the per-row progress and the row caches in the working format.
#pragma once

#include "BandedImage.h"
#include "ByteBuffer.h"
#include "Geometry.h"
#include "PixelFormat.h"
#include "Progress.h"
#include "RowCache.h"
#include "RowFunctions.h"

#include <cstdint>
#include <vector>

namespace resample
{
// The format the interpolating kernels compute in: the source's view format
// made premultiplied, RGB8 for an indexed source.
inline PixelFormat WorkingFormat(const CBandedImage& source)
{
    const PixelFormat format = source.GetViewFormat();
    return PixelFormat::IsIndexed(format) ? PixelFormat(PixelFormat::Rgb8)
                                          : PixelFormat::Premultiplied(format);
}

// The formats the row kernels serve: 8 or 16 bits a sample, 1 to 4 channels
// of samples. Indexed formats are not: their pixels are indices, one sample
// whatever the colour channels of their palette.
inline bool IsServedFormat(PixelFormat format)
{
    const int channels = PixelFormat::ChannelCount(format);
    const int bits = PixelFormat::Is8Bit(format) ? 8 : PixelFormat::Is16Bit(format) ? 16 : 0;
    return !PixelFormat::IsIndexed(format) && bits != 0 && channels >= 1 && channels <= 4 &&
           PixelFormat::BitsPerPixel(format) == channels * bits;
}

inline RECT CoveringRect(double x0, double y0, double x1, double y1)
{
    CRectD r;
    r.Set(x0, y0, x1, y1);
    RECT k;
    r.ToCoveringRect(&k);
    return k;
}

// The pixels a source rectangle covers once each side is pulled in by the
// tolerance.
inline RECT ShrunkCoveringRect(const CRectD& source)
{
    CRectD r = source;
    r.Inflate(-kGeometryTolerance, -kGeometryTolerance);
    RECT k;
    r.ToCoveringRect(&k);
    return k;
}

inline bool LiesInside(const RECT& r, const CBandedImage& image)
{
    return r.left >= 0 && r.top >= 0 && r.right <= image.GetWidth() && r.bottom <= image.GetHeight() &&
           r.right > r.left && r.bottom > r.top;
}

// True when the source's covering rectangle and the destination rectangle
// have area and lie inside their images.
inline bool AreRectsServed(const RECT& covering, const RECT& destRect, const CBandedImage& dest,
                           const CBandedImage& source)
{
    return LiesInside(covering, source) && LiesInside(destRect, dest);
}

// The step between the positions of the interpolating kernels: count
// positions from v0 to v1 - 1 (one position: a step of the whole extent).
inline double InterpolationStep(double v0, double v1, int32_t count)
{
    return count >= 2 ? (v1 - v0 - 1) / (count - 1) : v1 - v0;
}

// Position i in 1/32 pixel, truncated toward zero.
inline int32_t Position32(int32_t i, double step, double origin)
{
    return int32_t((i * step + origin) * 32);
}

// The covering rectangle copied into the destination rectangle, converting
// formats: the kernels' answer to a source area of the destination's size.
inline int32_t CopyUnscaled(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                            const RECT& covering)
{
    dest->CopyRect(destRect, source, covering);
    return CORE_OK;
}

// One progress step per destination row in a child of the caller's object;
// destroying it moves the parent on to its next part.
class CRowProgress
{
  public:
    CRowProgress(CProgress* parent, int32_t rows) : m_child(parent) { m_child.SetTotalSteps(rows); }
    // Reports row j as done so far; true when that asks to cancel.
    bool Cancelled(int32_t j) { return m_child.SetDone(j) != 0; }

  private:
    CProgress m_child;
};

// The source's rows (read, 4 slots) and the destination's rows (written
// back, 1 slot) in the working format. Rows that a cache still holds are
// given back when it ends, also when a lock raises.
class CWorkingRows
{
  public:
    explicit CWorkingRows(PixelFormat working) : m_source(working, false), m_dest(working, true) {}

    // False when a cache cannot be bound (no memory).
    bool Bind(CBandedImage* dest, CBandedImage* source)
    {
        return m_source.Bind(source, 4) && m_dest.Bind(dest, 1);
    }

    BYTE* SourceRow(int32_t y, int32_t x, int32_t count) { return m_source.GetRow(y, x, count); }
    void ReleaseSourceRow(int32_t y) { m_source.ReleaseRow(y); }
    BYTE* DestRow(int32_t y, int32_t x, int32_t count) { return m_dest.GetRow(y, x, count); }
    void ReleaseDestRow(int32_t y) { m_dest.ReleaseRow(y); }

  private:
    CRowCache m_source;
    CRowCache m_dest;
};

// An array of count elements from the core's heap (AllocBuffer), freed with
// the object; null when the heap cannot supply it, and for a count of 0.
template <typename T> class TKernelArray
{
  public:
    explicit TKernelArray(int64_t count)
        : m_data(count > 0 && uint64_t(count) <= SIZE_MAX / sizeof(T)
                     ? reinterpret_cast<T*>(AllocBuffer(size_t(count) * sizeof(T)))
                     : nullptr)
    {
    }
    ~TKernelArray() { DeleteArray(m_data); }
    TKernelArray(const TKernelArray&) = delete;
    TKernelArray& operator=(const TKernelArray&) = delete;

    T* Get() const { return m_data; }
    explicit operator bool() const { return m_data != nullptr; }
    T& operator[](int64_t i) const { return m_data[i]; }

  private:
    T* m_data;
};

// Samples of 8 or 16 bits in pixel rows.
template <typename T> inline uint32_t GetSample(const BYTE* row, int64_t index)
{
    if constexpr (sizeof(T) == 2)
        return LoadSample16(row + 2 * index);
    else
        return row[index];
}

template <typename T> inline void SetSample(BYTE* row, int64_t index, uint32_t v)
{
    if constexpr (sizeof(T) == 2)
        StoreSample16(row + 2 * index, WORD(v));
    else
        row[index] = BYTE(v);
}

// Runs body.template operator()<T, Channels>() for the sample type and
// channel count of a served format and answers its result; 101 for a format
// not served.
template <typename Body> int32_t RunForFormat(PixelFormat format, Body&& body)
{
    if (!IsServedFormat(format))
        return CORE_INVALID;
    const int channels = PixelFormat::ChannelCount(format);
    if (PixelFormat::Is16Bit(format))
        switch (channels)
        {
        case 1:
            return body.template operator()<uint16_t, 1>();
        case 2:
            return body.template operator()<uint16_t, 2>();
        case 3:
            return body.template operator()<uint16_t, 3>();
        default:
            return body.template operator()<uint16_t, 4>();
        }
    switch (channels)
    {
    case 1:
        return body.template operator()<BYTE, 1>();
    case 2:
        return body.template operator()<BYTE, 2>();
    case 3:
        return body.template operator()<BYTE, 3>();
    default:
        return body.template operator()<BYTE, 4>();
    }
}

// The entry of the kernels that interpolate at positions between x0 and
// x1 - 1 (bilinear, bicubic): the working format must be served, the
// covering rectangle of (x0 + tolerance, y0 + tolerance, x1, y1) and the
// destination rectangle must lie inside their images (else 101), and a
// covering rectangle of the destination's size is copied. Otherwise
// body.template operator()<T, Channels>(working format, covering rectangle).
template <typename Body>
int32_t RunInterpolating(CBandedImage* dest, CBandedImage* source, const RECT& destRect, const CRectD& s,
                         Body&& body)
{
    const PixelFormat working = WorkingFormat(*source);
    const RECT k = CoveringRect(s.x0 + kGeometryTolerance, s.y0 + kGeometryTolerance, s.x1, s.y1);
    if (!IsServedFormat(working) || !AreRectsServed(k, destRect, *dest, *source))
        return CORE_INVALID;
    if (destRect.right - destRect.left == k.right - k.left &&
        destRect.bottom - destRect.top == k.bottom - k.top)
        return CopyUnscaled(dest, source, destRect, k);
    return RunForFormat(working,
                        [&]<typename T, int C>() { return body.template operator()<T, C>(working, k); });
}

// Image rows locked directly (no cache), given back when the object ends,
// also when a later lock raises.
class CLockedRows
{
  public:
    explicit CLockedRows(CBandedImage* image) : m_image(image) {}
    ~CLockedRows()
    {
        for (int32_t y : m_rows)
            m_image->ReleaseRow(y);
    }
    CLockedRows(const CLockedRows&) = delete;
    CLockedRows& operator=(const CLockedRows&) = delete;

    // Row y from column x for count pixels; a failing lock raises.
    BYTE* Lock(int32_t y, int32_t x, int32_t count)
    {
        BYTE* row = nullptr;
        LockImageRowSpan(m_image, nullptr, &row, y, x, count);
        m_rows.push_back(y);
        return row;
    }

  private:
    CBandedImage* m_image;
    std::vector<int32_t> m_rows;
};
} // namespace resample
