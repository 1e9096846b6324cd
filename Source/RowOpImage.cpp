// The parts of the row framework that take their formats and palettes from
// images.
#include "BandedImage.h"
#include "RowOp.h"
#include "RowOpRunner.h"

namespace
{
// Format, palette (the gray ramp for gray8 views) and position of one half.
void SetSpanFromImage(CRowSpan& span, const CBandedImage& image, int32_t x, int32_t y)
{
    span.format = image.GetViewFormat();
    span.paletteCount = image.GetPaletteCount();
    span.palette = image.GetPalette();
    span.x = x;
    span.y = y;
    span.imageWidth = image.GetWidth();
    span.imageHeight = image.GetHeight();
}
} // namespace

void CRowDesc::SetDest(const CBandedImage& image, int32_t x, int32_t y)
{
    SetSpanFromImage(dest, image, x, y);
}

void CRowDesc::SetSource(const CBandedImage& image, int32_t x, int32_t y)
{
    SetSpanFromImage(source, image, x, y);
}

CRowOpRunner::CRowOpRunner(const CRowOpDef& definition, const CBandedImage* dest, const CBandedImage* source)
{
    if (dest != nullptr)
    {
        m_rows.dest.format = dest->GetViewFormat();
        m_rows.dest.paletteCount = dest->GetPaletteCount();
        m_rows.dest.palette = dest->GetPalette();
    }
    if (source != nullptr)
    {
        m_rows.source.format = source->GetViewFormat();
        m_rows.source.paletteCount = source->GetPaletteCount();
        m_rows.source.palette = source->GetPalette();
    }
    BindClone(definition);
}
