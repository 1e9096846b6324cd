#include "RasterCanvas.h"

#include "ApplyRowOp.h"
#include "CoverageFilters.h"
#include "ImageRowSampler.h"
#include "IoScroll.h"
#include "ImageOp.h"
#include "IoResample.h"
#include "RowOpDefLayerBlend.h"
#include "PaintRenderer.h"
#include "Region.h"
#include "RenderSettings.h"
#include "RowOpDefs.h"
#include "SegmentSource.h"

#include <cmath>
#include <new>

CRasterCanvas* CreateRasterCanvas(PixelFormat format)
{
    return new (std::nothrow) CRasterCanvas(format);
}

CRasterCanvas::~CRasterCanvas()
{
    SetMaskImage(nullptr, nullptr, nullptr);
    m_target.Destroy();
}

void CRasterCanvas::GetPalette(CCanvasPalette* palette)
{
    if (palette == nullptr)
        return;
    palette->count = m_target.HasStorage() ? m_target.GetPaletteCount() : 0;
    palette->entries = m_target.HasStorage() ? m_target.GetPalette() : nullptr;
}

int32_t CRasterCanvas::SetDeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom, double zoom)
{
    m_zoom = zoom;
    m_deviceRect = RECT{left, top, right, bottom};
    m_deviceClip = m_deviceRect;
    m_pixelRect = m_deviceRect;
    DeviceToPixel(&m_pixelRect);
    m_pixelClip = m_pixelRect;
    SetUserMatrix(nullptr);
    const int width = m_pixelRect.right - m_pixelRect.left;
    const int height = m_pixelRect.bottom - m_pixelRect.top;
    if (m_target.HasStorage() && m_target.GetWidth() == width && m_target.GetHeight() == height)
        return 0;
    m_target.Destroy();
    // A new target starts zero-filled.
    return m_target.Create(width, height, m_pixelFormat).GetCode();
}

bool CRasterCanvas::ScrollContent(int32_t dx, int32_t dy, const RECT* rect)
{
    if (!m_target.HasStorage())
        return false;
    return ScrollImage(&m_target, dx, dy, rect) == 0;
}

int32_t CRasterCanvas::AttachImage(CBandedImage* image)
{
    m_target.Destroy();
    if (image == nullptr || m_target.ShareStorage(*image).GetCode() != 0)
    {
        m_target.Destroy();
        return 101;
    }
    m_pixelFormat = m_target.GetViewFormat();
    m_zoom = 1.0;
    m_pixelRect = RECT{0, 0, image->GetWidth(), image->GetHeight()};
    m_deviceRect = m_pixelRect;
    m_pixelClip = m_pixelRect;
    m_deviceClip = m_pixelRect;
    SetUserMatrix(nullptr);
    return 0;
}

int32_t CRasterCanvas::DetachImage()
{
    if (!m_target.HasStorage())
        return 101;
    m_target.Destroy();
    return 0;
}

bool CRasterCanvas::PrepareCanvas(VCanvas* other, const RECT* rect, double zoom)
{
    if (other == nullptr)
        return false;
    PixelFormat format;
    other->GetPixelFormat(&format);
    if (format.value == 0)
    {
        PixelFormat previous;
        other->SetPixelFormat(&previous, PixelFormat(8));
    }
    const RECT r = rect != nullptr ? *rect : m_deviceRect;
    return other->SetDeviceRect(r.left, r.top, r.right, r.bottom, zoom) == 0;
}

CRenderContext CRasterCanvas::MakeRenderContext(const CPaintRenderer* renderer)
{
    CRenderContext context;
    context.paintMatrix = m_paintMatrixEnabled ? m_paintMatrix : m_deviceMatrix;
    context.pixelRect = m_pixelRect;
    context.pixelClip = m_pixelClip;
    context.deviceRect = m_deviceRect;
    context.maskRect = m_maskRect;
    context.maskSamplerOptions = m_maskSamplerOptions;
    context.target = &m_target;
    context.maskImage = m_maskImage.HasStorage() ? &m_maskImage : nullptr;
    context.rowOp = renderer == m_fillRenderer ? m_fillRowOp : m_strokeRowOp;
    return context;
}

