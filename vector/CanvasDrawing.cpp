// The canvas's drawing of segment sources: fills, strokes, their regions,
// and the glyph painter's outline drawing.
#include "Canvas.h"

#include "Region.h"
#include "SegmentSource.h"
#include "Stroker.h"
#include "SubpathExcludeFilter.h"
#include "TextCursor.h"
#include "TextRun.h"
#include "TransformFilter.h"
#include "WinGdi.h"

#include <cmath>

namespace
{
// Region modes of the region builder and the stroke chain.
enum : int32_t
{
    REGION_FILL = 0,
    REGION_STROKE = 1,
    REGION_FILL_HAIRLINE = 2,
    REGION_STROKE_HAIRLINE = 3,
};

bool HasWidth(double width)
{
    return std::fabs(width) >= 1e-8;
}
} // namespace

bool CCanvas::FillPath(VSegmentSource* source, const CMatrix3* matrix)
{
    if (!CountItem())
        return true;
    if (m_fillRenderer == nullptr || source == nullptr)
        return true;
    VSegmentSource* own = WithoutExcludedSubpaths(source, GetPathSupport() != 1);
    CMatrix3 m;
    CMatrix3::Multiply(&m, &m_deviceMatrix, matrix);
    const int32_t mode = m_pen.IsHairline(&m_settings, &m) ? REGION_FILL_HAIRLINE : REGION_FILL;
    const bool result = PaintRegion(own, mode, m_fillRenderer, m_settings.m_fillRule, matrix);
    ReleaseSource(own);
    return result;
}

bool CCanvas::StrokePath(VSegmentSource* source, const CMatrix3* matrix)
{
    if (!CountItem())
        return true;
    if (m_strokeRenderer == nullptr || !HasWidth(m_pen.m_width) || source == nullptr)
        return true;
    if (m_pen.m_deviceSpace)
        return StrokePathInPixels(source, matrix);
    const int32_t mode =
        m_pen.IsHairline(&m_settings, &m_deviceMatrix) ? REGION_STROKE_HAIRLINE : REGION_STROKE;
    VSegmentSource* chain = CreateStrokeChain(source, mode, &m_pen, CMatrix3::NullIfIdentity(&m_deviceMatrix),
                                              m_settings.m_flatness, m_settings.m_subsampleLevel, false);
    if (chain == nullptr)
        return false;
    const bool result = PaintRegion(chain, mode, m_strokeRenderer, 0, matrix);
    ReleaseSource(chain);
    return result;
}

bool CCanvas::StrokePathInPixels(VSegmentSource* source, const CMatrix3* matrix)
{
    CMatrix3 m;
    CMatrix3::Multiply(&m, &m_deviceMatrix, matrix);
    VSegmentSource* mapped = CTransformFilter::Create(source, &m, false);
    if (mapped == nullptr)
        return false;

    // Device units become pixels: the target keeps its size and pixels, the
    // clip stays where it was.
    const RECT deviceRect = m_deviceRect;
    const RECT deviceClip = m_deviceClip;
    const RECT pixelClip = m_pixelClip;
    const double zoom = m_zoom;
    const CMatrix3 userMatrix = m_userMatrix;
    const CMatrix3 deviceMatrix = m_deviceMatrix;
    const CMatrix3 pixelToDevice = m_pixelToDeviceMatrix;
    m_deviceRect = m_pixelRect;
    m_deviceClip = m_pixelClip;
    m_zoom = 1.0;
    SetUserMatrix(nullptr);

    const int32_t mode = m_pen.IsHairline(&m_settings, nullptr) ? REGION_STROKE_HAIRLINE : REGION_STROKE;
    VSegmentSource* chain = CreateStrokeChain(mapped, mode, &m_pen, nullptr, m_settings.m_flatness,
                                              m_settings.m_subsampleLevel, true);
    bool result = false;
    if (chain != nullptr)
    {
        result = PaintRegion(chain, mode, m_strokeRenderer, 0, nullptr);
        ReleaseSource(chain);
    }

    m_deviceRect = deviceRect;
    m_deviceClip = deviceClip;
    m_pixelClip = pixelClip;
    m_zoom = zoom;
    m_userMatrix = userMatrix;
    m_deviceMatrix = deviceMatrix;
    m_pixelToDeviceMatrix = pixelToDevice;
    return result;
}

CRegion* CCanvas::ToDeviceRegion(CRegion* region, bool convert) const
{
    if (region == nullptr)
        return nullptr;
    region->Offset(m_deviceRect.left, m_deviceRect.top);
    if (convert)
    {
        CRegion* spans = region->ToSpanRegion(m_settings.m_renderMode);
        if (spans != nullptr)
        {
            CRefObject::Release(region);
            region = spans;
        }
    }
    return region;
}

