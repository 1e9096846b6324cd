#include "BandedImage.h"

#include "ByteBuffer.h"
#include "DefaultPalettes.h"

#include <algorithm>
#include <climits>
#include <new>

namespace
{
// The memory kind of band blocks: committed virtual memory, which never
// moves while it is locked.
constexpr MemBlockKind kBandBlockKind = MBK_VIRTUAL;

// The palette an indexed image receives when the caller gives none: by the
// entry count first, else by the format.
const RGBQUAD* DefaultPalette(PixelFormat format, int count)
{
    if (count == 2)
        return MonochromePalette;
    if (count == 16)
        return SixteenColorPalette;
    if (count == 256)
        return ColorCubePalette;
    switch (format)
    {
    case PixelFormat::Index1:
        return MonochromePalette;
    case PixelFormat::Index4:
        return SixteenColorPalette;
    default:
        return ColorCubePalette;
    }
}

CCoreResult Failure(int32_t code)
{
    return CCoreResult::Make(code);
}
} // namespace

// ---------------------------------------------------------------------------
// Row locks

CRowLock::CRowLock(CRowLock&& other) noexcept : m_row(other.m_row), m_y(other.m_y), m_image(other.m_image)
{
    other.m_row = nullptr;
    other.m_image = nullptr;
}

CRowLock& CRowLock::operator=(CRowLock&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_row = other.m_row;
        m_y = other.m_y;
        m_image = other.m_image;
        other.m_row = nullptr;
        other.m_image = nullptr;
    }
    return *this;
}

void CRowLock::Release() noexcept
{
    if (m_row != nullptr && m_image != nullptr && m_y >= 0 && m_y < m_image->GetHeight() &&
        m_image->HasRowSlots())
        m_image->ReleaseRow(m_y);
    m_row = nullptr;
    m_image = nullptr;
    m_y = 0;
}

// ---------------------------------------------------------------------------
// Lifetime

CBandedImage::CBandedImage(const CBandedImage& other)
{
    CCoreResult result = Assign(other);
}

CBandedImage& CBandedImage::operator=(const CBandedImage& other)
{
    CCoreResult result = Assign(other);
    return *this;
}

CBandedImage::~CBandedImage()
{
    Destroy();
}

void CBandedImage::Destroy()
{
    DeleteSlots();
    Reset();
}

void CBandedImage::DeleteSlots()
{
    if (m_slots != nullptr)
    {
        DropRowBuffers();
        DeleteArray(m_slots);
        m_slots = nullptr;
    }
    m_readConverter = nullptr;
    m_writeConverter = nullptr;
}

void CBandedImage::Reset()
{
    // Converted rows belong to this image's view; write them back before the
    // storage goes.
    DeleteSlots();
    // The last image of a storage gives the storage's own band locks back.
    if (m_rowTable && m_rowTable.RefCount() == 1)
    {
        for (int b = 0; b < m_bandGrid.bottom; ++b)
            m_bands[b].Unlock();
    }
    m_bounds = RECT{0, 0, 0, 0};
    m_originX = m_originY = 0;
    m_bitsPerPixel = 0;
    m_viewFormat = PixelFormat::None;
    m_channelView = CHANNEL_NONE;
    m_channelOffset = 0;
    m_accessMode = VIEW_ACCESS_READ_WRITE;
    m_storageWidth = m_storageHeight = 0;
    m_format = PixelFormat::None;
    m_bandGrid = RECT{0, 0, 0, 0};
    m_bands.Release();
    m_rowTable.Release();
    m_palette.Release();
    m_paletteCount = 0;
}

// ---------------------------------------------------------------------------
// Creation

