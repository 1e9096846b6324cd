#include "CxImage.h"

#include "PngImage.h"
#include "WinGdi.h"
#include "WinModule.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
// One 8-bit sample of pixel x, channel c of a row of the shared reader.
BYTE Sample(const CPngImage& png, const BYTE* row, UINT x, int c)
{
    const size_t at = size_t(x) * png.Channels() + c;
    if (png.bitDepth == 16)
    {
        uint16_t v;
        std::memcpy(&v, row + at * 2, 2);
        return BYTE(v >> 8);
    }
    if (png.bitDepth == 1 && png.color == PngColor::Gray)
        return row[at] ? 255 : 0;
    return row[at];
}
} // namespace

WORD CxImage::GetBpp() const
{
    return m_dib.empty() ? 0 : reinterpret_cast<const BITMAPINFOHEADER*>(m_dib.data())->biBitCount;
}

void CxImage::Destroy()
{
    m_dib.clear();
    m_dib.shrink_to_fit();
    m_alpha.clear();
    m_alpha.shrink_to_fit();
    m_width = m_height = m_effWidth = m_headerBytes = 0;
}

bool CxImage::LoadResource(HRSRC resource, DWORD imageType, HMODULE module)
{
    Destroy();
    HGLOBAL handle = resource ? ::LoadResource(module, resource) : nullptr;
    const BYTE* data = handle ? static_cast<const BYTE*>(LockResource(handle)) : nullptr;
    if (!data)
    {
        m_error = "the resource cannot be read";
        return false;
    }
    return Decode(data, SizeofResource(module, resource), imageType);
}

