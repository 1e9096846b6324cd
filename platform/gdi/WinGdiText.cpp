// Text of the stand-in GDI: metrics, extents, TextOut, ExtTextOut and
// DrawText over the font engine (GdiFontEngine.h).

#include "GdiDraw.h"
#include "GdiFontEngine.h"
#include "GdiObjects.h"
#include "Utf8.h"
#include "WinGdi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace gdi;

namespace
{
std::u32string FromNarrow(LPCSTR text, int64_t length)
{
    if (text == nullptr)
        return {};
    if (length < 0)
        length = int64_t(std::strlen(text));
    return platform::WideFromUtf8(std::string_view(text, size_t(length)));
}

std::u32string FromWide(LPCWSTR text, int64_t length)
{
    if (text == nullptr)
        return {};
    if (length < 0)
        length = int64_t(std::wcslen(text));
    std::u32string out;
    out.reserve(size_t(length));
    for (int64_t i = 0; i < length; ++i)
    {
        const char32_t c = char32_t(text[i]);
        out.push_back(platform::IsScalarValue(c) ? c : U'\uFFFD');
    }
    return out;
}

LONG ClampCoordinate(int64_t v)
{
    return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The context's font, realised.
bool ContextFont(const CDeviceContext& dc, CRealFont* font)
{
    return RealizeFont(dc.font->logFont, font);
}

// Narrows the context's clip for a scope, and puts it back.
class CClipScope
{
  public:
    CClipScope(CDeviceContext& dc, const RECT& device) : m_dc(dc), m_saved(dc.clip)
    {
        dc.clip = ClipParts(dc, device);
    }
    ~CClipScope() { m_dc.clip = std::move(m_saved); }
    CClipScope(const CClipScope&) = delete;
    CClipScope& operator=(const CClipScope&) = delete;

  private:
    CDeviceContext& m_dc;
    std::vector<RECT> m_saved;
};

// Draws a run of text whose cell's top-left corner (before any rotation)
// is the device point (x, y): an upward font turns the run a quarter turn
// to the left about that point. `opaque` fills the cell with the
// background colour first; `underlines` are ranges [from, to) of the run's
// columns underlined in the text colour.
class CRunPainter
{
  public:
    CRunPainter(CDeviceContext& dc, const CSurface& surface, const CRealFont& font, LONG x, LONG y)
        : m_dc(dc), m_surface(surface), m_font(font), m_x(x), m_y(y)
    {
    }

    void Paint(const std::u32string& text, bool opaque, std::vector<std::pair<int, int>> underlines)
    {
        const int width = TextWidth(m_font, text), height = m_font.Height();
        if (opaque)
            for (int v = 0; v < height; ++v)
                for (int u = 0; u < width; ++u)
                    Put(u, v, m_dc.bkColor, 255);
        if (m_font.underline)
            underlines.emplace_back(0, width);
        int pen = 0;
        for (char32_t c : text)
        {
            const CGlyph* g = GetGlyph(m_font, c);
            if (g == nullptr)
                continue;
            const int u0 = pen + g->left, v0 = m_font.ascent - g->top;
            for (int j = 0; j < g->height; ++j)
                for (int i = 0; i < g->width; ++i)
                    if (const BYTE a = g->coverage[size_t(j) * g->width + i])
                        Put(u0 + i, v0 + j, m_dc.textColor, a);
            pen += g->advance;
        }
        for (const auto& [from, to] : underlines)
            for (int t = 0; t < m_font.underlineThickness; ++t)
                for (int u = from; u < to; ++u)
                    Put(u, m_font.underlineTop + t, m_dc.textColor, 255);
        if (m_font.strikeOut)
            for (int u = 0; u < width; ++u)
                Put(u, m_font.strikeTop, m_dc.textColor, 255);
        if (m_touched)
            m_dc.Touch(m_bounds);
    }

  private:
    // Blends colour c with coverage a over the run's pixel (u, v).
    void Put(int u, int v, COLORREF c, int a)
    {
        const int64_t px = m_font.upward ? int64_t(m_x) + v : int64_t(m_x) + u;
        const int64_t py = m_font.upward ? int64_t(m_y) - 1 - u : int64_t(m_y) + v;
        if (px < INT32_MIN || px >= INT32_MAX || py < INT32_MIN || py >= INT32_MAX)
            return;
        const LONG x = LONG(px), y = LONG(py);
        if (!InClip(m_dc, x, y))
            return;
        BYTE* p = DevicePixel(m_dc, m_surface, x, y);
        const int src[3] = {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
        for (int k = 0; k < 3; ++k)
            p[k] = BYTE((src[k] * a + p[k] * (255 - a) + 127) / 255);
        if (!m_touched)
            m_bounds = RECT{x, y, x + 1, y + 1};
        m_bounds = RECT{std::min(m_bounds.left, x), std::min(m_bounds.top, y),
                        std::max(m_bounds.right, x + 1), std::max(m_bounds.bottom, y + 1)};
        m_touched = true;
    }

    CDeviceContext& m_dc;
    const CSurface& m_surface;
    const CRealFont& m_font;
    LONG m_x, m_y;
    RECT m_bounds{0, 0, 0, 0};
    bool m_touched = false;
};

// TextOut's placement of a run: the cell's top-left corner in device
// coordinates after the text alignment (horizontal fonts only).
POINT AlignedOrigin(const CDeviceContext& dc, const CRealFont& font, POINT at, int width)
{
    if (font.upward)
        return at;
    const UINT align = dc.textAlign;
    if ((align & TA_CENTER) == TA_CENTER)
        at.x = ClampCoordinate(int64_t(at.x) - width / 2);
    else if (align & TA_RIGHT)
        at.x = ClampCoordinate(int64_t(at.x) - width);
    if ((align & TA_BASELINE) == TA_BASELINE)
        at.y = ClampCoordinate(int64_t(at.y) - font.ascent);
    else if (align & TA_BOTTOM)
        at.y = ClampCoordinate(int64_t(at.y) - font.Height());
    return at;
}

BOOL TextOutCore(HDC dc, int x, int y, const std::u32string& text, UINT options, const RECT* rect)
{
    CDeviceContext* context = LookupDC(dc);
    CSurface surface;
    CRealFont font;
    if (context == nullptr || !context->GetSurface(&surface) || !ContextFont(*context, &font))
        return FALSE;
    const int width = TextWidth(font, text);
    const bool updateCp = (context->textAlign & TA_UPDATECP) != 0;
    const POINT logical = updateCp ? context->position : POINT{x, y};
    const POINT at = AlignedOrigin(*context, font, context->ToDevice(logical.x, logical.y), width);
    // The rectangle may come with its edges either way round.
    RECT box{0, 0, 0, 0};
    if (rect != nullptr)
        box = context->ToDevice(RECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                                     std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)});
    if (rect != nullptr && (options & ETO_OPAQUE))
        FillDevice(*context, surface, box, context->bkColor, R2_COPYPEN);
    if (rect != nullptr && (options & ETO_CLIPPED))
    {
        CClipScope scope(*context, box);
        CRunPainter(*context, surface, font, at.x, at.y).Paint(text, context->bkMode == OPAQUE, {});
    }
    else
        CRunPainter(*context, surface, font, at.x, at.y).Paint(text, context->bkMode == OPAQUE, {});
    if (updateCp)
        context->position.x = ClampCoordinate(int64_t(context->position.x) + width);
    return TRUE;
}

BOOL ExtentCore(HDC dc, const std::u32string& text, SIZE* size)
{
    const CDeviceContext* context = LookupDC(dc);
    CRealFont font;
    if (context == nullptr || size == nullptr || !ContextFont(*context, &font))
        return FALSE;
    *size = SIZE{TextWidth(font, text), font.Height()};
    return TRUE;
}

template <typename Metrics, typename Char> BOOL MetricsCore(HDC dc, Metrics* metrics)
{
    const CDeviceContext* context = LookupDC(dc);
    CRealFont font;
    if (context == nullptr || metrics == nullptr || !ContextFont(*context, &font))
        return FALSE;
    Metrics m{};
    m.tmHeight = font.Height();
    m.tmAscent = font.ascent;
    m.tmDescent = font.descent;
    m.tmInternalLeading = font.InternalLeading();
    m.tmExternalLeading = 0;
    m.tmAveCharWidth = font.aveCharWidth;
    m.tmMaxCharWidth = font.maxCharWidth;
    m.tmWeight = font.weight;
    m.tmOverhang = 0;
    m.tmDigitizedAspectX = 96;
    m.tmDigitizedAspectY = 96;
    m.tmFirstChar = Char(0x20);
    m.tmLastChar = Char(sizeof(Char) == 1 ? 0xFF : 0xFFFC);
    m.tmDefaultChar = Char(sizeof(Char) == 1 ? 0x1F : 0xFFFD);
    m.tmBreakChar = Char(0x20);
    m.tmItalic = font.italic;
    m.tmUnderlined = font.underline;
    m.tmStruckOut = font.strikeOut;
    // TMPF_FIXED_PITCH set means a variable pitch, as the platform has it.
    m.tmPitchAndFamily = BYTE(FF_SWISS | TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE);
    m.tmCharSet = font.charSet;
    *metrics = m;
    return TRUE;
}

// One laid-out line of DrawText: its characters (tabs expanded to their
// advance), its width, and the columns its prefix underlines cover.
struct CLine
{
    std::u32string text;
    std::vector<int> advances; // per character
    int width = 0;
    std::vector<size_t> marked; // indices of characters underlined by "&"
};

// Measures a line's characters; a tab with DT_EXPANDTABS advances to the
// next stop, every 8 average character widths.
void Measure(const CRealFont& font, UINT format, CLine* line)
{
    line->advances.clear();
    line->width = 0;
    const int stop = 8 * font.aveCharWidth;
    for (char32_t c : line->text)
    {
        int advance = 0;
        if (c == U'\t' && (format & DT_EXPANDTABS))
            advance = stop - line->width % stop;
        else if (const CGlyph* g = GetGlyph(font, c))
            advance = g->advance;
        line->advances.push_back(advance);
        line->width += advance;
    }
}

// Splits the text into lines (line breaks, then word breaks) and strips
// the prefix characters.
std::vector<CLine> Layout(const CRealFont& font, const std::u32string& text, UINT format, int width)
{
    // Prefixes first: "&&" is "&", "&x" marks x.
    std::u32string shown;
    std::vector<bool> marks;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (!(format & DT_NOPREFIX) && text[i] == U'&')
        {
            if (i + 1 >= text.size())
                break;
            ++i;
            shown.push_back(text[i]);
            marks.push_back(text[i] != U'&');
            continue;
        }
        shown.push_back(text[i]);
        marks.push_back(false);
    }
    // Then the lines.
    std::vector<CLine> lines;
    CLine current;
    const auto finish = [&]
    {
        Measure(font, format, &current);
        lines.push_back(std::move(current));
        current = CLine{};
    };
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const char32_t c = shown[i];
        if (c == U'\r' || c == U'\n')
        {
            if (format & DT_SINGLELINE)
                continue;
            if (c == U'\r' && i + 1 < shown.size() && shown[i + 1] == U'\n')
                ++i;
            finish();
            continue;
        }
        if (marks[i])
            current.marked.push_back(current.text.size());
        current.text.push_back(c);
    }
    if (!current.text.empty() || lines.empty())
        finish();
    if (shown.empty())
        lines.clear();
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
        return lines;
    // Word breaks: a line that passes the width breaks after its last space
    // that keeps it inside; the spaces at the break are dropped. A word
    // wider than the whole width stays whole.
    std::vector<CLine> wrapped;
    for (CLine& line : lines)
    {
        bool split = false;
        while (line.width > width)
        {
            int x = 0;
            size_t breakAt = std::u32string::npos;
            for (size_t i = 0; i < line.text.size(); ++i)
            {
                if (line.text[i] == U' ' && x <= width && i > 0)
                    breakAt = i;
                x += line.advances[i];
                if (x > width && breakAt != std::u32string::npos)
                    break;
            }
            if (breakAt == std::u32string::npos)
                break;
            size_t rest = breakAt;
            while (rest < line.text.size() && line.text[rest] == U' ')
                ++rest;
            CLine head, tail;
            head.text = line.text.substr(0, breakAt);
            tail.text = line.text.substr(rest);
            for (size_t m : line.marked)
                if (m < breakAt)
                    head.marked.push_back(m);
                else if (m >= rest)
                    tail.marked.push_back(m - rest);
            Measure(font, format, &head);
            Measure(font, format, &tail);
            wrapped.push_back(std::move(head));
            line = std::move(tail);
            split = true;
        }
        // A line emptied by its break (only spaces were left) is no line.
        if (!split || !line.text.empty())
            wrapped.push_back(std::move(line));
    }
    return wrapped;
}

