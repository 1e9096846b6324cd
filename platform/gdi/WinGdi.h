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
// Every context has a clip of rectangles, logical coordinates with a
// viewport and window origin (the one mapping mode, device pixels), a pen,
// brush and font, and the drawing mode, text and background colours,
// background mode and text alignment. Contexts of windows are the window
// system's (GetDC, GetWindowDC, BeginPaint): they draw into the surface of
// the window's top-level window (GdiObjects.h).
//
// What is not offered fails rather than pretending: drawing into a context
// whose bitmap is not 32-bit, colour tables of palette indices
// (DIB_PAL_COLORS), compressed bitmaps, raster operations other than the
// ones named below, pen styles other than solid and null, and brushes
// other than solid and hollow.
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
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// GetObjectType answers.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Raster operations of the source copies.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define NOTSRCCOPY 0x00330008u
// Raster operations without a source (PatBlt, BitBlt).
#define PATCOPY 0x00F00021u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// Drawing modes (SetROP2): the pen P combined with the destination D.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Pen styles.
#define PS_SOLID 0
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// Brush styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment (SetTextAlign).
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_UPDATECP 1

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// Font weights, character sets, precisions, qualities, pitches, families.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define MAC_CHARSET 77
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define HANGEUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

#define LF_FACESIZE 32

// GetObject of a region-free clip: COMPLEXREGION is what a clip of
// several rectangles answers.
#define COMPLEXREGION 3

#define CLR_INVALID 0xFFFFFFFFu

// System colours (GetSysColor).
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
#define COLOR_MAX 30
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT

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

struct LOGPEN
{
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

struct LOGFONTA
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct LOGFONTW
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA LOGFONT;

struct TEXTMETRICW
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct TEXTMETRICA
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;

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

// The screen's context for a null window; for a window, the window
// system's context of its client area (GetDC) or of the whole window
// (GetWindowDC), NULL when it has none. Give it back with ReleaseDC.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// 1 when the context came from GetDC or GetWindowDC and is now freed, else 0.
int ReleaseDC(HWND window, HDC dc);
// The window of a window context; NULL for other contexts.
HWND WindowFromDC(HDC dc);
// A memory context like the given one (the screen's for NULL), with a
// 1 x 1 monochrome bitmap selected; NULL on failure.
HDC CreateCompatibleDC(HDC dc);
// Frees a memory context; the objects selected into it are not deleted.
BOOL DeleteDC(HDC dc);
// The screen's capabilities, for every context.
int GetDeviceCaps(HDC dc, int index);
// Selects a pen, brush or font into a context, or a bitmap into a memory
// context (a bitmap lives in at most one context at a time), and answers
// the previous object of that kind; NULL on failure. Selecting a bitmap
// makes the clip the whole bitmap.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Narrows the clip to its intersection with the rectangle (logical
// coordinates). NULLREGION, SIMPLEREGION, COMPLEXREGION (more than one
// rectangle), or ERROR for a bad context.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// Takes the rectangle (logical coordinates) out of the clip; answers as
// IntersectClipRect.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The smallest rectangle around the clip, in logical coordinates;
// NULLREGION when empty, ERROR for a bad context.
int GetClipBox(HDC dc, RECT* rect);
// Whether a logical point or any part of a logical rectangle is inside the
// clip.
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);
// The currently selected object (OBJ_BITMAP, OBJ_PAL, OBJ_PEN, OBJ_BRUSH,
// OBJ_FONT); NULL for other types or a bad context.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Coordinates: the viewport origin is where logical point (window origin)
// lands in device coordinates; every drawing call and clip call takes
// logical coordinates. The previous origin goes to `previous` when it is
// not null.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// Attributes. Each setter answers the previous value (0, or CLR_INVALID for
// colours, on a bad context).
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// Pens and brushes.

// A pen of PS_SOLID, PS_INSIDEFRAME (drawn as solid) or PS_NULL; a width
// of 0 draws 1 pixel wide, widths above 65535 draw 65535 wide. NULL for
// other styles.
HPEN CreatePen(int style, int width, COLORREF color);
// A solid brush.
HBRUSH CreateSolidBrush(COLORREF color);
// A solid or hollow (BS_HOLLOW, BS_NULL) brush; NULL for other styles.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// The system colour brush of a COLOR_ index, painting the colour's current
// value; a stock object. NULL for other indices.
HBRUSH GetSysColorBrush(int index);