CRegion* CCanvas::FillPathToRegion(VSegmentSource* source, bool convert, const CMatrix3* matrix, bool clip)
{
    VSegmentSource* own = WithoutExcludedSubpaths(source, true);
    if (own == nullptr)
        return nullptr;
    CMatrix3 m;
    CMatrix3::Multiply(&m, &m_deviceMatrix, matrix);
    const CMatrix3* M = CMatrix3::NullIfIdentity(&m);
    const int32_t mode = m_pen.IsHairline(&m_settings, M) ? REGION_FILL_HAIRLINE : REGION_FILL;
    CRegion* region =
        BuildRegionFromPath(own, mode, &m_settings, clip ? &m_pixelClip : nullptr, M, nullptr, false);
    ReleaseSource(own);
    return ToDeviceRegion(region, convert);
}

CRegion* CCanvas::StrokePathToRegion(VSegmentSource* source, bool convert, const CMatrix3* matrix, bool clip)
{
    if (!HasWidth(m_pen.m_width) || source == nullptr)
        return nullptr;
    CMatrix3 m;
    CMatrix3::Multiply(&m, &m_deviceMatrix, matrix);
    VSegmentSource* input = source;
    const CMatrix3* chainMatrix = CMatrix3::NullIfIdentity(&m_deviceMatrix);
    const CMatrix3* M = CMatrix3::NullIfIdentity(&m);
    if (m_pen.m_deviceSpace)
    {
        input = CTransformFilter::Create(source, &m, false);
        if (input == nullptr)
            return nullptr;
        chainMatrix = nullptr;
        M = nullptr;
    }
    const int32_t mode = m_pen.IsHairline(&m_settings, M) ? REGION_STROKE_HAIRLINE : REGION_STROKE;
    // The chain adopts the wrapped source; it releases it when it fails.
    VSegmentSource* chain = CreateStrokeChain(input, mode, &m_pen, chainMatrix, m_settings.m_flatness,
                                              m_settings.m_subsampleLevel, m_pen.m_deviceSpace);
    if (chain == nullptr)
        return nullptr;
    CRegion* region =
        BuildRegionFromPath(chain, mode, &m_settings, clip ? &m_pixelClip : nullptr, M, nullptr, false);
    ReleaseSource(chain);
    return ToDeviceRegion(region, convert);
}

bool CCanvas::FillAndStrokePath(VSegmentSource* source, const CMatrix3* matrix, double flatness)
{
    if (source == nullptr)
        return true;
    const double keptFlatness = SetFlatness(flatness);
    const int32_t keptRule = SetFillRule(0);
    const bool filled = FillPath(source, matrix);
    const bool keptDeviceSpace = m_pen.m_deviceSpace;
    m_pen.m_deviceSpace = true;
    const bool stroked = filled && StrokePath(source, matrix);
    m_pen.m_deviceSpace = keptDeviceSpace;
    SetFillRule(keptRule);
    SetFlatness(keptFlatness);
    return filled && stroked;
}

int32_t CCanvas::MeasureText(CGlyphRecord* records, int32_t maxCount, CTextCursor* cursor)
{
    VGlyphProvider* font = m_text.font;
    if (font == nullptr || cursor == nullptr)
        return -1;
    if (cursor->codePage == 0)
    {
        const LOGFONTA* logFont = font->GetLogFont();
        cursor->SetCodePage(CharsetToCodePage(logFont != nullptr ? logFont->lfCharSet : 0));
    }
    cursor->Rewind();
    const int32_t length = cursor->Length();
    const int32_t n = maxCount < length ? maxCount : length;
    for (int32_t i = 0; i < n; ++i)
    {
        const CGlyphRecord* glyph = nullptr;
        if (!font->GetGlyph(uint16_t(cursor->NextChar()), &glyph) || glyph == nullptr)
            return -1;
        records[i] = *glyph;
        records[i].values[4] *= m_text.scale;
        records[i].values[5] *= m_text.scale;
    }
    return n;
}

bool CCanvas::DrawText(CTextCursor* cursor)
{
    if (m_text.font == nullptr || (m_fillRenderer == nullptr && m_strokeRenderer == nullptr))
        return true;
    double scale = 0.0;
    for (int i : {0, 1, 3, 4})
        scale = std::fmax(scale, std::fabs(m_deviceMatrix.m[i]));
    m_text.font->SetDeviceScale(scale);
    CTextRun* run = CTextRun::Create(&m_settings, &m_text.font, &m_deviceMatrix);
    if (run == nullptr)
        return false;
    run->SetPainter(this);
    const bool result = run->Draw(cursor);
    run->GetPosition(&m_text.position);
    delete run;
    return result;
}
