// CSEditCtrl, the numeric text field of a value-control group. It subclasses
// the dialog's own edit control: the edit does the editing, while this class
// filters the typed characters, steps the value with the arrow keys and the
// wheel, commits the text as the value 500 ms after the last change,
// rewrites the text when the value changes, and paints a two-pixel frame
// whose colour follows the hover, focus and enabled states.
#pragma once

#include "SGenericCtrl.h"

#define IDT_COMMIT 25

#ifndef WM_STYLECHANGING
#define WM_STYLECHANGING 0x007C
#endif
#ifndef WS_EX_LEFTSCROLLBAR
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#endif
#ifndef GWL_STYLE
#define GWL_STYLE (-16)
#endif

struct SKIN_STYLESTRUCT
{
    DWORD styleOld;
    DWORD styleNew;
};

class CSEditCtrl : public CSGenericCtrl
{
  public:
    CSEditCtrl();

    // Subclasses the dialog's edit control with that id.
    BOOL CreateFromPlaceholder(UINT id, CWnd* dialog) override;
    // Writes the formatted value when the text differs, caret at its end.
    void Redraw() override;
    // Paints the frame (the context is not used: the frame lies over the
    // edit's own edge, drawn through a context of the whole edit window).
    void Draw(HDC dc) override;

    // Whether a typed character is taken (the edit's text and selection as
    // they are now).
    BOOL AcceptChar(UINT ch);
    // The text as the value: the longest prefix of the form of a classic
    // decimal number (white space, sign, digits with a point, exponent), 0
    // when there is none. No other forms (infinities, NaN, hexadecimal).
    static double ParseNumber(const char* text);
    // Colours derived from a highlight colour.
    static COLORREF RaisedHighlight(COLORREF highlight);
    static COLORREF Tint(COLORREF highlight, double k);
    static COLORREF TintA(COLORREF highlight) { return Tint(highlight, 0.21); }
    static COLORREF TintB(COLORREF highlight) { return Tint(highlight, 0.14); }

    int GetCommitDelay() const { return m_commitDelay; }
    void SetCommitDelay(int ms) { m_commitDelay = ms; }

  protected:
    void PreSubclassWindow() override;
    void Commit();
    void ReadColors();

    void OnChange();
    void OnTimer(UINT_PTR id);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnPaint();
    void OnSysColorChange();
    LRESULT OnStyleChanging(WPARAM which, LPARAM style);

    BOOL m_ignoreNextChange = TRUE;
    int m_commitDelay = 500;
    CWnd* m_edit = nullptr;
    char m_decimal[11] = ".";
    char m_negative[11] = "-";
    COLORREF m_face;
    COLORREF m_highlight;
    COLORREF m_shadow;
    int m_edgeHeight = 0;
    int m_edgeWidth = 0;
    int m_hscrollHeight = 0;
    int m_vscrollWidth = 0;
    BOOL m_scrollRight = TRUE;

    DECLARE_MESSAGE_MAP()
};
