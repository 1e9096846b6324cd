#include "SolidPaint.h"

#include "BandedImage.h"
#include "PaletteCache.h"
#include "RenderContext.h"
#include "RowFunctions.h"

CSolidPaint::CSolidPaint(uint32_t color) : m_color(color), m_fillDef(color, -1), m_blendDef(color) {}

bool CSolidPaint::Bind(const CRenderContext& context)
{
    if (!CPaint::Bind(context))
        return false;
    CBandedImage* target = context.target;
    bool opaque = PackedAlpha(m_color) == 255;
    if (PixelFormat::IsIndexed(target->GetViewFormat()))
    {
        m_fillDef.SetPaletteIndex(LookupPaletteIndex(PackedRed(m_color), PackedGreen(m_color),
                                                     PackedBlue(m_color), target->GetPalette(),
                                                     target->GetPaletteCount()));
        opaque = true;
    }
    m_rows = CRowDesc{};
    m_rows.SetDest(*target, 0, 0);
    m_rows.source.format = PixelFormat::None;
    m_op.Reset();
    m_op.Bind(opaque ? static_cast<const CRowOpDef*>(&m_fillDef) : &m_blendDef, m_rows, KERNEL_PREFERRED);
    return true;
}

bool CSolidPaint::Unbind()
{
    m_op.Reset();
    m_fillDef.SetPaletteIndex(-1);
    return true;
}

void CSolidPaint::FillSpan(CRowDesc* rows)
{
    if (!PrepareRow(rows->dest))
        return;
    if (rows->dest.format == PixelFormat::Rgba8)
    {
        FillBGRA32(rows->dest.pixels, m_color, rows->dest.count);
        return;
    }
    if (rows->dest.format == m_rows.dest.format && m_op.IsBound())
    {
        m_op.Run(rows);
        return;
    }
    // A row of another format than the bound target's: a kernel bound for
    // the target would read and write past its pixels.
    const bool opaque = PackedAlpha(m_color) == 255 || PixelFormat::IsIndexed(rows->dest.format);
    const CRowOpDefRowFill fill(m_color, -1);
    CRowOp op(opaque ? static_cast<const CRowOpDef*>(&fill) : &m_blendDef, *rows, KERNEL_PREFERRED);
    op.Run(rows);
}