bool CRasterCanvas::PaintCoverage(CPaintRenderer* renderer, CRegion* region, int32_t fillRule)
{
    if (renderer == nullptr || region == nullptr)
        return true;
    if (!m_target.HasStorage() || !renderer->Bind(MakeRenderContext(renderer)))
        return false;
    int32_t keptRule = 0;
    if (fillRule != -1)
        keptRule = SwapProcessFillRule(fillRule);
    region->RenderSpans(renderer, m_settings.m_renderMode);
    if (fillRule != -1)
        SwapProcessFillRule(keptRule);
    return renderer->Unbind();
}

void CRasterCanvas::FillRect(const RECT* rect)
{
    if (!CountItem())
        return;
    if (m_fillRenderer == nullptr || !m_target.HasStorage())
        return;
    if (!m_fillRenderer->Bind(MakeRenderContext(m_fillRenderer)))
        return;
    RECT area = m_pixelClip;
    if (rect != nullptr)
    {
        RECT r = *rect;
        DeviceToPixel(&r);
        IntersectRects(&area, &r, &m_pixelClip);
    }
    if (area.right > area.left && area.bottom > area.top)
        m_fillRenderer->FillRows(area.left, area.top, area.right - area.left, area.bottom - area.top, 255);
    m_fillRenderer->Unbind();
}

bool CRasterCanvas::FillRegion(CRegion* region)
{
    if (!CountItem() || region == nullptr)
        return true;
    region->Offset(-m_deviceRect.left, -m_deviceRect.top);
    PaintCoverage(m_fillRenderer, region, -1);
    region->Offset(m_deviceRect.left, m_deviceRect.top);
    return true;
}

bool CRasterCanvas::StrokeRegion(CRegion* region)
{
    if (!CountItem() || region == nullptr)
        return true;
    region->Offset(-m_deviceRect.left, -m_deviceRect.top);
    PaintCoverage(m_strokeRenderer, region, -1);
    region->Offset(m_deviceRect.left, m_deviceRect.top);
    return true;
}

bool CRasterCanvas::MaskAt(CPaintRenderer* renderer, CBandedImage* image, int32_t x, int32_t y)
{
    if (renderer == nullptr)
        return true;
    if (image == nullptr)
        return true;
    if (!m_target.HasStorage() || !renderer->Bind(MakeRenderContext(renderer)))
        return false;
    MaskImageToSpans(renderer, image, x, y, &m_pixelClip);
    return renderer->Unbind();
}

bool CRasterCanvas::FillCanvasMaskAt(CBandedImage* image, const CPointD* point)
{
    if (!CMatrix3::CheckIdentity(&m_deviceMatrix))
        return false;
    const double px = point != nullptr ? point->x : 0.0;
    const double py = point != nullptr ? point->y : 0.0;
    return MaskAt(m_fillRenderer, image, RoundHalfAway(m_deviceMatrix.m[2] + px),
                  RoundHalfAway(m_deviceMatrix.m[5] + py));
}

bool CRasterCanvas::StrokeMaskAt(CBandedImage* image, const CPointD* point)
{
    if (!CMatrix3::CheckIdentity(&m_deviceMatrix))
        return false;
    const double px = point != nullptr ? point->x : 0.0;
    const double py = point != nullptr ? point->y : 0.0;
    return MaskAt(m_strokeRenderer, image, RoundHalfAway(m_deviceMatrix.m[2] + px),
                  RoundHalfAway(m_deviceMatrix.m[5] + py));
}

