#include "Canvas.h"

#include "PaintRenderer.h"
#include "RowOp.h"

#include <cmath>
#include <new>

namespace
{
// A zoom this close to 1 maps without scaling.
bool IsUnitZoom(double zoom)
{
    return std::fabs(zoom - 1.0) < 1e-8;
}

void AddRef(CRefObject* object)
{
    if (object != nullptr)
        object->AddRef();
}

// Releases the held object and holds the new one with one more reference.
template <typename T> void Replace(T*& held, T* object)
{
    CRefObject::Release(held);
    held = object;
    AddRef(held);
}

CRowOpDef* CloneOrNull(const CRowOpDef* def)
{
    return def != nullptr ? def->Clone() : nullptr;
}
} // namespace

CCanvas::CCanvas(PixelFormat format)
    : m_pixelFormat(format), m_fillRenderer(MakeSolidRenderer(0xFFFFFFFF)),
      m_strokeRenderer(MakeSolidRenderer(0xFFFFFFFF)), m_settings(*GetDefaultRenderSettings())
{
}

CCanvas::~CCanvas()
{
    while (RestoreState())
    {
    }
    CRefObject::Release(m_text.font);
    CRefObject::Release(m_fillRenderer);
    CRefObject::Release(m_strokeRenderer);
    CRefObject::Release(m_text.textPath);
    CRefObject::Release(m_text.textWarp);
    delete m_fillRowOp;
    delete m_strokeRowOp;
    m_maskImage.Destroy();
}

PixelFormat* CCanvas::SetPixelFormat(PixelFormat* previous, PixelFormat format)
{
    if (previous != nullptr)
        *previous = m_pixelFormat;
    m_pixelFormat = format;
    return previous;
}

PixelFormat* CCanvas::GetPixelFormat(PixelFormat* format)
{
    if (format != nullptr)
        *format = m_pixelFormat;
    return format;
}

int32_t CCanvas::SetDeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom, double zoom)
{
    m_zoom = zoom;
    m_deviceRect = RECT{left, top, right, bottom};
    m_deviceClip = m_deviceRect;
    m_pixelRect = RECT{0, 0, right - left, bottom - top};
    if (!IsUnitZoom(zoom))
        ScaleRect(&m_pixelRect, zoom);
    m_pixelClip = m_pixelRect;
    return 0;
}

RECT* CCanvas::GetDeviceRect(RECT* rect, bool device)
{
    if (rect != nullptr)
        *rect = device ? m_deviceRect : m_pixelRect;
    return rect;
}

void CCanvas::SetClipRect(const RECT* rect)
{
    if (rect == nullptr)
        m_deviceClip = m_deviceRect;
    else
        IntersectRects(&m_deviceClip, &m_deviceRect, rect);
    m_pixelClip = m_deviceClip;
    DeviceToPixel(&m_pixelClip);
}

void CCanvas::GetClipRect(RECT* rect)
{
    if (rect != nullptr)
        *rect = m_deviceClip;
}

void CCanvas::DeviceToPixel(RECT* rect) const
{
    rect->left -= m_deviceRect.left;
    rect->right -= m_deviceRect.left;
    rect->top -= m_deviceRect.top;
    rect->bottom -= m_deviceRect.top;
    if (!IsUnitZoom(m_zoom))
        ScaleRect(rect, m_zoom);
}

void CCanvas::PixelToDevice(RECT* rect) const
{
    if (!IsUnitZoom(m_zoom))
        ScaleRect(rect, 1.0 / m_zoom);
    rect->left += m_deviceRect.left;
    rect->right += m_deviceRect.left;
    rect->top += m_deviceRect.top;
    rect->bottom += m_deviceRect.top;
}

