// Blend-if curves: a layer blend limited by the tones of the two pixels.
//
// Each pixel of the source and of the destination is looked up in 256-entry
// curves (255 is full weight); the product of the curve values scales the
// blend's weight for that pixel. Two families of weight functions exist:
// those of the 8-bit blend-mode kernels (luma index (59 G + 30 R + 11 B) /
// 100, divisions through Div255Table) and those of the normal-composite and
// 16-bit kernels (luma index (77 R + 151 G + 28 B) >> 8, divisions by
// DivideBy255). The same record can therefore weigh the same pair of pixels
// one step differently in the two families.
//
// A pixel's alpha counts as present when its alpha byte is not 0 (8-bit),
// when the high byte of its alpha is not 0 (16-bit), and always for a format
// without alpha. A side whose alpha is absent skips its curves.
//
// The record is plain data owned by whoever fills it; definitions only
// borrow it. The functions are pure and may run on any thread.
#pragma once

#include "WinTypes.h"

#include <cstdint>

struct CBlendIf
{
    // The 8-bit blend-mode kernels apply the record when this is greater
    // than 0, the normal-composite and 16-bit kernels when it is not 0.
    int32_t enabled = 0;
    // Not 0: the side's composite curve is skipped (colour pixels only).
    BYTE sourceCompositeOff = 0;
    BYTE destCompositeOff = 0;
    // The source's composite, red (the gray curve of gray pixels), green and
    // blue curves, then the destination's in the same order.
    BYTE sourceComposite[256];
    BYTE sourceRed[256];
    BYTE sourceGreen[256];
    BYTE sourceBlue[256];
    BYTE destComposite[256];
    BYTE destRed[256];
    BYTE destGreen[256];
    BYTE destBlue[256];

    // The record's test in each family.
    bool IsEnabledFor8BitModes() const { return enabled > 0; }
    bool IsEnabledForNormal() const { return enabled != 0; }
};

// The 8-bit blend-mode weights, 0..255: the curve weight of the two pixels
// times the opacity o, divided through Div255Table. The alpha pointers point
// at the pixels' alpha bytes, or at a constant 255 for formats without
// alpha.
// Gray8 and gray8 with alpha pixels (the gray byte at the pointer).
BYTE BlendIfWeightGray8(const BYTE* source, const BYTE* dest, const BYTE* sourceAlpha, const BYTE* destAlpha,
                        const CBlendIf& record, uint32_t o);
// RGB8 and RGBA8 pixels (blue, green, red at the pointer).
BYTE BlendIfWeightRgb8(const BYTE* source, const BYTE* dest, const BYTE* sourceAlpha, const BYTE* destAlpha,
                       const CBlendIf& record, uint32_t o);

// The normal-composite weight of one colour pair (destination format D,
// source format S), in the unit of a: a is the kernel's effective source
// alpha at the destination's width (0..255 for 8-bit destinations, 0..65535
// for 16-bit ones). 16-bit samples are read by their high byte. Instances
// exist for (7, 8), (7, 13), (8, 8), (12, 13), (13, 8) and (13, 13).
template <int D, int S>
uint32_t BlendIfPairWeight(const BYTE* dest, const BYTE* source, const CBlendIf& record, uint32_t a);

// The normal-composite weight of a gray pair, from the gray bytes of the two
// pixels and whether their alphas are present.
uint32_t BlendIfGrayPairWeight(BYTE sourceGray, bool sourcePresent, BYTE destGray, bool destPresent,
                               const CBlendIf& record, uint32_t a);
