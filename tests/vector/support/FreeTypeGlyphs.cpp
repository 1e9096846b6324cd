#include "support/FreeTypeGlyphs.h"

#include "BandedImage.h"
#include "DejaVuFaces.h"
#include "Path.h"
#include "TextCursor.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vectortest
{
struct CFreeTypeGlyphs::CFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~CFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

namespace
{
// Builds a path from an outline in font units: x scaled, y scaled and
// turned downwards; every contour closed.
struct COutlineWriter
{
    CPath* path;
    double scale;
    bool open = false;

    CPointD Point(const FT_Vector* v) const { return {double(v->x) * scale, -double(v->y) * scale}; }
    static COutlineWriter* Of(void* user) { return static_cast<COutlineWriter*>(user); }

    static int MoveTo(const FT_Vector* to, void* user)
    {
        COutlineWriter* w = Of(user);
        if (w->open)
            w->path->Close(nullptr);
        w->open = true;
        return w->path->MoveTo(w->Point(to), nullptr) ? 0 : 1;
    }
    static int LineTo(const FT_Vector* to, void* user)
    {
        COutlineWriter* w = Of(user);
        return w->path->LineTo(w->Point(to), nullptr) ? 0 : 1;
    }
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        COutlineWriter* w = Of(user);
        return w->path->QuadTo(w->Point(control), w->Point(to), nullptr) ? 0 : 1;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        COutlineWriter* w = Of(user);
        return w->path->CubicTo(w->Point(c1), w->Point(c2), w->Point(to), nullptr) ? 0 : 1;
    }
};

FT_Fixed ToFixed(double v)
{
    return FT_Fixed(std::lround(v * 65536.0));
}
} // namespace

CFreeTypeGlyphs* CFreeTypeGlyphs::Create(double em)
{
    CFreeTypeGlyphs* glyphs = new (std::nothrow) CFreeTypeGlyphs;
    if (glyphs == nullptr)
        return nullptr;
    glyphs->m_face = new (std::nothrow) CFace;
    if (glyphs->m_face == nullptr || FT_Init_FreeType(&glyphs->m_face->library) != 0 ||
        FT_New_Face(glyphs->m_face->library, gdi::DejaVuSansFacePath(false), 0, &glyphs->m_face->face) != 0)
    {
        if (glyphs->m_face != nullptr)
            glyphs->m_face->face = nullptr;
        CRefObject::Release(glyphs);
        return nullptr;
    }
    glyphs->m_em = em;
    glyphs->m_logFont.lfHeight = -LONG(std::lround(em));
    glyphs->m_logFont.lfWeight = FW_NORMAL;
    glyphs->m_logFont.lfCharSet = ANSI_CHARSET;
    std::strncpy(glyphs->m_logFont.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
    return glyphs;
}

CFreeTypeGlyphs::~CFreeTypeGlyphs()
{
    for (auto& [c, entry] : m_entries)
        CRefObject::Release(entry.outline);
    delete m_face;
}

const CFreeTypeGlyphs::CEntry* CFreeTypeGlyphs::Find(uint16_t character)
{
    const auto it = m_entries.find(character);
    if (it != m_entries.end())
        return &it->second;
    const FT_Face face = m_face->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return nullptr;
    const double scale = m_em / face->units_per_EM;
    CEntry entry;
    FT_Outline* outline = &face->glyph->outline;
    if (outline->n_contours > 0)
    {
        entry.outline = CPath::Create();
        COutlineWriter writer{entry.outline, scale};
        FT_Outline_Funcs funcs{};
        funcs.move_to = &COutlineWriter::MoveTo;
        funcs.line_to = &COutlineWriter::LineTo;
        funcs.conic_to = &COutlineWriter::ConicTo;
        funcs.cubic_to = &COutlineWriter::CubicTo;
        if (entry.outline == nullptr || FT_Outline_Decompose(outline, &funcs, &writer) != 0)
        {
            CRefObject::Release(entry.outline);
            return nullptr;
        }
        entry.outline->Close(nullptr);
        FT_BBox box;
        FT_Outline_Get_BBox(outline, &box);
        entry.record.values[0] = double(box.xMin) * scale;
        entry.record.values[1] = -double(box.yMax) * scale;
        entry.record.values[2] = double(box.xMax) * scale;
        entry.record.values[3] = -double(box.yMin) * scale;
    }
    entry.record.values[4] = double(face->glyph->metrics.horiAdvance) * scale;
    entry.record.values[5] = 0.0;
    return &m_entries.emplace(character, entry).first->second;
}

bool CFreeTypeGlyphs::IsBlankGlyph(uint16_t character)
{
    const CEntry* entry = Find(character);
    return entry == nullptr || entry->outline == nullptr;
}

bool CFreeTypeGlyphs::GetGlyph(uint16_t character, const CGlyphRecord** record)
{
    const CEntry* entry = Find(character);
    *record = entry != nullptr ? &entry->record : nullptr;
    return entry != nullptr;
}

bool CFreeTypeGlyphs::GetGlyphOutline(uint16_t character, const CPath** path, int32_t)
{
    const CEntry* entry = Find(character);
    *path = entry != nullptr && (onlyOutline == 0 || onlyOutline == character) ? entry->outline : nullptr;
    return entry != nullptr;
}

bool CFreeTypeGlyphs::Render(uint16_t character, const double linear[4], long dx, long dy, bool mono,
                             CGlyphBitmap* bitmap)
{
    const FT_Face face = m_face->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Set_Char_Size(face, FT_F26Dot6(std::lround(m_em * 64)), 0, 72, 72) != 0)
        return false;
    FT_Matrix matrix{ToFixed(linear[0]), ToFixed(linear[1]), ToFixed(linear[2]), ToFixed(linear[3])};
    FT_Vector delta{dx, dy};
    FT_Set_Transform(face, &matrix, &delta);
    const bool rendered =
        FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
    FT_Set_Transform(face, nullptr, nullptr);
    if (!rendered)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    bitmap->advance = int(std::lround(double(slot->advance.x) / 64));
    bitmap->left = slot->bitmap_left;
    bitmap->top = slot->bitmap_top;
    bitmap->width = int(b.width);
    bitmap->height = int(b.rows);
    bitmap->coverage.assign(size_t(bitmap->width) * size_t(bitmap->height), 0);
    for (int y = 0; y < bitmap->height; ++y)
    {
        const unsigned char* row = b.buffer + ptrdiff_t(y) * b.pitch;
        for (int x = 0; x < bitmap->width; ++x)
        {
            const BYTE value =
                b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            bitmap->coverage[size_t(y) * size_t(bitmap->width) + size_t(x)] = value;
        }
    }
    return true;
}