bool CRasterCanvas::FillGlyphMaskAt(CBandedImage* image, const CPointD* point)
{
    const double px = point != nullptr ? point->x : 0.0;
    const double py = point != nullptr ? point->y : 0.0;
    return MaskAt(m_fillRenderer, image, RoundHalfAway(px), RoundHalfAway(py));
}

bool CRasterCanvas::UseGlyphMasks()
{
    if (m_strokeRenderer != nullptr && std::fabs(m_pen.m_width) >= 1e-8)
        return false;
    if (CMatrix3::IsAffine(&m_deviceMatrix) && m_settings.m_glyphMask && m_settings.m_subsampleLevel == 1 &&
        m_settings.m_hairline)
        return true;
    return m_text.font != nullptr && m_text.font->SupportsGlyphMasks();
}

bool CRasterCanvas::PaintRegion(VSegmentSource* source, int32_t regionMode, CPaintRenderer* renderer,
                                int32_t fillRule, const CMatrix3* matrix)
{
    if (!CountItem() || renderer == nullptr)
        return true;
    CMatrix3 m;
    CMatrix3::Multiply(&m, &m_deviceMatrix, matrix);
    CRenderSettings settings = m_settings;
    settings.m_fillRule = fillRule;
    CRegion* region = BuildRegionFromPath(source, regionMode, &settings, &m_pixelClip,
                                          CMatrix3::NullIfIdentity(&m), nullptr, true);
    const bool result = PaintCoverage(renderer, region, fillRule);
    CRefObject::Release(region);
    return result;
}

bool CRasterCanvas::DrawCanvas(VCanvas* other, const RECT* rect, const CRowOpDef* def)
{
    if (other == nullptr || !m_target.HasStorage())
        return false;
    RECT r;
    if (rect != nullptr)
        r = *rect;
    else
        other->GetDeviceRect(&r, true);
    RECT full = r;
    DeviceToPixel(&full);
    RECT area;
    if (!IntersectRects(&area, &full, &m_pixelRect))
        return true;
    CBandedImage* source = other->GetImage();
    if (source == nullptr || !source->HasStorage())
        return false;
    const int width = full.right - full.left;
    const int height = full.bottom - full.top;
    CBandedImage resampled;
    if (source->GetWidth() != width || source->GetHeight() != height)
    {
        if (resampled.CreateLike(width, height, *source, VIEW_ACCESS_READ_WRITE).GetCode() != 0)
            return false;
        CIoResample resample(RESAMPLE_BILINEAR, nullptr, nullptr, 0);
        if (resample.RunOnImages(&resampled, source).GetCode() != 0)
            return false;
        source = &resampled;
    }
    const CRowOpDefRowBlend over(COMPOSITE_SOURCE_OVER);
    const RECT sourceArea{area.left - full.left, area.top - full.top, area.right - full.left,
                          area.bottom - full.top};
    const bool result =
        ApplyRowOp(def != nullptr ? def : &over, &m_target, source, &area, &sourceArea, nullptr);
    resampled.Destroy();
    return result;
}

int32_t CRasterCanvas::ApplyImageOp(CImageOp* op, const RECT* rect, CBandedImage* source)
{
    if (op == nullptr || !m_target.HasStorage())
        return 101;
    RECT area = rect != nullptr ? *rect : m_deviceRect;
    DeviceToPixel(&area);
    IntersectRects(&area, &area, &m_pixelRect);
    CImageOpParams params;
    params.area[0] = m_pixelRect;
    params.area[1] = area;
    MapFractionalRect(&params.area[2], &area, &op->GetRegion());
    params.scale = m_zoom;
    if (source != nullptr)
    {
        params.dest = &m_target;
        params.source = source;
        return op->Run(params).GetCode();
    }
    // The operation reads the target and writes a copy of it, whose pixels
    // then go back into the target's own storage (so an attached image
    // receives the result).
    CBandedImage result;
    int32_t code = result.CreateCopy(m_target).GetCode();
    if (code != 0)
        return code;
    params.dest = &result;
    params.source = &m_target;
    code = op->Run(params).GetCode();
    if (code == 0 && !m_target.CopyFrom(&result))
        code = 101;
    result.Destroy();
    return code;
}

