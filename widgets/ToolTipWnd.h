// CToolTipWnd: a small popup that shows a text of one or more lines next to
// the cursor in the system's tooltip colours. The image button and the
// picture link each own one; they set its text from their hover timer, show
// it and hide it.
#pragma once

#include "AfxString.h"
#include "Wnd.h"

#include <functional>

class CToolTipWnd : public CWnd
{
  public:
    CToolTipWnd() = default;

    // Creates the hidden popup, owned by `owner`.
    BOOL Create(CWnd* owner);
    // Sets the text from the string resource (current resource module) and
    // places the popup for the screen point; nothing is shown.
    void SetTextFromResource(POINT point, UINT stringId);
    // The same for a literal 8-bit text; the string id stays, so the text is
    // painted only while it is 0.
    void SetText(POINT point, LPCSTR text);
    void Show();
    void Hide();

    // The fields, in order.
    int m_margin = 2;
    UINT m_stringId = 0;
    RECT m_windowRect{};
    RECT m_textRect{};
    CString m_text;
    CWnd* m_owner = nullptr;
    UINT m_drawFlags = 0;
    WCHAR m_wideText[512] = {};
    int m_wideLength = 0;

  protected:
    // Measures the current text and places both rectangles for the point.
    void Place(POINT point);
    HFONT ToolTipFont() const;

    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The hover cycle of a tooltip's owner (the image button, the picture link),
// on each tick of its hover timer: a shown tooltip is hidden, and the timer
// stopped, once the cursor is outside the owner's client area; a hidden one
// is set by `setText` at the cursor and shown while the cursor is over the
// owner's window, else the timer stops. With the tooltip disabled a tick of
// the running timer only stops it.
void ToolTipHoverTick(CWnd& owner, CToolTipWnd& tip, bool enabled, int& hoverTimer, UINT_PTR timerId,
                      UINT_PTR event, const std::function<void(POINT)>& setText);
// The owner lost the focus: a shown tooltip is hidden and the timer stopped.
void ToolTipFocusLost(CWnd& owner, CToolTipWnd& tip, bool enabled, int& hoverTimer, UINT_PTR timerId);
