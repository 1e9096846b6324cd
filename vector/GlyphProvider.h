// The font of the vector graphics layer: glyph metrics, outlines and masks.
//
// The layer holds a glyph provider and calls it but contains none; callers
// hand the canvas one (CCanvas::SetFont). A glyph record is six doubles of
// the provider's own meaning, of which the fifth and sixth are the advance
// (x, y) in text units. Providers are counted like CRefObject.
#pragma once

#include "Matrix3.h"
#include "RefObject.h"

#include <cstdint>

class CBandedImage;
class CPath;
class CTextCursor;
struct LOGFONTA;

// One glyph's six values; [4] and [5] are the advance.
struct CGlyphRecord
{
    double values[6] = {0, 0, 0, 0, 0, 0};
};

// One character's advance along the text (first) and a second value of the
// provider's own.
struct CGlyphAdvance
{
    double along = 0.0;
    double other = 0.0;
};

class VGlyphProvider : public CRefObject
{
  public:
    // Operations in the provider's slot order; the ones the layer never
    // calls do nothing here.
    virtual void Reserved1() {}
    // True when the character has nothing to draw as a mask (a space).
    virtual bool IsBlankGlyph(uint16_t character) = 0;
    virtual void Reserved2() {}
    // True when the provider can render glyph masks at all.
    virtual bool CanRenderGlyphMasks() = 0;
    // True when the provider would rather draw text from glyph masks.
    virtual bool SupportsGlyphMasks() = 0;
    // Points *record at the glyph's record (owned by the provider); false
    // and null when the character has no glyph.
    virtual bool GetGlyph(uint16_t character, const CGlyphRecord** record) = 0;
    // Points *path at the glyph's outline (owned by the provider), null for
    // a glyph without one; false when the character has no glyph.
    virtual bool GetGlyphOutline(uint16_t character, const CPath** path, int32_t reserved) = 0;
    virtual void Reserved3() {}
    // The size of the glyph's mask under the matrix, in pixels.
    virtual void GetGlyphMaskSize(int32_t* width, int32_t* height, uint16_t character,
                                  const CMatrix3& matrix) = 0;
    // Fills the empty image with the glyph's coverage under the matrix: an
    // 8-bit gray image (bitsPerPixel 8) or a 1-bit one (1), and gives the
    // offset of its top-left from the pen in pixels. False when it cannot.
    virtual bool RenderGlyphMask(uint16_t character, CBandedImage* image, CPointD* offset,
                                 int32_t bitsPerPixel, const CMatrix3& matrix) = 0;
    // One record per character of the cursor's text, count records.
    virtual void GetAdvances(CGlyphAdvance* records, int32_t count, CTextCursor* cursor) = 0;
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    // The font's description; the layer reads its character set.
    virtual const LOGFONTA* GetLogFont() = 0;
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    // Pixels per text unit of the drawing that follows.
    virtual void SetDeviceScale(double scale) = 0;
};
