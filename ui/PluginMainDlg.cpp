#include "PluginMainDlg.h"

#include "AfxGlobals.h"
#include "DialogIds.h"
#include "DialogParameters.h"
#include "GenericCommand.h"
#include "ImageView.h"
#include "ImageViewHost.h"
#include "PluginChildDlg.h"
#include "Presets.h"
#include "StdControls.h"
#include "Utf8.h"
#include "WinToolTip.h"
#include "WinDialog.h"
#include "WinPaint.h"
#include "WinWindow.h"
#include "WinSystemParameters.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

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
ON_COMMAND(ID_PLUGIN_HELP, OnHelp)
ON_COMMAND(IDC_PREFERENCES, OnPreferencesButton)
ON_COMMAND(IDC_SAVE_PRESET, OnSavePreset)
ON_COMMAND(IDC_DELETE_PRESET, OnDeletePreset)
ON_CBN_SELCHANGE(IDC_PRESETS, OnPresetChosen)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnNeedText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnNeedText)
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
    m_history.Reset();
}

void CPluginMainDlg::TakeSnapshot(bool first)
{
    if (!m_bHistoryEnabled || !m_pCommand)
        return;
    auto* snapshot = new CParameterSet(m_pCommand->m_parameters);
    int64_t bytes = int64_t(sizeof(CParameterSet));
    if (auto* view = dynamic_cast<CImageView*>(m_pView))
        bytes += view->AddSnapshotData(snapshot);
    if (first)
        m_history.Reset(snapshot, bytes);
    else
        m_history.Push(snapshot, bytes);
    m_bSnapshotPending = FALSE;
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

BOOL CPluginMainDlg::FailInitialisation()
{
    EndDialog(IDCANCEL);
    return FALSE;
}

void CPluginMainDlg::SetUpPresetControls(BOOL framed)
{
    // A missing picture leaves a button without one; nothing is reported.
    auto setUp = [&](CTCButton& button, UINT id, UINT image)
    {
        button.LoadImage(image).GetCode();
        if (!button.SubclassDlgItem(id, this))
            return false;
        button.SizeToImage();
        if (framed)
            button.m_frameStyle = TCB_FRAME_FLAT;
        return true;
    };
    if (m_bPresetsShown)
    {
        setUp(m_savePreset, IDC_SAVE_PRESET, IDP_SAVE_PRESET);
        setUp(m_deletePreset, IDC_DELETE_PRESET, IDP_DELETE_PRESET);
        FillPresets();
    }
    else
        for (int id : {IDC_PRESETS_AREA, IDC_PRESETS, IDC_SAVE_PRESET, IDC_DELETE_PRESET})
            if (CWnd* control = GetDlgItem(id))
                control->DestroyWindow();
    if (setUp(m_preferences, IDC_PREFERENCES, IDP_PREFERENCES) && framed)
        m_preferences.SetToolTip(IDS_TIP_PREFERENCES);
}

BOOL CPluginMainDlg::EmbedPanel()
{
    CPluginChildDlg* panel = m_pPanel;
    panel->m_pOwner = this;
    if (!GetDlgItem(int(panel->GetTemplateId())) && !panel->Create(panel->GetTemplateId(), this))
        return FALSE;
    if (!panel->m_hWnd)
        return FALSE;

    // With the presets hidden the panel starts where the presets area did.
    const int presetsTop = m_bPresetsShown ? 0 : ControlsTop();
    SetUpPresetControls(TRUE);

    RECT client, place{0, 0, 0, 0};
    GetClientRect(&client);
    if (CWnd* placeholder = GetDlgItem(IDC_PANEL))
    {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    panel->SetDlgCtrlID(IDC_PANEL);
    if (!m_bPresetsShown)
        place.top = presetsTop;
    const int rightMargin = client.right - place.right;
    const int bottomMargin = client.bottom - place.bottom;

    RECT panelClient;
    panel->GetClientRect(&panelClient);
    const int width = std::max<int>(panelClient.right - panelClient.left, place.right - place.left);
    const int height = std::max<int>(panelClient.bottom - panelClient.top, place.bottom - place.top);
    panel->SetWindowPos(nullptr, place.left, place.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    // The client size the layout is remembered at: wide enough for the
    // panel; the height the panel needs.
    m_minTrackSize = SIZE{rightMargin + place.left + width - client.left, client.bottom - client.top};
    const int neededHeight = bottomMargin + place.top + height - client.top;
    for (int id : kLayoutIds)
        RememberControlRect(id);
    m_minimumSize = SIZE{std::max<LONG>(m_minTrackSize.cx, m_defaultSize.cx),
                         std::max<LONG>(neededHeight, m_defaultSize.cy)};
    return TRUE;
}

void CPluginMainDlg::ApplyPlacement()
{
    const int width = std::max<int>(IntPreference(m_viewPreferences, VP_DIALOG_WIDTH), m_minimumSize.cx);
    const int height = std::max<int>(IntPreference(m_viewPreferences, VP_DIALOG_HEIGHT), m_minimumSize.cy);
    SetWindowPos(nullptr, IntPreference(m_viewPreferences, VP_DIALOG_PLACEMENT_LEFT),
                 IntPreference(m_viewPreferences, VP_DIALOG_PLACEMENT_TOP), width, height, SWP_NOZORDER);
}

void CPluginMainDlg::SetFirstZoom()
{
    auto* view = dynamic_cast<CImageView*>(m_pView);
    if (!view)
        return;
    double zoom = view->FitZoom();
    if (m_bZoomAtLeast100 && zoom < 1.0)
        zoom = 1.0;
    POINT none{-1, -1};
    view->SetZoom(zoom, &none);
}

BOOL CPluginMainDlg::OnInitDialog()
{
    CProcessDlg::OnInitDialog();
    m_viewPreferences.Name = GetCommandName();
    m_viewPreferences.Load();

    if (!CreateView(IDC_VIEW, m_pViewClass))
        return FailInitialisation();
    // A toolbar id of 0 asks for no toolbar, as caption and accelerator ids
    // of 0 ask for none.
    if (m_bToolbarWanted && m_nToolbarId != 0 && !CreateToolBar(IDC_TOOLBAR, m_nToolbarId))
        return FailInitialisation();
    if (!CreateSizeGrip())
        return FailInitialisation();
    UpdateSizeGrip();

    CBandedImage* image = m_pImageHost ? m_pImageHost->GetImage() : nullptr;
    if (image)
        m_jobSource.Assign(*image).GetCode();
    m_completedSource.Assign(m_jobSource).GetCode();
    if (m_pCommand)
    {
        m_pCommand->m_job.m_pNotifyWnd = this;
        m_pCommand->m_source.Assign(m_jobSource).GetCode();
        if (CBandedImage* original = m_pImageHost ? m_pImageHost->GetOriginal() : nullptr)
            m_pCommand->m_before.Assign(*original).GetCode();
        if (CBandedImage* mask = m_pImageHost ? m_pImageHost->GetMask() : nullptr)
            m_pCommand->m_mask.Assign(*mask).GetCode();
    }

    if (m_pPanel)
    {
        if (!EmbedPanel())
            return FailInitialisation();
        ApplyPlacement();
        ApplyViewPreferences();
        m_pPanel->ShowWindow(SW_SHOW);
        m_pPanel->OnShownInMainDialog();
    }
    else
    {
        SetUpPresetControls(FALSE);
        RECT client;
        GetClientRect(&client);
        m_minTrackSize = SIZE{client.right - client.left, client.bottom - client.top};
        for (int id : kLayoutIds)
            RememberControlRect(id);
        m_minimumSize = m_defaultSize;
        ApplyPlacement();
        ApplyViewPreferences();
    }
    SetFirstZoom();
    TakeSnapshot(true);
    m_bInitialised = TRUE;
    return TRUE;
}

void CPluginMainDlg::EnableOK(BOOL enable)
{
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok)
        return;
    CWnd* focus = CWnd::GetFocus();
    if ((!enable && focus && focus->m_hWnd == ok->m_hWnd) || IsBusy())
        if (CWnd* view = GetDlgItem(IDC_VIEW))
            view->SetFocus();
    ok->EnableWindow(enable);
}

void CPluginMainDlg::OnHelp()
{
    if (m_pPanel)
        m_pPanel->OnHelp();
}

namespace
{
// The presets combo box of the dialog as the presets code fills it.
class CAttachedCombo
{
  public:
    explicit CAttachedCombo(CWnd* control)
    {
        if (control && control->m_hWnd)
            m_combo.Attach(control->m_hWnd);
    }
    ~CAttachedCombo()
    {
        if (m_combo.m_hWnd)
            m_combo.Detach();
    }
    CComboBox* operator->() { return &m_combo; }
    CComboBox& operator*() { return m_combo; }
    explicit operator bool() const { return m_combo.m_hWnd != nullptr; }

  private:
    CComboBox m_combo;
};
} // namespace

void CPluginMainDlg::FillPresets()
{
    CAttachedCombo combo(GetDlgItem(IDC_PRESETS));
    if (combo)
        GetCurrentPreset().ListPresets(*combo);
}

void CPluginMainDlg::OnPresetChosen()
{
    CAttachedCombo combo(GetDlgItem(IDC_PRESETS));
    if (!combo || !m_pCommand)
        return;
    const int selection = combo->GetCurSel();
    if (selection < 0)
        return;
    CCurrentPreset& preset = GetCurrentPreset();
    if (selection == 0)
    {
        m_pCommand->m_parameters.ResetToDefaults(true);
        preset.SetName("");
        preset.SetPath("");
    }
    else
    {
        CString name;
        combo->GetLBText(selection, name);
        const std::string path = GetPresetFolder() + name.GetString() + ".preset";
        // The file is read into a copy: a file that cannot be read leaves
        // every parameter as it was.
        CParameterSet loaded = m_pCommand->m_parameters.Clone();
        if (preset.Load(path, loaded) != 0)
        {
            AfxMessageBox(IDS_PRESET_NOT_LOADED, MB_OK);
            preset.ListPresets(*combo);
            return;
        }
        // Copied value by value: the panel's controls keep the parameter
        // objects they know.
        for (const auto& [id, parameter] : loaded.Parameters())
            m_pCommand->m_parameters.Assign(id, parameter);
        preset.SetName(std::string(name.GetString()) + ".preset");
        preset.SetPath(path);
    }
    if (m_pPanel)
        m_pPanel->UpdateFromParameters();
    RestartPreview(FALSE);
}

void CPluginMainDlg::OnSavePreset()
{
    if (m_pCommand)
        GetCurrentPreset().SaveAs(m_pCommand->m_parameters);
    FillPresets();
}

void CPluginMainDlg::OnDeletePreset()
{
    GetCurrentPreset().Delete(false);
    FillPresets();
}

BOOL CPluginMainDlg::OnNeedText(UINT, NMHDR* header, LRESULT* result)
{
    // Tooltips of a frame window route through the frame; this modal
    // dialog has none, so it answers every tool itself.
    UINT toolId = UINT(header->idFrom);
    const bool wide = header->code == TTN_NEEDTEXTW;
    const UINT flags = wide ? reinterpret_cast<NMTTDISPINFOW*>(header)->uFlags
                            : reinterpret_cast<NMTTDISPINFOA*>(header)->uFlags;
    if (flags & TTF_IDISHWND)
        toolId = UINT(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    if (toolId == 0)
        return FALSE;

    WCHAR text[512] = {};
    if (m_pPanel)
        m_pPanel->LoadString(text, 512, toolId);
    if (wide)
    {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        std::size_t n = 0;
        for (; n < 79 && text[n]; ++n)
            info->szText[n] = text[n];
        info->szText[n] = 0;
    }
    else
    {
        // The narrow text of the window system is UTF-8: cut whole
        // characters only.
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        const std::string narrow = platform::Utf8FromWide(text);
        std::size_t n = std::min<std::size_t>(narrow.size(), 79);
        while (n > 0 && n < narrow.size() && (BYTE(narrow[n]) & 0xC0) == 0x80)
            --n;
        narrow.copy(info->szText, n);
        info->szText[n] = 0;
    }
    *result = 0;
    ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

void CPluginMainDlg::OnZoomChanged(double zoom)
{
    const int percent = int(zoom * 100);
    WCHAR text[600];
    std::swprintf(text, 600, L"%ls [%d%%]", m_wideCaption, percent);
    SetWindowTextW(m_hWnd, text);
    std::swprintf(text, 600, L"%d%%", percent);
    SetDlgItemTextW(m_hWnd, IDC_ZOOM_TEXT, text);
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
        if (m_bSnapshotOnDone || m_bSnapshotPending)
            TakeSnapshot(false);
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
    if (GetSizeGripWindow())
        UpdateSizeGrip();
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