void CCanvas::SetUserMatrix(const CMatrix3* matrix)
{
    CMatrix3::Copy(&m_userMatrix, matrix);
    m_deviceMatrix = m_userMatrix;
    CMatrix3::Translate(&m_deviceMatrix, -double(m_deviceRect.left), -double(m_deviceRect.top));
    CMatrix3::Scale(&m_deviceMatrix, m_zoom, m_zoom);
    m_pixelToDeviceMatrix = CMatrix3{};
    CMatrix3::Scale(&m_pixelToDeviceMatrix, 1.0 / m_zoom, 1.0 / m_zoom);
    CMatrix3::Translate(&m_pixelToDeviceMatrix, double(m_deviceRect.left), double(m_deviceRect.top));
}

void CCanvas::SetPaintMatrix(const CMatrix3& matrix)
{
    m_paintMatrix = matrix;
    CMatrix3::Translate(&m_paintMatrix, -double(m_deviceRect.left), -double(m_deviceRect.top));
    CMatrix3::Scale(&m_paintMatrix, m_zoom, m_zoom);
    m_paintMatrixEnabled = 1;
}

bool CCanvas::SaveState()
{
    CCanvasState* state = new (std::nothrow) CCanvasState;
    if (state == nullptr)
        return false;
    state->fillRowOp = CloneOrNull(m_fillRowOp);
    state->strokeRowOp = CloneOrNull(m_strokeRowOp);
    if ((m_fillRowOp != nullptr && state->fillRowOp == nullptr) ||
        (m_strokeRowOp != nullptr && state->strokeRowOp == nullptr))
    {
        // A state without its row ops would restore other compositing.
        delete state->fillRowOp;
        delete state->strokeRowOp;
        delete state;
        return false;
    }
    state->fillOpacity = m_fillOpacity;
    state->strokeOpacity = m_strokeOpacity;
    state->pixelClip = m_pixelClip;
    state->deviceClip = m_deviceClip;
    state->zoom = m_zoom;
    state->maskRect = m_maskRect;
    state->maskSamplerOptions = m_maskSamplerOptions;
    state->userMatrix = m_userMatrix;
    state->deviceMatrix = m_deviceMatrix;
    state->pixelToDeviceMatrix = m_pixelToDeviceMatrix;
    state->paintMatrix = m_paintMatrix;
    state->paintMatrixEnabled = m_paintMatrixEnabled;
    state->pen = m_pen;
    state->settings = m_settings;
    state->textPosition = m_text.position;
    state->textStyleFlag = m_text.styleFlag;
    state->textScale = m_text.scale;
    state->fillRenderer = m_fillRenderer;
    state->strokeRenderer = m_strokeRenderer;
    state->font = m_text.font;
    state->textPath = m_text.textPath;
    state->textWarp = m_text.textWarp;
    AddRef(state->fillRenderer);
    AddRef(state->strokeRenderer);
    AddRef(state->font);
    AddRef(state->textPath);
    AddRef(state->textWarp);
    state->next = m_stateStack;
    m_stateStack = state;
    return true;
}

bool CCanvas::RestoreState()
{
    CCanvasState* state = m_stateStack;
    if (state == nullptr)
        return false;
    m_stateStack = state->next;
    delete m_fillRowOp;
    delete m_strokeRowOp;
    m_fillRowOp = state->fillRowOp;
    m_strokeRowOp = state->strokeRowOp;
    m_fillOpacity = state->fillOpacity;
    m_strokeOpacity = state->strokeOpacity;
    m_pixelClip = state->pixelClip;
    m_deviceClip = state->deviceClip;
    m_zoom = state->zoom;
    m_maskRect = state->maskRect;
    m_maskSamplerOptions = state->maskSamplerOptions;
    m_pen = state->pen;
    m_settings = state->settings;
    m_text.position = state->textPosition;
    m_text.styleFlag = state->textStyleFlag;
    m_text.scale = state->textScale;
    m_paintMatrixEnabled = state->paintMatrixEnabled;
    m_userMatrix = state->userMatrix;
    m_deviceMatrix = state->deviceMatrix;
    m_pixelToDeviceMatrix = state->pixelToDeviceMatrix;
    m_paintMatrix = state->paintMatrix;
    // The state's references pass to the canvas.
    CRefObject::Release(m_fillRenderer);
    CRefObject::Release(m_strokeRenderer);
    CRefObject::Release(m_text.font);
    CRefObject::Release(m_text.textPath);
    CRefObject::Release(m_text.textWarp);
    m_fillRenderer = state->fillRenderer;
    m_strokeRenderer = state->strokeRenderer;
    m_text.font = state->font;
    m_text.textPath = state->textPath;
    m_text.textWarp = state->textWarp;
    delete state;
    return true;
}

