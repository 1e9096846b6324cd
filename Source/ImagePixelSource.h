// The tiled pixel source over a banded image.
//
// Tiles are the image's 128-row bands, with keys {0, band index}; locking a
// tile locks the band. The source does not own the image, which must outlive
// it, and keeps the image's size as it was at construction.
//
// Every operation forwards to the image and leaves the image's result
// unread, so a failure (101 for a key or point outside the image, 110 for
// an image without storage) is raised as a CCoreError rather than handed
// out as a tile without pixels.
//
// The tiles show storage pixels, and the source describes them: its format
// and palette are those of the image's storage, whatever view is set.
#pragma once

#include "BandedImage.h"
#include "PixelSource.h"

class CImagePixelSource : public VPixelSource
{
  public:
    explicit CImagePixelSource(CBandedImage* image);

    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    void LockTile(TileKey key, CPixelBlock* block) override;
    void UnlockTile(TileKey key) override;
    // The storage format.
    PixelFormat GetPixelFormat() const override;
    // 256 and the gray ramp for gray8 and gray8 with alpha storage; else
    // the image's palette.
    int32_t GetPaletteCount() const override;
    const RGBQUAD* GetPalette() const override;
    void GetTileOfPoint(POINT point, TileKey* key) const override;
    void GetTileRange(const RECT& rect, TileRange* range) const override;
    void GetTileRect(TileKey key, RECT* rect) const override;

  private:
    CBandedImage* m_image;
    int32_t m_width;
    int32_t m_height;
};

// A new source over the image, owned by the caller.
CImagePixelSource* MakeImagePixelSource(CBandedImage* image);
