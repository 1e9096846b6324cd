// Handle-style entry to the graphics layer for callers that do not use the
// canvas classes: a canvas handle holds a VCanvas pointer (null when none),
// a renderer handle a CPaintRenderer pointer with one counted reference.
#pragma once

#include "Canvas.h"

#include <cstdint>

class CPaintRenderer;

// Stores a new raster canvas of the format in the handle (null when it
// cannot be made); answers the handle.
VCanvas** CanvasHandleCreate(VCanvas** handle, PixelFormat format);
// Deletes the canvas and nulls the handle; a null handle does nothing.
void CanvasHandleDestroy(VCanvas** handle);
// The canvas takes the renderer the renderer handle holds. False for an
// empty canvas handle.
bool CanvasHandleSetFillRenderer(VCanvas** handle, CPaintRenderer** renderer);
// The low byte of the opacity. False for an empty canvas handle.
bool CanvasHandleSetFillOpacity(VCanvas** handle, int32_t opacity);
// AttachImage's and DetachImage's codes; 101 for an empty canvas handle.
int32_t CanvasHandleAttachImage(VCanvas** handle, CBandedImage* image);
int32_t CanvasHandleDetachImage(VCanvas** handle);
// Fills the canvas's whole clip with its fill renderer.
void CanvasHandleFillClip(VCanvas** handle);

// Stores null; answers the handle.
CPaintRenderer** RendererHandleInit(CPaintRenderer** handle);
// Replaces what the handle holds by a new image-paint renderer over the
// image; false, and the handle null, when it cannot be made.
bool RendererHandleMakeImagePaint(CPaintRenderer** handle, CBandedImage* image, uint32_t copy,
                                  const CMatrix3* matrix, uint32_t interpolation, uint32_t edgeMode,
                                  uint32_t fillColor);
// Drops the handle's reference and stores null.
void RendererHandleRelease(CPaintRenderer** handle);
