#include "PluginMainDlg.h"

#include "DialogIds.h"
#include "DialogParameters.h"
#include "GenericCommand.h"
#include "ImageView.h"
#include "ImageViewHost.h"
#include "PluginChildDlg.h"
#include "WinDialog.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "WinSystemParameters.h"

#include <algorithm>
#include <cstdio>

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

BEGIN_MESSAGE_MAP(CPluginMainDlg, CProcessDlg)
ON_WM_SIZE()
ON_WM_MOVE()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
ON_WM_QUERYENDSESSION()
END_MESSAGE_MAP()

namespace
{
int IntPreference(const CParameterSet& set, int id)
{
    int value = 0;
    if (const CGenericParameter* p = set.FindById(id))
        p->GetInt(value);
    return value;
}

void SetIntPreference(CParameterSet& set, int id, int value)
{
    if (CGenericParameter* p = set.FindById(id))
        p->SetInt(value);
}

// The controls that follow the dialog's size, in the order they move.
constexpr int kLayoutIds[] = {
    IDC_VIEW,        IDC_ZOOM_TEXT,     IDC_PROGRESS,     IDC_TOOL_HINT,  IDOK,
    IDCANCEL,        ID_PLUGIN_HELP,    IDC_PRESETS_AREA, IDC_RIGHT_EDGE, IDC_PRESETS,
    IDC_SAVE_PRESET, IDC_DELETE_PRESET, IDC_PREFERENCES,  IDC_PANEL};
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

int CPluginMainDlg::ControlsTop()
{
    CWnd* area = GetDlgItem(IDC_PRESETS_AREA);
    if (!area)
        return 0;
    RECT r;
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    return r.top;
}

void CPluginMainDlg::RememberControlRect(int id)
{
    CWnd* control = GetDlgItem(id);
    if (!control)
        return;
    RECT r;
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    m_layout[id] = r;
}

void CPluginMainDlg::MoveControl(int id, int dx, int dy, int growX, int growY)
{
    auto it = m_layout.find(id);
    CWnd* control = GetDlgItem(id);
    if (it == m_layout.end() || !control)
        return;
    const RECT& r = it->second;
    control->MoveWindow(r.left + dx, r.top + dy, r.right - r.left + growX, r.bottom - r.top + growY, TRUE);
    ::InvalidateRect(control->m_hWnd, nullptr, TRUE);
    ::UpdateWindow(control->m_hWnd);
}

BOOL CPluginMainDlg::OnInitDialog()
{
    CProcessDlg::OnInitDialog();
    m_viewPreferences.Name = GetCommandName();
    m_viewPreferences.Load();

    // A dialog without its view is not left half built: it ends cancelled.
    if (!CreateView(IDC_VIEW, m_pViewClass))
    {
        EndDialog(IDCANCEL);
        return FALSE;
    }

    CBandedImage* image = m_pImageHost ? m_pImageHost->GetImage() : nullptr;
    if (image)
        m_jobSource.Assign(*image).GetCode();
    m_completedSource.Assign(m_jobSource).GetCode();
    if (m_pCommand && m_pImageHost)
    {
        m_pCommand->m_job.m_pNotifyWnd = this;
        m_pCommand->m_source.Assign(m_jobSource).GetCode();
        if (CBandedImage* original = m_pImageHost->GetOriginal())
            m_pCommand->m_before.Assign(*original).GetCode();
        if (CBandedImage* mask = m_pImageHost->GetMask())
            m_pCommand->m_mask.Assign(*mask).GetCode();
    }

    if (!m_bPresetsShown)
        for (int id : {IDC_PRESETS_AREA, IDC_PRESETS, IDC_SAVE_PRESET, IDC_DELETE_PRESET})
            if (CWnd* control = GetDlgItem(id))
                control->DestroyWindow();

    RECT client;
    GetClientRect(&client);
    m_minTrackSize = SIZE{client.right - client.left, client.bottom - client.top};
    for (int id : kLayoutIds)
        RememberControlRect(id);
    m_minimumSize = m_defaultSize;

    const int width = std::max<int>(IntPreference(m_viewPreferences, VP_DIALOG_WIDTH), m_minimumSize.cx);
    const int height = std::max<int>(IntPreference(m_viewPreferences, VP_DIALOG_HEIGHT), m_minimumSize.cy);
    SetWindowPos(nullptr, IntPreference(m_viewPreferences, VP_DIALOG_PLACEMENT_LEFT),
                 IntPreference(m_viewPreferences, VP_DIALOG_PLACEMENT_TOP), width, height, SWP_NOZORDER);
    ApplyViewPreferences();

    if (auto* view = dynamic_cast<CImageView*>(m_pView))
    {
        double zoom = view->FitZoom();
        if (m_bZoomAtLeast100 && zoom < 1.0)
            zoom = 1.0;
        POINT none{-1, -1};
        view->SetZoom(zoom, &none);
    }
    m_bInitialised = TRUE;
    return TRUE;
}

void CPluginMainDlg::OnZoomChanged(double zoom)
{
    const int percent = int(zoom * 100);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " [%d%%]", percent);
    CString caption = m_caption;
    caption += suffix;
    SetWindowText(caption);
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    SetDlgItemText(IDC_ZOOM_TEXT, text);
}

