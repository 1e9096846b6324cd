#include "ImagePixelSource.h"

// The results of the image's calls are released unread on purpose: a
// failure is raised when its handle goes.

CImagePixelSource::CImagePixelSource(CBandedImage* image)
    : m_image(image), m_width(image->GetWidth()), m_height(image->GetHeight())
{
}

PixelFormat CImagePixelSource::GetPixelFormat() const
{
    return m_image->GetViewFormat();
}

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
    return m_image->GetPaletteCount();
}

const RGBQUAD* CImagePixelSource::GetPalette() const
{
    return m_image->GetPalette();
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
