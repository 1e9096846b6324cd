// What a canvas hands to a renderer for one drawing operation, and the
// renderer on to its paints.
#pragma once

#include "Geometry.h"
#include "Matrix3.h"
#include "SamplerOptions.h"
#include "WinTypes.h"

class CBandedImage;
class CRowOpDef;

struct CRenderContext
{
    // User space to target pixels, for paints.
    CMatrix3 paintMatrix;
    // (0, 0, W, H) of the canvas.
    RECT pixelRect{0, 0, 0, 0};
    // The canvas's clip in pixels; spans are cut to it.
    RECT pixelClip{0, 0, 0, 0};
    // The canvas's device rectangle; checkerboard cells align to it.
    RECT deviceRect{0, 0, 0, 0};
    // Where the canvas mask lies, in user units.
    CRectD maskRect;
    // How the canvas mask is sampled.
    CSamplerOptions maskSamplerOptions{1, 0, 0, 0};
    // The image drawn into.
    CBandedImage* target = nullptr;
    // The canvas mask image, or null.
    CBandedImage* maskImage = nullptr;
    // The compositing operation; null asks for the renderer's default.
    const CRowOpDef* rowOp = nullptr;
};
