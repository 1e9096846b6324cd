// CSGroupBoxCtrl repaints a dialog's group box in the skinned style: a
// one-pixel frame with rounded, anti-aliased corners a little darker than
// the shadow colour, with the caption in Verdana interrupting the top edge.
// It is attached to the group-box control by subclassing and takes over its
// caption; the inside is not filled.
#pragma once

#include "Wnd.h"
#include "WinGdi.h"

class CSGroupBoxCtrl : public CWnd
{
  public:
    CSGroupBoxCtrl();

    // The painting, into any context (the paint handler's or a test's).
    void Paint(HDC dc);

    // The caption rectangle for a caption extent (cx, cy) in a client
    // rectangle.
    RECT CaptionRect(const RECT& client, SIZE extent) const;
    // The shadow colour a little darker: red and green less 10, blue less
    // 20, each at least 0.
    static COLORREF DarkenedShadow(COLORREF shadow);

    COLORREF GetFrameColor() const { return m_frameColor; }
    COLORREF GetFillColor() const { return m_fillColor; }
    const WCHAR* GetCaption() const { return m_caption; }
    int GetCaptionPosition() const { return m_captionPosition; }
    void SetCaptionPosition(int position) { m_captionPosition = position; }

  protected:
    void PreSubclassWindow() override;
    void OnPaint();
    void OnSysColorChange();

    int m_captionPosition = 0;
    COLORREF m_fillColor;
    COLORREF m_frameColor;
    WCHAR m_caption[256] = {};
    int m_radius = 5;

    DECLARE_MESSAGE_MAP()
};
