// The image view's arithmetic: the zoom steps, the fitted zoom, the origin of
// a centred image, and the two sampling kernels that turn the visible part of
// an image into screen pixels at a zoom.
//
// Sampling works in 1/10000 fixed point: zoomed column x shows source column
// (x x 10000) / q with q = max(1, truncated(zoom x 10000)), limited to the
// last column (rows likewise), so pixels outside the source are never read
// and a zoom below 1/10000 still samples (every zoomed pixel repeats the
// first source pixel of its span) instead of dividing by zero.
#pragma once

#include "WinTypes.h"

class CBandedImage;

// The zoom steps, ascending: 1/10 ... 1 ... 10.
constexpr int kZoomStepCount = 21;
extern const double ZoomSteps[kZoomStepCount];

// The next step above (direction 0) or below (any other direction) the
// zoom; the zoom itself at either end of the table.
double NextZoomStep(double zoom, int direction);
// The zoom at which a w x h image fits a W x H client area: H/h when the
// client is relatively wider than the image, else W/w; 1.0 when either is
// empty.
double FitZoomFor(int clientWidth, int clientHeight, int imageWidth, int imageHeight);
// The client offset of a centred zoomed image: (W - ceiling(w x zoom)) / 2
// where the image is narrower than the client, else 0; y likewise.
POINT CentredOrigin(int clientWidth, int clientHeight, int imageWidth, int imageHeight, double zoom);
// The fixed-point divisor of the sampling kernels.
int ZoomFixedPoint(double zoom);
// The zoomed rectangle of image rectangle r: floor of its left-top and
// ceiling of its right-bottom corners times the zoom.
RECT ZoomedRect(const RECT& r, double zoom);

// Samples image rectangle r of the source, nearest neighbour, into the part
// of its zoomed rectangle that lies in d; the output image (gray8 for 1-bit
// and gray8 sources, RGB8 for everything else) has that part's size and
// `offset` receives its zoomed top-left corner. False when the part is empty
// or the source cannot be read.
bool ZoomRegionNearest(CBandedImage* source, const RECT& r, const RECT& d, double zoom, CBandedImage* output,
                       POINT* offset);

// What the composite kernel lays under and over the image.
struct CZoomComposite
{
    CBandedImage* mask = nullptr;      // gray8 selection mask (0 unselected); may hold no image
    int cellSize = 10;                 // checkerboard cell edge in screen pixels
    COLORREF checker1 = 0xFFFFFF;      // odd cells
    COLORREF checker2 = 0xC3CDD0;      // even cells (the top-left one)
    DWORD selectionMatte = 0x7F0000FF; // 0xAABBGGRR laid over unselected pixels
    CBandedImage* overlay = nullptr;   // optional tint image; may hold no image
    DWORD overlayColor = 0x7FFF0000;   // 0xAABBGGRR of the tint
};

// The nearest kernel over a checkerboard, with the source's alpha, the
// overlay tint and the selection matte; the output is RGB8.
bool ZoomRegionComposite(CBandedImage* source, const RECT& r, const RECT& d, double zoom,
                         CBandedImage* output, POINT* offset, const CZoomComposite& layers);
