// Nearest-neighbour resampling: gathers through a column map, with no cache
// and no interpolation.

#include "Resample.h"

#include "ResampleFrame.h"
#include "RowOpDefs.h"

#include <algorithm>

using namespace resample;

namespace
{
// A row operation bound for one pair of formats, run on pointers.
class CBoundRow
{
  public:
    CBoundRow(const CRowOpDef& definition, PixelFormat destFormat, const CBandedImage* destPalette,
              PixelFormat sourceFormat, const CBandedImage* sourcePalette)
    {
        m_rows.dest.format = destFormat;
        m_rows.source.format = sourceFormat;
        if (destPalette != nullptr)
        {
            m_rows.dest.paletteCount = destPalette->GetPaletteCount();
            m_rows.dest.palette = destPalette->GetPalette();
        }
        if (sourcePalette != nullptr)
        {
            m_rows.source.paletteCount = sourcePalette->GetPaletteCount();
            m_rows.source.palette = sourcePalette->GetPalette();
        }
        m_op.Bind(&definition, m_rows, KERNEL_PREFERRED);
    }
    void Run(BYTE* dest, int32_t count, const BYTE* source, int32_t y)
    {
        m_rows.dest.pixels = dest;
        m_rows.dest.count = count;
        m_rows.source.pixels = const_cast<BYTE*>(source);
        m_rows.source.count = count;
        m_rows.dest.y = m_rows.source.y = y;
        m_op.Run(&m_rows);
    }

  private:
    CRowDesc m_rows;
    CRowOp m_op;
};

// The source row of destination row j.
int32_t SourceRowOf(const CRectD& s, int32_t j, int32_t height)
{
    return int32_t(s.y0 + j * (s.y1 - s.y0) / height + kGeometryTolerance);
}

// The common body of both forms. With a temporary row the gather runs in
// the source's format and a conversion writes the destination row.
int32_t RunNearest(CBandedImage* dest, CBandedImage* source, const RECT& destRect, const CRectD& s,
                   CProgress* progress, bool convert)
{
    const RECT k = ShrunkCoveringRect(s);
    if (!AreRectsServed(k, destRect, *dest, *source))
        return CORE_INVALID;
    const int32_t width = destRect.right - destRect.left, height = destRect.bottom - destRect.top;
    if (width == k.right - k.left && height == k.bottom - k.top)
        return CopyUnscaled(dest, source, destRect, k);
    // Rows of a format narrower than a byte are locked from a byte boundary
    // only: a rectangle starting inside a byte is refused here rather than
    // by a row lock that raises.
    const int32_t destBits = PixelFormat::BitsPerPixel(dest->GetViewFormat());
    if (destBits < 8 && (int64_t(destRect.left) * destBits) % 8 != 0)
        return CORE_INVALID;

    TKernelArray<int32_t> columns(width);
    if (!columns)
        return CORE_OUT_OF_MEMORY;
    const double step = (s.x1 - s.x0) / width;
    for (int32_t i = 0; i < width; ++i)
        columns[i] = int32_t(i * step + s.x0 + kGeometryTolerance);

    const PixelFormat sourceFormat = source->GetViewFormat(), destFormat = dest->GetViewFormat();
    // Room for width pixels of the source's format (at least 8 bytes each).
    TKernelArray<BYTE> temporary(
        convert ? int64_t(width) * std::max(8, PixelFormat::BitsPerPixel(sourceFormat) / 8) : 0);
    if (convert && !temporary)
        return CORE_OUT_OF_MEMORY;
    const CRowOpDefRowCopy copy;
    const CRowOpDefRowCopyIndexed gather(columns.Get());
    CBoundRow gatherRow(gather, convert ? sourceFormat : destFormat, convert ? source : dest, sourceFormat,
                        source);
    CBoundRow convertRow(copy, destFormat, dest, sourceFormat, source);
    CBoundRow repeatRow(copy, destFormat, dest, destFormat, dest);

    CRowProgress rows(progress, height);
    const int32_t sourceWidth = source->GetWidth();
    int32_t previous = -1;
    for (int32_t j = 0; j < height; ++j)
    {
        if (rows.Cancelled(j))
            return CORE_CANCELLED;
        const int32_t y = destRect.top + j;
        const int32_t sy = SourceRowOf(s, j, height);
        CLockedRows locked(dest);
        BYTE* out = locked.Lock(y, destRect.left, width);
        if (j > 0 && sy == previous)
        {
            repeatRow.Run(out, width, locked.Lock(y - 1, destRect.left, width), y);
            continue;
        }
        CLockedRows sourceRow(source);
        const BYTE* in = sourceRow.Lock(sy, 0, sourceWidth);
        if (convert)
        {
            gatherRow.Run(temporary.Get(), width, in, sy);
            convertRow.Run(out, width, temporary.Get(), sy);
        }
        else
            gatherRow.Run(out, width, in, sy);
        previous = sy;
    }
    return CORE_OK;
}
} // namespace

int32_t ResampleNearest(CBandedImage* dest, CBandedImage* source, const RECT& destRect,
                        const CRectD& sourceRect, CProgress* progress)
{
    const PixelFormat destFormat = dest->GetViewFormat();
    if (destFormat == source->GetViewFormat())
        return RunNearest(dest, source, destRect, sourceRect, progress, false);
    if (PixelFormat::IsIndexed(destFormat))
        return CORE_INVALID;
    return RunNearest(dest, source, destRect, sourceRect, progress, true);
}
