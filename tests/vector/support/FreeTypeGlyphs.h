// A glyph provider over FreeType and DejaVu Sans, for the tests of the text
// drawing (the layer itself contains no provider).
//
// Text units are pixels of the em given at creation, y growing downwards
// from the baseline. Outlines are the unhinted outlines of the face, scaled
// in doubles; masks are FreeType's unhinted renderings (8-bit coverage, or
// 1 bit per pixel), under the mask matrix the text run gives; advances are
// the unhinted advances. Characters are Unicode (and so Latin-1 bytes).
#pragma once

#include "GdiFontEngine.h"
#include "GlyphProvider.h"
#include "WinGdi.h"

#include <cstdint>
#include <map>
#include <vector>

class CPath;

namespace vectortest
{
// FreeType's own rendering of one glyph, in the stand-in GDI's record: rows
// top-down (0 or 255 for a 1-bit rendering), the top-left `left` pixels
// right of the pen and `top` pixels above the baseline.
using CGlyphBitmap = gdi::CGlyph;

class CFreeTypeGlyphs : public VGlyphProvider
{
  public:
    // DejaVu Sans at em pixels; null when FreeType or the face cannot be
    // opened.
    static CFreeTypeGlyphs* Create(double em);
    ~CFreeTypeGlyphs() override;
    CFreeTypeGlyphs(const CFreeTypeGlyphs&) = delete;
    CFreeTypeGlyphs& operator=(const CFreeTypeGlyphs&) = delete;

    bool IsBlankGlyph(uint16_t character) override;
    bool CanRenderGlyphMasks() override { return true; }
    bool SupportsGlyphMasks() override { return preferMasks; }
    // The record: the outline's bounding box (x0, y0, x1, y1) and the
    // advance (x, 0), in text units.
    bool GetGlyph(uint16_t character, const CGlyphRecord** record) override;
    bool GetGlyphOutline(uint16_t character, const CPath** path, int32_t reserved) override;
    void GetGlyphMaskSize(int32_t* width, int32_t* height, uint16_t character,
                          const CMatrix3& matrix) override;
    bool RenderGlyphMask(uint16_t character, CBandedImage* image, CPointD* offset, int32_t bitsPerPixel,
                         const CMatrix3& matrix) override;
    void GetAdvances(CGlyphAdvance* records, int32_t count, CTextCursor* cursor) override;
    const LOGFONTA* GetLogFont() override { return &m_logFont; }
    void SetDeviceScale(double scale) override { deviceScale = scale; }

    // FreeType's unhinted rendering of the glyph at em pixels, the outline
    // moved by (dx, dy) pixels first (y downwards; 1/64 pixel steps), 8-bit
    // or 1-bit; false for a character without glyph.
    bool RenderReference(uint16_t character, double dx, double dy, bool mono, CGlyphBitmap* bitmap);

    // SupportsGlyphMasks's answer.
    bool preferMasks = false;
    // When not 0, every other character has no outline: it draws nothing
    // and still advances.
    uint16_t onlyOutline = 0;
    double deviceScale = 0.0;

  private:
    CFreeTypeGlyphs() = default;
    struct CFace;
    struct CEntry
    {
        CGlyphRecord record;
        CPath* outline = nullptr; // null: no contours
    };
    // The glyph's entry, made on first use; null when the face has none.
    const CEntry* Find(uint16_t character);
    // FreeType's rendering of the glyph under the 2 x 2 matrix (FreeType's
    // y-up sense) after a move by (dx, dy) in 1/64 pixels.
    bool Render(uint16_t character, const double linear[4], long dx, long dy, bool mono,
                CGlyphBitmap* bitmap);

    CFace* m_face = nullptr;
    double m_em = 0.0;
    std::map<uint16_t, CEntry> m_entries;
    LOGFONTA m_logFont{};
};
} // namespace vectortest