int CPluginMainDlg::RestartPreview(BOOL delayed)
{
    if (m_pCommand)
    {
        m_pCommand->m_source.Assign(m_jobSource).GetCode();
        if (m_pImageHost && m_pImageHost->GetOriginal())
            m_pCommand->m_before.Assign(*m_pImageHost->GetOriginal()).GetCode();
    }
    if (m_pPreviousCommand && m_pPreviousCommand != m_pCommand)
        m_pPreviousCommand->OnRestart();
    return CProcessDlg::RestartPreview(delayed);
}

void CPluginMainDlg::OnProcessDone()
{
    if (m_bCloseWhenDone)
        OnOK();
    else
    {
        m_completedSource.Assign(m_jobSource).GetCode();
        if (m_pPanel)
            m_pPanel->OnProcessDone();
    }
    if (m_pPreviousCommand && m_pPreviousCommand != m_pCommand)
        m_pPreviousCommand->OnProcessDone();
    m_pPreviousCommand = m_pCommand;
}

void CPluginMainDlg::OnProcessAborted()
{
    m_jobSource.Assign(m_completedSource).GetCode();
    if (m_pPanel)
        m_pPanel->OnProcessAborted();
    m_bCloseWhenDone = FALSE;
}

void CPluginMainDlg::OnOK()
{
    if (m_pPanel && !m_pPanel->CanClose())
        return;
    if (m_pCommand)
        m_pCommand->WaitForJob();
    CDialog::OnOK();
}

BOOL CPluginMainDlg::OnQueryEndSession()
{
    if (m_pCommand && m_pCommand->m_busy)
    {
        m_pCommand->CancelJob();
        ResetProgress();
    }
    return TRUE;
}

void CPluginMainDlg::OnSize(UINT, int cx, int cy)
{
    const int dx = cx - m_minTrackSize.cx, dy = cy - m_minTrackSize.cy;
    MoveControl(IDC_VIEW, 0, 0, dx, dy);
    MoveControl(IDC_ZOOM_TEXT, 0, dy, 0, 0);
    MoveControl(IDC_PROGRESS, 0, dy, 0, 0);
    MoveControl(IDC_TOOL_HINT, 0, dy, dx, 0);
    for (int id : {int(IDOK), int(IDCANCEL), int(ID_PLUGIN_HELP), int(IDC_PRESETS_AREA), int(IDC_RIGHT_EDGE),
                   int(IDC_PRESETS), int(IDC_SAVE_PRESET), int(IDC_DELETE_PRESET)})
        MoveControl(id, dx, 0, 0, 0);
    MoveControl(IDC_PREFERENCES, 0, dy, 0, 0);
    MoveControl(IDC_PANEL, dx, 0, 0, 0);
    SetIntPreference(m_viewPreferences, VP_DIALOG_WIDTH,
                     cx + 2 * GetSystemMetrics(SM_CXDLGFRAME) + 2 * GetSystemMetrics(SM_CXBORDER));
    SetIntPreference(m_viewPreferences, VP_DIALOG_HEIGHT,
                     cy + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME) +
                         2 * GetSystemMetrics(SM_CYBORDER));
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPluginMainDlg::OnMove(int x, int y)
{
    Default();
    if (!m_bInitialised)
        return;
    SetIntPreference(m_viewPreferences, VP_DIALOG_PLACEMENT_LEFT,
                     x - GetSystemMetrics(SM_CXDLGFRAME) - GetSystemMetrics(SM_CXBORDER));
    SetIntPreference(m_viewPreferences, VP_DIALOG_PLACEMENT_TOP,
                     y - GetSystemMetrics(SM_CYDLGFRAME) - GetSystemMetrics(SM_CYBORDER) -
                         GetSystemMetrics(SM_CYCAPTION));
}

LRESULT CPluginMainDlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    if (auto* info = reinterpret_cast<MinMaxInfoLayout*>(lParam))
        info->minTrackSize = POINT{std::max<LONG>(m_minTrackSize.cx, m_minimumSize.cx),
                                   std::max<LONG>(m_minTrackSize.cy, m_minimumSize.cy)};
    return 0;
}
