// Paints: what colour each pixel of a drawn shape, mask or rectangle gets.
//
// A renderer owns one paint, binds it to its target for one drawing
// operation and asks it for one row of colours at a time; coverage and
// opacity are the renderer's business. The paints are the solid colour
// (SolidPaint.h), the image placed by a matrix (ImagePaint.h) and the
// two-colour checkerboard (CheckerPaint.h).
#pragma once

#include "ByteBuffer.h"
#include "CoreResult.h"
#include "RowOp.h"
#include "WinTypes.h"

#include <cstdint>

class CBandedImage;
struct CRenderContext;

// The FillSpan contract of every paint: the descriptor's destination half
// names the row to fill (format, count, pixels, palette, and the position
// (x, y) of its first pixel in the target's pixel space). When the pixel
// pointer is null the paint fills its own row buffer instead, points the
// descriptor at it and, when the format is 0, makes the format RGBA8.
class CPaint
{
  public:
    CPaint() = default;
    virtual ~CPaint() = default;
    CPaint(const CPaint&) = delete;
    CPaint& operator=(const CPaint&) = delete;

    // Allocates the row buffer: 4 bytes per pixel of the target's width.
    // False when that fails or there is no target.
    virtual bool Bind(const CRenderContext& context);
    // Frees the row buffer; true.
    virtual bool Unbind();
    // True when every pixel the paint gives has full alpha.
    virtual bool IsOpaque() const { return false; }
    virtual void FillSpan(CRowDesc* rows) = 0;
    // Fills the rectangle of the image (the whole image for null; the part
    // inside the image) row by row through FillSpan; (x, y) is the paint
    // position of the rectangle's top-left pixel.
    virtual void FillRect(CBandedImage* image, const RECT* rect, int32_t x, int32_t y);

    const CByteBuffer& RowBuffer() const { return m_rowBuffer; }

  protected:
    // The common rule for a descriptor without pixels. False, and nothing
    // to fill, when the descriptor names no pixels and the row buffer (not
    // allocated before a bind) cannot hold its count of 32-bit pixels.
    bool PrepareRow(CRowSpan& dest);

    CByteBuffer m_rowBuffer;
};

// Locks count pixels of image row y from column x for writing. For 1- and
// 4-bit images the lock starts at the byte that holds pixel x (the row
// kernels find the pixel in it from the descriptor's x); images refuse
// spans that do not start on a byte. Failures as CBandedImage::LockRowSpan.
CCoreResult LockPaintRow(CBandedImage* image, int32_t y, int32_t x, int32_t count, BYTE** pixels);
