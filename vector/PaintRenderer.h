// The paint renderer: coverage spans become pixels of a target image.
//
// A canvas binds the renderer to its target for one drawing operation with
// a render context; coverage producers hand it spans through its span-sink
// face. For each span the paint gives the colours, their alpha is weighed
// by the coverage, the renderer's opacity and up to two masks (its own mask
// and the canvas mask), and the row is composited into the target with the
// context's row operation or the shared default (source over). An opaque
// paint under full coverage, without masks and with the default
// compositing, writes straight into the target.
//
// Renderers are counted (CRefObject) and may be shared; one thread uses a
// renderer and its paint at a time.
#pragma once

#include "ByteBuffer.h"
#include "ImagePaint.h"
#include "Paint.h"
#include "RefObject.h"
#include "RenderContext.h"
#include "RowFunctions.h"
#include "RowOp.h"
#include "SpanSink.h"

#include <cstdint>

// What a renderer's maker put in it.
enum : int32_t
{
    RENDERER_SOLID = 1,
    RENDERER_IMAGE_PATTERN = 6,
    RENDERER_CHECKER = 7,
};

class CPaintRenderer : public CRefObject, public VSpanSink
{
  public:
    // Takes the paint (owned, not null).
    CPaintRenderer(int32_t kind, CPaint* paint);
    // Unbinds when still bound, then deletes the paint and the masks.
    ~CPaintRenderer() override;

    // Binds the renderer, its own mask, its paint and the canvas mask to
    // the context's target. False, with every earlier step undone, when a
    // row buffer cannot be allocated or a paint or mask cannot be bound;
    // nothing is drawn then.
    virtual bool Bind(const CRenderContext& context);
    // Unbinds the masks and the paint, deletes the canvas mask, forgets the
    // target; true.
    virtual bool Unbind();
    virtual int32_t GetMode() const { return m_kind; }
    // The opacity of what follows (also of the current binding).
    virtual void SetOpacity(BYTE opacity);
    // True when spans may write straight into the target: no row operation
    // of the context, full opacity, no masks and an opaque paint.
    virtual bool IsOpaque() const;
    // Replaces the own mask by an image paint over the image (its gray
    // values weigh the alpha; copy, matrix and options as MakeImagePaint).
    // 0, or 102 (and no own mask) when it cannot be made; a null image only
    // removes the own mask.
    virtual int32_t SetMaskImage(CBandedImage* image, bool copy, const CMatrix3* matrix,
                                 const CSamplerOptions* options);

    void Span(int32_t x, int32_t y, BYTE coverage, int32_t length) override;
    void SpansFromRuns(int32_t x, int32_t y, const BYTE* coverage, int32_t length) override;
    void FillRows(int32_t x, int32_t y, int32_t width, int32_t height, BYTE coverage) override;

    bool IsBound() const { return m_context.target != nullptr; }
    bool IsDirect() const { return m_direct != 0; }
    BYTE GetOpacity() const { return m_opacity; }
    BYTE GetEffectiveOpacity() const { return m_effectiveOpacity; }
    CPaint* GetPaint() const { return m_paint; }
    CImagePaint* GetOwnMask() const { return m_ownMask; }
    CImagePaint* GetCanvasMask() const { return m_canvasMask; }
    const CRowOpDef* GetRowOpDef() const { return m_rowOp; }
    const CRenderContext& GetContext() const { return m_context; }

  private:
    // A span's coverage weighed by the effective opacity; on indexed targets
    // 255, or -1 (nothing to draw) for none.
    int SpanCoverage(BYTE coverage) const;
    // True when a span of the coverage may be written straight by the paint.
    bool IsDirectAt(int coverage) const;
    // Cuts a run to the clip: false when nothing is left.
    bool CutToClip(int32_t x, int32_t y, int32_t length, int32_t* start, int32_t* count) const;
    // Fills the row buffer from the paint for n pixels from (start, y) and
    // weighs its alpha by the masks.
    void PaintIntoBuffer(int32_t start, int32_t y, int32_t n);
    // Multiplies the buffer's alpha by the gray row of a mask paint.
    void ApplyMask(CImagePaint* mask, int32_t start, int32_t y, int32_t n);
    // Composites the row buffer into the target row.
    void CompositeBuffer(int32_t start, int32_t y, int32_t n);
    // Points the destination half at n target pixels of row y from start.
    bool LockTarget(int32_t start, int32_t y, int32_t n);
    void ReleaseTarget(int32_t y);
    // The binding's undo: what Unbind does, without touching the paint or
    // the own mask unless they were bound.
    void UndoBind(bool ownMaskBound, bool paintBound);

    int32_t m_kind;
    CRowDesc m_rows;
    CRenderContext m_context;
    const CRowOpDef* m_rowOp = nullptr;
    CByteBuffer m_rowBuffer;
    BYTE m_direct = 1;
    CRowOp m_composite;
    OpacityKernel m_opacityKernel;
    BYTE m_opacity = 255;
    BYTE m_effectiveOpacity = 255;
    CImagePaint* m_ownMask = nullptr;
    CImagePaint* m_canvasMask = nullptr;
    CPaint* m_paint;
    // The palette whose cache this binding registered (null when none).
    const RGBQUAD* m_cachedPalette = nullptr;
};

// A renderer of kind 1 with a solid paint of the colour 0xAABBGGRR; null
// when it cannot be made.
CPaintRenderer* MakeSolidRenderer(uint32_t color);
// A renderer of kind 6 with an image paint (MakeImagePaint's arguments);
// null when it cannot be made or the image cannot be taken.
CPaintRenderer* MakeImagePaintRenderer(CBandedImage* image, bool copy, const CMatrix3* matrix,
                                       const CSamplerOptions* options);
// A renderer of kind 7 with a checkerboard paint; a cell size below 1 is
// taken as 1. Null when it cannot be made.
CPaintRenderer* MakeCheckerRenderer(int32_t cellSize, uint32_t firstColor, uint32_t secondColor);
