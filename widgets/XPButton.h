// CXPButton: a push or toggle button that draws itself, with its own hover,
// press and capture state, a themed face when the theme library is there
// (a classic two-ring face otherwise) and a click reported to the parent on
// release. The base of the image button; DrawButtonFace paints the face for
// both.
#pragma once

#include "OwnerDrawStandIn.h"
#include "StdControls.h"
#include "WinGdi.h"

// The theme library's handle type and the three entry points the buttons
// use, fetched by name from "UxTheme.dll".
typedef HANDLE HTHEME;
typedef HTHEME (*PFN_OpenThemeData)(HWND window, LPCWSTR classList);
typedef LONG (*PFN_CloseThemeData)(HTHEME theme);
typedef LONG (*PFN_DrawThemeBackground)(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                        const RECT* clip);

// Push-button face states (the theme's states of part 1).
enum : int
{
    PBS_NORMAL = 1,
    PBS_HOT = 2,
    PBS_PRESSED = 3,
    PBS_DISABLED = 4,
    PBS_DEFAULTED = 5,
};

// The process-wide theme state of the buttons, shared by all of them and
// written without a lock (they live on the one user-interface thread). Tests
// may fill the entry points with a fake theme.
struct CButtonTheme
{
    HMODULE module = nullptr;
    PFN_OpenThemeData openThemeData = nullptr;
    PFN_CloseThemeData closeThemeData = nullptr;
    PFN_DrawThemeBackground drawThemeBackground = nullptr;
    bool enabled = false;
};
CButtonTheme& GetButtonTheme();

// Loads the theme library once: true when it is loaded (then the flag
// says whether themed faces are on); a failed load clears the flag and is
// tried again next time.
bool LoadUxTheme();
// true loads the library if needed and switches themed faces on when it is
// there; false switches them off.
void EnableButtonThemes(bool enable);
// Paints a face of the given state into the rectangle (unchanged on return).
void DrawButtonFace(HDC dc, int state, const RECT& rect, BOOL focus);
// The classic 3-D frame: `topLeft` on the top and left edges, `bottomRight`
// on the bottom and right ones, one pixel wide, just inside the rectangle.
void Draw3dRect(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);

class CXPButton : public CButton
{
  public:
    CXPButton() = default;

    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    // The state flags, in the order they are kept.
    int m_pressed = 0;
    int m_tracking = 0;
    int m_hover = 0;
    int m_capture = 0;
    int m_toggle = 0;
    int m_toggled = 0;

  protected:
    void PreSubclassWindow() override;
    // InvalidateRect with erase, then UpdateWindow.
    void Redraw();

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKillFocus(CWnd* newWnd);
    void OnCancelMode();
    void OnEnable(BOOL enable);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
