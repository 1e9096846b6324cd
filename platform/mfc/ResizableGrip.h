// The size grip of a resizable dialog: a small size box (a scroll-bar
// control of style SBS_SIZEGRIP) kept in the lower right corner of the
// window that GetResizableWnd names. Dragging it sizes that window within
// the limits the window answers to WM_GETMINMAXINFO.
#pragma once

#include "Wnd.h"

// The control id of the grip.
#define AFX_IDW_SIZE_BOX 0xE801

class CResizableGrip
{
  public:
    CResizableGrip() = default;
    virtual ~CResizableGrip();
    CResizableGrip(const CResizableGrip&) = delete;
    CResizableGrip& operator=(const CResizableGrip&) = delete;

    // The window whose corner the grip sits in.
    virtual CWnd* GetResizableWnd() const = 0;

    // Makes the grip's window as the last child of the resizable window, in
    // its lower right corner; FALSE when the window does not exist or the
    // grip cannot be made.
    virtual BOOL CreateSizeGrip(BOOL visible = TRUE);
    // Moves the grip into the corner of the window's client area, on top of
    // the other children.
    void UpdateSizeGrip();
    // Shows or hides the grip.
    void ShowSizeGrip(BOOL show);
    // The grip's window (null until made).
    HWND GetSizeGripWindow() const { return m_grip.m_hWnd; }

  protected:
    CWnd m_grip;
    SIZE m_size{0, 0};
};