CCoreResult CBandedImage::Create(int width, int height, PixelFormat format, const CColorValue* fill,
                                 const RGBQUAD* palette, int paletteCount)
{
    Destroy();
    if (format < PixelFormat::Index1 || format > PixelFormat::PRgba16 || width <= 0 || height <= 0)
        return Failure(CORE_INVALID);

    const int bitsPerPixel = PixelFormat::BitsPerPixel(format);
    const int64_t paddedWidth = (int64_t(width) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const int64_t rowBytes = bitsPerPixel * paddedWidth / 8;
    const int64_t bandBytes = rowBytes * kBandRows;
    // Row and band arithmetic is 32-bit: a band must stay below 2^31 bytes.
    if (bandBytes > INT32_MAX)
        return Failure(CORE_INVALID);
    const int32_t stride = -int32_t(rowBytes);
    const uint64_t blockLength =
        uint64_t(bandBytes + kBlockGranularity - 1) / kBlockGranularity * kBlockGranularity;
    const int bandCount = int((int64_t(height) + kBandRows - 1) / kBandRows);

    try
    {
        TSharedArray<RGBQUAD> paletteArray;
        int count = 0;
        if (PixelFormat::IsIndexed(format))
        {
            const int entries = 1 << PixelFormat::BitsPerChannel(format);
            count = (paletteCount < 0 || paletteCount > entries) ? entries : paletteCount;
            const RGBQUAD* source = palette != nullptr ? palette : DefaultPalette(format, count);
            paletteArray.Reset(new RGBQUAD[entries]());
            std::copy(source, source + count, paletteArray.Get());
        }

        TSharedArray<BYTE*> rowTable;
        rowTable.Reset(new BYTE*[height]());
        TSharedArray<CImageBand> bands;
        bands.Reset(new CImageBand[bandCount]);

        for (int b = 0; b < bandCount; ++b)
        {
            CImageBand& band = bands[b];
            band.m_format = format;
            band.m_width = width;
            band.m_rows = kBandRows;
            band.m_stride = stride;
            band.m_paletteCount = count;
            band.m_palette = paletteArray.Get();
            band.m_blockOffset = 0;
            band.m_blockLength = blockLength;
            band.m_lockCount = 0;
            // Zero-filled exactly when no fill colour will overwrite the pixels.
            NewBin(&band.m_bin, blockLength, fill == nullptr, kBandBlockKind, "Source\\RowIteratorBands",
                   2881);
            if (band.m_bin == nullptr)
                return Failure(CORE_OUT_OF_MEMORY);
        }
        if (height % kBandRows != 0)
            bands[bandCount - 1].m_rows = height % kBandRows;

        for (int b = 0; b < bandCount; ++b)
        {
            CImageBand& band = bands[b];
            band.Lock();
            if (band.m_row0 == nullptr)
                return Failure(CORE_OUT_OF_MEMORY);
            for (int i = 0; i < band.m_rows; ++i)
                rowTable[int64_t(b) * kBandRows + i] = band.m_row0 + int64_t(i) * stride;
        }

        m_bands = bands;
        m_rowTable = rowTable;
        m_palette = paletteArray;
        m_paletteCount = count;
    }
    catch (const CCoreError& error)
    {
        CCoreResult result;
        result.FromError(error);
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return Failure(CORE_OUT_OF_MEMORY);
    }

    m_format = format;
    m_bandGrid = RECT{0, 0, 1, bandCount};
    m_storageWidth = width;
    m_storageHeight = height;
    m_originX = m_originY = 0;
    m_bounds = RECT{0, 0, width, height};
    m_bitsPerPixel = bitsPerPixel;
    m_accessMode = VIEW_ACCESS_READ_WRITE;
    m_viewFormat = format;
    m_channelView = CHANNEL_NONE;

    if (fill != nullptr)
    {
        const int32_t code = Fill(*fill).GetCode();
        if (code != CORE_OK)
        {
            // The blocks were not zeroed for the fill: leave no image of
            // undefined pixels behind.
            Destroy();
            return Failure(code);
        }
    }
    return {};
}

// ---------------------------------------------------------------------------
// Sharing

void CBandedImage::TakeStorage(const CBandedImage& other)
{
    m_format = other.m_format;
    m_bandGrid = other.m_bandGrid;
    m_bands = other.m_bands;
    m_palette = other.m_palette;
    m_paletteCount = other.m_paletteCount;
    m_storageWidth = other.m_storageWidth;
    m_storageHeight = other.m_storageHeight;
    m_rowTable = other.m_rowTable;
    m_bounds = other.m_bounds;
    m_originX = other.m_originX;
    m_originY = other.m_originY;
    m_bitsPerPixel = PixelFormat::BitsPerPixel(other.m_format);
    m_accessMode = VIEW_ACCESS_READ_WRITE;
    m_channelView = CHANNEL_NONE;
    m_viewFormat = other.m_format;
    m_channelOffset = 0;
}

CCoreResult CBandedImage::ShareStorage(const CBandedImage& other)
{
    if (&other == this)
    {
        // Sharing with itself keeps the storage and drops the view.
        DeleteSlots();
        m_accessMode = VIEW_ACCESS_READ_WRITE;
        m_channelView = CHANNEL_NONE;
        m_viewFormat = m_format;
        m_channelOffset = 0;
        return {};
    }
    Destroy();
    TakeStorage(other);
    return {};
}

CCoreResult CBandedImage::ShareSubRect(const CBandedImage& other, const RECT& rect)
{
    const RECT area = rect;
    const RECT& outer = other.m_bounds;
    if (area.left < outer.left || area.top < outer.top || area.right > outer.right ||
        area.bottom > outer.bottom || area.right < area.left || area.bottom < area.top)
        return Failure(CORE_INVALID);
    const int64_t originX = int64_t(other.m_originX) + area.left - outer.left;
    const int64_t originY = int64_t(other.m_originY) + area.top - outer.top;
    const int bitsPerPixel = PixelFormat::BitsPerPixel(other.m_format);
    if (bitsPerPixel < 8 && originX * bitsPerPixel % 8 != 0)
        return Failure(CORE_INVALID);

    CCoreResult shared = ShareStorage(other);
    m_bounds = area;
    m_originX = int32_t(originX);
    m_originY = int32_t(originY);
    return shared;
}

CCoreResult CBandedImage::Assign(const CBandedImage& other)
{
    if (&other == this)
        return {};
    Destroy();
    if (!other.HasStorage())
        return {};
    TakeStorage(other);
    return CopyViewFrom(other);
}

CCoreResult CBandedImage::CopyViewFrom(const CBandedImage& other)
{
    const bool hasView = other.m_channelView != CHANNEL_NONE || other.m_viewFormat != other.m_format ||
                         other.m_readConverter != nullptr || other.m_writeConverter != nullptr;
    if (!hasView)
        return {};
    // The other's converters are those its view and access mode chose; the
    // same pair under the same mode re-creates that view.
    CCoreResult result = SetRowConverters(other.m_readConverter, other.m_writeConverter, other.m_accessMode);
    if (result.GetCode() != CORE_OK)
        return Failure(result.GetCode());
    m_viewFormat = other.m_viewFormat;
    m_channelView = other.m_channelView;
    m_channelOffset = other.m_channelOffset;
    return {};
}

CCoreResult CBandedImage::MoveFrom(CBandedImage& source)
{
    if (&source == this)
        return {};
    Destroy();
    TakeStorage(source);
    // The source's converted rows go back into the storage, which now stays
    // locked for this image.
    source.Destroy();
    return {};
}

void CBandedImage::OffsetBounds(int dx, int dy)
{
    m_bounds.left += dx;
    m_bounds.right += dx;
    m_bounds.top += dy;
    m_bounds.bottom += dy;
}

const CImageBand* CBandedImage::GetBand(int index) const
{
    if (!m_bands || index < 0 || index >= m_bandGrid.bottom)
        return nullptr;
    return &m_bands[index];
}

// ---------------------------------------------------------------------------
// Rows

bool CBandedImage::IsByteAligned(int64_t x) const
{
    return m_bitsPerPixel >= 8 || (int64_t(m_originX) + x) * m_bitsPerPixel % 8 == 0;
}

CCoreResult CBandedImage::GetStorageRow(BYTE** row, int y) const
{
    *row = nullptr;
    if (!HasStorage())
        return Failure(CORE_NOT_CREATED);
    if (y < 0 || y >= GetHeight())
        return Failure(CORE_INVALID);
    *row = m_rowTable[int64_t(m_originY) + y] + int64_t(m_bitsPerPixel) * m_originX / 8;
    return {};
}

CCoreResult CBandedImage::LockRowSpan(BYTE** row, int y, int x, int count, int* bitPosition)
{
    *row = nullptr;
    int64_t span = count == -1 ? int64_t(GetWidth()) - x : count;
    if (!HasStorage())
        return Failure(CORE_NOT_CREATED);
    if (y < 0 || y >= GetHeight() || x < 0 || span <= 0 || x + span > GetWidth())
        return Failure(CORE_INVALID);
    // A sub-byte pixel that does not start a byte cannot be addressed.
    if (!IsByteAligned(x))
        return Failure(CORE_INVALID);

    BYTE* storage = nullptr;
    CCoreResult result = GetStorageRow(&storage, y);
    if (result.GetCode() != CORE_OK)
        return Failure(result.GetCode());

    if (m_slots == nullptr)
    {
        *row = storage + int64_t(x) * m_bitsPerPixel / 8;
        return {};
    }

    if (bitPosition != nullptr)
        *bitPosition = 0;
    ConvertedRowSlot& slot = m_slots[y];
    const int32_t offset = int32_t(int64_t(x) * m_bitsPerPixel / 8);
    if (slot.buffer != nullptr)
    {
        if (slot.offset != offset || slot.count != span)
            return Failure(CORE_INVALID);
        ++slot.uses;
        *row = slot.buffer;
        return {};
    }

    ConvertedRowSlot& spare = m_slots[GetHeight()];
    BYTE* buffer = nullptr;
    if (spare.buffer != nullptr && spare.count >= span)
    {
        buffer = spare.buffer;
        spare = ConvertedRowSlot{};
    }
    else
    {
        buffer = AllocBuffer(size_t((span * PixelFormat::BitsPerPixel(m_viewFormat) + 7) / 8));
        if (buffer == nullptr)
            return Failure(CORE_OUT_OF_MEMORY);
    }
    slot = ConvertedRowSlot{buffer, offset, int32_t(span), 1};
    if (m_readConverter != nullptr)
        m_readConverter(this, buffer, storage + offset, int(span));
    *row = buffer;
    return {};
}

CCoreResult CBandedImage::LockRow(BYTE** row, int y)
{
    return LockRowSpan(row, y, 0, -1);
}

CCoreResult CBandedImage::LockRow(CRowLock* lock, int y)
{
    lock->Release();
    BYTE* row = nullptr;
    CCoreResult result = LockRowSpan(&row, y, 0, -1);
    if (row != nullptr)
    {
        lock->m_row = row;
        lock->m_y = y;
        lock->m_image = this;
    }
    return result;
}

void CBandedImage::ReleaseRow(int y)
{
    if (m_slots == nullptr || y < 0 || y >= GetHeight())
        return;
    ConvertedRowSlot& slot = m_slots[y];
    if (slot.buffer == nullptr)
        return;
    if (--slot.uses > 0)
        return;
    if (m_writeConverter != nullptr)
    {
        BYTE* storage = m_rowTable[int64_t(m_originY) + y] + int64_t(m_bitsPerPixel) * m_originX / 8;
        m_writeConverter(this, storage + slot.offset, slot.buffer, slot.count);
    }
    // Keep the largest buffer as the spare, so that a loop over the rows
    // allocates once.
    ConvertedRowSlot& spare = m_slots[GetHeight()];
    if (spare.buffer == nullptr)
        spare = slot;
    else if (spare.count < slot.count)
    {
        DeleteArray(spare.buffer);
        spare = slot;
    }
    else
        DeleteArray(slot.buffer);
    slot = ConvertedRowSlot{};
}

void CBandedImage::DropRowBuffers()
{
    if (m_slots == nullptr)
        return;
    const int height = GetHeight();
    for (int y = 0; y < height; ++y)
    {
        if (m_slots[y].buffer != nullptr)
        {
            m_slots[y].uses = 1;
            ReleaseRow(y);
        }
    }
    DeleteArray(m_slots[height].buffer);
    m_slots[height] = ConvertedRowSlot{};
}

BYTE* CBandedImage::GetRowPointer(int y, int x, int count)
{
    BYTE* row = nullptr;
    {
        // Left unread: a failing lock is raised.
        CCoreResult result = LockRowSpan(&row, y, x, count);
    }
    return row;
}

CCoreResult CBandedImage::SetRowConverters(RowConverter read, RowConverter write, ImageViewAccess access)
{
    if (access == VIEW_ACCESS_READ)
        write = nullptr;
    else if (access == VIEW_ACCESS_WRITE)
        read = nullptr;

    ConvertedRowSlot* slots = nullptr;
    if (read != nullptr || write != nullptr)
    {
        const size_t n = size_t(GetHeight()) + 1;
        slots = reinterpret_cast<ConvertedRowSlot*>(AllocBuffer(n * sizeof(ConvertedRowSlot)));
        if (slots == nullptr)
            return Failure(CORE_OUT_OF_MEMORY);
        std::fill(slots, slots + n, ConvertedRowSlot{});
    }
    // Outstanding rows go back through the view they were taken from.
    DeleteSlots();
    m_slots = slots;
    m_readConverter = read;
    m_writeConverter = write;
    m_accessMode = access;
    return {};
}

// ---------------------------------------------------------------------------
// Palette

int CBandedImage::GetPaletteCount() const
{
    if (m_viewFormat == PixelFormat::Gray8 || m_viewFormat == PixelFormat::GrayAlpha8)
        return 256;
    return m_paletteCount;
}

const RGBQUAD* CBandedImage::GetPalette() const
{
    if (m_viewFormat == PixelFormat::Gray8 || m_viewFormat == PixelFormat::GrayAlpha8)
        return GrayRampPalette;
    return m_palette.Get();
}

// ---------------------------------------------------------------------------
// Bands

CCoreResult CBandedImage::BandOfPoint(int64_t x, int64_t y, BandKey* key) const
{
    if (x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight())
    {
        *key = BandKey{INT_MIN, INT_MIN};
        return Failure(CORE_INVALID);
    }
    *key = BandKey{0, int32_t((m_originY + y) / kBandRows)};
    return {};
}

CCoreResult CBandedImage::GetBandOfPoint(POINT point, BandKey* key) const
{
    return BandOfPoint(point.x, point.y, key);
}

CCoreResult CBandedImage::GetBandRect(BandKey key, RECT* rect) const
{
    *rect = RECT{0, 0, 0, 0};
    if (key.column != 0)
        return Failure(CORE_INVALID);
    const int64_t top = std::max<int64_t>(int64_t(key.row) * kBandRows, m_originY);
    const int64_t bottom =
        std::min<int64_t>(int64_t(key.row) * kBandRows + kBandRows, int64_t(m_originY) + GetHeight());
    if (top >= bottom || GetWidth() <= 0)
        return Failure(CORE_INVALID);
    *rect = RECT{0, LONG(top - m_originY), GetWidth(), LONG(bottom - m_originY)};
    return {};
}

CCoreResult CBandedImage::GetBandRange(const RECT& rect, RECT* keys) const
{
    BandKey first, last;
    const int32_t firstCode = BandOfPoint(rect.left, rect.top, &first).GetCode();
    const int32_t lastCode = BandOfPoint(int64_t(rect.right) - 1, int64_t(rect.bottom) - 1, &last).GetCode();
    *keys = RECT{first.column, first.row, LONG(int64_t(last.column) + 1), LONG(int64_t(last.row) + 1)};
    return Failure(firstCode != CORE_OK ? firstCode : lastCode);
}

bool CBandedImage::IsKeyInGrid(BandKey key) const
{
    return key.column == 0 && key.row >= 0 && key.row < m_bandGrid.bottom;
}

CCoreResult CBandedImage::LockBand(BandKey key, CPixelBlock* block)
{
    *block = CPixelBlock{};
    if (!HasStorage())
        return Failure(CORE_NOT_CREATED);
    if (!IsKeyInGrid(key))
        return Failure(CORE_INVALID);
    RECT area;
    const int32_t code = GetBandRect(key, &area).GetCode();
    if (code != CORE_OK)
        return Failure(code);
    if (IsRectEmpty(&area))
        return Failure(CORE_INVALID);

    CImageBand& band = m_bands[key.row];
    if (band.m_format <= PixelFormat::None || band.m_width <= 0 || band.m_rows <= 0 || band.m_stride == 0)
        return Failure(CORE_NOT_CREATED);
    try
    {
        band.Lock();
    }
    catch (const CCoreError& error)
    {
        CCoreResult result;
        result.FromError(error);
        return result;
    }
    if (band.m_row0 == nullptr)
        return Failure(CORE_NOT_CREATED);

    block->format = m_format;
    block->width = area.right - area.left;
    block->height = area.bottom - area.top;
    block->stride = band.m_stride;
    block->data = band.m_row0 + int64_t((m_originY + area.top) % kBandRows) * band.m_stride +
                  (int64_t(m_originX) + area.left) * m_bitsPerPixel / 8;
    if (PixelFormat::IsIndexed(m_format))
    {
        // The block shows storage pixels, so it carries the storage palette.
        block->paletteCount = m_paletteCount;
        block->palette = m_palette.Get();
    }
    return {};
}

CCoreResult CBandedImage::UnlockBand(BandKey key)
{
    if (!HasStorage() || !IsKeyInGrid(key))
        return Failure(CORE_INVALID);
    CImageBand& band = m_bands[key.row];
    // The storage's own lock keeps the band at its address for the row
    // table; only locks taken through LockBand can be given back.
    if (band.m_lockCount <= 1)
        return Failure(CORE_INVALID);
    band.Unlock();
    return {};
}

// ---------------------------------------------------------------------------
// Free functions

bool IsImageCreated(const CBandedImage* image)
{
    return image != nullptr && image->HasStorage();
}

void LockImageRowSpan(CBandedImage* image, CCoreResult* result, BYTE** row, int y, int x, int count,
                      int* bitPosition)
{
    CCoreResult outcome;
    if (image != nullptr)
        outcome = image->LockRowSpan(row, y, x, count, bitPosition);
    else
    {
        *row = nullptr;
        outcome.Set(CORE_NOT_CREATED);
    }
    if (result != nullptr)
        *result = outcome;
}

void LockImageRow(CBandedImage* image, CCoreResult* result, BYTE** row, int y)
{
    LockImageRowSpan(image, result, row, y, 0, -1);
}

void LockImageRow(CBandedImage* image, CCoreResult* result, CRowLock* lock, int y)
{
    CCoreResult outcome;
    if (image != nullptr)
        outcome = image->LockRow(lock, y);
    else
    {
        lock->Release();
        outcome.Set(CORE_NOT_CREATED);
    }
    if (result != nullptr)
        *result = outcome;
}

RECT GetImageRectOrWhole(const CBandedImage* image, const RECT* rect)
{
    if (rect != nullptr && !IsRectEmpty(rect))
        return *rect;
    if (image == nullptr)
        return RECT{0, 0, 0, 0};
    return RECT{0, 0, image->GetWidth(), image->GetHeight()};
}

RECT ClipRectToImage(const CBandedImage* image, const RECT* rect)
{
    const RECT whole =
        image != nullptr ? RECT{0, 0, image->GetWidth(), image->GetHeight()} : RECT{0, 0, 0, 0};
    if (rect == nullptr)
        return whole;
    RECT clipped;
    IntersectRect(&clipped, rect, &whole);
    return clipped;
}
