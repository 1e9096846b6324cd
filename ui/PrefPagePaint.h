// What the preference pages share: reading a colour preference, the
// rectangles of their layout controls, and plain fills and frames.
#pragma once

#include "Wnd.h"

class CTCButton;

class CParameterSet;

namespace prefpage
{
// The colour of the preference (unchanged when the set has none).
void ReadColor(const CParameterSet& set, int id, COLORREF& color);
// The control's window rectangle in the page's client coordinates, shrunk
// by `shrink` on every side; empty when the page has no such control.
RECT ControlRect(const CWnd& page, UINT id, int shrink);
// Fills the rectangle with an opaque colour (0x00BBGGRR; a top byte is
// ignored).
void FillColor(HDC dc, const RECT& rect, COLORREF color);
// A one-pixel frame just inside the rectangle.
void Frame(HDC dc, const RECT& rect, COLORREF color);
// The page's Default button: the picture 3345 on the template's button,
// captioned with the template's text in the small caption font.
void SetUpDefaultButton(CTCButton& button, CWnd& page);
} // namespace prefpage
