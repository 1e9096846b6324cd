// The zoomable, scrollable view in which the main dialog shows the working
// image.
//
// The view draws the image of its host (the working image, or the unchanged
// copy in display mode 0) with nearest-neighbour sampling at any zoom,
// centred when it is smaller than the window, transparent pixels over a
// checkerboard and unselected pixels under a translucent selection matte.
// Every paint goes through an off-screen bitmap of the client size, and
// only the image pixels under the paint's clip box are sampled. The view
// owns no image.
#pragma once

#include "DynCreate.h"
#include "ImageViewInterfaces.h"
#include "View.h"

class CBandedImage;
class CParameterSet;
class VImageViewHost;

class CImageView : public CScrollView, public VImageViewAction
{
    DECLARE_DYNCREATE(CImageView)

  public:
    CImageView() = default;
    ~CImageView() override = default;

    void SetHost(VImageViewHost* host) { m_pHost = host; }
    VImageViewHost* GetHost() const { return m_pHost; }
    void SetListener(VImageViewEvent* listener) { m_pListener = listener; }

    // VImageViewAction. A zoom that is not above 0 or not finite is ignored.
    void SetZoom(double zoom, POINT* fixedPoint) override;
    double GetZoom() override { return m_zoom; }
    // Direction 0 zooms in one step of the table, any other out.
    void ZoomStep(int direction, POINT* fixedPoint);
    // The zoom at which the whole working image fits the client area (1.0
    // without an image or client area).
    double FitZoom();
    // The client offset of the zoomed image's top-left corner at scroll 0.
    POINT GetOrigin();
    BOOL ClientToImage(POINT& point);
    BOOL ClientToImage(RECT& rect);
    BOOL ImageToClient(POINT& point);

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    // Draws the part of the image under the clip rectangle (document
    // coordinates) on the prepared context.
    void RenderRegion(CBandedImage* image, CBandedImage* mask, CDC* dc, POINT origin, const RECT& clip,
                      CBandedImage* overlay, DWORD overlayColor);

    // Tools (none in the plain view).
    virtual int GetTool() { return 0; }
    virtual void SetTool(int /*commandId*/) {}
    virtual int ViewHook1() { return 0; }
    virtual void ViewHook2() {}
    virtual void ViewHook3() {}
    // The view's share of a parameter snapshot: none.
    virtual int ReleaseSnapshotData(CParameterSet* /*set*/) { return 0; }
    virtual int AddSnapshotData(CParameterSet* /*set*/) { return 0; }
    virtual void ViewHook4() {}

    // The view's display settings (from the view preferences).
    void SetCheckerColors(COLORREF first, COLORREF second)
    {
        m_checker1 = first & 0xFFFFFF;
        m_checker2 = second & 0xFFFFFF;
    }
    void SetSelectionMatte(DWORD matte) { m_selectionMatte = matte; }
    void SetCheckerSize(int size) { m_checkerSize = size; }
    COLORREF GetCheckerColor1() const { return m_checker1; }
    COLORREF GetCheckerColor2() const { return m_checker2; }
    DWORD GetSelectionMatte() const { return m_selectionMatte; }
    int GetCheckerSize() const { return m_checkerSize; }
    // 0 shows the unchanged copy, 1 the working image.
    void SetDisplayMode(int mode) { m_displayMode = mode; }
    int GetDisplayMode() const { return m_displayMode; }
    // Which kernel the last paint used: true for the composite one.
    bool LastPaintComposited() const { return m_lastComposited; }

  protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }
    SIZE ClientSize() const;
    SIZE ImageSize() const;

    VImageViewHost* m_pHost = nullptr;
    VImageViewEvent* m_pListener = nullptr;
    COLORREF m_checker1 = 0xFFFFFF;
    COLORREF m_checker2 = 0xC3CDD0;
    DWORD m_selectionMatte = 0x7F0000FF;
    int m_checkerSize = 10;
    double m_zoom = 1.0;
    bool m_bCentre = true;
    int m_displayMode = 1;
    CBandedImage* m_pOverlay = nullptr;
    DWORD m_overlayColor = 0x7FFF0000;
    bool m_lastComposited = false;

    DECLARE_MESSAGE_MAP()
};
