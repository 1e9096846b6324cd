#include "ControlsDlg.h"

#include "DialogParameters.h"

CControlsDlg::CControlsDlg() : CPluginChildDlg(IDD_CONTROLS)
{
    AddIntegerParameter(m_brushSettings, BRUSH_SIZE, "BrushSize", 6, 300, 50);
    AddIntegerParameter(m_brushSettings, BRUSH_HARDNESS, "BrushHardness", 0, 100, 50);
    AddIntegerParameter(m_brushSettings, BRUSH_OPACITY, "BrushOpacity", 1, 100, 50);
}

CControlsDlg::~CControlsDlg()
{
    // Registry failures are not reported: the settings keep their defaults
    // at the next load.
    m_brushSettings.Save();
}
