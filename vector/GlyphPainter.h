// What a text run draws through: glyph outlines as paths and glyph masks as
// coverage images. The canvas is one.
#pragma once

#include "Matrix3.h"

class CBandedImage;
class VSegmentSource;

class VGlyphPainter
{
  public:
    virtual ~VGlyphPainter() = default;
    // Fills the source (non-zero winding) and strokes it in device space
    // with the current pen, at the flatness; a null source gives true.
    virtual bool FillAndStrokePath(VSegmentSource* source, const CMatrix3* matrix, double flatness) = 0;
    // Draws the 8-bit coverage image with its top-left at the point, in
    // pixels, through the fill renderer.
    virtual bool FillMaskAt(CBandedImage* image, const CPointD* point) = 0;
    // True when text should be drawn from glyph masks now.
    virtual bool UseGlyphMasks() = 0;
    // True when the painter can draw masks at all.
    virtual bool CanFillMasks() = 0;
};