// Cuts a line that passes the width to fit with "..." after it.
void Ellipsize(const CRealFont& font, UINT format, int width, CLine* line)
{
    if (line->width <= width)
        return;
    const int dots = TextWidth(font, U"...");
    while (!line->text.empty() && line->width + dots > width)
    {
        line->text.pop_back();
        Measure(font, format, line);
    }
    line->text += U"...";
    std::erase_if(line->marked, [&](size_t m) { return m >= line->text.size() - 3; });
    Measure(font, format, line);
}

int DrawTextCore(HDC dc, const std::u32string& text, RECT* rect, UINT format)
{
    CDeviceContext* context = LookupDC(dc);
    CRealFont font;
    if (context == nullptr || rect == nullptr || !ContextFont(*context, &font))
        return 0;
    // Edges far apart or far out are worked in 64 bits, placed clamped.
    const int boxWidth = int(std::clamp<int64_t>(int64_t(rect->right) - rect->left, 0, INT32_MAX));
    std::vector<CLine> lines = Layout(font, text, format, boxWidth);
    if (format & DT_END_ELLIPSIS)
        for (CLine& line : lines)
            Ellipsize(font, format, boxWidth, &line);
    const int lineHeight = font.Height();
    const int total = int(std::min<int64_t>(int64_t(lines.size()) * lineHeight, INT32_MAX));
    int widest = 0;
    for (const CLine& line : lines)
        widest = std::max(widest, line.width);
    if (format & DT_CALCRECT)
    {
        rect->right = ClampCoordinate(int64_t(rect->left) + widest);
        rect->bottom = ClampCoordinate(int64_t(rect->top) + total);
        return total;
    }
    CSurface surface;
    if (!context->GetSurface(&surface))
        return 0;
    int64_t top = rect->top;
    if (format & DT_SINGLELINE)
    {
        if (format & DT_VCENTER)
            top = rect->top + (int64_t(rect->bottom) - rect->top - total) / 2;
        else if (format & DT_BOTTOM)
            top = int64_t(rect->bottom) - total;
    }
    std::unique_ptr<CClipScope> scope;
    if (!(format & DT_NOCLIP))
        scope = std::make_unique<CClipScope>(*context, context->ToDevice(*rect));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const CLine& line = lines[i];
        int64_t left = rect->left;
        if (format & DT_CENTER)
            left = rect->left + (int64_t(boxWidth) - line.width) / 2;
        else if (format & DT_RIGHT)
            left = int64_t(rect->right) - line.width;
        // Draw the line's pieces between tabs at their columns, with the
        // underlines of marked characters.
        const POINT at =
            context->ToDevice(ClampCoordinate(left), ClampCoordinate(top + int64_t(i) * lineHeight));
        std::vector<std::pair<int, int>> underlines;
        std::u32string piece;
        int column = 0, pieceStart = 0;
        const auto flush = [&]
        {
            if (!piece.empty())
                CRunPainter(*context, surface, font,
                            ClampCoordinate(int64_t(at.x) + (font.upward ? 0 : pieceStart)),
                            ClampCoordinate(int64_t(at.y) - (font.upward ? pieceStart : 0)))
                    .Paint(piece, context->bkMode == OPAQUE, {});
            piece.clear();
        };
        for (size_t k = 0; k < line.text.size(); ++k)
        {
            if (line.text[k] == U'\t')
            {
                flush();
                column += line.advances[k];
                pieceStart = column;
                continue;
            }
            if (std::find(line.marked.begin(), line.marked.end(), k) != line.marked.end())
                underlines.emplace_back(column, column + line.advances[k]);
            piece.push_back(line.text[k]);
            column += line.advances[k];
        }
        flush();
        if (!underlines.empty())
            CRunPainter(*context, surface, font, at.x, at.y).Paint(U"", false, underlines);
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return int(std::clamp<int64_t>(top - rect->top + total, 0, INT32_MAX));
    return total;
}
} // namespace

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    return MetricsCore<TEXTMETRICA, BYTE>(dc, metrics);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    return MetricsCore<TEXTMETRICW, WCHAR>(dc, metrics);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size)
{
    if (length < 0)
        return FALSE;
    return ExtentCore(dc, FromNarrow(text, length), size);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size)
{
    if (length < 0)
        return FALSE;
    return ExtentCore(dc, FromWide(text, length), size);
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (length < 0 || (text == nullptr && length > 0))
        return FALSE;
    return TextOutCore(dc, x, y, FromNarrow(text, length), 0, nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length)
{
    if (length < 0 || (text == nullptr && length > 0))
        return FALSE;
    return TextOutCore(dc, x, y, FromWide(text, length), 0, nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx)
{
    if (dx != nullptr || (text == nullptr && length > 0))
        return FALSE;
    return TextOutCore(dc, x, y, FromNarrow(text, length), options, rect);
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const INT* dx)
{
    if (dx != nullptr || (text == nullptr && length > 0))
        return FALSE;
    return TextOutCore(dc, x, y, FromWide(text, length), options, rect);
}

int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format)
{
    if (text == nullptr && length != 0)
        return 0;
    return DrawTextCore(dc, FromNarrow(text, length), rect, format);
}

int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format)
{
    if (text == nullptr && length != 0)
        return 0;
    return DrawTextCore(dc, FromWide(text, length), rect, format);
}