bool CxImage::Decode(const BYTE* data, DWORD size, DWORD imageType)
{
    Destroy();
    if (imageType != CXIMAGE_FORMAT_PNG)
    {
        m_error = "only PNG pictures are decoded";
        return false;
    }
    CPngImage png;
    if (!ReadPngBytes(data, size, png, m_error))
        return false;
    const bool gray = png.color == PngColor::Gray;
    const bool palette = png.color == PngColor::Palette;
    const bool alpha = png.alpha || (palette && !png.paletteAlpha.empty());
    const WORD bpp = gray ? 8 : 24;
    const DWORD colours = gray ? 256 : 0;
    const DWORD effWidth = ((png.width * (bpp / 8)) + 3) & ~3u;
    const DWORD headerBytes = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    try
    {
        m_dib.assign(headerBytes + size_t(effWidth) * png.height, 0);
        if (alpha)
            m_alpha.assign(size_t(png.width) * png.height, 255);
    }
    catch (const std::bad_alloc&)
    {
        Destroy();
        m_error = "not enough memory for the picture";
        return false;
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(m_dib.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = LONG(png.width);
    header->biHeight = LONG(png.height);
    header->biPlanes = 1;
    header->biBitCount = bpp;
    header->biSizeImage = effWidth * png.height;
    header->biClrUsed = colours;
    auto* table = reinterpret_cast<RGBQUAD*>(m_dib.data() + sizeof(BITMAPINFOHEADER));
    for (DWORD i = 0; i < colours; ++i)
        table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    BYTE* pixels = m_dib.data() + headerBytes;
    const int channels = png.Channels();
    for (UINT y = 0; y < png.height; ++y)
    {
        const BYTE* source = png.pixels.data() + size_t(y) * png.RowBytes();
        // Picture row y is stored row height - 1 - y.
        const size_t stored = png.height - 1 - y;
        BYTE* out = pixels + stored * effWidth;
        BYTE* outAlpha = alpha ? m_alpha.data() + stored * png.width : nullptr;
        for (UINT x = 0; x < png.width; ++x)
        {
            if (palette)
            {
                const size_t index = source[x];
                const size_t at = index * 3;
                if (at + 2 < png.palette.size())
                {
                    out[x * 3 + 0] = png.palette[at + 2];
                    out[x * 3 + 1] = png.palette[at + 1];
                    out[x * 3 + 2] = png.palette[at];
                }
                if (outAlpha)
                    outAlpha[x] = index < png.paletteAlpha.size() ? png.paletteAlpha[index] : 255;
            }
            else if (gray)
            {
                out[x] = Sample(png, source, x, 0);
                if (outAlpha)
                    outAlpha[x] = Sample(png, source, x, channels - 1);
            }
            else
            {
                out[x * 3 + 0] = Sample(png, source, x, 2);
                out[x * 3 + 1] = Sample(png, source, x, 1);
                out[x * 3 + 2] = Sample(png, source, x, 0);
                if (outAlpha)
                    outAlpha[x] = Sample(png, source, x, 3);
            }
        }
    }
    m_width = png.width;
    m_height = png.height;
    m_effWidth = effWidth;
    m_headerBytes = headerBytes;
    m_error.clear();
    return true;
}

BYTE* CxImage::GetBits(DWORD row)
{
    if (m_dib.empty() || row >= m_height)
        return nullptr;
    return m_dib.data() + m_headerBytes + size_t(row) * m_effWidth;
}

BYTE* CxImage::AlphaGetPointer(long x, long y)
{
    if (m_alpha.empty() || x < 0 || y < 0 || DWORD(x) >= m_width || DWORD(y) >= m_height)
        return nullptr;
    return m_alpha.data() + size_t(y) * m_width + size_t(x);
}

BITMAPINFOHEADER* CxImage::GetDIB()
{
    return m_dib.empty() ? nullptr : reinterpret_cast<BITMAPINFOHEADER*>(m_dib.data());
}

bool CxImage::Draw(HDC dc, long x, long y, long width, long height, const RECT* clip, bool)
{
    if (m_dib.empty() || !dc)
        return false;
    if (width < 0 || height < 0)
    {
        width = LONG(m_width);
        height = LONG(m_height);
    }
    if (width == 0 || height == 0)
        return true;
    RECT target{LONG(x), LONG(y), LONG(x + width), LONG(y + height)};
    if (clip && !IntersectRect(&target, &target, clip))
        return true;
    const int w = target.right - target.left;
    const int h = target.bottom - target.top;
    // The covered part of the context goes through a 32-bit top-down
    // section, where the picture is blended in, and back.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = section ? CreateCompatibleDC(dc) : nullptr;
    if (!memory)
    {
        if (section)
            DeleteObject(section);
        return false;
    }
    HGDIOBJ old = SelectObject(memory, section);
    bool drawn = BitBlt(memory, 0, 0, w, h, dc, target.left, target.top, SRCCOPY) != FALSE;
    if (drawn)
    {
        const BYTE* pixels = m_dib.data() + m_headerBytes;
        const int bytes = GetBpp() / 8;
        for (int row = 0; row < h; ++row)
        {
            BYTE* out = static_cast<BYTE*>(bits) + size_t(row) * w * 4;
            const long py = (target.top + row - y) * long(m_height) / height;
            const size_t stored = m_height - 1 - size_t(py);
            const BYTE* in = pixels + stored * m_effWidth;
            const BYTE* a = m_alpha.empty() ? nullptr : m_alpha.data() + stored * m_width;
            for (int col = 0; col < w; ++col)
            {
                const long px = (target.left + col - x) * long(m_width) / width;
                const BYTE* p = in + px * bytes;
                const BYTE b = p[0], g = bytes == 3 ? p[1] : p[0], r = bytes == 3 ? p[2] : p[0];
                BYTE* d = out + col * 4;
                const int k = a ? a[px] : 255;
                auto mix = [k](BYTE s, BYTE t)
                {
                    const int v = s * k + t * (255 - k);
                    return BYTE((v + 128 + ((v + 128) >> 8)) >> 8);
                };
                d[0] = mix(b, d[0]);
                d[1] = mix(g, d[1]);
                d[2] = mix(r, d[2]);
            }
        }
        drawn = BitBlt(dc, target.left, target.top, w, h, memory, 0, 0, SRCCOPY) != FALSE;
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
    return drawn;
}