bool CCanvas::RestoreAllStates()
{
    if (!RestoreState())
        return false;
    while (RestoreState())
    {
    }
    return true;
}

bool CCanvas::IsFillOpaque()
{
    return m_fillRenderer != nullptr && m_fillRenderer->IsOpaque();
}

bool CCanvas::IsStrokeOpaque()
{
    return m_strokeRenderer != nullptr && m_strokeRenderer->IsOpaque();
}

bool CCanvas::SetFillOpacity(BYTE opacity)
{
    m_fillOpacity = opacity;
    if (m_fillRenderer != nullptr)
        m_fillRenderer->SetOpacity(opacity);
    return true;
}

bool CCanvas::SetStrokeOpacity(BYTE opacity)
{
    m_strokeOpacity = opacity;
    if (m_strokeRenderer != nullptr)
        m_strokeRenderer->SetOpacity(opacity);
    return true;
}

bool CCanvas::SetFillRowOp(const CRowOpDef* def)
{
    delete m_fillRowOp;
    m_fillRowOp = CloneOrNull(def);
    return def == nullptr || m_fillRowOp != nullptr;
}

bool CCanvas::SetStrokeRowOp(const CRowOpDef* def)
{
    delete m_strokeRowOp;
    m_strokeRowOp = CloneOrNull(def);
    return def == nullptr || m_strokeRowOp != nullptr;
}

bool CCanvas::SetFillRenderer(CPaintRenderer* renderer)
{
    Replace(m_fillRenderer, renderer);
    if (m_fillRenderer != nullptr)
        m_fillRenderer->SetOpacity(m_fillOpacity);
    return true;
}

bool CCanvas::SetStrokeRenderer(CPaintRenderer* renderer)
{
    Replace(m_strokeRenderer, renderer);
    if (m_strokeRenderer != nullptr)
        m_strokeRenderer->SetOpacity(m_strokeOpacity);
    return true;
}

double CCanvas::SetPenWidth(double width, bool deviceSpace)
{
    const double previous = m_pen.m_width;
    m_pen.m_width = width;
    m_pen.m_deviceSpace = deviceSpace;
    return previous;
}

double CCanvas::SetMiterLimit(double limit)
{
    const double previous = m_pen.m_miterLimit;
    m_pen.m_miterLimit = limit;
    return previous;
}

int32_t CCanvas::SetLineJoin(int32_t join)
{
    const int32_t previous = m_pen.m_lineJoin;
    m_pen.m_lineJoin = join;
    return previous;
}

int32_t CCanvas::SetCapKind(int32_t kind, int32_t index)
{
    if (index >= 0 && index < CStrokePen::kCapCount)
    {
        const int32_t previous = m_pen.m_caps[index].kind;
        m_pen.m_caps[index].kind = kind;
        return previous;
    }
    if (index == -2)
    {
        for (CStrokeCap& cap : m_pen.m_caps)
            cap.kind = kind;
    }
    return -1;
}

CPointD CCanvas::SetCapSize(double x, double y, int32_t index)
{
    if (index >= 0 && index < CStrokePen::kCapCount)
    {
        CStrokeCap& cap = m_pen.m_caps[index];
        const CPointD previous{cap.xSize, cap.ySize};
        cap.xSize = x;
        cap.ySize = y;
        return previous;
    }
    if (index == -2)
    {
        for (CStrokeCap& cap : m_pen.m_caps)
        {
            cap.xSize = x;
            cap.ySize = y;
        }
    }
    return CPointD{0.0, 0.0};
}

