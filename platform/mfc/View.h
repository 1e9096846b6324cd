// The class library's views as a dialog hosts them: CView, a child window
// that paints through OnDraw and is deleted with its window, and
// CScrollView, a view over a document larger than its window, reached
// through a scroll position.
//
// A view is created from its run-time class (CRuntimeClass::CreateObject)
// and then its window with Create and a CCreateContext naming the class. Its
// owner shows it and calls OnInitialUpdate. The scroll view keeps its
// position itself (the window system draws no scroll bars): the position
// stays within 0 and the total size less the client size, and OnPrepareDC
// moves a context's viewport so that drawing happens in document
// coordinates (client + scroll position).
#pragma once

#include "Dc.h"
#include "DynCreate.h"
#include "Wnd.h"

// What the creation of a view carries; only the view class is used.
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = nullptr;
    void* m_pCurrentDoc = nullptr;
    void* m_pNewDocTemplate = nullptr;
    CWnd* m_pLastView = nullptr;
    CWnd* m_pCurrentFrame = nullptr;
};

// The mapping mode of the scroll views (the only one offered).
#ifndef MM_TEXT
#define MM_TEXT 1
#endif

class CView : public CWnd
{
  public:
    CView() = default;
    ~CView() override = default;

    // The window as a visible child of the parent, in the rectangle, with
    // the control id (WS_CHILD is added).
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;

    // The owner's first update after showing the view: repaints it.
    virtual void OnInitialUpdate();
    // Draws the view's content on a prepared context.
    virtual void OnDraw(CDC* dc) = 0;
    // Prepares a context for OnDraw; nothing for a plain view.
    virtual void OnPrepareDC(CDC* dc, void* info = nullptr);

    // Whether a window's attached object is a view.
    static CView* FromWindow(HWND hwnd);

  protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // The view object goes with its window.
    void PostNcDestroy() override;
    LRESULT OnPaintMessage(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};

class CScrollView : public CView
{
  public:
    // The default page and line sizes (0: a tenth of the total and of the
    // page, as the class library chooses).
    static constexpr SIZE sizeDefault{0, 0};

    CScrollView() = default;

    // The document size in pixels; keeps the position within its bounds.
    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault,
                        const SIZE& line = sizeDefault);
    CPoint GetScrollPosition() const { return CPoint(m_scroll.x, m_scroll.y); }
    CPoint GetDeviceScrollPosition() const { return GetScrollPosition(); }
    SIZE GetTotalSize() const { return m_total; }
    int GetMapMode() const { return m_nMapMode; }
    // Scrolls to the document point (limited to the bounds) and repaints
    // when the position changed.
    void ScrollToPosition(POINT point);
    // Moves the context's viewport by minus the scroll position.
    void OnPrepareDC(CDC* dc, void* info = nullptr) override;

  protected:
    LRESULT OnSizeMessage(WPARAM, LPARAM);
    POINT Limited(POINT point) const;

    int m_nMapMode = 0;
    SIZE m_total{0, 0};
    SIZE m_page{0, 0};
    SIZE m_line{0, 0};
    POINT m_scroll{0, 0};

    DECLARE_MESSAGE_MAP()
};
