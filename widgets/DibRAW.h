// CDibRAW, the 32-bit pixel surface that the skinned controls compose their
// faces on: alpha blending, anti-aliased points and lines, compositing of a
// stack of surfaces with an opacity over a background, rectangle copies
// (clipped, tiled, stretched), fill, red/blue swap and the blit to a device
// context.
//
// A pixel is the 32-bit value 0xAARRGGBB (bytes blue, green, red, alpha);
// rows are stored top first without padding. "RAW" resource data (bytes red,
// green, blue, alpha) takes this layout after SwapRedBlue. Each surface has
// an origin: where its top-left pixel lies in the coordinates of whatever it
// is composited with or drawn onto.
#pragma once

#include "WinGdi.h"

class CDibRAW
{
  public:
    CDibRAW();
    // Over given pixels; with owns set the surface frees them (delete[]).
    CDibRAW(DWORD* pixels, int width, int height, POINT origin, BOOL owns);
    virtual ~CDibRAW();
    CDibRAW(const CDibRAW&) = delete;
    CDibRAW& operator=(const CDibRAW&) = delete;

    // Re-points the surface; the previous pixels are not freed.
    void Init(DWORD* pixels, int width, int height, POINT origin, BOOL owns);
    // A surface of its own pixels of the size given, kept when the size is
    // already that (contents then unchanged); the origin is set either way.
    void Allocate(int width, int height, POINT origin);

    // Blits the part of the surface inside the context's clip box.
    virtual void Draw(HDC dc);
    // Frees owned pixels; the surface is then empty.
    virtual void Free();

    static void BlendPixel(DWORD* destination, DWORD source);
    void DrawPoint(double x, double y, DWORD color, float opacity);
    void DrawLine(double x0, double y0, double x1, double y1, DWORD color, BOOL dashed, float opacity);
    // Composes the sources (a list ending with null, at most ten taken; the
    // first on top) into the rectangle r of this surface (r in the shared
    // coordinates that the origins are given in).
    void Composite(RECT r, DWORD background, float opacity, BOOL useDestination, ...);
    // Mode 0 clipped copy, 1 tiled, 2 stretched (nearest neighbour).
    void CopyRect(const CDibRAW& source, RECT r, int mode);
    void Fill(DWORD color);
    void SwapRedBlue();

    int Width() const { return static_cast<int>(m_header.bmiHeader.biWidth); }
    int Height() const { return static_cast<int>(m_header.bmiHeader.biHeight); }
    DWORD* Pixels() const { return m_pixels; }
    DWORD Pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * Width() + x]; }
    POINT Origin() const { return m_origin; }
    void SetOrigin(POINT origin) { m_origin = origin; }
    BOOL OwnsPixels() const { return m_owns; }
    const BITMAPINFO& Header() const { return m_header; }

    // How many sources Composite takes at most.
    static constexpr int kMaxSources = 10;

  private:
    void SetHeader(int width, int height);

    DWORD* m_pixels = nullptr;
    POINT m_origin = {0, 0};
    BITMAPINFO m_header;
    BOOL m_owns = FALSE;
};

// The Windows colour 0x00BBGGRR as a surface colour 0x00RRGGBB (and back).
inline DWORD SwapRB(DWORD color)
{
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}
