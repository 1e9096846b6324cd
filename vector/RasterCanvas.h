// The raster canvas: the canvas that draws into a target image.
//
// It owns an offscreen target, created in its pixel format whenever the
// device mapping changes size (zero-filled), or shares the storage of an
// image attached to it. Shapes, regions and masks reach the target through
// the paint renderers.
#pragma once

#include "Canvas.h"

#include "RenderContext.h"

class CImageRowSampler;

class CRasterCanvas : public CCanvas
{
  public:
    explicit CRasterCanvas(PixelFormat format) : CCanvas(format) {}
    ~CRasterCanvas() override;

    int32_t GetPathSupport() override { return 0; }
    void GetPalette(CCanvasPalette* palette) override;
    int32_t SetDeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom, double zoom) override;
    bool ScrollContent(int32_t dx, int32_t dy, const RECT* rect) override;
    void FillRect(const RECT* rect) override;
    bool FillRegion(CRegion* region) override;
    bool StrokeRegion(CRegion* region) override;
    bool StrokeMaskAt(CBandedImage* image, const CPointD* point) override;
    bool PrepareCanvas(VCanvas* other, const RECT* rect, double zoom) override;
    bool DrawCanvas(VCanvas* other, const RECT* rect, const CRowOpDef* def) override;
    int32_t ApplyImageOp(CImageOp* op, const RECT* rect, CBandedImage* source) override;
    bool TileImage(const CRowOpDef& def, const RECT* rect, CBandedImage* image, const RECT* sourceRect,
                   const CSamplerOptions& options, BYTE flag) override;
    bool BlitImage(const CRowOpDef& def, const RECT* rect, CBandedImage* image,
                   const RECT* sourceRect) override;
    bool DrawImageTransformed(const CRowOpDef& def, const RECT* rect, CBandedImage* image,
                              const CMatrix3& matrix, const CSamplerOptions* options) override;
    int32_t DrawImageInRect(CBandedImage* image, const CRectD& dest, int32_t resampleMode, int32_t edgeMode,
                            const CRowOpDef* def) override;
    bool DrawImageOnChecker(CBandedImage* image, int32_t cellSize, uint32_t firstColor, uint32_t secondColor,
                            int32_t x, int32_t y) override;
    int32_t CopyToNewImage(CBandedImage* out, const RECT* rect) override;
    int32_t CopyFromImage(CBandedImage* image, const RECT* rect) override;
    int32_t AttachImage(CBandedImage* image) override;
    int32_t DetachImage() override;
    CBandedImage* GetImage() override { return &m_target; }
    bool PaintRegion(VSegmentSource* source, int32_t regionMode, CPaintRenderer* renderer, int32_t fillRule,
                     const CMatrix3* matrix) override;

    bool UseGlyphMasks() override;

    // Binds the renderer for one operation, sends the region's coverage
    // into it under the fill rule (-1: the process rule stays) and unbinds.
    bool PaintCoverage(CPaintRenderer* renderer, CRegion* region, int32_t fillRule);
    // The render context of an operation with the renderer.
    CRenderContext MakeRenderContext(const CPaintRenderer* renderer);

  protected:
    // Under a pure translation of the device matrix: the mask's top-left at
    // the translated point (the origin when null); false otherwise.
    bool FillCanvasMaskAt(CBandedImage* image, const CPointD* point) override;
    // The glyph painter's mask: its top-left at the point in pixels, the
    // device matrix not applied.
    bool FillGlyphMaskAt(CBandedImage* image, const CPointD* point) override;

  private:
    // The pixel area of a blit of the device rectangle, cut to the pixel
    // clip, and the source position of its top-left; false when nothing is
    // left.
    bool MapBlitArea(const RECT& rect, const RECT* sourceRect, RECT* area, int32_t* sx, int32_t* sy) const;
    // Samples each row of the pixel area (from (sx, sy) onward without a
    // matrix, else the area's own pixels through the matrix) and
    // composites it into the target; true.
    bool CompositeSampledRows(const CRowOpDef& def, const RECT& area, CBandedImage* image,
                              CImageRowSampler* sampler, int32_t sx, int32_t sy, const CMatrix3* matrix);
    // Draws the mask through the renderer with its top-left at (x, y).
    bool MaskAt(CPaintRenderer* renderer, CBandedImage* image, int32_t x, int32_t y);

    CBandedImage m_target;
};

// A new raster canvas for the pixel format; null when it cannot be made.
CRasterCanvas* CreateRasterCanvas(PixelFormat format);
