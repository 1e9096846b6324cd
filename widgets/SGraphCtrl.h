// CSGraphCtrl, a small passive picture of a response curve that follows its
// group's value (a logistic step beside the edge-sharpness slider, a
// Gaussian bump beside the line-contrast slider), drawn on a 48 x 48 skin
// background with anti-aliased lines and dashed guides; and its skin
// CSGraphCtrlSkin.
#pragma once

#include "DibRAW.h"
#include "EZSkin.h"
#include "UnitCtrl.h"

class CSGraphCtrlSkin : public IEZSkinComponent
{
    DECLARE_DYNCREATE(CSGraphCtrlSkin)

  public:
    CSGraphCtrlSkin() = default;

    BOOL LoadFromIni(IEZSkinIni* ini, BOOL all) override;
    // Loaded only when both images were found, so a skin with one missing is
    // tried again at every GetComponent.
    BOOL LoadDefault() override;
    void Unload() override { m_hasImages = FALSE; }
    BOOL IsLoaded() const override { return m_loaded; }
    BOOL HasImages() const override { return m_hasImages; }

    SIZE size737 = {0, 0};
    const DWORD* image737 = nullptr; // loaded with the skin, not drawn
    SIZE size738 = {0, 0};
    const DWORD* image738 = nullptr; // the background
    int loadCount = 0;               // how often LoadDefault ran

  private:
    BOOL m_hasImages = TRUE;
    BOOL m_loaded = FALSE;
};

#define GRAPH_LOGISTIC 0
#define GRAPH_GAUSSIAN 1

class CSGraphCtrl : public CNumUnitCtrl
{
  public:
    CSGraphCtrl();

    static void SetNextGraphType(int type);
    static int GetNextGraphType();

    BOOL CreateFromPlaceholder(UINT id, CWnd* dialog) override;

    virtual void Draw(HDC dc);
    virtual SIZE GetPreferredSize();
    virtual void DrawCurve(CDibRAW& surface);

    // The curve function of a graph type at a column's distance x from the
    // centre and the value's position t (0 to 1) in the range.
    static double CurveValue(int type, double x, double t);
    // The value's position in the range; 0 for an empty range.
    double RangePosition() const;

    int GetGraphType() const { return m_graphType; }

  protected:
    CSGraphCtrlSkin* Skin() const;
    void OnPaint();

    int m_graphType = GRAPH_LOGISTIC;
    COLORREF m_background;
    COLORREF m_curveColor = RGB(60, 60, 60);

    DECLARE_MESSAGE_MAP()
};

// Tests: frees the shared surfaces and sets the next graph type back to 0.
void ResetGraphState();
