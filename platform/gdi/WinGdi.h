// The graphics device interface of the stand-in platform, headless.
//
// Device contexts draw into surfaces of 32-bit pixels (blue, green, red and
// a fourth byte, rows top-down) that tests read back: a memory device
// context draws into the 32-bit bitmap selected into it, the screen's
// context (GetDC of no window) into a screen surface that exists only in
// memory. Every context has a clip rectangle inside its surface.
//
// Bitmaps are device-dependent bitmaps (CreateBitmap, CreateCompatibleBitmap)
// of 1, 4, 8, 16 (5-6-5), 24 or 32 bits per pixel, or device-independent
// bitmap sections (CreateDIBSection) whose pixels the caller reaches
// directly. Device-dependent bitmaps of 4 and 8 bits hold indices into the
// palette selected into the context that reads them; monochrome ones are
// black and white.
//
// Handles are checked against a process-wide table: a deleted or made-up
// handle makes a call fail, it is never dereferenced. Handle values are not
// reused. The objects themselves belong to one thread at a time.
//
// What is not offered fails rather than pretending: drawing into a context
// whose bitmap is not 32-bit, colour tables of palette indices
// (DIB_PAL_COLORS), compressed bitmaps, raster operations other than the
// five source copies below, and contexts of windows (they come with the
// window system's painting).
#pragma once

#include "WinTypes.h"

// GetDeviceCaps indices.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106

// RASTERCAPS bits.
#define RC_BITBLT 0x0001
#define RC_PALETTE 0x0100
#define RC_DI_BITMAP 0x0080
#define RC_DIBTODEV 0x0200
#define RC_STRETCHDIB 0x2000

// Colour-table usage of device-independent bitmaps.
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Stock objects.
#define DEFAULT_PALETTE 15

// GetObjectType answers.
#define OBJ_PAL 5
#define OBJ_DC 3
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Raster operations of the source copies.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define NOTSRCCOPY 0x00330008u

// GetClipBox answers.
#ifndef ERROR
#define ERROR 0
#endif
#define NULLREGION 1
#define SIMPLEREGION 2

#define GDI_ERROR 0xFFFFFFFFu

struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE
{
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// Device contexts.

// The screen's context for a null window; NULL for a window (window
// contexts come with the window system's painting). Give it back with
// ReleaseDC.
HDC GetDC(HWND window);
// 1 when the context came from GetDC and is now freed, else 0.
int ReleaseDC(HWND window, HDC dc);
// A memory context like the given one (the screen's for NULL), with a
// 1 x 1 monochrome bitmap selected; NULL on failure.
HDC CreateCompatibleDC(HDC dc);
// Frees a memory context; the objects selected into it are not deleted.
BOOL DeleteDC(HDC dc);
// The screen's capabilities, for every context.
int GetDeviceCaps(HDC dc, int index);
// Selects a bitmap into a memory context (a bitmap lives in at most one
// context at a time) and answers the previous one; NULL on failure. The
// context's clip rectangle becomes the whole bitmap.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Narrows the clip rectangle to its intersection with the rectangle.
// NULLREGION, SIMPLEREGION, or ERROR for a bad context.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// The clip rectangle; NULLREGION when empty, ERROR for a bad context.
int GetClipBox(HDC dc, RECT* rect);
// The currently selected bitmap or palette (OBJ_BITMAP, OBJ_PAL); NULL for
// other types or a bad context.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Objects.

// A stock object (DEFAULT_PALETTE, the twenty static colours); NULL for
// others. Stock objects are never deleted.
HGDIOBJ GetStockObject(int index);
// Deletes a bitmap or palette. FALSE for a bad handle or an object selected
// into a context; TRUE without effect for stock objects.
BOOL DeleteObject(HGDIOBJ object);
// OBJ_BITMAP, OBJ_PAL, OBJ_DC or OBJ_MEMDC; 0 for a bad handle.
DWORD GetObjectType(HGDIOBJ object);
// Bitmaps fill a BITMAP (bmBits is the pixels of a bitmap section, else
// NULL); palettes a WORD with their entry count. The bytes written, or 0
// for a bad handle or a buffer too small. A null buffer asks for the size.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);

// Bitmaps.

// A device-dependent bitmap of 1, 4, 8, 16, 24 or 32 bits (planes x bits),
// its pixels copied from `bits` (rows top-down, each a multiple of 2 bytes)
// or zero; NULL for other depths or sizes not above 0.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A zeroed bitmap in the depth of the context's bitmap (memory contexts)
// or of the screen.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A device-independent bitmap of 1, 4, 8, 24 or 32 bits with its own colour
// table (from `info` for the indexed depths), laid out as a packed bitmap's
// pixels (bottom-up for a positive height); *bits receives its first byte.
// The section object and offset are not offered (must be NULL and 0).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// Reads lines [start, start + count) (clipped to the bitmap) of the bitmap
// into `bits` as a device-independent bitmap of the header's depth (1, 4, 8,
// 24 or 32; orientation by the sign of its height; width and height must be
// the bitmap's), and fills the header's image size and the colour table of
// the indexed depths: the bitmap's own table for its own depth, black and
// white for 1 bit, else the entries of the context's palette, each pixel
// mapped to its nearest entry. With null bits only the header and table are
// filled (a header of bit count 0 receives the bitmap's size and depth).
// Answers the lines read, or 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT count, LPVOID bits, BITMAPINFO* info, UINT usage);

// Draws device-independent pixels (1, 4, 8, 16 as 5-5-5, 24 or 32 bits)
// into the context, 1:1. The source rectangle (x, y, width, height) is in
// the bitmap's coordinates: from the bottom-left corner for a bottom-up
// bitmap, from the top-left for a top-down one; `bits` holds the scan lines
// [start, start + lines) in storage order. Only pixels inside those lines,
// the bitmap, the surface and the clip rectangle are drawn. Answers the
// lines given, or 0 on failure.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// Draws the source rectangle of a device-independent bitmap scaled into the
// destination rectangle (nearest source pixel of each destination pixel's
// centre), with a source-copy raster operation. Source coordinates as for
// SetDIBitsToDevice; both sizes must be above 0. Answers the source height,
// or 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

// Palettes.

// A logical palette of 1 to 65535 entries (version 0x300); NULL otherwise.
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Entries [start, start + count) clipped to the palette; the entries
// copied, or the entry count for null entries; 0 for a bad handle.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
// Selects a palette into the context and answers the previous one (every
// context starts with DEFAULT_PALETTE); NULL on failure.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Maps the context's palette into the system palette on a palette screen
// (its entries fill the 236 places between the twenty static colours) and
// answers the entries mapped; 0 on other screens, GDI_ERROR for a bad
// context.
UINT RealizePalette(HDC dc);
// Entries of the system palette: on a palette screen the static colours at
// 0..9 and 246..255 and the last realized palette between them. 0 on other
// screens.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// Stand-in controls, not part of the platform's interface.

// The screen's size and depth (8 makes it a palette screen of 256 entries);
// the default is 1024 x 768 at 32 bits. Its surface is 32-bit in any case.
// Resets the system palette. FALSE for sizes not above 0 or depths other
// than 8, 16, 24 and 32.
BOOL GdiSetScreenFormat(int width, int height, int bitsPerPixel);

// One drawing call as a context's draw log records it.
struct GdiDrawRecord
{
    // 1 SetDIBitsToDevice, 2 StretchDIBits.
    int call;
    RECT dest;   // left, top, right, bottom in device units
    RECT source; // in the bitmap's coordinates as given
    LONG dibWidth;
    LONG dibHeight;
    WORD bitCount;
    DWORD rop;
};
// Starts (clearing it) or stops the context's log of drawing calls.
BOOL GdiEnableDrawLog(HDC dc, BOOL enable);
// The number of calls logged; -1 for a bad context.
int GdiGetDrawLogCount(HDC dc);
// One logged call; FALSE when there is none at that index.
BOOL GdiGetDrawLogEntry(HDC dc, int index, GdiDrawRecord* record);
