// Measuring the noise level of a working image.
//
// FindFlattestPoint looks for the place where the image's local noise
// estimate (the filter library's "Noise estimates") is smallest;
// MeasureNoiseLevel takes the mean and the population standard deviation of
// the luminance inside a rectangle, in 8-bit levels.
//
// The search keeps its state in process-wide statics without a lock and
// runs the filter library, which is not re-entrant either: searches and
// filter runs must not overlap anywhere in the process.
#pragma once

#include "WinTypes.h"

#include <cstdint>

class CBandedImage;

// The centre of the flattest window of `window` x `window` pixels (made odd)
// whose window lies wholly inside the image; the first pixel in reading
// order wins a tie. The image is 8-bit (gray8, gray8 with alpha, RGB8 or
// RGBA8). Starts from (window / 2, window / 2), which is also the answer
// when no pixel qualifies, the run fails or a search is already running.
POINT FindFlattestPoint(CBandedImage* image, int32_t window);

struct NoiseLevel
{
    float deviation; // population standard deviation of the luminance
    float mean;
};

// The luminance statistics of the rectangle clipped to the image (left and
// top inclusive, right and bottom exclusive). Gray formats give their first
// byte, colour formats (G x 0.587 + B x 0.114) + R x 0.299 in single
// precision, truncated. A rectangle that is empty after clipping, or an
// image without pixels, gives deviation 0 and mean 0.
NoiseLevel MeasureNoiseLevel(CBandedImage* image, const RECT& rect);
