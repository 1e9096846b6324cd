#include "Paint.h"

#include "BandedImage.h"
#include "Geometry.h"
#include "RenderContext.h"

bool CPaint::Bind(const CRenderContext& context)
{
    if (!IsImageCreated(context.target))
        return false;
    return m_rowBuffer.Allocate(context.target->GetWidth() * 4) == 0;
}

bool CPaint::Unbind()
{
    m_rowBuffer.Allocate(0);
    return true;
}

bool CPaint::PrepareRow(CRowSpan& dest)
{
    if (dest.count <= 0)
        return false;
    if (dest.pixels != nullptr)
        return true;
    if (int64_t(dest.count) * 4 > m_rowBuffer.Size())
        return false;
    dest.pixels = m_rowBuffer.Data();
    if (dest.format == PixelFormat::None)
        dest.format = PixelFormat::Rgba8;
    return true;
}

CCoreResult LockPaintRow(CBandedImage* image, int32_t y, int32_t x, int32_t count, BYTE** pixels)
{
    const int bits = PixelFormat::BitsPerPixel(image->GetViewFormat());
    if (bits > 0 && bits < 8)
    {
        const int32_t perByte = 8 / bits;
        const int32_t lead = x % perByte;
        return image->LockRowSpan(pixels, y, x - lead, count + lead);
    }
    return image->LockRowSpan(pixels, y, x, count);
}

void CPaint::FillRect(CBandedImage* image, const RECT* rect, int32_t x, int32_t y)
{
    if (!IsImageCreated(image))
        return;
    const RECT whole = GetImageRectOrWhole(image, rect);
    RECT area;
    const RECT bounds{0, 0, image->GetWidth(), image->GetHeight()};
    if (!IntersectRects(&area, &whole, &bounds))
        return;
    // The paint position follows the part of the rectangle inside the image.
    const int32_t px = x + (area.left - whole.left), py = y + (area.top - whole.top);
    const int32_t width = area.right - area.left;
    for (int32_t r = 0; r < area.bottom - area.top; ++r)
    {
        const int32_t row = area.top + r;
        CRowDesc rows;
        rows.dest.format = image->GetViewFormat();
        rows.dest.count = width;
        rows.dest.palette = image->GetPalette();
        rows.dest.paletteCount = image->GetPaletteCount();
        rows.dest.x = px;
        rows.dest.y = py + r;
        BYTE* pixels = nullptr;
        if (LockPaintRow(image, row, area.left, width, &pixels).Failed())
            continue;
        rows.dest.pixels = pixels;
        FillSpan(&rows);
        if (image->HasRowSlots())
            image->ReleaseRow(row);
    }
}
