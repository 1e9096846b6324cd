#include "IoScroll.h"

#include "BandedImage.h"
#include "ByteBuffer.h"
#include "PackedBits.h"

#include <algorithm>
#include <cstring>

namespace
{
// |d| + 1 with the sign of d (positive for 0).
int32_t Extent(int32_t d)
{
    return d < 0 ? d - 1 : d + 1;
}

// Moves `width` pixels of `bits` bits each from column `from` of the source
// row to column `to` of the destination row (which may be the same row).
// Rows of 1- and 4-bit pixels move as bit runs through a scratch copy, so
// that an overlapping move within one row reads every bit before it is
// overwritten.
void MovePixels(BYTE* destRow, int32_t to, const BYTE* sourceRow, int32_t from, int32_t width, int32_t bits,
                CByteBuffer& scratch)
{
    if (bits >= 8)
    {
        const int32_t bytes = bits / 8;
        std::memmove(destRow + size_t(to) * bytes, sourceRow + size_t(from) * bytes, size_t(width) * bytes);
        return;
    }
    const int32_t runBits = width * bits;
    const int32_t runBytes = (runBits + 7) / 8 + 1;
    if (scratch.Reserve(runBytes) != CORE_OK)
        throw CCoreError(CORE_OUT_OF_MEMORY);
    CopyBitRun(scratch.Data(), 0, sourceRow, from * bits, runBits);
    CopyBitRun(destRow, to * bits, scratch.Data(), 0, runBits);
}
// Makes dest a full copy of source as the source presents itself (its view
// format), placed where the source is. Answers the creation's code.
int32_t CopyImage(CBandedImage* dest, CBandedImage* source)
{
    if (dest == source)
        return CORE_OK;
    return dest->CreateCopy(*source).GetCode();
}
} // namespace

CIoScroll::CIoScroll(int32_t dx, int32_t dy) : CImageOp(OP_SCROLL), m_dx(dx), m_dy(dy)
{
    m_cost = 80.0;
}

bool CIoScroll::MapRect(CRectD* result, const CRectD& input, const CPointD& scale) const
{
    if (result == nullptr)
        return true;
    const double ex = Extent(m_dx);
    const double ey = Extent(m_dy);
    *result = input;
    result->x0 += std::min(ex, 0.0) * scale.x;
    result->x1 += std::max(ex, 0.0) * scale.x;
    result->y0 += std::min(ey, 0.0) * scale.y;
    result->y1 += std::max(ey, 0.0) * scale.y;
    return true;
}

int32_t CIoScroll::Execute(CImageOpParams& params)
{
    if (params.dest == nullptr)
        return CORE_INVALID;
    if (params.source != nullptr)
    {
        const int32_t code = CopyImage(params.dest, params.source);
        if (code != CORE_OK)
            return code;
    }
    const int32_t sx = RoundHalfAway(m_dx * params.scale);
    const int32_t sy = RoundHalfAway(m_dy * params.scale);
    return ScrollImage(params.dest, sx, sy, &params.area[2]);
}

int32_t ScrollImage(CBandedImage* image, int32_t dx, int32_t dy, const RECT* area)
{
    if (image == nullptr || (dx == 0 && dy == 0))
        return CORE_OK;

    // R: the area inside the image; A: the pixels that stay inside R when
    // moved; B: where they go.
    const RECT whole{0, 0, image->GetWidth(), image->GetHeight()};
    const RECT given = GetImageRectOrWhole(image, area);
    RECT r;
    if (!IntersectRect(&r, &given, &whole))
        return CORE_OK;
    // Offsets beyond the area move nothing (and would overflow the sums).
    if (int64_t(dx) <= -int64_t(r.right - r.left) || int64_t(dx) >= r.right - r.left ||
        int64_t(dy) <= -int64_t(r.bottom - r.top) || int64_t(dy) >= r.bottom - r.top)
        return CORE_OK;
    const RECT moved{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    RECT a;
    if (!IntersectRect(&a, &moved, &r))
        return CORE_OK;
    const int32_t width = a.right - a.left;
    const int32_t bLeft = a.left - dx;

    const int32_t bits = PixelFormat::BitsPerPixel(image->GetViewFormat());
    CByteBuffer scratch;
    auto moveRow = [&](int32_t y)
    {
        CRowLock to;
        LockImageRow(image, nullptr, &to, y - dy);
        if (dy == 0)
        {
            MovePixels(to.Row(), bLeft, to.Row(), a.left, width, bits, scratch);
            return;
        }
        CRowLock from;
        LockImageRow(image, nullptr, &from, y);
        MovePixels(to.Row(), bLeft, from.Row(), a.left, width, bits, scratch);
    };
    // Rows that go down are copied from the bottom up, rows that go up from
    // the top down, so that no row is overwritten before it was copied.
    if (dy < 0)
        for (int32_t y = a.bottom - 1; y >= a.top; --y)
            moveRow(y);
    else
        for (int32_t y = a.top; y < a.bottom; ++y)
            moveRow(y);
    return CORE_OK;
}
