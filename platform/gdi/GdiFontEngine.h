// The text engine behind the stand-in GDI's fonts: every logical font is
// realised as DejaVu Sans (DejaVu Sans Bold from FW_SEMIBOLD on) at a whole
// pixel size through FreeType, with hinted whole-pixel advances, no kerning
// and anti-aliased glyph coverage. Realised sizes and glyphs are cached;
// the engine serialises its callers.
#pragma once

#include "WinGdi.h"

#include <memory>
#include <string>
#include <vector>

namespace gdi
{
// One glyph's coverage: `width` x `height` bytes (0..255, rows top-down)
// placed at (`left`, `top`) from the pen position on the baseline (`top`
// upwards), and the pen's advance.
struct CGlyph
{
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<BYTE> coverage;
};

// A logical font realised at a size.
struct CRealFont
{
    int em = 0; // the character height in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool upward = false; // escapement 900: the text runs upwards
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlineTop = 0; // rows below the cell's top
    int underlineThickness = 1;
    int strikeTop = 0;
    LONG weight = FW_NORMAL;
    BYTE charSet = 0;
    int Height() const { return ascent + descent; }
    int InternalLeading() const { return Height() - em; }
};

// The realisation of a logical font; false when the font files are missing.
bool RealizeFont(const LOGFONTW& logFont, CRealFont* font);
// The glyph of a character (null for control characters, which draw and
// advance nothing). The pointer stays valid for the process.
const CGlyph* GetGlyph(const CRealFont& font, char32_t c);
// The sum of the advances of the text.
int TextWidth(const CRealFont& font, const std::u32string& text);
} // namespace gdi
