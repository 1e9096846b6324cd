#include "ControlsDlg.h"

namespace
{
void AddBrushSetting(CParameterSet& set, int id, const char* name, int minimum, int maximum, int def)
{
    auto* p = new CIntegerParameter;
    p->Name = name;
    p->Minimum = minimum;
    p->Maximum = maximum;
    p->Default = def;
    p->Value = def;
    set.Add(id, name, p);
}
} // namespace

CControlsDlg::CControlsDlg() : CPluginChildDlg(IDD_CONTROLS)
{
    AddBrushSetting(m_brushSettings, BRUSH_SIZE, "BrushSize", 6, 300, 50);
    AddBrushSetting(m_brushSettings, BRUSH_HARDNESS, "BrushHardness", 0, 100, 50);
    AddBrushSetting(m_brushSettings, BRUSH_OPACITY, "BrushOpacity", 1, 100, 50);
}

CControlsDlg::~CControlsDlg()
{
    // Registry failures are not reported: the settings keep their defaults
    // at the next load.
    m_brushSettings.Save();
}
