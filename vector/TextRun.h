// A text run: one DrawText call's walk over the characters of a text
// cursor, drawing each glyph through a glyph painter as a ready coverage
// mask or as an outline and advancing a pen; with a text path set, the
// characters are laid along the path, warped onto it or placed rigidly.
#pragma once

#include "Canvas.h"
#include "TextCursor.h"

class VTextRun
{
  public:
    virtual ~VTextRun() = default;
    virtual bool Draw(CTextCursor* cursor) = 0;
    virtual void SetPainter(VGlyphPainter* painter) { m_painter = painter; }
    virtual VGlyphPainter* GetPainter() { return m_painter; }
    virtual void SetPosition(const CPointD& position) { m_pen = position; }
    virtual void GetPosition(CPointD* position) { *position = m_pen; }

  protected:
    // In the painter's user coordinates.
    CPointD m_pen;
    VGlyphPainter* m_painter = nullptr;
};

class CTextRun : public VTextRun
{
  public:
    // A run over the canvas's settings and font slot (the provider reference
    // and the text state behind it) under the matrix (null: the identity);
    // null when memory is short.
    static CTextRun* Create(CRenderSettings* settings, VGlyphProvider** fontSlot, const CMatrix3* matrix);
    ~CTextRun() override;
    bool Draw(CTextCursor* cursor) override;

  private:
    CTextRun() = default;
    // Draws one glyph at the pen (or, without at-pen, under m alone) and
    // advances the pen.
    bool DrawGlyph(uint16_t character, bool atPen, const CMatrix3& m);
    bool DrawOnPath(CTextCursor* cursor);
    // Sets the cursor's code page from the font when it has none; true when
    // it was chosen here (and is to be reset).
    bool ChooseCodePage(CTextCursor* cursor);

    CMatrix3 m_textMatrix;
    CRenderSettings* m_settings = nullptr;
    const CCanvasTextState* m_text = nullptr;
    VGlyphProvider* m_provider = nullptr;
};
