// The class library's control bars and toolbar. A CToolBar is a row of
// buttons loaded from a toolbar resource (RT_TOOLBAR: button size and the
// command ids, 0 for a separator) and the bitmap of the same id (the button
// images side by side, light grey 0xC0C0C0 standing for the face colour).
// A click on an enabled button sends WM_COMMAND with its id (BN_CLICKED,
// the bar's window) to the bar's parent. OnUpdateCmdUI updates each
// button's enabled and checked state through CCmdUI with a command target;
// the bar does it on WM_IDLEUPDATECMDUI with its parent as target.
//
// A bar made with TBSTYLE_TOOLTIPS (or the bar style CBRS_TOOLTIPS) shows
// the class library's tooltips over its buttons: the tool is the button,
// named by its command id, and the text is asked for with TTN_NEEDTEXTA.
// Notifications that the bar itself does not handle (the tooltip's among
// them) go on to its parent, which names the texts.
#pragma once

#include "CmdUI.h"
#include "Dc.h"
#include "Wnd.h"

#include <vector>

// Control-bar styles (SetBarStyle) and the toolbar's own.
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0800L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_FLAT 0x0800
#define AFX_IDW_TOOLBAR 0xE800

// Button styles and states.
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04

class CControlBar : public CWnd
{
  public:
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style);
    // The size the bar needs (stretch: as wide as the parent; horz: laid
    // out in a row).
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) = 0;
    // Unhandled notifications are sent on to the parent.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 0;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;

  protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DWORD m_dwStyle = 0;

    DECLARE_MESSAGE_MAP()
};

class CToolBar : public CControlBar
{
  public:
    // A child window of the parent: the control style (TBSTYLE_), the window
    // style whose CBRS_ bits become the bar style, the borders and the id.
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, RECT borders = RECT{0, 0, 0, 0},
                  UINT id = AFX_IDW_TOOLBAR);
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // FALSE when the current resource module has no such toolbar or
    // bitmap, or they do not agree (fewer images than buttons).
    BOOL LoadToolBar(UINT id);
    // The TBSTYLE_ bits the bar was made with.
    DWORD GetToolBarCtrlStyle() const { return m_dwCtrlStyle; }

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    void GetItemRect(int index, LPRECT rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    // TBSTATE_ bits.
    UINT GetButtonState(int index) const;
    void SetButtonState(int index, UINT state);
    CSize GetButtonSize() const { return m_sizeButton; }
    // The face of a checked button that is not held down: between the face
    // and the highlight colours.
    static COLORREF CheckedFace();

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
    // The button under the point: its command id, the tool being the
    // button's rectangle of this bar with its text asked for; -1 over a
    // separator or no button.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const override;

  protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    int HitButton(CPoint point) const;
    void Layout();

    struct Button
    {
        UINT id = 0;
        UINT style = TBBS_BUTTON;
        UINT state = TBSTATE_ENABLED;
        int image = -1;
        RECT rect{};
    };
    std::vector<Button> m_buttons;
    std::vector<BYTE> m_bitmap; // the packed bitmap of the images
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};
    int m_pressed = -1;
    DWORD m_dwCtrlStyle = 0;

    DECLARE_MESSAGE_MAP()
};
