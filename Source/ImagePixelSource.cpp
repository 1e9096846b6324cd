#include "ImagePixelSource.h"

#include "DefaultPalettes.h"

// The results of the image's calls are released unread on purpose: a
// failure is raised when its handle goes.

CImagePixelSource::CImagePixelSource(CBandedImage* image)
    : m_image(image), m_width(image->GetWidth()), m_height(image->GetHeight())
{
}

// The tiles are the image's bands, which hold storage pixels, so the source
// describes the storage: a format view of the image plays no part here
// (reporting it would let a sampler read storage bytes as view pixels, past
// the end of a band whose pixels are narrower).
PixelFormat CImagePixelSource::GetPixelFormat() const
{
    return m_image->GetFormat();
}

namespace
{
bool IsGrayFormat(PixelFormat format)
{
    return format == PixelFormat::Gray8 || format == PixelFormat::GrayAlpha8;
}
} // namespace

void CImagePixelSource::LockTile(TileKey key, CPixelBlock* block)
{
    CCoreResult result = m_image->LockBand(BandKey{key.x, key.y}, block);
}

void CImagePixelSource::UnlockTile(TileKey key)
{
    CCoreResult result = m_image->UnlockBand(BandKey{key.x, key.y});
}

int32_t CImagePixelSource::GetPaletteCount() const
{
    return IsGrayFormat(GetPixelFormat()) ? 256 : m_image->GetStoragePaletteCount();
}

const RGBQUAD* CImagePixelSource::GetPalette() const
{
    return IsGrayFormat(GetPixelFormat()) ? GrayRampPalette : m_image->GetStoragePalette();
}

void CImagePixelSource::GetTileOfPoint(POINT point, TileKey* key) const
{
    BandKey band;
    CCoreResult result = m_image->GetBandOfPoint(point, &band);
    *key = TileKey{band.column, band.row};
}

void CImagePixelSource::GetTileRange(const RECT& rect, TileRange* range) const
{
    RECT keys;
    CCoreResult result = m_image->GetBandRange(rect, &keys);
    *range = TileRange{TileKey{keys.left, keys.top}, TileKey{keys.right, keys.bottom}};
}

void CImagePixelSource::GetTileRect(TileKey key, RECT* rect) const
{
    CCoreResult result = m_image->GetBandRect(BandKey{key.x, key.y}, rect);
}

CImagePixelSource* MakeImagePixelSource(CBandedImage* image)
{
    return new CImagePixelSource(image);
}
