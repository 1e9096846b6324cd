#include "CanvasHandle.h"

#include "PaintRenderer.h"
#include "RasterCanvas.h"

namespace
{
VCanvas* CanvasOf(VCanvas** handle)
{
    return handle != nullptr ? *handle : nullptr;
}
} // namespace

VCanvas** CanvasHandleCreate(VCanvas** handle, PixelFormat format)
{
    if (handle != nullptr)
        *handle = CreateRasterCanvas(format);
    return handle;
}

void CanvasHandleDestroy(VCanvas** handle)
{
    if (handle == nullptr)
        return;
    delete *handle;
    // A handle that kept its value would delete the canvas twice.
    *handle = nullptr;
}

bool CanvasHandleSetFillRenderer(VCanvas** handle, CPaintRenderer** renderer)
{
    VCanvas* canvas = CanvasOf(handle);
    if (canvas == nullptr)
        return false;
    return canvas->SetFillRenderer(renderer != nullptr ? *renderer : nullptr);
}

bool CanvasHandleSetFillOpacity(VCanvas** handle, int32_t opacity)
{
    VCanvas* canvas = CanvasOf(handle);
    return canvas != nullptr && canvas->SetFillOpacity(BYTE(opacity & 0xFF));
}

int32_t CanvasHandleAttachImage(VCanvas** handle, CBandedImage* image)
{
    VCanvas* canvas = CanvasOf(handle);
    return canvas != nullptr ? canvas->AttachImage(image) : 101;
}

int32_t CanvasHandleDetachImage(VCanvas** handle)
{
    VCanvas* canvas = CanvasOf(handle);
    return canvas != nullptr ? canvas->DetachImage() : 101;
}

void CanvasHandleFillClip(VCanvas** handle)
{
    VCanvas* canvas = CanvasOf(handle);
    if (canvas != nullptr)
        canvas->FillRect(nullptr);
}

CPaintRenderer** RendererHandleInit(CPaintRenderer** handle)
{
    if (handle != nullptr)
        *handle = nullptr;
    return handle;
}

bool RendererHandleMakeImagePaint(CPaintRenderer** handle, CBandedImage* image, uint32_t copy,
                                  const CMatrix3* matrix, uint32_t interpolation, uint32_t edgeMode,
                                  uint32_t fillColor)
{
    if (handle == nullptr)
        return false;
    CRefObject::Release(*handle);
    const CSamplerOptions options{int32_t(interpolation), EdgeExtendMode(edgeMode), fillColor, 0};
    *handle = MakeImagePaintRenderer(image, copy != 0, matrix, &options);
    return *handle != nullptr;
}

void RendererHandleRelease(CPaintRenderer** handle)
{
    if (handle == nullptr)
        return;
    CRefObject::Release(*handle);
    *handle = nullptr;
}
