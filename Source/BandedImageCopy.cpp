// Whole-image copies, rectangle copies, copies and look-alikes of other
// images, and the create-and-fill shortcuts.

#include "BandedImage.h"

#include "DefaultPalettes.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// Raises a failed result as a CCoreError: the copies do not hand lock
// failures back, they end by exception.
void RaiseOnFailure(const CCoreResult& result)
{
    const int32_t code = result.GetCode();
    if (code != CORE_OK)
        CCoreError(code).Raise();
}

// True when the image's rows are its storage rows: no format view, no
// channel view, no converters.
bool PresentsStorage(const CBandedImage& image)
{
    return !image.HasRowSlots() && image.GetChannelView() == CHANNEL_NONE &&
           image.GetViewFormat() == image.GetFormat();
}

// The bytes of one row and the mask of the last byte's bits that belong to
// the row's pixels (0xFF when the row ends on a byte boundary). Rows of 1-
// and 4-bit images may end inside a byte whose other bits are the next
// pixels of a larger image that shares the storage.
struct RowBytes
{
    size_t bytes;
    BYTE lastMask;
};

RowBytes RowBytesOf(int width, PixelFormat format)
{
    const int64_t bits = int64_t(width) * PixelFormat::BitsPerPixel(format);
    const int used = int(bits % 8);
    return RowBytes{size_t((bits + 7) / 8), used == 0 ? BYTE(0xFF) : BYTE(0xFF << (8 - used))};
}

// Writes the source's last byte into the destination's under the mask.
void MergeLastByte(BYTE* destination, const BYTE* source, BYTE mask)
{
    *destination = BYTE((*destination & ~mask) | (*source & mask));
}

void CopyRow(BYTE* destination, const BYTE* source, const RowBytes& row)
{
    if (row.lastMask == 0xFF)
    {
        std::memmove(destination, source, row.bytes);
        return;
    }
    std::memmove(destination, source, row.bytes - 1);
    MergeLastByte(destination + row.bytes - 1, source + row.bytes - 1, row.lastMask);
}

// Walks one image's bands from the top: holds the lock of the current band
// and gives it back when it moves on or ends.
class CBandWalk
{
  public:
    explicit CBandWalk(CBandedImage& image) : m_image(image) {}
    ~CBandWalk()
    {
        if (m_held)
            m_image.UnlockBand(m_key).GetCode(); // nothing to do about a failed unlock
    }
    CBandWalk(const CBandWalk&) = delete;
    CBandWalk& operator=(const CBandWalk&) = delete;

    // Locks band `row` and then gives the previous one back, so at most
    // two bands are locked at a time.
    void MoveTo(int32_t row)
    {
        const BandKey key{0, row};
        CPixelBlock block;
        RECT rect;
        RaiseOnFailure(m_image.GetBandRect(key, &rect));
        RaiseOnFailure(m_image.LockBand(key, &block));
        const BandKey previous = m_key;
        const bool held = m_held;
        m_key = key;
        m_block = block;
        m_rect = rect;
        m_held = true;
        if (held)
            RaiseOnFailure(m_image.UnlockBand(previous));
    }

    // The image's rows of the current band end here.
    int End() const { return m_rect.bottom; }
    int32_t Row() const { return m_key.row; }
    // The byte block of the current band, the position of image row y in
    // it and that row's address.
    CByteBlock Block() const { return CByteBlock{m_block.data, m_block.stride}; }
    LONG RowInBand(int y) const { return y - m_rect.top; }
    BYTE* RowAddress(int y) const { return m_block.data + int64_t(RowInBand(y)) * m_block.stride; }

  private:
    CBandedImage& m_image;
    BandKey m_key{0, -1};
    CPixelBlock m_block;
    RECT m_rect{0, 0, 0, 0};
    bool m_held = false;
};

// The palette a copy of the image receives: the gray ramp for gray8 and
// gray8-with-alpha views, else the image's palette.
void PaletteOf(const CBandedImage& image, const RGBQUAD** palette, int* count)
{
    const PixelFormat view = image.GetViewFormat();
    if (view == PixelFormat::Gray8 || view == PixelFormat::GrayAlpha8)
    {
        *palette = GrayRampPalette;
        *count = 256;
        return;
    }
    *palette = image.GetPalette();
    *count = image.GetPaletteCount();
}

// The rectangle moved by (dx, dy); false when a coordinate leaves 32 bits.
bool OffsetInto(const RECT& rect, int64_t dx, int64_t dy, RECT* out)
{
    const int64_t l = rect.left + dx, t = rect.top + dy, r = rect.right + dx, b = rect.bottom + dy;
    if (std::min({l, t, r, b}) < INT_MIN || std::max({l, t, r, b}) > INT_MAX)
        return false;
    *out = RECT{LONG(l), LONG(t), LONG(r), LONG(b)};
    return true;
}
} // namespace

