// The loop that every point sampler runs: one source window per destination
// pixel, read in place from a tile of the source when it lies inside one,
// otherwise assembled in a small scratch block by the edge-extending block
// copy, and handed to a pixel function that writes the destination pixel.
//
// The nearest sampler reads windows of 1 x 1 pixels, the bilinear one 2 x 2
// and the bicubic one 4 x 4. Only the window's size and lead (how many
// pixels it starts before the coordinate's pixel) and the bounds beyond
// which the fill-colour mode gives the fill pixel at once differ between
// them; the pixel arithmetic is the pixel function's.
#pragma once

#include "PixelBlock.h"
#include "PixelFormat.h"
#include "PixelSource.h"
#include "WarpSampler.h"

#include <cstdint>
#include <cstring>

// The one tile of a source that a sampling call holds locked, kept across
// consecutive pixels that read the same tile. Unlocked when it is replaced
// and when the holder ends, also when the source raises an error.
class CHeldTile
{
  public:
    explicit CHeldTile(VPixelSource* source) : m_source(source) {}
    ~CHeldTile() { Drop(); }
    CHeldTile(const CHeldTile&) = delete;
    CHeldTile& operator=(const CHeldTile&) = delete;

    // Makes the tile with this key the held one, locking it and reading its
    // rectangle unless it is held already. False when the tile gives no
    // pixel data.
    bool Hold(TileKey key)
    {
        if (key.x != m_key.x || key.y != m_key.y)
        {
            Drop();
            m_key = key;
            m_block = CPixelBlock{};
            m_source->LockTile(key, &m_block);
            m_locked = m_block.data != nullptr;
            m_source->GetTileRect(key, &m_rect);
        }
        return m_locked;
    }
    // The address of source pixel (x, y), which must lie in the held tile.
    const BYTE* PixelAddress(int x, int y, int bytesPerPixel) const
    {
        return m_block.data + int64_t(y - m_rect.top) * m_block.stride +
               int64_t(x - m_rect.left) * bytesPerPixel;
    }
    int32_t Stride() const { return m_block.stride; }

  private:
    void Drop()
    {
        if (m_locked)
            m_source->UnlockTile(m_key);
        m_locked = false;
        m_key = TileKey{-1, -1};
    }

    VPixelSource* m_source;
    TileKey m_key{-1, -1};
    CPixelBlock m_block;
    RECT m_rect{0, 0, 0, 0};
    bool m_locked = false;
};

// The shape of one sampler's windows.
struct WarpWindow
{
    // Pixels per side of the window.
    int size;
    // The window starts this many pixels left of and above the pixel that
    // holds the coordinate.
    int lead;
    // In the fill-colour mode a coordinate below this (in 1/256 pixel, on
    // either axis) gives the fill pixel without sampling.
    int64_t fillBelow;
    // ... and so does one at or above (source size + this) x 256.
    int64_t fillFromExtra;
};

// The widest pixel the samplers handle (RGBA16).
constexpr int kWarpMaxPixelBytes = 8;

// Runs the window loop over every pixel of the destination block. `fill` is
// one pixel of `bytesPerPixel` bytes: the fill colour in the fill-colour
// mode, else what tiles without pixel data give. The pixel function is
// called as pixel(out, window, stride, fx, fy) with the window's top-left
// pixel, the bytes from one window row to the next and the coordinate's
// fractions (0..255).
template <class PixelFn>
void RunWarpWindows(const WarpWindow& shape, const CPixelBlock& destination, const WarpCoord* coords,
                    VPixelSource* source, EdgeExtendMode mode, const BYTE* fill, int bytesPerPixel,
                    PixelFn&& pixel)
{
    const int64_t width = source->GetWidth(), height = source->GetHeight();
    const int n = shape.size;
    alignas(8) BYTE scratchBytes[4 * 4 * kWarpMaxPixelBytes];
    CPixelBlock scratch;
    scratch.format = source->GetPixelFormat();
    scratch.width = n;
    scratch.height = n;
    scratch.data = scratchBytes;
    scratch.stride = n * bytesPerPixel;
    const RECT scratchRect{0, 0, n, n};

    CHeldTile held(source);
    for (int32_t r = 0; r < destination.height; ++r)
    {
        BYTE* out = destination.data + int64_t(r) * destination.stride;
        for (int32_t c = 0; c < destination.width; ++c, out += bytesPerPixel, ++coords)
        {
            const int32_t x = coords->x, y = coords->y;
            if (mode == EDGE_FILL && (x < shape.fillBelow || x >= (width + shape.fillFromExtra) * 256 ||
                                      y < shape.fillBelow || y >= (height + shape.fillFromExtra) * 256))
            {
                std::memcpy(out, fill, size_t(bytesPerPixel));
                continue;
            }
            // Arithmetic shifts: positions round toward minus infinity, and
            // the low byte is the fraction also for negative coordinates.
            const int32_t wx = (x >> 8) - shape.lead, wy = (y >> 8) - shape.lead;
            const int fx = x & 255, fy = y & 255;
            if (wx >= 0 && wy >= 0 && wx + n <= width && wy + n <= height)
            {
                TileRange range;
                source->GetTileRange(RECT{wx, wy, wx + n, wy + n}, &range);
                if (range.first.x + 1 == range.end.x && range.first.y + 1 == range.end.y)
                {
                    if (held.Hold(range.first))
                        pixel(out, held.PixelAddress(wx, wy, bytesPerPixel), held.Stride(), fx, fy);
                    else
                        std::memcpy(out, fill, size_t(bytesPerPixel));
                    continue;
                }
            }
            scratch.CopyFromTileSource(scratchRect, source, wx, wy, mode, fill);
            pixel(out, scratch.data, scratch.stride, fx, fy);
        }
    }
}

// True when a sampler whose routines read and write pixels of `format` may
// run on the destination and source: both of that format. Samplers given
// anything else write nothing rather than read past the source's pixels.
inline bool IsWarpFormatMatch(PixelFormat format, const CPixelBlock& destination, VPixelSource* source)
{
    return destination.format == format && source->GetPixelFormat() == format;
}

// The pixel that the interpolating samplers put where they need the fill
// colour: the colour stored in the format in the fill-colour mode; all zero
// bytes in the other modes (where only tiles without pixel data use it).
inline void MakeWarpFillPixel(BYTE (&pixel)[kWarpMaxPixelBytes], PixelFormat format, EdgeExtendMode mode,
                              uint32_t color)
{
    std::memset(pixel, 0, sizeof pixel);
    if (mode == EDGE_FILL && PixelFormat::BitsPerPixel(format) <= 8 * kWarpMaxPixelBytes)
        PixelFormat::StoreColor(format, pixel, color);
}

// Unaligned loads and stores of samples.
template <typename T> inline T LoadSample(const BYTE* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
template <typename T> inline void StoreSample(BYTE* p, T v)
{
    std::memcpy(p, &v, sizeof(T));
}
