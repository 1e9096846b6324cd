// The imaging kit that decodes the resource library's "PNG" pictures for the
// image buttons and the picture link, our own over libpng (the reading is
// PngImage.h's, shared with the stand-in host).
//
// A decoded picture is kept as a device-independent bitmap: 8 bits per pixel
// for gray pictures (with a gray-ramp colour table), 24 bits (blue, green,
// red) for everything else, rows stored bottom-up (stored row 0 is the
// bottom of the picture) and padded to 4 bytes. An alpha channel, when the
// picture has one, is a separate plane of one byte per pixel, also
// bottom-up, unpadded. Decoding turns:
// - a colour-key (tRNS) transparency into the alpha plane, for palette
//   pictures too;
// - 16-bit samples into 8 bits (the high byte);
// - palette pictures into 24 bits;
// - gray pictures of 1, 2 and 4 bits into 8 bits over the full range.
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

// The kit's format codes; the resource library's pictures are PNG.
#define CXIMAGE_FORMAT_UNKNOWN 0
#define CXIMAGE_FORMAT_PNG 4

class CxImage
{
  public:
    CxImage() = default;
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;

    // Decodes a resource of the module (its bytes through LoadResource).
    // Only PNG is offered: false for another format, a missing resource or
    // a picture that does not decode; the image is then empty.
    bool LoadResource(HRSRC resource, DWORD imageType, HMODULE module = nullptr);
    // Decodes a picture held in memory, as LoadResource.
    bool Decode(const BYTE* data, DWORD size, DWORD imageType);
    // Frees the picture; the object is empty again.
    void Destroy();

    bool IsValid() const { return !m_dib.empty(); }
    bool AlphaIsValid() const { return !m_alpha.empty(); }
    // 8 or 24; 0 when empty.
    WORD GetBpp() const;
    DWORD GetWidth() const { return m_width; }
    DWORD GetHeight() const { return m_height; }
    // Bytes per stored row (padded to 4).
    DWORD GetEffWidth() const { return m_effWidth; }
    // Stored row `row` (0 the bottom row of the picture); the first row when
    // row is 0 and null when empty or out of range.
    BYTE* GetBits(DWORD row = 0);
    // The alpha byte of pixel x of stored row y; null without an alpha plane
    // or outside the picture.
    BYTE* AlphaGetPointer(long x = 0, long y = 0);
    // The packed bitmap (header, colour table, pixels); null when empty.
    // It stays valid until the picture changes.
    BITMAPINFOHEADER* GetDIB();
    // The reason of the last failed decode.
    const std::string& GetLastError() const { return m_error; }

    // Draws the picture with its top-left corner at (x, y), in its own size
    // when width or height is -1 (else scaled to them, nearest pixel),
    // blended over what the context holds through the alpha plane when it
    // has one. A clip rectangle, when given, limits the pixels drawn. Smooth
    // scaling is not offered (the flag is ignored). False when empty or when
    // the context cannot be read or written.
    bool Draw(HDC dc, long x = 0, long y = 0, long width = -1, long height = -1, const RECT* clip = nullptr,
              bool smooth = false);

  private:
    std::vector<BYTE> m_dib; // header, colour table, pixels
    std::vector<BYTE> m_alpha;
    DWORD m_width = 0;
    DWORD m_height = 0;
    DWORD m_effWidth = 0;
    DWORD m_headerBytes = 0; // header and colour table
    std::string m_error;
};
