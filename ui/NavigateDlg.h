// CNavigateDlg: the navigator popup. A small modal popup that shows a
// thumbnail of a whole image with a frame marking a region of it; it opens
// with the frame centred under the pointer, drags the frame at once (no
// further click), and closes as soon as a mouse button goes down or up,
// with IDOK. The caller sets the image and the region, runs DoModal and on
// IDOK takes GetRegion.
//
// The drag starts from a press that the first paint posts to the popup
// itself; later repaints post none, so a repaint during the drag leaves it
// running. An image without pixels shows nothing and ends the popup with
// IDCANCEL; a quit request during the drag ends it with IDCANCEL too (the
// region unchanged) and is posted again for the loops outside.
#pragma once

#include "BandedImage.h"
#include "Dialog.h"

// The navigator's template; its client area becomes the thumbnail.
constexpr UINT IDD_NAVIGATOR = 3015;

// Fits r inside the bounds and answers the offset by which it moved (x, y).
// Wider than the bounds, r takes their left and right; taller, their top
// and bottom. Then, in this order, r moves right when its left lies left of
// the bounds, down when its top lies above them, left when its right lies
// beyond them and up when its bottom lies below them, keeping its size.
POINT FitRectInside(const RECT& bounds, RECT& r);

class CNavigateDlg : public CDialog
{
  public:
    explicit CNavigateDlg(CWnd* parent = nullptr);
    ~CNavigateDlg() override;

    // The image shown (not owned); the bounds become (0, 0, its width, its
    // height).
    void SetImage(CBandedImage* image);
    // The region in image pixels; fitted inside the bounds when they are
    // not empty.
    void SetRegion(const RECT& region);
    RECT GetRegion() const { return m_region; }

    // The thumbnail's size for an image of iw x ih in a client area of
    // cw x ch: the longer side of the image takes the client's (but never
    // more than its own), the other follows the image's proportions
    // (integer division); every side at least 1.
    static SIZE ThumbnailSize(int iw, int ih, int cw, int ch);

    // What the popup shows, for its owner's tests: the thumbnail, its
    // rectangle in client coordinates and the frame drawn on it.
    const CBandedImage& GetThumbnail() const { return m_thumbnail; }
    const RECT& GetThumbnailRect() const { return m_thumbnailRect; }
    const RECT& GetFrame() const { return m_frame; }

    BOOL OnInitDialog() override;

  protected:
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnSetCursor(WPARAM, LPARAM);
    void OnLButtonDown(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()

  private:
    // Draws the frame inverted (drawn twice it is gone).
    void DrawFrame(HDC dc) const;
    // Centres the frame on a client point, inside the thumbnail.
    void CentreFrameOn(POINT point);
    // The drag loop; answers whether a button ended it (not a quit or an
    // abandoned loop).
    bool Drag(HDC dc, POINT start);

    RECT m_region{};
    RECT m_bounds{};
    CBandedImage* m_pImage = nullptr;
    CBandedImage m_thumbnail;
    RECT m_thumbnailRect{};
    RECT m_frame{};
    // Set once the first paint has posted the press that starts the drag.
    bool m_bDragPosted = false;
};