// Drawing. Pens draw with the drawing mode (SetROP2); brushes fill with
// their colour (the drawing mode applies to Rectangle's fill too).

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line from the current position to (x, y), the end point not drawn;
// the current position becomes (x, y).
BOOL LineTo(HDC dc, int x, int y);
// Lines through the points, the last point not drawn; the current
// position is not used or changed.
BOOL Polyline(HDC dc, const POINT* points, int count);
// The pen's frame around [left, right) x [top, bottom), filled with the
// brush; with the null pen the fill covers [left, right - 1) x
// [top, bottom - 1).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// The colour set (the colour itself on a 32-bit surface), or CLR_INVALID
// outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// CLR_INVALID outside the clip.
COLORREF GetPixel(HDC dc, int x, int y);
// Fills [left, right) x [top, bottom) with the brush (a brush handle or
// a system colour index + 1), whatever the drawing mode. Answers nonzero
// on success.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A 1-pixel frame of the brush just inside the rectangle.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverts the colours inside the rectangle.
BOOL InvertRect(HDC dc, const RECT* rect);
// The dotted frame of a focus rectangle, drawn by inverting every second
// pixel of the rectangle's edge: drawing it twice restores the pixels.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// The context's brush (PATCOPY, PATINVERT), inversion (DSTINVERT), black
// (BLACKNESS) or white (WHITENESS) over the rectangle. FALSE for other
// operations.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Copies a rectangle of the source context (its logical coordinates) into
// the destination with a source-copy operation or one of PatBlt's; the
// source may be of any depth (monochrome pixels take the destination's
// text colour for 0 and background colour for 1). Source and destination
// may overlap. Only pixels inside both surfaces and the destination's clip
// are drawn.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);

// Fonts and text. Every face is DejaVu Sans (DejaVu Sans Bold for weights
// of FW_SEMIBOLD and above), rendered anti-aliased and blended over the
// surface with whole-pixel advances and no kerning. A negative height is
// the character height (the em size) in pixels, a positive one the cell
// height, 0 the default of 16. Escapement 900 runs the text upwards, any
// other escapement as 0. Narrow text is UTF-8.

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// The width of the text (the sum of its advances) and the font's cell
// height.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
// The text at (x, y) after the text alignment, in the text colour; an
// opaque background fills the text's cell with the background colour.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
// TextOut with ETO_OPAQUE (fill the rectangle with the background colour
// first) and ETO_CLIPPED (draw only inside the rectangle). Character
// spacing arrays are not offered (`dx` must be null).
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const INT* dx);
// Formatted text in a rectangle. A length of -1 takes the text to its
// terminator. Lines break at the text's line breaks (CR, LF or CR LF),
// and with DT_WORDBREAK also between words that would pass the right edge;
// DT_SINGLELINE keeps one line. DT_VCENTER and DT_BOTTOM act only with
// DT_SINGLELINE. Unless DT_NOPREFIX, "&" underlines the next character and
// "&&" is one "&". DT_EXPANDTABS puts tab stops every 8 average character
// widths. DT_END_ELLIPSIS cuts a line that does not fit with "...".
// Without DT_NOCLIP the text is clipped to the rectangle. DT_CALCRECT draws
// nothing and sets the rectangle's right and bottom to fit the text (its
// widest line and its lines' height). Answers the text's height (with
// DT_VCENTER or DT_BOTTOM, from the rectangle's top to the text's bottom),
// 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);
int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);

// The 8-bit forms under their plain names.
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                        DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                       outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
inline HFONT CreateFontIndirect(const LOGFONTA* font)
{
    return CreateFontIndirectA(font);
}
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics)
{
    return GetTextMetricsA(dc, metrics);
}
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size)
{
    return GetTextExtentPoint32A(dc, text, length, size);
}
inline BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length)
{
    return TextOutA(dc, x, y, text, length);
}
inline int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format)
{
    return DrawTextA(dc, text, length, rect, format);
}

// System colours: the classic scheme unless set.
DWORD GetSysColor(int index);

// Objects.

// A stock object: the brushes, pens and fonts of the *_BRUSH, *_PEN and
// *_FONT indices, DEFAULT_PALETTE (the twenty static colours); NULL for
// others. Stock objects are never deleted. Every stock font is DejaVu Sans:
// DEFAULT_GUI_FONT and ANSI_VAR_FONT of height -11, the others (the system
// font every context starts with) bold of height -13.
HGDIOBJ GetStockObject(int index);
// Deletes a bitmap, palette, pen, brush or font. FALSE for a bad handle or
// an object selected into a context; TRUE without effect for stock objects.
BOOL DeleteObject(HGDIOBJ object);
// OBJ_BITMAP, OBJ_PAL, OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_DC or OBJ_MEMDC; 0
// for a bad handle.
DWORD GetObjectType(HGDIOBJ object);
// Bitmaps fill a BITMAP (bmBits is the pixels of a bitmap section, else
// NULL); palettes a WORD with their entry count; pens a LOGPEN, brushes a
// LOGBRUSH, fonts a LOGFONTA (GetObjectW: LOGFONTW). The bytes written, or
// 0 for a bad handle or a buffer too small. A null buffer asks for the size.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
inline int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    return GetObjectA(object, size, buffer);
}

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
// the default is 1920 x 1080 at 32 bits. Its surface is 32-bit in any case.
// Resets the system palette. FALSE for sizes not above 0 or depths other
// than 8, 16, 24 and 32.
BOOL GdiSetScreenFormat(int width, int height, int bitsPerPixel);

// Sets a system colour (GetSysColor, GetSysColorBrush); the window system's
// test hook broadcasts WM_SYSCOLORCHANGE after it. FALSE for a bad index.
BOOL GdiSetSysColor(int index, COLORREF color);
// Every system colour back to the classic scheme.
void GdiResetSysColors();

// One drawing call as a context's draw log records it.
struct GdiDrawRecord
{
    // 1 SetDIBitsToDevice, 2 StretchDIBits.
    int call;
    RECT dest;   // left, top, right, bottom as given (logical units)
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