bool CRasterCanvas::CompositeSampledRows(const CRowOpDef& def, const RECT& area, CBandedImage* image,
                                         CImageRowSampler* sampler, int32_t sx, int32_t sy,
                                         const CMatrix3* matrix)
{
    const int32_t width = area.right - area.left;
    if (width <= 0 || area.bottom <= area.top || !sampler->IsValid())
        return true;
    // One row of the image's format receives each sampled row; only rows
    // the sampler wrote are composited.
    CBandedImage row;
    if (row.CreateLike(width, 1, *image).GetCode() != 0)
        return true;
    const uint32_t kind = matrix != nullptr ? CMatrix3::Classify(matrix) : 0;
    const RECT rowRect{0, 0, width, 1};
    for (int32_t y = area.top; y < area.bottom; ++y)
    {
        int32_t code = 101;
        {
            CRowLock lock;
            if (row.LockRow(&lock, 0).GetCode() != 0 || lock.Row() == nullptr)
                break;
            if (matrix != nullptr)
                code = sampler->SampleRow(lock.Row(), area.left, y, width, matrix, kind);
            else
                code = sampler->SampleRow(lock.Row(), sx, sy + (y - area.top), width, nullptr, 0);
        }
        if (code != 0)
            continue;
        const RECT dest{area.left, y, area.right, y + 1};
        ApplyRowOp(&def, &m_target, &row, &dest, &rowRect, nullptr);
    }
    row.Destroy();
    return true;
}

bool CRasterCanvas::MapBlitArea(const RECT& rect, const RECT* sourceRect, RECT* area, int32_t* sx,
                                int32_t* sy) const
{
    *area = rect;
    DeviceToPixel(area);
    if (!IntersectRects(area, area, &m_pixelClip))
        return false;
    RECT areaDevice = *area;
    PixelToDevice(&areaDevice);
    *sx = areaDevice.left - rect.left;
    *sy = areaDevice.top - rect.top;
    if (sourceRect != nullptr)
    {
        *sx += sourceRect->left;
        *sy += sourceRect->top;
    }
    return true;
}

bool CRasterCanvas::TileImage(const CRowOpDef& def, const RECT* rect, CBandedImage* image,
                              const RECT* sourceRect, const CSamplerOptions& options, BYTE flag)
{
    if (flag != 0)
        return false;
    if (!CountItem())
        return true;
    const RECT r = rect != nullptr ? *rect : m_deviceRect;
    if (rect != nullptr && sourceRect != nullptr && !IsSameRectSize(rect, sourceRect))
        return false;
    if (!m_target.HasStorage() || image == nullptr)
        return true;
    RECT area;
    int32_t sx = 0;
    int32_t sy = 0;
    if (!MapBlitArea(r, sourceRect, &area, &sx, &sy))
        return true;
    CImageRowSampler sampler(image, &options);
    return CompositeSampledRows(def, area, image, &sampler, sx, sy, nullptr);
}

