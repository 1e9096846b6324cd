// CSGenericCtrl, the base of the skinned value controls (slider, edit field,
// check box): it takes a dialog placeholder's place, caption, position and
// tab order, and tracks the states the skins draw: normal, focused, hovered
// (polled every 10 ms while the pointer is over the control) and disabled.
// Each control draws its face in Draw; the base adds the focus rectangle.
#pragma once

#include "UnitCtrl.h"
#include "WinGdi.h"

#define IDT_HOVER 53243

// Draw states.
#define SDS_NORMAL 0
#define SDS_FOCUSED 1
#define SDS_HOVERED 2
#define SDS_DISABLED 3

// The skinned controls' font: Verdana, 11-pixel characters, normal weight
// (escapement and orientation in tenths of a degree).
HFONT CreateSkinFont(int escapement = 0);

class CSGenericCtrl : public CNumUnitCtrl
{
  public:
    CSGenericCtrl();
    ~CSGenericCtrl() override;

    virtual int GetDrawState();
    virtual void Draw(HDC dc);
    virtual SIZE GetPreferredSize();
    virtual BOOL IsCursorOver();

    // Takes the place of the dialog's control with that id (slider, check
    // box): caption, font metrics, rectangle and z-order.
    BOOL CreateFromPlaceholder(UINT id, CWnd* dialog) override;

    int GetCurrentDrawState() const { return m_drawState; }
    SIZE GetSize() const { return m_size; }
    const WCHAR* GetCaption() const { return m_caption; }
    COLORREF GetBackgroundColor() const { return m_background; }

  protected:
    void UpdateDrawState() { m_drawState = GetDrawState(); }
    void InvalidateAll(BOOL erase = TRUE);
    // The base's hover tracking on a mouse move.
    void TrackHover();
    // Posts a key the control does not use to its parent (the dialog).
    void PostKeyToParent(UINT key, UINT repeat);

    BOOL OnEraseBkgnd(HDC dc);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnPaint();
    UINT OnGetDlgCode();
    void OnSysColorChange();
    void OnEnable(BOOL enable);

    SIZE m_size = {0, 0};
    BOOL m_hovered = FALSE;
    BOOL m_focused = FALSE;
    BOOL m_focusRectEnabled = TRUE;
    RECT m_focusRect = {0, 0, 0, 0};
    WCHAR m_caption[256] = {};
    int m_captionWidth = 0;
    int m_captionHeight = 0;
    HFONT m_font = nullptr;
    COLORREF m_background;
    BOOL m_keepPreferredWidth = FALSE;
    BOOL m_keepPreferredHeight = FALSE;
    int m_drawState = SDS_NORMAL;

    DECLARE_MESSAGE_MAP()
};

// Entries for the handlers the skinned controls add.
#define ON_WM_ERASEBKGND_SKIN()                                                                              \
    AFX_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0,                                                                    \
                  args.result = self->OnEraseBkgnd(reinterpret_cast<HDC>(args.wParam)))
#define ON_WM_PAINT_SKIN() AFX_MSG_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint())
#define ON_WM_SYSCOLORCHANGE_SKIN() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, self->OnSysColorChange())
