// A tiled pixel source over a plain pixel array, for tests of block copies
// and samplers: tiles of any size, tiles that give no pixel data, tiles
// whose lock raises, and a count of outstanding locks.
//
// Header-only, so that only the test programs that link the imaging core
// compile it.
#pragma once

#include "EdgeExtendMode.h"
#include "PixelSource.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

class CTiledTestSource : public VPixelSource
{
  public:
    // All pixels zero; tiles of tileWidth x tileHeight from (0, 0).
    CTiledTestSource(int width, int height, PixelFormat format, int tileWidth, int tileHeight)
        : m_width(width), m_height(height), m_format(format), m_tileWidth(tileWidth),
          m_tileHeight(tileHeight), m_bpp(PixelFormat::BitsPerPixel(format) / 8),
          m_pixels(size_t(width) * height * m_bpp)
    {
    }

    int BytesPerPixel() const { return m_bpp; }
    BYTE* Pixel(int x, int y) { return m_pixels.data() + (size_t(y) * m_width + x) * m_bpp; }
    const BYTE* Pixel(int x, int y) const { return m_pixels.data() + (size_t(y) * m_width + x) * m_bpp; }
    void SetPixel(int x, int y, const void* bytes) { std::memcpy(Pixel(x, y), bytes, size_t(m_bpp)); }
    // Sets byte k of every pixel (x, y) to value(x, y, k).
    template <typename Fn> void FillWith(Fn value)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                for (int k = 0; k < m_bpp; ++k)
                    Pixel(x, y)[k] = BYTE(value(x, y, k));
    }
    void SetPalette(std::vector<RGBQUAD> palette) { m_palette = std::move(palette); }

    // The tile gives no pixel data when locked.
    void MakeEmpty(TileKey key) { m_empty.insert({key.x, key.y}); }
    // Locking the tile throws std::runtime_error.
    void MakeFailing(TileKey key) { m_failing.insert({key.x, key.y}); }
    // Locks that were not unlocked yet.
    int Outstanding() const { return m_locks; }
    // Locks taken so far.
    int LockCount() const { return m_lockCalls; }

    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    PixelFormat GetPixelFormat() const override { return m_format; }
    void LockTile(TileKey key, CPixelBlock* block) override
    {
        if (m_failing.count({key.x, key.y}) != 0)
            throw std::runtime_error("tile lock failed");
        *block = CPixelBlock{};
        block->format = m_format;
        ++m_lockCalls;
        if (m_empty.count({key.x, key.y}) != 0)
            return;
        RECT r;
        GetTileRect(key, &r);
        block->width = r.right - r.left;
        block->height = r.bottom - r.top;
        block->stride = m_width * m_bpp;
        block->data = m_pixels.data() + (size_t(r.top) * m_width + r.left) * m_bpp;
        ++m_locks;
    }
    void UnlockTile(TileKey) override { --m_locks; }
    int32_t GetPaletteCount() const override { return int32_t(m_palette.size()); }
    const RGBQUAD* GetPalette() const override { return m_palette.empty() ? nullptr : m_palette.data(); }
    void GetTileOfPoint(POINT p, TileKey* key) const override
    {
        *key = TileKey{p.x / m_tileWidth, p.y / m_tileHeight};
    }
    void GetTileRange(const RECT& r, TileRange* range) const override
    {
        range->first = TileKey{r.left / m_tileWidth, r.top / m_tileHeight};
        range->end = TileKey{(r.right - 1) / m_tileWidth + 1, (r.bottom - 1) / m_tileHeight + 1};
    }
    void GetTileRect(TileKey key, RECT* r) const override
    {
        *r = RECT{key.x * m_tileWidth, key.y * m_tileHeight, std::min(m_width, (key.x + 1) * m_tileWidth),
                  std::min(m_height, (key.y + 1) * m_tileHeight)};
    }

  private:
    int m_width, m_height;
    PixelFormat m_format;
    int m_tileWidth, m_tileHeight;
    int m_bpp;
    std::vector<BYTE> m_pixels;
    std::vector<RGBQUAD> m_palette;
    std::set<std::pair<int, int>> m_empty;
    std::set<std::pair<int, int>> m_failing;
    int m_locks = 0;
    int m_lockCalls = 0;
};

// The source column or row that an edge mode gives position v of an axis of
// the given size; -1 for the fill pixel.
inline int EdgeReferencePosition(int v, int size, EdgeExtendMode mode)
{
    if (v >= 0 && v < size)
        return v;
    const auto floorMod = [](int a, int b) { return ((a % b) + b) % b; };
    switch (mode)
    {
    case EDGE_WRAP:
        return floorMod(v, size);
    case EDGE_REPLICATE:
        return std::clamp(v, 0, size - 1);
    case EDGE_MIRROR:
    {
        const int m = floorMod(v, 2 * size);
        return m < size ? m : 2 * size - 1 - m;
    }
    default:
        return -1;
    }
}
