// Static controls that open a link when clicked: CHyperLink, a text drawn in
// link colours and underlined with a hand cursor and a tooltip showing the
// link, reporting a link it cannot open; CHyperLogoCtrl, a "PNG" picture
// over its parent's background that opens its target and shows a multi-line
// tooltip after the cursor rests on it. Reusable widgets; no dialog of the
// plug-in places one.
#pragma once

#include "AfxString.h"
#include "CxImage.h"
#include "StdControls.h"
#include "ToolTipCtrl.h"
#include "ToolTipWnd.h"
#include "WinGdi.h"

// The picture link's tooltip hover timer.
#define IDT_LOGO_TIP_HOVER 2

// Where the picture link goes unless its owner says otherwise.
inline constexpr char kDefaultLogoTarget[] = "https://www.vantrel.example/orbryn";

class CHyperLink : public CStatic
{
  public:
    CHyperLink();
    ~CHyperLink() override;

    void SetLink(LPCSTR link);
    void SetUnderlined(BOOL underline);
    void FitToText();
    void LoadHandCursor();
    // Opens the link with the shell, else through the ".htm" class's open
    // command; the code of the attempt (above 32 on success).
    static int OpenLink(LPCSTR link, int show);
    // The message for a failure code, and showing it.
    static CString OpenErrorMessage(int code);
    static void ShowOpenError(int code);

    COLORREF m_linkColour = RGB(0, 0, 238);
    COLORREF m_visitedColour = RGB(85, 26, 139);
    COLORREF m_hoverColour;
    int m_over = 0;
    int m_visited = 0;
    int m_underline = 1;
    int m_fitToText = 1;
    CString m_link;
    HFONT m_linkFont = nullptr;
    HCURSOR m_linkCursor = nullptr;
    // Shows the link while the cursor rests on the control (tool 1).
    CToolTipCtrl m_toolTip;

    // Every message goes past the tooltip first.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The colours of the text (the reflected colour message's answer): sets
    // them into the context and answers the background brush.
    HBRUSH CtlColor(HDC dc);

  protected:
    void PreSubclassWindow() override;
    void MakeLinkFont();

    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT flags, CPoint point);
    void OnClicked();

    HBRUSH m_background = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CHyperLogoCtrl : public CStatic
{
  public:
    CHyperLogoCtrl();
    ~CHyperLogoCtrl() override;

    void LoadLogo(UINT resourceId);
    // Shows the string resource as the tooltip after the cursor rests.
    void SetToolTip(UINT stringId);

    int m_hoverTimer = 0;
    CToolTipWnd m_toolTip;
    CxImage m_logo;
    int m_logoLoaded = 0;
    int m_toolTipEnabled = 0;
    CString m_target;

  protected:
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnKillFocus(CWnd* newWnd);

    DECLARE_MESSAGE_MAP()
};
