#include "TextRun.h"

#include "BandedImage.h"
#include "CurveRefitFilter.h"
#include "PathIterator.h"
#include "SegmentSource.h"
#include "TextPath.h"
#include "WinGdi.h"

#include <cmath>
#include <memory>
#include <new>

namespace
{
// The largest mask, in bytes, when the settings give no limit.
constexpr int64_t kDefaultGlyphMaskLimit = 1048576;
} // namespace

CTextRun* CTextRun::Create(CRenderSettings* settings, VGlyphProvider** fontSlot, const CMatrix3* matrix)
{
    CTextRun* run = new (std::nothrow) CTextRun;
    if (run == nullptr)
        return nullptr;
    run->m_settings = settings;
    // The slot is the first member of the canvas's text state.
    run->m_text = reinterpret_cast<const CCanvasTextState*>(fontSlot);
    run->m_pen = run->m_text->position;
    run->m_provider = run->m_text->font;
    if (run->m_provider != nullptr)
        run->m_provider->AddRef();
    CMatrix3::Copy(&run->m_textMatrix, matrix);
    return run;
}

CTextRun::~CTextRun()
{
    CRefObject::Release(m_provider);
}

bool CTextRun::ChooseCodePage(CTextCursor* cursor)
{
    if (cursor->codePage != 0)
        return false;
    const LOGFONTA* logFont = m_provider->GetLogFont();
    cursor->SetCodePage(CharsetToCodePage(logFont != nullptr ? logFont->lfCharSet : 0));
    return true;
}

bool CTextRun::Draw(CTextCursor* cursor)
{
    if (m_painter == nullptr)
        return false;
    if (m_provider == nullptr || cursor == nullptr)
        return true;
    if (m_text->textPath != nullptr)
        return DrawOnPath(cursor);
    const bool chosen = ChooseCodePage(cursor);
    cursor->Rewind();
    bool result = true;
    const CMatrix3 identity;
    for (int32_t c = cursor->NextChar(); c != 0 && result; c = cursor->NextChar())
        result = DrawGlyph(uint16_t(c), true, identity);
    if (chosen)
        cursor->SetCodePage(0);
    return result;
}

bool CTextRun::DrawGlyph(uint16_t character, bool atPen, const CMatrix3& m)
{
    if (m_painter == nullptr)
        return false;
    if (m_provider == nullptr)
        return true;
    CMatrix3 q;
    CMatrix3::Multiply(&q, &m_textMatrix, &m);

    bool useMask = false;
    int32_t bits = 8;
    if (m_painter->CanFillMasks() && m_painter->UseGlyphMasks() && CMatrix3::IsAffine(&q) &&
        m_provider->CanRenderGlyphMasks())
    {
        bits = m_settings->m_subsampleLevel == 1 ? 1 : 8;
        int32_t w = 0;
        int32_t h = 0;
        m_provider->GetGlyphMaskSize(&w, &h, character, q);
        const int64_t limit =
            m_settings->m_glyphMaskLimit != 0 ? m_settings->m_glyphMaskLimit : kDefaultGlyphMaskLimit;
        useMask = int64_t(w) * h * bits / 8 <= limit;
    }

    const CGlyphRecord* glyph = nullptr;
    if (!m_provider->GetGlyph(character, &glyph) || glyph == nullptr)
        return false;
    bool result = true;
    if (useMask)
    {
        if (!m_provider->IsBlankGlyph(character))
        {
            CMatrix3 maskMatrix = q;
            maskMatrix.m[1] = -maskMatrix.m[1];
            maskMatrix.m[3] = -maskMatrix.m[3];
            CBandedImage image;
            CPointD offset;
            if (!m_provider->RenderGlyphMask(character, &image, &offset, bits, maskMatrix))
                return false;
            CPointD pen = m_pen;
            CMatrix3::MapPoint(&q, &pen);
            const CPointD at{offset.x + pen.x, offset.y + pen.y};
            result = m_painter->FillMaskAt(&image, &at);
            image.Destroy();
        }
    }
    else
    {
        if (atPen)
            q = CMatrix3::Translation(m_pen.x, m_pen.y);
        else
            q = m;
        // Outlines are filled with non-zero winding; the rule comes back on
        // every way out.
        const int32_t keptRule = m_settings->m_fillRule;
        m_settings->m_fillRule = 0;
        const CPath* path = nullptr;
        if (!m_provider->GetGlyphOutline(character, &path, 0))
        {
            m_settings->m_fillRule = keptRule;
            return false;
        }
        if (path != nullptr)
        {
            CPathIterator* iterator = CPathIterator::Create(path);
            result = iterator != nullptr && m_painter->FillAndStrokePath(iterator, &q, 0.05);
            CRefObject::Release(iterator);
        }
        m_settings->m_fillRule = keptRule;
    }
    m_pen.x += m_text->scale * glyph->values[4];
    m_pen.y += m_text->scale * glyph->values[5];
    return result;
}

