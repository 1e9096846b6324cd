#include "PaintRenderer.h"

#include "BandedImage.h"
#include "CheckerPaint.h"
#include "DefaultRowOp.h"
#include "Geometry.h"
#include "PaletteCache.h"
#include "SolidPaint.h"

#include <algorithm>
#include <new>

namespace
{
// A sum of products of bytes divided by 255, rounded.
inline int Div255(int x)
{
    return (x + (x >> 8) + 128) >> 8;
}
} // namespace

CPaintRenderer::CPaintRenderer(int32_t kind, CPaint* paint)
    : m_kind(kind), m_opacityKernel(GetOpacityKernel(PixelFormat::Rgba8)), m_paint(paint)
{
}

CPaintRenderer::~CPaintRenderer()
{
    if (IsBound())
        Unbind();
    delete m_ownMask;
    delete m_canvasMask;
    delete m_paint;
}

void CPaintRenderer::SetOpacity(BYTE opacity)
{
    m_opacity = opacity;
    m_effectiveOpacity = opacity;
}

bool CPaintRenderer::IsOpaque() const
{
    return m_direct != 0 && m_effectiveOpacity == 255 && m_context.maskImage == nullptr &&
           m_ownMask == nullptr && m_paint->IsOpaque();
}

int32_t CPaintRenderer::SetMaskImage(CBandedImage* image, bool copy, const CMatrix3* matrix,
                                     const CSamplerOptions* options)
{
    delete m_ownMask;
    m_ownMask = nullptr;
    if (image == nullptr)
        return CORE_OK;
    m_ownMask = MakeImagePaint(image, copy, matrix, SamplerOptionsOrDefault(options));
    return m_ownMask != nullptr ? CORE_OK : CORE_OUT_OF_MEMORY;
}

bool CPaintRenderer::Bind(const CRenderContext& context)
{
    if (IsBound())
        Unbind();
    if (!IsImageCreated(context.target))
        return false;
    m_context = context;
    CBandedImage* target = context.target;
    const int32_t width = target->GetWidth(), height = target->GetHeight();
    // Spans never reach past the target, whatever clip the canvas gives.
    const RECT bounds{0, 0, width, height};
    IntersectRects(&m_context.pixelClip, &context.pixelClip, &bounds);

    // Indexed and gray targets look colours up through a palette cache,
    // registered once per binding. Only a cache this binding made is taken
    // away again: another user of the palette may have made one before.
    if (const RGBQUAD* palette = target->GetPalette())
    {
        const int before = PaletteCacheCount();
        RegisterPaletteCache(palette, target->GetPaletteCount());
        if (PaletteCacheCount() > before)
            m_cachedPalette = palette;
    }

    if (context.rowOp != nullptr)
    {
        m_rowOp = context.rowOp;
        m_direct = 0;
    }
    else
    {
        m_rowOp = GetDefaultRowOpDef();
        m_direct = 1;
    }

    m_rows = CRowDesc{};
    m_rows.dest.imageWidth = width;
    m_rows.dest.imageHeight = height;
    if (m_rowBuffer.Allocate(width * 4) != 0)
    {
        UndoBind(false, false);
        return false;
    }

    m_effectiveOpacity = m_opacity;
    const PixelFormat view = target->GetViewFormat();
    m_rows.dest.format = view;
    if (view != PixelFormat::Gray8)
    {
        m_rows.dest.palette = target->GetPalette();
        m_rows.dest.paletteCount = target->GetPaletteCount();
    }
    m_rows.source.format = PixelFormat::Rgba8;
    m_composite.Reset();
    m_composite.Bind(m_rowOp, m_rows, KERNEL_PREFERRED);

    if (m_ownMask != nullptr && !m_ownMask->Bind(m_context))
    {
        UndoBind(false, false);
        return false;
    }
    if (!m_paint->Bind(m_context))
    {
        UndoBind(true, false);
        return false;
    }
    if (!m_paint->IsOpaque())
        m_direct = 0;

    if (context.maskImage != nullptr)
    {
        delete m_canvasMask;
        m_canvasMask = nullptr;
        const CRectD& r = context.maskRect;
        const int mw = context.maskImage->GetWidth(), mh = context.maskImage->GetHeight();
        // Mask pixels to user space: scaled onto the rectangle's size, then
        // moved to its corner.
        CMatrix3 m;
        if (mw > 0 && mh > 0)
            m = CMatrix3::Scaling((r.x1 - r.x0) / mw, (r.y1 - r.y0) / mh);
        CMatrix3::Translate(&m, r.x0, r.y0);
        m_canvasMask = MakeImagePaint(context.maskImage, false, &m, &context.maskSamplerOptions);
        if (m_canvasMask == nullptr || !m_canvasMask->Bind(m_context))
        {
            UndoBind(true, true);
            return false;
        }
    }
    return true;
}

