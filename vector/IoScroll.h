// Scrolling the content of an area of an image in place.
#pragma once

#include "ImageOp.h"

#include <cstdint>

class CBandedImage;

// After the operation the pixel at (x, y) holds what was at (x + dx, y + dy):
// the picture moves by (-dx, -dy), as a window's content does when the view
// scrolls by (dx, dy). Pixels of the area that nothing moves onto keep their
// old values; the caller repaints them.
class CIoScroll : public CImageOp
{
  public:
    CIoScroll(int32_t dx, int32_t dy);

    // The input grown by |dx| + 1 and |dy| + 1 pixels (times the scale) on
    // the side the content comes from.
    bool MapRect(CRectD* result, const CRectD& input, const CPointD& scale) const override;
    bool IsSupported() const override { return true; }
    // With a source image the destination first becomes a copy of it; then
    // the destination's third area is scrolled by the offsets times the
    // scale (rounded half away from zero). 101 without a destination, or
    // the copy's code when the copy fails.
    int32_t Execute(CImageOpParams& params) override;

    int32_t GetDx() const { return m_dx; }
    int32_t GetDy() const { return m_dy; }

  private:
    int32_t m_dx;
    int32_t m_dy;
};

// Scrolls the area (the whole image when null or empty), clipped to the
// image, by (dx, dy). A scroll larger than the area moves nothing. Answers
// 0; a failing row lock raises CCoreError.
int32_t ScrollImage(CBandedImage* image, int32_t dx, int32_t dy, const RECT* area);