bool CTextRun::DrawOnPath(CTextCursor* cursor)
{
    if (m_provider == nullptr)
        return true;
    const int32_t n = cursor->Length();
    if (n == 0)
        return true;
    VTextPath* textPath = static_cast<VTextPath*>(m_text->textPath);
    const bool warped = m_text->textWarp != nullptr || m_text->styleFlag != 0;
    std::unique_ptr<CGlyphAdvance[]> advances(new (std::nothrow) CGlyphAdvance[size_t(n)]);
    if (!advances)
        return false;
    const bool chosen = ChooseCodePage(cursor);
    m_provider->GetAdvances(advances.get(), n, cursor);
    double x = m_pen.x;
    const double y = m_pen.y;
    const double k = m_text->scale;
    cursor->Rewind();
    bool result = true;
    for (int32_t i = 0; i < n && result; ++i)
    {
        const uint16_t c = uint16_t(cursor->NextChar());
        const CGlyphRecord* glyph = nullptr;
        const CPath* outline = nullptr;
        if (!m_provider->GetGlyph(c, &glyph) || glyph == nullptr ||
            !m_provider->GetGlyphOutline(c, &outline, 0))
        {
            result = false;
            break;
        }
        const double a = advances[i].along;
        textPath->SeekDistance(x + a / 2);
        CPointD p;
        CPointD normal;
        textPath->GetPoint(&p);
        textPath->GetNormal(&normal);
        if (outline != nullptr && warped)
        {
            CPathIterator* iterator = CPathIterator::Create(outline);
            const CMatrix3 centre = CMatrix3::Translation(x + a / 2 - k * glyph->values[4] / 2, y);
            CCurveRefitFilter* filter =
                iterator != nullptr ? CCurveRefitFilter::Create(iterator, textPath, &centre, m_text->textWarp)
                                    : nullptr;
            result = filter != nullptr && m_painter->FillAndStrokePath(filter, nullptr, 1e-6);
            ReleaseSource(filter);
            CRefObject::Release(iterator);
        }
        else if (outline != nullptr)
        {
            double theta = 0.0;
            VectorAngle(&theta, normal);
            const double h = k * glyph->values[4] * 0.5;
            CMatrix3 M;
            CMatrix3::Rotate(&M, theta - 1.570795);
            CMatrix3::Translate(&M, p.x, p.y);
            CMatrix3::Translate(&M, y * normal.x, y * normal.y);
            CMatrix3::Translate(&M, -normal.y * h, normal.x * h);
            const CPointD kept = m_pen;
            m_pen = CPointD{0.0, 0.0};
            result = DrawGlyph(c, false, M);
            m_pen = kept;
        }
        x += a;
    }
    m_pen = CPointD{x, y};
    if (chosen)
        cursor->SetCodePage(0);
    return result;
}