void CFreeTypeGlyphs::GetGlyphMaskSize(int32_t* width, int32_t* height, uint16_t character,
                                       const CMatrix3& matrix)
{
    // The text run's matrix is y-down; FreeType's is y-up.
    const double linear[4] = {matrix.m[0], -matrix.m[1], -matrix.m[3], matrix.m[4]};
    CGlyphBitmap bitmap;
    if (!Render(character, linear, 0, 0, false, &bitmap))
        bitmap = CGlyphBitmap{};
    *width = bitmap.width;
    *height = bitmap.height;
}

bool CFreeTypeGlyphs::RenderGlyphMask(uint16_t character, CBandedImage* image, CPointD* offset,
                                      int32_t bitsPerPixel, const CMatrix3& matrix)
{
    // The mask matrix comes with its off-diagonal elements negated: it is
    // FreeType's y-up matrix already.
    const double linear[4] = {matrix.m[0], matrix.m[1], matrix.m[3], matrix.m[4]};
    const bool mono = bitsPerPixel == 1;
    CGlyphBitmap bitmap;
    if (!Render(character, linear, 0, 0, mono, &bitmap))
        return false;
    const int w = std::max(bitmap.width, 1);
    const int h = std::max(bitmap.height, 1);
    if (image->Create(w, h, PixelFormat(mono ? 1 : 5)).GetCode() != 0)
        return false;
    for (int y = 0; y < bitmap.height; ++y)
    {
        CRowLock lock;
        if (image->LockRow(&lock, y).GetCode() != 0 || lock.Row() == nullptr)
            return false;
        BYTE* row = lock.Row();
        const BYTE* source = &bitmap.coverage[size_t(y) * size_t(bitmap.width)];
        if (mono)
        {
            std::fill(row, row + (w + 7) / 8, BYTE(0));
            for (int x = 0; x < bitmap.width; ++x)
                if (source[x] != 0)
                    row[x >> 3] = BYTE(row[x >> 3] | (0x80 >> (x & 7)));
        }
        else
            std::copy(source, source + bitmap.width, row);
    }
    *offset = CPointD{double(bitmap.left), -double(bitmap.top)};
    return true;
}

bool CFreeTypeGlyphs::RenderReference(uint16_t character, double dx, double dy, bool mono,
                                      CGlyphBitmap* bitmap)
{
    const double identity[4] = {1, 0, 0, 1};
    return Render(character, identity, std::lround(dx * 64), -std::lround(dy * 64), mono, bitmap);
}

void CFreeTypeGlyphs::GetAdvances(CGlyphAdvance* records, int32_t count, CTextCursor* cursor)
{
    cursor->Rewind();
    for (int32_t i = 0; i < count; ++i)
    {
        const CGlyphRecord* record = nullptr;
        records[i].along = GetGlyph(uint16_t(cursor->NextChar()), &record) ? record->values[4] : 0.0;
        records[i].other = 0.0;
    }
    cursor->Rewind();
}
} // namespace vectortest
