// The soft circular brush of the mask-brush tool.
//
// From a size, a hardness and an opacity the brush builds a square gray8
// brush image of odd edge: full strength inside a hard core, a Gaussian
// fall-off outside it and a soft cut-off of the faint tail. Brush values are
// weights 0..255: 0 leaves a pixel alone, 255 replaces it. From the image the
// brush also derives a closed outline polygon along the pixel edges of its
// non-zero area, which the tool view draws inverted in place of the cursor.
//
// The brush is used on the host's thread only.
#pragma once

#include "GdiObject.h"
#include "PixelFormat.h"
#include "WinTypes.h"

#include <vector>

class CBandedImage;
class CDC;

// The bytes per pixel of a gray8, gray8-with-alpha, RGB8 or RGBA8 image and
// how many of them are colour (alpha bytes are never blended); false for
// the formats that brushing and composing leave alone.
bool BlendLayout(PixelFormat format, int* stride, int* colours);

// TraceOutline's answer for an image that is not gray8.
constexpr int kTraceNotGray8 = 162;

class CPaintBrush : public CBrush
{
  public:
    CPaintBrush() = default;
    ~CPaintBrush() override;
    CPaintBrush(const CPaintBrush&) = delete;
    CPaintBrush& operator=(const CPaintBrush&) = delete;

    // Builds the brush image (strength = opacity x 2.55 rounded), the
    // hollow outline brush and the outline. Hardness 0..100, opacity
    // 0..100 percent.
    void SetBrush(int size, int hardness, int opacity);
    // Builds the brush image from a size in pixels, a hardness 0..100 and a
    // strength 0..255; `odd` asks for an odd edge length (even otherwise).
    // False, and an empty brush image, when the edge would be below 1.
    bool BuildMask(int size, int hardness, int strength, bool odd);
    // Blends the destination toward the source under the brush centred at
    // the image point: each colour byte becomes
    // (S x b + D x (255 - b)) / 255 for brush value b. Pixels outside the
    // destination and brush values 0 are skipped; alpha bytes stay. Gray8,
    // gray8 with alpha, RGB8 and RGBA8 destinations; others are left
    // alone. Destination and source have the same size and format.
    int Apply(POINT center, CBandedImage* destination, CBandedImage* source);
    // Draws the outline inverted (R2_NOT) centred at the client point, at
    // the zoom; drawing it twice at the same place restores the pixels.
    void DrawOutline(CDC* dc, POINT center, double zoom);
    // Appends a point to the outline, merging straight runs, and stops once
    // the outline is closed (a point equal to the first one was added).
    void AddOutlinePoint(POINT point, bool first);
    // Traces the boundary of the non-zero area of a gray8 image clockwise,
    // from the start pixel (moved up while the pixel above is non-zero),
    // within width x height; the list starts and ends with the first pixel
    // traced. 0 on success, kTraceNotGray8, or 101 (a start outside the
    // image or zero, a lost trail, fewer than 5 points).
    static int TraceOutline(CBandedImage* image, POINT start, int width, int height,
                            std::vector<POINT>& points);

    CBandedImage* GetBrushImage() const { return m_pBrushImage; }
    int GetSize() const { return m_nSize; }
    const std::vector<POINT>& GetOutline() const { return m_outline; }

  private:
    // Turns the traced pixels into pixel corners on the outline.
    void AddTracedCorners(const std::vector<POINT>& traced);
    void FreeBrushImage();

    std::vector<POINT> m_outline;
    bool m_bOutlineClosed = false;
    CBrush m_outlineBrush;
    CBandedImage* m_pBrushImage = nullptr;
    int m_nSize = 40;
};