void CPaintRenderer::UndoBind(bool ownMaskBound, bool paintBound)
{
    if (ownMaskBound && m_ownMask != nullptr)
        m_ownMask->Unbind();
    if (m_canvasMask != nullptr)
    {
        m_canvasMask->Unbind();
        delete m_canvasMask;
        m_canvasMask = nullptr;
    }
    if (paintBound)
        m_paint->Unbind();
    if (m_cachedPalette != nullptr)
    {
        UnregisterPaletteCache(m_cachedPalette);
        m_cachedPalette = nullptr;
    }
    m_context = CRenderContext{};
    m_composite.Reset();
    m_direct = 1;
}

bool CPaintRenderer::Unbind()
{
    UndoBind(true, true);
    return true;
}

bool CPaintRenderer::CutToClip(int32_t x, int32_t y, int32_t length, int32_t* start, int32_t* count) const
{
    const RECT& clip = m_context.pixelClip;
    if (!IsBound() || y < clip.top || y >= clip.bottom)
        return false;
    const int64_t first = std::max<int64_t>(x, clip.left);
    const int64_t end = std::min<int64_t>(clip.right, int64_t(x) + length);
    if (end - first < 1)
        return false;
    *start = int32_t(first);
    *count = int32_t(end - first);
    return true;
}

bool CPaintRenderer::LockTarget(int32_t start, int32_t y, int32_t n)
{
    m_rows.dest.x = start;
    m_rows.dest.y = y;
    m_rows.dest.count = n;
    BYTE* pixels = nullptr;
    // A row that cannot be locked is not drawn.
    if (LockPaintRow(m_context.target, y, start, n, &pixels).Failed())
        return false;
    m_rows.dest.pixels = pixels;
    return true;
}

void CPaintRenderer::ReleaseTarget(int32_t y)
{
    CBandedImage* target = m_context.target;
    if (y >= 0 && y < target->GetHeight() && target->HasRowSlots())
        target->ReleaseRow(y);
    m_rows.dest.pixels = nullptr;
}

void CPaintRenderer::ApplyMask(CImagePaint* mask, int32_t start, int32_t y, int32_t n)
{
    CRowDesc rows;
    rows.dest.format = PixelFormat::Gray8;
    rows.dest.count = n;
    rows.dest.x = start;
    rows.dest.y = y;
    mask->FillSpan(&rows);
    const BYTE* m = rows.dest.pixels;
    if (m == nullptr)
        return;
    BYTE* p = m_rowBuffer.Data();
    for (int32_t i = 0; i < n; ++i)
        p[4 * i + 3] = BYTE(Div255(m[i] * p[4 * i + 3]));
}

void CPaintRenderer::PaintIntoBuffer(int32_t start, int32_t y, int32_t n)
{
    CRowDesc rows;
    rows.dest.format = PixelFormat::Rgba8;
    rows.dest.count = n;
    rows.dest.pixels = m_rowBuffer.Data();
    rows.dest.x = start;
    rows.dest.y = y;
    m_paint->FillSpan(&rows);
}

void CPaintRenderer::CompositeBuffer(int32_t start, int32_t y, int32_t n)
{
    if (!LockTarget(start, y, n))
        return;
    m_rows.source.count = n;
    m_rows.source.pixels = m_rowBuffer.Data();
    m_rows.source.x = start;
    m_rows.source.y = y;
    m_composite.Run(&m_rows);
    m_rows.source.pixels = nullptr;
    ReleaseTarget(y);
}

int CPaintRenderer::SpanCoverage(BYTE coverage) const
{
    int c = coverage;
    if (m_effectiveOpacity != 255)
        c = Div255(m_effectiveOpacity * c);
    // Indexed targets get no partial coverage; what has none is not drawn.
    if (m_rows.dest.paletteCount != 0 && m_rows.dest.format != PixelFormat::GrayAlpha8)
        return c == 0 ? -1 : 255;
    return c;
}

