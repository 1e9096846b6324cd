#include "CheckerPaint.h"

#include "BandedImage.h"
#include "RenderContext.h"
#include "RowFunctions.h"
#include "RowOpDefs.h"

#include <cstring>

CCheckerPaint::CCheckerPaint(int32_t cellSize, uint32_t firstColor, uint32_t secondColor)
    : m_cellSize(cellSize < 1 ? 1 : cellSize), m_firstColor(firstColor), m_secondColor(secondColor)
{
}

bool CCheckerPaint::Bind(const CRenderContext& context)
{
    if (!CPaint::Bind(context))
        return false;
    m_device = context.deviceRect;
    const PixelFormat view = context.target->GetViewFormat();
    m_rowFormat = PixelFormat::IsIndexed(view) ? PixelFormat(PixelFormat::Rgba8) : view;
    m_bytesPerPixel = PixelFormat::BitsPerPixel(m_rowFormat) / 8;
    m_width = 0;
    const int32_t width = context.target->GetWidth();
    for (int k = 0; k < 2; ++k)
    {
        m_rows8[k].Allocate(0);
        m_rows[k].Allocate(0);
    }
    for (int k = 0; k < 2; ++k)
        if (m_rows8[k].Allocate(width * 4) != 0 || m_rows[k].Allocate(width * m_bytesPerPixel) != 0)
            return false;

    // Opaque colours; in memory blue, green, red, alpha.
    const uint32_t colors[2] = {m_firstColor | 0xFF000000u, m_secondColor | 0xFF000000u};
    for (int32_t i = 0; i < width; ++i)
    {
        // Truncating division, as the cells are counted from the device
        // rectangle's corner.
        const int32_t p = ((m_device.left + i) / m_cellSize) & 1;
        FillBGRA32(m_rows8[0].Data() + 4 * i, colors[p], 1);
        FillBGRA32(m_rows8[1].Data() + 4 * i, colors[p ^ 1], 1);
    }

    const CRowOpDefRowCopy copy;
    CRowDesc rows;
    rows.dest.format = m_rowFormat;
    rows.source.format = PixelFormat::Rgba8;
    CRowOp op(&copy, rows, KERNEL_PREFERRED);
    if (!op.IsBound())
        return false;
    for (int k = 0; k < 2; ++k)
    {
        rows.dest.count = rows.source.count = width;
        rows.dest.pixels = m_rows[k].Data();
        rows.source.pixels = m_rows8[k].Data();
        op.Run(&rows);
    }
    m_width = width;
    return true;
}

void CCheckerPaint::FillSpan(CRowDesc* rows)
{
    CRowSpan& d = rows->dest;
    if (!PrepareRow(d) || d.x < 0 || int64_t(d.x) + d.count > m_width)
        return;
    const int q = ((m_device.top + d.y) / m_cellSize) & 1;
    if (d.format == PixelFormat::Rgba8)
        std::memcpy(d.pixels, m_rows8[q].Data() + int64_t(d.x) * 4, size_t(d.count) * 4);
    else if (d.format == m_rowFormat)
        std::memcpy(d.pixels, m_rows[q].Data() + int64_t(d.x) * m_bytesPerPixel,
                    size_t(d.count) * m_bytesPerPixel);
    else
    {
        // Indexed rows (and any other format) take the RGBA8 pattern
        // converted to their format.
        const CRowOpDefRowCopy copy;
        CRowDesc convert;
        convert.dest = d;
        convert.source.format = PixelFormat::Rgba8;
        convert.source.count = d.count;
        convert.source.pixels = m_rows8[q].Data() + int64_t(d.x) * 4;
        convert.source.x = d.x;
        convert.source.y = d.y;
        CRowOp op(&copy, convert, KERNEL_PREFERRED);
        op.Run(&convert);
    }
}
