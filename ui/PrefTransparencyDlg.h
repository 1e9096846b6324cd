// The Transparency page of the preferences: the two colours and the cell
// size of the checkerboard behind transparent pixels, with three matte
// presets, a Default button, colour swatches that open the colour dialog,
// and a preview of the checkerboard.
#pragma once

#include "DialogIds.h"
#include "EditNum.h"
#include "PreferencesDlg.h"
#include "TCButton.h"
#include "UniListBox.h"

struct CMattePreset
{
    const char* name;
    COLORREF color1;
    COLORREF color2;
    UINT stringId;
};
inline constexpr int kMattePresetCount = 3;
extern const CMattePreset kMattePresets[kMattePresetCount];

// The first preset with both colours, -1 for none.
int FindMattePreset(COLORREF color1, COLORREF color2);

class CPrefTransparencyDlg : public CPreferencesChildDlg
{
  public:
    CPrefTransparencyDlg();

    UINT GetTemplateId() const override { return IDD_PREF_TRANSPARENCY; }
    // CheckerMatte1, CheckerMatte2 and CheckerSize from the page; the set
    // is saved.
    void Apply() override;

    COLORREF GetColor1() const { return m_color1; }
    COLORREF GetColor2() const { return m_color2; }
    CEditNum& GetCellSizeEdit() { return m_cellSize; }
    CCustComboBox& GetPresets() { return m_presets; }

    // The fields, in order.
    CTCButton m_default;
    CCustComboBox m_presets;
    RECT m_swatch1{};
    RECT m_swatch2{};
    RECT m_preview{};
    COLORREF m_color1 = 0xFFFFFF;
    COLORREF m_color2 = 0xC3CDD0;
    CEditNum m_cellSize;

  protected:
    BOOL OnInitDialog() override;
    void OnPresetSelected();
    void OnSwatch1();
    void OnSwatch2();
    void OnDefault();
    void OnCellSizeChanged();
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    // Selects the preset the two colours match, or none.
    void SelectMatchingPreset();
    // The colour dialog for one swatch: TRUE with the chosen colour on OK.
    BOOL ChooseColor(COLORREF& color);

    DECLARE_MESSAGE_MAP()
};
