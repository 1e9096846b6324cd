// CSSliderCtrl, the horizontal skinned slider of a value-control group, and
// its skin CSSliderCtrlSkin: a track of a left end, a tiled middle and a
// right end, and a thumb hanging from it, each in a normal and a hot
// (focused or hovered) look.
#pragma once

#include "DibRAW.h"
#include "EZSkin.h"
#include "SGenericCtrl.h"

class CSSliderCtrlSkin : public IEZSkinComponent
{
    DECLARE_DYNCREATE(CSSliderCtrlSkin)

  public:
    struct CImage
    {
        int width = 0;
        int height = 0;
        const DWORD* pixels = nullptr;
    };
    struct CSet
    {
        int trackLeft = 0;   // L: track image pixels left of the track's start
        int trackRight = 0;  // R: pixels right of its end
        int trackTop = 0;    // T: rows above the reference line
        int trackBottom = 0; // B
        CImage leftEnd, middle, rightEnd, thumb;
        int thumbOffset = 0; // thumb top below the track images' top
        int hotspotX = 0;    // thumb column that marks the value
        RECT thumbActive = {0, 0, 0, 0};
    };

    CSSliderCtrlSkin() = default;

    BOOL LoadFromIni(IEZSkinIni* ini, BOOL all) override;
    BOOL LoadDefault() override;
    void Unload() override { m_hasImages = FALSE; }
    BOOL IsLoaded() const override { return m_loaded; }
    BOOL HasImages() const override { return m_hasImages; }

    virtual BOOL LoadTrackImages();
    virtual BOOL LoadThumbImages();
    // The two 20 x 20 tick images ("IDR_RAW_TICK_NORM", "IDR_RAW_TICK_HI"),
    // which no slider draws.
    virtual BOOL LoadTickImages();

    CSet normal;
    CSet hot;
    CImage tickNormal, tickHot;

  private:
    BOOL m_hasImages = TRUE;
    BOOL m_loaded = FALSE;
};

class CSSliderCtrl : public CSGenericCtrl
{
  public:
    CSSliderCtrl();

    SIZE GetPreferredSize() override;
    void Draw(HDC dc) override;
    void Redraw() override;

    // The pixel of a value, and the value of a pixel (before the step
    // rounding of SetValue).
    double ValueToPixel(double v) const;
    double PixelToValue(double x) const;
    // The thumb's rectangle for the current value and look.
    RECT ThumbRect();

    int GetPagePercent() const { return m_pagePercent; }
    BOOL IsDragging() const { return m_dragging; }
    int GetGrabOffset() const { return m_grabOffset; }

  protected:
    struct CLayout
    {
        int left, top, right, bottom; // Lm, Tm, Rm, Bm
    };

    CSSliderCtrlSkin* Skin() const;
    // The image set and layout of the current draw state.
    const CSSliderCtrlSkin::CSet* CurrentSet(const CLayout** layout) const;
    void UserSetValue(double v);

    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);

    CLayout m_normalLayout = {0, 0, 0, 0};
    CLayout m_hotLayout = {0, 0, 0, 0};
    int m_activeWidth = 0; // AW
    int m_hotspotX = 0;    // HX
    int m_pagePercent = 20;
    int m_grabOffset = 0;
    BOOL m_tickNormal = FALSE;
    BOOL m_dragging = FALSE;
    BOOL m_tickHot = FALSE;
    RECT m_lastThumb = {0, 0, 0, 0};

    DECLARE_MESSAGE_MAP()
};

// Tests: frees the surfaces that all sliders share.
void ResetSliderSurfaces();