CCoreResult CBandedImage::CopyPixels(CBandedImage& destination, CBandedImage& source)
{
    const int width = source.GetWidth(), height = source.GetHeight();
    if (destination.GetWidth() != width || destination.GetHeight() != height ||
        destination.GetViewFormat() != source.GetViewFormat() || width <= 0 || height <= 0)
        return CCoreResult::Make(CORE_INVALID);
    if (&destination == &source)
        return {};
    const RowBytes row = RowBytesOf(width, source.GetViewFormat());

    if (PresentsStorage(destination) && PresentsStorage(source) &&
        destination.GetFormat() == source.GetFormat())
    {
        // Band path: one block copy per pair of bands, as many rows as
        // remain in both.
        const RECT whole{0, 0, width, height};
        RECT destinationKeys, sourceKeys;
        RaiseOnFailure(destination.GetBandRange(whole, &destinationKeys));
        RaiseOnFailure(source.GetBandRange(whole, &sourceKeys));
        CBandWalk to(destination), from(source);
        to.MoveTo(destinationKeys.top);
        from.MoveTo(sourceKeys.top);
        const LONG blockBytes = LONG(row.lastMask == 0xFF ? row.bytes : row.bytes - 1);
        for (int y = 0; y < height;)
        {
            const int rows = std::min(to.End(), from.End()) - y;
            CopyByteBlock(to.Block(), from.Block(), POINT{0, to.RowInBand(y)}, POINT{0, from.RowInBand(y)},
                          SIZE{blockBytes, rows});
            if (row.lastMask != 0xFF)
                for (int i = y; i < y + rows; ++i)
                    MergeLastByte(to.RowAddress(i) + row.bytes - 1, from.RowAddress(i) + row.bytes - 1,
                                  row.lastMask);
            y += rows;
            if (y >= height)
                break;
            if (y == to.End())
                to.MoveTo(to.Row() + 1);
            if (y == from.End())
                from.MoveTo(from.Row() + 1);
        }
        return {};
    }

    // Row path: through the views. Failing row locks are raised.
    for (int y = 0; y < height; ++y)
    {
        CRowLock to, from;
        LockImageRow(&destination, nullptr, &to, y);
        LockImageRow(&source, nullptr, &from, y);
        CopyRow(to.Row(), from.Row(), row);
    }
    return {};
}

CCoreResult CBandedImage::CopyRectPixels(CBandedImage& source, const RECT& sourceRect,
                                         const RECT& destinationRect)
{
    RECT inDestination, inSource;
    if (!OffsetInto(destinationRect, m_bounds.left, m_bounds.top, &inDestination) ||
        !OffsetInto(sourceRect, source.m_bounds.left, source.m_bounds.top, &inSource))
        return CCoreResult::Make(CORE_INVALID);
    CBandedImage to, from;
    int32_t code = to.ShareSubRect(*this, inDestination).GetCode();
    if (code != CORE_OK)
        return CCoreResult::Make(code);
    code = from.ShareSubRect(source, inSource).GetCode();
    if (code != CORE_OK)
        return CCoreResult::Make(code);
    return CopyPixels(to, from);
}

CCoreResult CBandedImage::CreateCopy(CBandedImage& source)
{
    if (HasStorage())
    {
        if (this == &source)
            return {};
        Destroy();
    }
    const RGBQUAD* palette = nullptr;
    int count = 0;
    PaletteOf(source, &palette, &count);
    try
    {
        int32_t code =
            Create(source.GetWidth(), source.GetHeight(), source.GetViewFormat(), nullptr, palette, count)
                .GetCode();
        if (code != CORE_OK)
            return CCoreResult::Make(code);
        code = CopyPixels(*this, source).GetCode();
        if (code != CORE_OK)
            return CCoreResult::Make(code);
        OffsetBounds(source.m_bounds.left, source.m_bounds.top);
    }
    catch (const CCoreError& error)
    {
        CCoreResult result;
        result.FromError(error);
        return result;
    }
    return {};
}

CCoreResult CBandedImage::CreateLike(int width, int height, const CBandedImage& model, ImageViewAccess access,
                                     const CColorValue* fill)
{
    // A model that is this image itself must survive the reset: keep a
    // share of its storage and view.
    CBandedImage kept;
    const CBandedImage* m = &model;
    if (&model == this)
    {
        const int32_t code = kept.Assign(model).GetCode();
        if (code != CORE_OK)
            return CCoreResult::Make(code);
        m = &kept;
    }
    Destroy();
    const RGBQUAD* palette = nullptr;
    int count = 0;
    PaletteOf(*m, &palette, &count);
    int32_t code = Create(width, height, m->GetFormat(), fill, palette, count).GetCode();
    if (code != CORE_OK)
        return CCoreResult::Make(code);
    if (m->GetChannelView() != CHANNEL_NONE)
        code = SetChannelView(m->GetChannelView(), access).GetCode();
    else
        code = SetViewFormat(m->GetViewFormat(), access).GetCode();
    OffsetBounds(m->m_bounds.left, m->m_bounds.top);
    return CCoreResult::Make(code);
}

CCoreResult CBandedImage::CreateFilled(int width, int height, PixelFormat format, const CColorValue* fill,
                                       const CColorValue& refill)
{
    if (HasStorage() && GetViewFormat() == format && GetWidth() == width && GetHeight() == height)
        return Fill(fill != nullptr ? *fill : refill);
    return Create(width, height, format, fill, nullptr, -1);
}

CCoreResult CBandedImage::CreateRgba8(int width, int height, const CColorValue* fill)
{
    return CreateFilled(width, height, PixelFormat::Rgba8, fill, CColorValue(0, 0, 0, 0));
}

CCoreResult CBandedImage::CreateRgb8(int width, int height, const CColorValue* fill)
{
    return CreateFilled(width, height, PixelFormat::Rgb8, fill, CColorValue(0, 0, 0, 255));
}

CCoreResult CBandedImage::CreateGray8(int width, int height, const CColorValue* fill)
{
    return CreateFilled(width, height, PixelFormat::Gray8, fill, CColorValue(0, 0, 0, 255));
}

CCoreResult CBandedImage::CreateGrayAlpha8(int width, int height, const CColorValue* fill)
{
    return CreateFilled(width, height, PixelFormat::GrayAlpha8, fill, CColorValue(0, 0, 0, 0));
}
