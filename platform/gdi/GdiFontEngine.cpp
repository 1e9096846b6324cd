// FreeType realisation of the stand-in GDI's fonts.

#include "GdiFontEngine.h"

#include "DejaVuFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace gdi
{
namespace
{
struct CFaceMetrics
{
    int unitsPerEm = 2048;
    int winAscent = 0;
    int winDescent = 0;
    int avgCharWidth = 0;
    int maxAdvance = 0;
    int underlinePosition = 0;
    int underlineThickness = 0;
    int strikeoutPosition = 0;
};

using GlyphKey = std::tuple<bool, bool, int, char32_t>; // bold, italic, em, character

// The library, the two faces and the glyph cache, behind one lock.
struct CEngine
{
    std::mutex lock;
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr}; // regular, bold
    CFaceMetrics metrics[2];
    bool tried = false;
    std::map<GlyphKey, std::unique_ptr<CGlyph>> glyphs;

    bool Open()
    {
        if (tried)
            return faces[0] != nullptr && faces[1] != nullptr;
        tried = true;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        const char* paths[2] = {DejaVuSansFacePath(false), DejaVuSansFacePath(true)};
        for (int i = 0; i < 2; ++i)
        {
            if (FT_New_Face(library, paths[i], 0, &faces[i]) != 0)
            {
                faces[i] = nullptr;
                return false;
            }
            CFaceMetrics& m = metrics[i];
            const FT_Face f = faces[i];
            m.unitsPerEm = f->units_per_EM;
            m.winAscent = f->ascender;
            m.winDescent = -f->descender;
            m.maxAdvance = f->max_advance_width;
            m.underlinePosition = f->underline_position;
            m.underlineThickness = f->underline_thickness;
            m.strikeoutPosition = m.unitsPerEm * 3 / 10;
            if (auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)))
            {
                m.winAscent = os2->usWinAscent;
                m.winDescent = os2->usWinDescent;
                m.avgCharWidth = os2->xAvgCharWidth;
                m.strikeoutPosition = os2->yStrikeoutPosition;
            }
        }
        return true;
    }
};

CEngine& Engine()
{
    static CEngine engine;
    return engine;
}

int Scale(int units, int em, int unitsPerEm)
{
    return int(std::lround(double(units) * em / unitsPerEm));
}
} // namespace

bool RealizeFont(const LOGFONTW& logFont, CRealFont* font)
{
    CEngine& engine = Engine();
    std::lock_guard<std::mutex> hold(engine.lock);
    if (!engine.Open())
        return false;
    const bool bold = logFont.lfWeight >= FW_SEMIBOLD;
    const CFaceMetrics& m = engine.metrics[bold ? 1 : 0];
    const int cellUnits = m.winAscent + m.winDescent;
    // A negative height is the em; a positive one the cell (0: a cell of 16).
    const int64_t requested = logFont.lfHeight == 0 ? 16 : logFont.lfHeight;
    const int cell = requested > 0 ? int(std::min<int64_t>(requested, 2048)) : 0;
    int em = requested < 0 ? int(std::min<int64_t>(-requested, 2048))
                           : std::max(1, int(std::lround(double(cell) * m.unitsPerEm / cellUnits)));
    em = std::max(em, 1);
    font->em = em;
    font->bold = bold;
    font->italic = logFont.lfItalic != 0;
    font->underline = logFont.lfUnderline != 0;
    font->strikeOut = logFont.lfStrikeOut != 0;
    font->upward = logFont.lfEscapement == 900;
    font->weight = bold ? FW_BOLD : FW_NORMAL;
    font->charSet = logFont.lfCharSet;
    font->ascent = Scale(m.winAscent, em, m.unitsPerEm);
    font->descent = cell > 0 ? std::max(0, cell - font->ascent) : Scale(m.winDescent, em, m.unitsPerEm);
    font->aveCharWidth = std::max(1, Scale(m.avgCharWidth, em, m.unitsPerEm));
    font->maxCharWidth = std::max(1, Scale(m.maxAdvance, em, m.unitsPerEm));
    font->underlineThickness = std::max(1, Scale(m.underlineThickness, em, m.unitsPerEm));
    font->underlineTop =
        std::min(font->Height() - 1,
                 font->ascent - Scale(m.underlinePosition, em, m.unitsPerEm) - font->underlineThickness / 2);
    font->strikeTop = font->ascent - Scale(m.strikeoutPosition, em, m.unitsPerEm);
    return true;
}

const CGlyph* GetGlyph(const CRealFont& font, char32_t c)
{
    if (c < 0x20 || c == 0x7F)
        return nullptr;
    CEngine& engine = Engine();
    std::lock_guard<std::mutex> hold(engine.lock);
    if (!engine.Open())
        return nullptr;
    const GlyphKey key{font.bold, font.italic, font.em, c};
    auto it = engine.glyphs.find(key);
    if (it != engine.glyphs.end())
        return it->second.get();
    auto glyph = std::make_unique<CGlyph>();
    const FT_Face face = engine.faces[font.bold ? 1 : 0];
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.em)) == 0 &&
        FT_Load_Char(face, FT_ULong(c), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
    {
        FT_GlyphSlot slot = face->glyph;
        if (font.italic)
            FT_GlyphSlot_Oblique(slot);
        glyph->advance = int((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        {
            const FT_Bitmap& b = slot->bitmap;
            glyph->left = slot->bitmap_left;
            glyph->top = slot->bitmap_top;
            glyph->width = int(b.width);
            glyph->height = int(b.rows);
            glyph->coverage.resize(size_t(b.width) * b.rows);
            for (unsigned y = 0; y < b.rows; ++y)
            {
                const unsigned char* row = b.pitch >= 0
                                               ? b.buffer + size_t(y) * b.pitch
                                               : b.buffer + size_t(b.rows - 1 - y) * size_t(-b.pitch);
                std::copy(row, row + b.width, glyph->coverage.begin() + size_t(y) * b.width);
            }
        }
    }
    const CGlyph* answer = glyph.get();
    engine.glyphs.emplace(key, std::move(glyph));
    return answer;
}

int TextWidth(const CRealFont& font, const std::u32string& text)
{
    int width = 0;
    for (char32_t c : text)
        if (const CGlyph* g = GetGlyph(font, c))
            width += g->advance;
    return width;
}
} // namespace gdi