bool CRasterCanvas::DrawImageTransformed(const CRowOpDef& def, const RECT* rect, CBandedImage* image,
                                         const CMatrix3& matrix, const CSamplerOptions* options)
{
    if (!CountItem() || !m_target.HasStorage() || image == nullptr)
        return true;
    CMatrix3 m;
    CMatrix3::Multiply(&m, &m_deviceMatrix, &matrix);
    CMatrix3 s;
    if (!CMatrix3::Invert(&m, &s))
        return true;
    RECT area = rect != nullptr ? *rect : m_deviceRect;
    DeviceToPixel(&area);
    if (CMatrix3::CheckIdentity(&s))
    {
        const LONG dx = RoundHalfAway(s.m[2]);
        const LONG dy = RoundHalfAway(s.m[5]);
        // Only a translation by whole pixels is a copy; a fractional one
        // (also below half a pixel) is sampled.
        if (std::fabs(s.m[2] - dx) < 1e-8 && std::fabs(s.m[5] - dy) < 1e-8)
        {
            RECT source = area;
            source.left += dx;
            source.right += dx;
            source.top += dy;
            source.bottom += dy;
            const RECT* sourceRect = (dx == 0 && dy == 0) ? nullptr : &source;
            if (options != nullptr)
                return TileImage(def, rect, image, sourceRect, *options, 0);
            return BlitImage(def, rect, image, sourceRect);
        }
    }
    if (!IntersectRects(&area, &area, &m_pixelClip))
        return true;
    const PixelFormat format = image->GetViewFormat();
    const CSamplerOptions defaults{PixelFormat::IsIndexed(format) ? 0 : 1, EDGE_FILL,
                                   PixelFormat::HasAlpha(format) ? 0u : 0xFFFFFFFFu, 0};
    CImageRowSampler sampler(image, options != nullptr ? options : &defaults);
    return CompositeSampledRows(def, area, image, &sampler, 0, 0, &s);
}

bool CRasterCanvas::BlitImage(const CRowOpDef& def, const RECT* rect, CBandedImage* image,
                              const RECT* sourceRect)
{
    if (!CountItem())
        return true;
    const RECT r = rect != nullptr ? *rect : m_deviceRect;
    if (rect != nullptr && sourceRect != nullptr && !IsSameRectSize(rect, sourceRect))
        return false;
    if (!m_target.HasStorage())
        return true;
    RECT area;
    int32_t sx = 0;
    int32_t sy = 0;
    if (!MapBlitArea(r, sourceRect, &area, &sx, &sy))
        return true;
    if (image == nullptr)
    {
        ApplyRowOp(&def, &m_target, nullptr, &area, nullptr, nullptr);
        return true;
    }
    // Rows and columns outside the source image are not drawn.
    RECT source{sx, sy, sx + (area.right - area.left), sy + (area.bottom - area.top)};
    const RECT whole{0, 0, image->GetWidth(), image->GetHeight()};
    RECT inside;
    if (!IntersectRects(&inside, &source, &whole))
        return true;
    area.left += inside.left - source.left;
    area.top += inside.top - source.top;
    area.right -= source.right - inside.right;
    area.bottom -= source.bottom - inside.bottom;
    ApplyRowOp(&def, &m_target, image, &area, &inside, nullptr);
    return true;
}

