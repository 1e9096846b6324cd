// The product's controls panel, embedded on the right of the main dialog:
// the seven sharpening values, the noise-measurement region, the mask brush
// and its settings.
//
// The brush settings are a parameter set of their own ("BrushSize",
// "BrushHardness", "BrushOpacity"), saved to the registry when the panel is
// destroyed. The set takes the command's name (its registry sub-key) and
// its saved values only when the panel's window is set up; a panel that was
// never shown saves its defaults under the registry root of the sets.
#pragma once

#include "ParameterSet.h"
#include "PluginChildDlg.h"

class CPaintBrush;

// The panel's template.
constexpr UINT IDD_CONTROLS = 3517;

// Ids of the brush settings in their set.
enum BrushSettingId
{
    BRUSH_SIZE = 8,
    BRUSH_HARDNESS = 9,
    BRUSH_OPACITY = 10,
};

class CControlsDlg : public CPluginChildDlg
{
  public:
    // The brush settings registered with their limits and defaults: size
    // 6..300 (50), hardness 0..100 (50), opacity 1..100 (50).
    CControlsDlg();
    // Saves the brush settings to the registry.
    ~CControlsDlg() override;

    UINT GetTemplateId() const override { return IDD_CONTROLS; }

    CParameterSet& GetBrushSettings() { return m_brushSettings; }

    // The mask brush of the view's brush tool (not owned here; null while
    // none is made) and the brush mode: 0 paints back toward the unchanged
    // copy, 1 toward the processed result.
    CPaintBrush* m_pBrush = nullptr;
    int m_nBrushMode = 0;

    // The change timer (IDT_CHANGE, 1) while it is set, else 0.
    UINT_PTR m_nChangeTimer = 0;
    // Whether the owner processes the whole image after the dialog closed
    // with OK; the owner clears it before the dialog runs and nothing sets
    // it, so the final processing always happens inside the dialog.
    BOOL m_bProcessAfterClose = FALSE;

  private:
    CParameterSet m_brushSettings;
};
