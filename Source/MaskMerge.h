// Limiting a processing step to a selection.
#pragma once

#include "BandedImage.h"
#include "CoreResult.h"
#include "WinTypes.h"

// The blend of one sample under a mask value: ((255 - m) x d + m x s) / 255,
// rounded, in the sample's own width (the mask stays 8-bit for 16-bit
// samples, where the result may be one less than the rounded quotient).
constexpr uint32_t MaskBlendSample(uint32_t d, uint32_t s, uint32_t m)
{
    const uint32_t t = (255 - m) * d + m * s + 128;
    return (t + (t >> 8)) >> 8;
}

// Makes `target` hold the source outside the mask and the processed pixels
// inside it, blended by the mask value. Mask pixel (mx, my) governs pixel
// (x + mx, y + my) of the target and the processed image, (x, y) the offset
// (null: (0, 0)).
//
// The target receives the source's pixels first: copied in when it holds
// storage (same size and format required), else it becomes a full copy of
// the source. Then, for the formats 5, 6, 7, 8, 10, 11, 12 and 13, each row
// under the mask is blended: every sample of a pixel whose mask value m is
// not 0 becomes MaskBlendSample(d, s, m), and its alpha goes through the
// blend twice. With `invert` set, only the pixels whose mask value is 0 take
// the whole processed pixel and nothing is blended. Other formats leave the
// target a plain copy of the source.
//
// 101, the target untouched, for a missing image, a source, processed image
// or mask without storage, a mask not presented as gray8, source and
// processed images of different formats, or a mask rectangle that does not
// lie inside both the source and the processed image. Failures of the copy
// are returned as they are.
CCoreResult MaskMerge(CBandedImage* source, CBandedImage* processed, CBandedImage* target, CBandedImage* mask,
                      BYTE invert, const POINT* offset);