int32_t CRasterCanvas::DrawImageInRect(CBandedImage* image, const CRectD& dest, int32_t resampleMode,
                                       int32_t edgeMode, const CRowOpDef* def)
{
    if (image == nullptr || !image->HasStorage() || !m_target.HasStorage())
        return 101;
    const double w = image->GetWidth() > 1 ? image->GetWidth() : 1;
    const double h = image->GetHeight() > 1 ? image->GetHeight() : 1;
    const double scaleX = (dest.x1 - dest.x0) / w;
    const double scaleY = (dest.y1 - dest.y0) / h;
    const bool hasAlpha = PixelFormat::HasAlpha(image->GetViewFormat());

    // 1. The image's own size at zoom 1 under a whole-pixel user shift: a
    // blit at dest moved by that shift.
    if (std::fabs(scaleX - 1) < 1e-8 && std::fabs(scaleY - 1) < 1e-8 && std::fabs(m_zoom - 1) < 1e-8 &&
        IsIntegerTranslation(&m_userMatrix, kMatrixKindUnknown))
    {
        CRectD moved = dest;
        moved.Offset(m_userMatrix.m[2], m_userMatrix.m[5]);
        RECT covering;
        moved.ToCoveringRect(&covering);
        if (covering.right - covering.left == image->GetWidth() &&
            covering.bottom - covering.top == image->GetHeight())
        {
            const CRowOpDefLayerBlend normal(BlendMode(0));
            const CRowOpDefRowCopy copy;
            const CRowOpDef& blit =
                def != nullptr ? *def : (hasAlpha ? static_cast<const CRowOpDef&>(normal) : copy);
            BlitImage(blit, &covering, image, nullptr);
            return 0;
        }
    }

    // 2. Upright and positively scaled: resampling into the pixel area.
    const uint32_t kind = CMatrix3::Classify(&m_deviceMatrix);
    if ((kind & 0x1F0) == 0 && m_deviceMatrix.m[0] > 0 && m_deviceMatrix.m[4] > 0)
    {
        CMatrix3 a = CMatrix3::Scaling(scaleX, scaleY);
        CMatrix3::Translate(&a, dest.x0, dest.y0);
        CMatrix3 d;
        CMatrix3::Multiply(&d, &m_deviceMatrix, &a);
        const double sx = d.m[0];
        const double sy = d.m[4];
        const double tx = d.m[2];
        const double ty = d.m[5];
        CRectD pixels;
        pixels.Set(tx, ty, sx * w + tx, sy * h + ty);
        RECT p;
        pixels.ToCoveringRect(&p);
        if (!IntersectRects(&p, &p, &m_pixelClip) || p.right - p.left < 1 || p.bottom - p.top < 1)
            return 0;
        const double ix = std::fabs(sx) < 1e-8 ? 0.0 : 1.0 / sx;
        const double iy = std::fabs(sy) < 1e-8 ? 0.0 : 1.0 / sy;
        CRectD source;
        source.Set((p.left - tx) * ix, (p.top - ty) * iy, (p.right - tx) * ix, (p.bottom - ty) * iy);
        // The area's edges may reach half a pixel past the image: the
        // source is kept inside it.
        source.Set(std::fmax(source.x0, 0.0), std::fmax(source.y0, 0.0), std::fmin(source.x1, w),
                   std::fmin(source.y1, h));
        if (hasAlpha)
        {
            CBandedImage scaled;
            int32_t code = scaled.CreateLike(p.right - p.left, p.bottom - p.top, *image).GetCode();
            if (code != 0)
                return code;
            CIoResample resample(ResampleMode(resampleMode), nullptr, &source, 0);
            code = resample.RunOnImages(&scaled, image).GetCode();
            if (code == 0)
            {
                const CRowOpDefRowBlend over(COMPOSITE_SOURCE_OVER);
                const RECT onDevice{p.left + m_deviceRect.left, p.top + m_deviceRect.top,
                                    p.right + m_deviceRect.left, p.bottom + m_deviceRect.top};
                // The blit takes device units; at zoom 1 they are the
                // pixels moved by the device rectangle's corner.
                if (std::fabs(m_zoom - 1) < 1e-8)
                    BlitImage(over, &onDevice, &scaled, nullptr);
                else
                    ApplyRowOp(&over, &m_target, &scaled, &p, nullptr, nullptr);
            }
            scaled.Destroy();
            return code;
        }
        CIoResample resample(ResampleMode(resampleMode), &p, &source, 0);
        return resample.RunOnImages(&m_target, image).GetCode();
    }

    // 3. Otherwise the image paints the rectangle's region.
    CMatrix3 m = CMatrix3::Scaling(scaleX, scaleY);
    CMatrix3::Translate(&m, dest.x0, dest.y0);
    if (!SaveState())
        return 102;
    SetStrokeRenderer(nullptr);
    const CSamplerOptions options{resampleMode < 3 ? resampleMode : 0, EdgeExtendMode(edgeMode), 0, 0};
    CPaintRenderer* renderer = MakeImagePaintRenderer(image, false, &m, &options);
    SetFillRenderer(renderer);
    SetFillRowOp(def);
    CRegion* region = MakeRectRegion(dest, &m_settings, &m_pixelClip, &m_deviceMatrix, true);
    if (renderer != nullptr && region != nullptr)
        PaintCoverage(renderer, region, 1);
    SetFillRenderer(nullptr);
    RestoreState();
    const int32_t code = renderer != nullptr && region != nullptr ? 0 : 102;
    CRefObject::Release(region);
    CRefObject::Release(renderer);
    return code;
}

