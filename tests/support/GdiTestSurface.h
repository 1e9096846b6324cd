// A memory device context over a 32-bit top-down DIB section whose pixels a
// test reads directly, and a BITMAPINFO with room for a full colour table.
#pragma once

#include "WinGdi.h"

#include <cstring>
#include <vector>

struct DibInfo
{
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];

    DibInfo(int width, int height, int bitCount)
    {
        std::memset(this, 0, sizeof *this);
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = WORD(bitCount);
        header.biCompression = BI_RGB;
    }
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// Bytes of one row of a packed bitmap.
inline int DibRowBytes(int width, int bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

class CGdiTestSurface
{
  public:
    CGdiTestSurface(int width, int height, BYTE fill = 0) : m_width(width)
    {
        DibInfo info(width, -height, 32);
        dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<BYTE*>(bits);
        std::memset(pixels, fill, size_t(width) * height * 4);
        m_old = SelectObject(dc, bitmap);
    }
    ~CGdiTestSurface()
    {
        SelectObject(dc, m_old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    CGdiTestSurface(const CGdiTestSurface&) = delete;
    CGdiTestSurface& operator=(const CGdiTestSurface&) = delete;

    const BYTE* At(int x, int y) const { return pixels + (size_t(y) * m_width + x) * 4; }
    // Blue, green and red of pixel (x, y).
    std::vector<BYTE> Bgr(int x, int y) const { return {At(x, y)[0], At(x, y)[1], At(x, y)[2]}; }

    HDC dc;
    HBITMAP bitmap;
    BYTE* pixels;

  private:
    int m_width;
    HGDIOBJ m_old;
};
