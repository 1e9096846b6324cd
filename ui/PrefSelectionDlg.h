// The Selection page of the preferences: the colour and opacity of the
// matte laid over unselected pixels, with a Default button, a swatch that
// opens the colour dialog, and a preview of the matte over a grey
// background.
#pragma once

#include "DialogIds.h"
#include "EditNum.h"
#include "PrefTransparencyDlg.h"
#include "PreferencesDlg.h"
#include "TCButton.h"

// The opacity in percent that a matte's alpha byte shows as, and back.
int AlphaToPercent(int alpha);
int PercentToAlpha(int percent);

class CPrefSelectionDlg : public CPreferencesChildDlg
{
  public:
    CPrefSelectionDlg();

    UINT GetTemplateId() const override { return IDD_PREF_SELECTION; }
    // SelectionMatte := the opacity's alpha << 24 | the colour; the set is
    // saved.
    void Apply() override;

    COLORREF GetMatteColor() const { return m_matte; }
    CEditNum& GetOpacityEdit() { return m_opacity; }
    // The colour the preview's inner rectangle shows: the matte over the
    // background at the opacity in percent.
    COLORREF PreviewColor(int percent) const;

    // The fields, in order.
    CTCButton m_default;
    // 0x00BBGGRR: the alpha byte stays 0 while the page edits; the opacity
    // lives in the edit.
    COLORREF m_matte = 0x0000FF;
    COLORREF m_background = 0xC8C8C8;
    RECT m_swatch{};
    RECT m_preview{};
    CEditNum m_opacity;

  protected:
    BOOL OnInitDialog() override;
    void OnSwatch();
    void OnDefault();
    void OnOpacityChanged();
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    // Colour and opacity from a SelectionMatte value.
    void TakeMatte(COLORREF matte);

    DECLARE_MESSAGE_MAP()
};