bool CRasterCanvas::DrawImageOnChecker(CBandedImage* image, int32_t cellSize, uint32_t firstColor,
                                       uint32_t secondColor, int32_t x, int32_t y)
{
    if (image == nullptr)
        return false;
    CPaintRenderer* checker = MakeCheckerRenderer(cellSize, firstColor, secondColor);
    if (checker == nullptr)
        return false;
    // The checkerboard's cells count from (x, y): the device rectangle moves
    // there for the fill (its size and the user matrix stay, so the target
    // is kept), and everything comes back afterwards, the clip included.
    const RECT keptRect = m_deviceRect;
    const RECT keptDeviceClip = m_deviceClip;
    const RECT keptPixelClip = m_pixelClip;
    CPaintRenderer* keptFill = m_fillRenderer;
    if (keptFill != nullptr)
        keptFill->AddRef();
    m_deviceRect = RECT{x, y, x + (keptRect.right - keptRect.left), y + (keptRect.bottom - keptRect.top)};
    m_deviceClip = m_deviceRect;
    m_pixelClip = m_pixelRect;
    SetFillRenderer(checker);
    const RECT extent{x, y, x + image->GetWidth(), y + image->GetHeight()};
    FillRect(&extent);
    m_deviceRect = keptRect;
    m_deviceClip = keptDeviceClip;
    m_pixelClip = keptPixelClip;
    SetFillRenderer(keptFill);
    CRefObject::Release(keptFill);
    CRefObject::Release(checker);
    const CRowOpDefRowBlend over(COMPOSITE_SOURCE_OVER);
    return BlitImage(over, &m_deviceRect, image, nullptr);
}

int32_t CRasterCanvas::CopyToNewImage(CBandedImage* out, const RECT* rect)
{
    if (out == nullptr || !m_target.HasStorage())
        return 101;
    RECT r{};
    const RECT* area = nullptr;
    if (rect != nullptr)
    {
        r = *rect;
        r.left -= m_deviceRect.left;
        r.right -= m_deviceRect.left;
        r.top -= m_deviceRect.top;
        r.bottom -= m_deviceRect.top;
        area = &r;
    }
    const RECT clipped = ClipRectToImage(&m_target, area);
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top)
        return 0;
    const int width = clipped.right - clipped.left;
    const int height = clipped.bottom - clipped.top;
    const int32_t code = out->CreateLike(width, height, m_target, VIEW_ACCESS_READ_WRITE).GetCode();
    if (code != 0)
        return code;
    return out->CopyRect(RECT{0, 0, width, height}, &m_target, clipped) ? 0 : 101;
}

int32_t CRasterCanvas::CopyFromImage(CBandedImage* image, const RECT* rect)
{
    if (image == nullptr || !m_target.HasStorage())
        return 101;
    const RECT whole{0, 0, image->GetWidth(), image->GetHeight()};
    RECT overlap = ClipRectToImage(&m_target, &whole);
    if (rect != nullptr)
    {
        // Only the given rectangle (device units) is copied.
        RECT r = *rect;
        r.left -= m_deviceRect.left;
        r.right -= m_deviceRect.left;
        r.top -= m_deviceRect.top;
        r.bottom -= m_deviceRect.top;
        IntersectRects(&overlap, &overlap, &r);
    }
    if (overlap.right <= overlap.left || overlap.bottom <= overlap.top)
        return 0;
    return m_target.CopyRect(overlap, image, overlap) ? 0 : 101;
}
