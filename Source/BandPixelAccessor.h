// Direct addresses of pixels in a banded image's bands.
//
// The accessor shares an image's band table and palette and hands out the
// storage address of a view byte, for images whose view is a whole-byte
// subset of their storage (no view, or a channel view): no row is
// converted. A band is locked the first time the accessor touches it and
// stays locked until the last copy of the accessor goes; copies share the
// record of which bands they locked.
#pragma once

#include "BandedImage.h"

#include <cstdint>

class CBandPixelAccessor
{
  public:
    CBandPixelAccessor() noexcept = default;
    CBandPixelAccessor(const CBandPixelAccessor& other) noexcept;
    CBandPixelAccessor& operator=(const CBandPixelAccessor& other) noexcept;
    // The last copy unlocks the bands it locked.
    ~CBandPixelAccessor();

    // Attaches to the image (releasing what the accessor held). 101 for a
    // view whose channels are not whole bytes or for a format view.
    CCoreResult Attach(const CBandedImage& image);

    // The band of a storage point: {0, y / 128}; outside the storage
    // {INT_MIN, INT_MIN} and 101.
    CCoreResult GetBandOfStoragePoint(POINT point, BandKey* key) const;

    // The storage address of view byte x of image row y (shifted by the
    // offsets), locking its band on first touch. Null, with 101 in `result`,
    // for a point outside the storage; null with the lock's code when the
    // band cannot be locked.
    BYTE* PixelAddress(int x, int y, CCoreResult* result = nullptr);

    // Shifts every address by x view bytes and y rows.
    void SetOffset(int x, int y) noexcept
    {
        m_offsetX = x;
        m_offsetY = y;
    }

    PixelFormat GetFormat() const noexcept { return m_format; }
    int GetWidth() const noexcept { return m_width; }
    int GetHeight() const noexcept { return m_height; }
    // Storage bytes per view byte, in 1/32768.
    int GetBitsRatio() const noexcept { return m_bitsRatio; }
    int GetPaletteCount() const noexcept { return m_paletteCount; }
    const RGBQUAD* GetPalette() const noexcept { return m_palette.Get(); }
    // True when this accessor (or a copy) locked the band.
    bool HasLockedBand(int band) const noexcept;

  private:
    // Unlocks the marked bands when this is the last copy, then empties.
    void Release() noexcept;

    PixelFormat m_format;
    RECT m_bandGrid{0, 0, 0, 0};
    TSharedArray<CImageBand> m_bands;
    TSharedArray<RGBQUAD> m_palette;
    int32_t m_paletteCount = 0;
    int32_t m_storageWidth = 0;
    int32_t m_storageHeight = 0;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bitsRatio = 0;
    TSharedArray<BYTE> m_bandLocked;
};
