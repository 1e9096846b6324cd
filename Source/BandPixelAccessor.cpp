#include "BandPixelAccessor.h"

#include <climits>
#include <new>

CBandPixelAccessor::CBandPixelAccessor(const CBandPixelAccessor& other) noexcept
    : m_format(other.m_format), m_bandGrid(other.m_bandGrid), m_bands(other.m_bands),
      m_palette(other.m_palette), m_paletteCount(other.m_paletteCount), m_storageWidth(other.m_storageWidth),
      m_storageHeight(other.m_storageHeight), m_originX(other.m_originX), m_originY(other.m_originY),
      m_offsetX(other.m_offsetX), m_offsetY(other.m_offsetY), m_width(other.m_width),
      m_height(other.m_height), m_bitsRatio(other.m_bitsRatio), m_bandLocked(other.m_bandLocked)
{
}

CBandPixelAccessor& CBandPixelAccessor::operator=(const CBandPixelAccessor& other) noexcept
{
    if (this != &other)
    {
        // Take the other's shares first: releasing ours may unlock bands
        // that the other also uses only when ours is the last share.
        CBandPixelAccessor copy(other);
        Release();
        m_format = copy.m_format;
        m_bandGrid = copy.m_bandGrid;
        m_bands = copy.m_bands;
        m_palette = copy.m_palette;
        m_paletteCount = copy.m_paletteCount;
        m_storageWidth = copy.m_storageWidth;
        m_storageHeight = copy.m_storageHeight;
        m_originX = copy.m_originX;
        m_originY = copy.m_originY;
        m_offsetX = copy.m_offsetX;
        m_offsetY = copy.m_offsetY;
        m_width = copy.m_width;
        m_height = copy.m_height;
        m_bitsRatio = copy.m_bitsRatio;
        m_bandLocked = copy.m_bandLocked;
    }
    return *this;
}

CBandPixelAccessor::~CBandPixelAccessor()
{
    Release();
}

void CBandPixelAccessor::Release() noexcept
{
    if (m_bandLocked && m_bandLocked.RefCount() == 1)
    {
        for (int b = 0; b < m_bandGrid.bottom; ++b)
            if (m_bandLocked[b] != 0)
                m_bands[b].Unlock();
    }
    m_format = PixelFormat::None;
    m_storageWidth = m_storageHeight = 0;
    m_bandGrid = RECT{0, 0, 0, 0};
    m_bands.Release();
    m_palette.Release();
    m_bandLocked.Release();
    m_paletteCount = 0;
}

CCoreResult CBandPixelAccessor::Attach(const CBandedImage& image)
{
    const PixelFormat view = image.GetViewFormat();
    const bool formatView = image.GetChannelView() == CHANNEL_NONE && view != image.GetFormat();
    if (PixelFormat::BitsPerChannel(view) % 8 != 0 || formatView)
        return CCoreResult::Make(CORE_INVALID);

    TSharedArray<BYTE> flags;
    try
    {
        flags.Reset(new BYTE[size_t(image.m_bandGrid.bottom)]());
    }
    catch (const std::bad_alloc&)
    {
        return CCoreResult::Make(CORE_OUT_OF_MEMORY);
    }
    Release();
    m_format = image.m_format;
    m_bandGrid = image.m_bandGrid;
    m_bands = image.m_bands;
    m_palette = image.m_palette;
    m_paletteCount = image.m_paletteCount;
    m_storageWidth = image.m_storageWidth;
    m_storageHeight = image.m_storageHeight;
    m_originX = image.m_originX;
    m_originY = image.m_originY;
    m_offsetX = m_offsetY = 0;
    m_width = image.GetWidth();
    m_height = image.GetHeight();
    const int storageBits = PixelFormat::BitsPerPixel(image.m_format);
    const int viewBits = PixelFormat::BitsPerPixel(view);
    m_bitsRatio = storageBits == viewBits ? 32768 : (storageBits * 32768 + viewBits - 1) / viewBits;
    m_bandLocked = flags;
    return {};
}

CCoreResult CBandPixelAccessor::GetBandOfStoragePoint(POINT point, BandKey* key) const
{
    if (point.x < 0 || point.x >= m_storageWidth || point.y < 0 || point.y >= m_storageHeight)
    {
        *key = BandKey{INT_MIN, INT_MIN};
        return CCoreResult::Make(CORE_INVALID);
    }
    *key = BandKey{0, point.y / CBandedImage::kBandRows};
    return {};
}

BYTE* CBandPixelAccessor::PixelAddress(int x, int y, CCoreResult* result)
{
    CCoreResult outcome;
    BYTE* address = nullptr;
    const int storageBits = PixelFormat::BitsPerPixel(m_format);
    const int64_t row = int64_t(m_originY) + m_offsetY + y;
    // Byte offset of the view byte inside the image's storage row.
    const int64_t offset = ((int64_t(x) + m_offsetX) * m_bitsRatio) >> 15;
    BandKey key{INT_MIN, INT_MIN};
    if (storageBits > 0 && row >= INT_MIN && row <= INT_MAX)
    {
        const int64_t column = m_originX + offset * 8 / storageBits;
        if (column >= INT_MIN && column <= INT_MAX)
            outcome = GetBandOfStoragePoint(POINT{LONG(column), LONG(row)}, &key);
        else
            outcome.Set(CORE_INVALID);
    }
    else
        outcome.Set(CORE_INVALID);

    if (outcome.GetCode() == CORE_OK)
    {
        CImageBand& band = m_bands[key.row];
        try
        {
            if (m_bandLocked[key.row] == 0)
            {
                band.Lock();
                if (band.Row0() != nullptr)
                    m_bandLocked[key.row] = 1;
            }
            if (band.Row0() == nullptr)
                outcome.Set(CORE_NOT_CREATED);
            else
                address = band.Row0() + int64_t(storageBits) * m_originX / 8 +
                          (row % CBandedImage::kBandRows) * band.Stride() + offset;
        }
        catch (const CCoreError& error)
        {
            outcome.Set(0);
            outcome.FromError(error);
        }
    }
    if (result != nullptr)
        *result = outcome;
    else
        outcome.GetCode(); // the null address reports the failure
    return address;
}

bool CBandPixelAccessor::HasLockedBand(int band) const noexcept
{
    return m_bandLocked && band >= 0 && band < m_bandGrid.bottom && m_bandLocked[band] != 0;
}