bool CCanvas::SetDash(const double* dashes, int32_t count, double offset)
{
    // The pen keeps any pattern; the stroke chain draws unusable ones solid.
    return m_pen.SetDash(dashes, count, offset);
}

void CCanvas::SetMaskImage(CBandedImage* image, const CRectD* rect, const CSamplerOptions* options)
{
    m_maskImage.Destroy();
    if (image == nullptr)
        return;
    if (m_maskImage.ShareStorage(*image).GetCode() != 0)
    {
        m_maskImage.Destroy();
        return;
    }
    if (rect != nullptr)
        m_maskRect = *rect;
    else
        m_maskRect.Set(0.0, 0.0, double(image->GetWidth()), double(image->GetHeight()));
    m_maskSamplerOptions = options != nullptr ? *options : CSamplerOptions{1, EDGE_FILL, 0, 0};
}

void CCanvas::SetFont(VGlyphProvider* font)
{
    Replace(m_text.font, font);
}

void CCanvas::GetFont(VGlyphProvider** font)
{
    if (m_text.font != nullptr && font != nullptr)
        *font = m_text.font;
}

void CCanvas::SetTextStyle(CRefObject* textPath, BYTE flag, CRefObject* warp)
{
    Replace(m_text.textPath, textPath);
    Replace(m_text.textWarp, warp);
    m_text.styleFlag = flag;
}

int32_t CCanvas::SetSubsampleLevel(int32_t level)
{
    const int32_t previous = m_settings.m_subsampleLevel;
    if (m_settings.m_renderMode == 1)
        m_settings.m_subsampleLevel = 4;
    else
        m_settings.m_subsampleLevel = level < 1 ? 1 : (level > 8 ? 8 : level);
    return previous;
}

int32_t CCanvas::SetRenderMode(int32_t mode)
{
    const int32_t previous = m_settings.m_renderMode;
    m_settings.m_renderMode = mode;
    if (mode == 1)
        SetSubsampleLevel(4);
    return previous;
}

double CCanvas::SetFlatness(double tolerance)
{
    const double previous = m_settings.m_flatness;
    m_settings.m_flatness = tolerance;
    return previous;
}

int32_t CCanvas::SetFillRule(int32_t rule)
{
    const int32_t previous = m_settings.m_fillRule;
    m_settings.m_fillRule = rule;
    return previous;
}

void CCanvas::GetGlyphMaskLimits(BYTE* flag, int32_t* limit)
{
    if (flag != nullptr)
        *flag = m_settings.m_glyphMask ? 1 : 0;
    if (limit != nullptr)
        *limit = m_settings.m_glyphMaskLimit;
}

void CCanvas::SetGlyphMaskLimits(BYTE flag, int32_t limit)
{
    m_settings.m_glyphMask = flag != 0;
    m_settings.m_glyphMaskLimit = limit;
}

bool CCanvas::SetOptions(CCanvasOptions* options)
{
    if (options == nullptr)
        return true;
    if (options->flags & CANVAS_OPT_SET_ENABLED)
        m_filterEnabled = options->filterEnabled;
    if (options->flags & CANVAS_OPT_SET_NEXT_ITEM)
        m_itemCounter = options->nextItem - 1;
    if (options->flags & CANVAS_OPT_SET_RANGE)
    {
        m_firstItem = options->firstItem;
        m_lastItem = options->lastItem;
    }
    if (options->flags & CANVAS_OPT_GET_ENABLED)
        options->filterEnabled = m_filterEnabled;
    if (options->flags & CANVAS_OPT_GET_NEXT_ITEM)
        options->nextItem = m_itemCounter + 1;
    if (options->flags & CANVAS_OPT_GET_RANGE)
    {
        options->firstItem = m_firstItem;
        options->lastItem = m_lastItem;
    }
    return true;
}

bool CCanvas::CountItem()
{
    ++m_itemCounter;
    return m_filterEnabled == 0 || (m_itemCounter >= m_firstItem && m_itemCounter <= m_lastItem);
}
