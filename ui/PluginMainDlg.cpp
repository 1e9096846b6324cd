#include "PluginMainDlg.h"

#include "DialogIds.h"
#include "DialogParameters.h"
#include "GenericCommand.h"
#include "ImageView.h"
#include "WinSystemParameters.h"

#include <algorithm>

namespace
{
RECT WorkArea()
{
    RECT area{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

int Limit(int value, int minimum, int maximum)
{
    return std::min(maximum, std::max(minimum, value));
}

// Default and value of an integer preference: the default limited to the
// parameter's range, the value through SetInt (which limits it too).
void SetDefaultAndValue(CParameterSet& set, int id, int value)
{
    auto* p = dynamic_cast<CIntegerParameter*>(set.FindById(id));
    if (!p)
        return;
    p->Default = Limit(value, p->Minimum, p->Maximum);
    p->SetInt(value);
}
} // namespace

CPluginMainDlg::CPluginMainDlg(UINT captionId, UINT toolbarId, CRuntimeClass* viewClass, UINT templateId)
    : CProcessDlg(templateId, IDC_PROGRESS, IDR_ACCELERATORS, captionId, nullptr), m_nCaptionId(captionId),
      m_nToolbarId(toolbarId), m_pViewClass(viewClass)
{
    RegisterViewPreferences();
}

CPluginMainDlg::~CPluginMainDlg()
{
    // Registry failures are not reported; the next load takes the defaults.
    m_viewPreferences.Save();
}

void CPluginMainDlg::RegisterViewPreferences()
{
    const RECT area = WorkArea();
    const int W = area.right - area.left, H = area.bottom - area.top;
    const int w = m_defaultSize.cx, h = m_defaultSize.cy;
    CParameterSet& set = m_viewPreferences;
    AddIntegerParameter(set, VP_DIALOG_PLACEMENT_LEFT, "DialogPlacementLeft", 0, W,
                        std::min(W, std::max(0, (W - w) / 2)), (W - w) / 2);
    AddIntegerParameter(set, VP_DIALOG_PLACEMENT_TOP, "DialogPlacementTop", 0, H,
                        std::min(H, std::max(0, (H - h) / 2)), (H - h) / 2);
    AddIntegerParameter(set, VP_DIALOG_WIDTH, "DialogWidth", 0, W, std::min(W, std::max(0, w)), w);
    AddIntegerParameter(set, VP_DIALOG_HEIGHT, "DialogHeight", 0, H, std::min(H, std::max(0, h)), h);
    AddColorParameter(set, VP_CHECKER_MATTE_1, "CheckerMatte1", 0xFFFFFF, 0xFFFFFF);
    AddColorParameter(set, VP_CHECKER_MATTE_2, "CheckerMatte2", 0xFFFFFF, 0xC3CDD0);
    AddColorParameter(set, VP_SELECTION_MATTE, "SelectionMatte", 0xFFFFFFFF, 0x800000FF);
    AddIntegerParameter(set, VP_CHECKER_SIZE, "CheckerSize", 4, 32, 16, 16);
    AddIntegerParameter(set, VP_LANGUAGE, "Language", 0, 0xFFFF, 1033, 1033);
    AddColorParameter(set, VP_CUSTOM_MATTE_COLOR, "CustomMatteColor", 0xFFFFFF, 0x8CA05A);
}

void CPluginMainDlg::SetDefaultSize(int width, int height)
{
    m_defaultSize = SIZE{width, height};
    const RECT area = WorkArea();
    const int W = area.right - area.left, H = area.bottom - area.top;
    SetDefaultAndValue(m_viewPreferences, VP_DIALOG_WIDTH, width);
    SetDefaultAndValue(m_viewPreferences, VP_DIALOG_HEIGHT, height);
    SetDefaultAndValue(m_viewPreferences, VP_DIALOG_PLACEMENT_LEFT, (W - width) / 2);
    SetDefaultAndValue(m_viewPreferences, VP_DIALOG_PLACEMENT_TOP, (H - height) / 2);
}

std::string CPluginMainDlg::GetCommandName() const
{
    return m_pCommand ? m_pCommand->GetName() : std::string();
}

void CPluginMainDlg::ApplyViewPreferences()
{
    auto* view = dynamic_cast<CImageView*>(m_pView);
    if (!view)
        return;
    auto integer = [this](int id, int fallback)
    {
        const CGenericParameter* p = m_viewPreferences.FindById(id);
        int value = fallback;
        if (p)
            p->GetInt(value);
        return value;
    };
    auto colour = [this](int id, COLORREF fallback)
    {
        const CGenericParameter* p = m_viewPreferences.FindById(id);
        COLORREF value = fallback;
        if (p)
            p->GetColor(value);
        return value;
    };
    view->SetCheckerSize(integer(VP_CHECKER_SIZE, view->GetCheckerSize()));
    view->SetSelectionMatte(colour(VP_SELECTION_MATTE, view->GetSelectionMatte()));
    view->SetCheckerColors(colour(VP_CHECKER_MATTE_1, view->GetCheckerColor1()),
                           colour(VP_CHECKER_MATTE_2, view->GetCheckerColor2()));
}