bool CPaintRenderer::IsDirectAt(int coverage) const
{
    return m_direct && coverage == 255 && m_context.maskImage == nullptr && m_ownMask == nullptr;
}

void CPaintRenderer::Span(int32_t x, int32_t y, BYTE coverage, int32_t length)
{
    int32_t start = 0, n = 0;
    if (!CutToClip(x, y, length, &start, &n))
        return;
    const int c = SpanCoverage(coverage);
    if (c < 0)
        return;
    if (IsDirectAt(c))
    {
        if (!LockTarget(start, y, n))
            return;
        CRowDesc rows;
        rows.dest = m_rows.dest;
        m_paint->FillSpan(&rows);
        ReleaseTarget(y);
        return;
    }

    PaintIntoBuffer(start, y, n);
    if (c != 255 && m_opacityKernel != nullptr)
        m_opacityKernel(m_rowBuffer.Data(), n, c);
    if (m_ownMask != nullptr)
        ApplyMask(m_ownMask, start, y, n);
    if (m_canvasMask != nullptr)
        ApplyMask(m_canvasMask, start, y, n);
    CompositeBuffer(start, y, n);
}

void CPaintRenderer::SpansFromRuns(int32_t x, int32_t y, const BYTE* coverage, int32_t length)
{
    int32_t start = 0, n = 0;
    if (coverage == nullptr || !CutToClip(x, y, length, &start, &n))
        return;
    PaintIntoBuffer(start, y, n);
    if (m_ownMask != nullptr)
        ApplyMask(m_ownMask, start, y, n);
    if (m_canvasMask != nullptr)
        ApplyMask(m_canvasMask, start, y, n);
    const BYTE* cov = coverage + (start - x);
    BYTE* p = m_rowBuffer.Data();
    const int o = m_effectiveOpacity;
    for (int32_t i = 0; i < n; ++i)
    {
        int k = cov[i];
        if (o != 255)
            k = Div255(o * k);
        p[4 * i + 3] = BYTE(Div255(k * p[4 * i + 3]));
    }
    CompositeBuffer(start, y, n);
}

void CPaintRenderer::FillRows(int32_t x, int32_t y, int32_t width, int32_t height, BYTE coverage)
{
    if (!IsBound() || width <= 0 || height <= 0)
        return;
    const RECT& clip = m_context.pixelClip;
    const int64_t left = std::max<int64_t>(x, clip.left), top = std::max<int64_t>(y, clip.top);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, clip.right);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, clip.bottom);
    if (left >= right || top >= bottom)
        return;
    const RECT rect{LONG(left), LONG(top), LONG(right), LONG(bottom)};

    const int c = SpanCoverage(coverage);
    if (c < 0)
        return;
    if (IsDirectAt(c))
    {
        m_paint->FillRect(m_context.target, &rect, rect.left, rect.top);
        return;
    }
    // Span applies the opacity, once.
    for (LONG row = rect.top; row < rect.bottom; ++row)
        Span(rect.left, row, coverage, rect.right - rect.left);
}

namespace
{
// A renderer owning the paint; the paint goes when the renderer cannot be
// made.
CPaintRenderer* WrapPaint(int32_t kind, CPaint* paint)
{
    if (paint == nullptr)
        return nullptr;
    CPaintRenderer* renderer = new (std::nothrow) CPaintRenderer(kind, paint);
    if (renderer == nullptr)
        delete paint;
    return renderer;
}
} // namespace

CPaintRenderer* MakeSolidRenderer(uint32_t color)
{
    return WrapPaint(RENDERER_SOLID, new (std::nothrow) CSolidPaint(color));
}

CPaintRenderer* MakeImagePaintRenderer(CBandedImage* image, bool copy, const CMatrix3* matrix,
                                       const CSamplerOptions* options)
{
    return WrapPaint(RENDERER_IMAGE_PATTERN, MakeImagePaint(image, copy, matrix, options));
}

CPaintRenderer* MakeCheckerRenderer(int32_t cellSize, uint32_t firstColor, uint32_t secondColor)
{
    return WrapPaint(RENDERER_CHECKER,
                     new (std::nothrow) CCheckerPaint(cellSize < 1 ? 1 : cellSize, firstColor, secondColor));
}
