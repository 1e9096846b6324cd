// The class library's views: CView, a child window that draws itself in
// OnDraw through a context that OnPrepareDC prepared, and CScrollView, a
// view over a document larger than its window whose scroll position the
// window's scroll bars hold (MM_TEXT: one logical unit is one pixel).
//
// A view is created from its run-time class (CRuntimeClass::CreateObject)
// and belongs to its window: the object deletes itself when the window is
// destroyed (PostNcDestroy).
#pragma once

#include "Dc.h"
#include "RuntimeClass.h"
#include "WinScroll.h"
#include "Wnd.h"

#ifndef MM_TEXT
#define MM_TEXT 1
#endif

class CView;
class CScrollBar;

// What a frame or dialog hands the view it creates.
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = nullptr;
    CObject* m_pCurrentDoc = nullptr;
    CView* m_pLastView = nullptr;
    CWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd
{
  public:
    // Called once after the window is created and shown; draws it anew.
    virtual void OnInitialUpdate();
    // Prepares a context to draw in the view's coordinates; nothing here.
    virtual void OnPrepareDC(CDC* dc, void* printInfo = nullptr);
    virtual void OnDraw(CDC* dc);

  protected:
    void PostNcDestroy() override;
    // WM_PAINT: OnPrepareDC then OnDraw on the paint context.
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};

class CScrollView : public CView
{
  public:
    static const SIZE sizeDefault;

    // The document's size in logical units (MM_TEXT only; another mapping
    // mode is refused and changes nothing), the page and line steps (a
    // tenth of the size and a tenth of the page by default). Shows or hides
    // the bars and keeps the position inside the new size.
    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault,
                        const SIZE& line = sizeDefault);
    void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
    CSize GetTotalSize() const { return CSize(m_totalLog); }
    // The document point at the client area's top-left corner.
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    // Scrolls so that a document point comes to the top-left corner, as far
    // as the size allows (0 up to the size less the client area).
    void ScrollToPosition(POINT position);

    // Moves the viewport origin by the scroll position, so that drawing in
    // document coordinates lands at the right place of the client area.
    void OnPrepareDC(CDC* dc, void* printInfo = nullptr) override;
    // A scroll message's step (SB_ code) on one axis; TRUE when it moved.
    virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE);
    virtual BOOL OnScrollBy(CSize size, BOOL doScroll = TRUE);

  protected:
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSize(UINT type, int cx, int cy);
    // Bars shown where the document is larger than the client area, their
    // pages the client's size.
    void UpdateBars();

    int m_nMapMode = 0;
    SIZE m_totalLog{};
    SIZE m_totalDev{};
    SIZE m_pageDev{};
    SIZE m_lineDev{};
    bool m_insideUpdate = false;

    DECLARE_MESSAGE_MAP()
};

#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint())
#define AFX_SCROLL_ENTRY(message, memberFxn)                                                                 \
    AFX_MSG_ENTRY(message, 0, 0, 0,                                                                          \
                  self->memberFxn(                                                                           \
                      LOWORD(args.wParam), static_cast<UINT>(static_cast<short>(HIWORD(args.wParam))),       \
                      reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(args.lParam)))))
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
