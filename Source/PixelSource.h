// Tiled, read-only sources of pixels.
//
// A VPixelSource hands out its pixels tile by tile: a tile is addressed by a
// key {tile column, tile row}, is locked into a CPixelBlock that describes
// its pixels, and is unlocked again when the reader is done with it. Block
// copies and samplers read images through this interface so that they need
// not know how the pixels are stored.
#pragma once

#include "PixelBlock.h"
#include "PixelFormat.h"
#include "WinTypes.h"

#include <cstdint>

// The address of one tile of a pixel source.
struct TileKey
{
    int32_t x = 0; // tile column
    int32_t y = 0; // tile row
};

// The keys of the tiles covering a rectangle: the first key, and the last
// key + 1 in both members (the ends are exclusive).
struct TileRange
{
    TileKey first;
    TileKey end;
};

class VPixelSource
{
  public:
    virtual ~VPixelSource() = default;

    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual PixelFormat GetPixelFormat() const = 0;
    // Locks the tile and describes its pixels in `block`: the pointer to the
    // tile's first row and the stride. The pointer stays null when the tile
    // has no pixel data; such a tile need not be unlocked.
    virtual void LockTile(TileKey key, CPixelBlock* block) = 0;
    virtual void UnlockTile(TileKey key) = 0;
    virtual int32_t GetPaletteCount() const = 0;
    virtual const RGBQUAD* GetPalette() const = 0;
    // The key of the tile holding pixel (x, y).
    virtual void GetTileOfPoint(POINT point, TileKey* key) const = 0;
    // The keys of the tiles covering a rectangle of the source.
    virtual void GetTileRange(const RECT& rect, TileRange* range) const = 0;
    // The tile's rectangle in source coordinates.
    virtual void GetTileRect(TileKey key, RECT* rect) const = 0;
};
