#include "ControlsDlg.h"

#include "CmdOrbryn.h"
#include "DataExchange.h"
#include "DialogIds.h"
#include "DialogParameters.h"
#include "GenericCommand.h"
#include "NoiseMeasurement.h"
#include "PaintBrush.h"
#include "PluginApp.h"
#include "PluginMainDlg.h"
#include "SGraphCtrl.h"
#include "ToolView.h"
#include "Utf8.h"
#include "WinDialog.h"
#include "WinPaint.h"
#include "WinShell.h"
#include "WinToolTip.h"
#include "WinWindow.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace
{
// Every value group steps by 1 (step index 3).
constexpr int kStepOfOne = 3;

// The controls that lose the focus to the view when the brush controls are
// disabled.
constexpr UINT kBrushControlIds[] = {
    IDC_BRUSH_SIZE_EDIT,       IDC_BRUSH_SIZE_SLIDER,  IDC_BRUSH_HARDNESS_EDIT,
    IDC_BRUSH_HARDNESS_SLIDER, IDC_BRUSH_OPACITY_EDIT, IDC_BRUSH_OPACITY_SLIDER,
    IDC_BRUSH_MODE_COPY,       IDC_BRUSH_MODE_RESULT,  IDC_RESET_MASK};

int ParameterInt(const CParameterSet& set, int id)
{
    int value = 0;
    if (const CGenericParameter* p = set.FindById(id))
        p->GetInt(value);
    return value;
}

int ParameterMaximum(const CParameterSet& set, int id)
{
    const auto* p = dynamic_cast<const CIntegerParameter*>(set.FindById(id));
    return p ? p->Maximum : 0;
}

float ParameterFloat(const CParameterSet& set, int id)
{
    float value = 0.0f;
    if (const CGenericParameter* p = set.FindById(id))
        p->GetFloat(value);
    return value;
}

void InitGroup(CSyncCtrl& group, CWnd* dialog, std::initializer_list<UINT> ids)
{
    static constexpr UINT kTypes[] = {SYNC_CTRL_SLIDER, SYNC_CTRL_EDIT, SYNC_CTRL_GRAPH};
    const std::vector<UINT> list(ids);
    group.Init(dialog, int(list.size()), kTypes, list.data());
}

int GroupValue(CSyncCtrl& group)
{
    return CNumericCtrl::TruncateToInt(group.GetNumeric()->GetValue());
}

// Different as floats; a NaN on either side differs.
bool LevelsDiffer(float a, float b)
{
    return !(a == b);
}

std::basic_string<WCHAR> Wide(const std::string& text)
{
    const std::u32string wide = platform::WideFromUtf8(text);
    return std::basic_string<WCHAR>(wide.begin(), wide.end());
}

// Enables or disables a control and has it drawn again in its new look.
void EnableItem(CWnd* dialog, UINT id, BOOL enable)
{
    if (CWnd* item = dialog ? dialog->GetDlgItem(int(id)) : nullptr)
    {
        item->EnableWindow(enable);
        ::InvalidateRect(item->m_hWnd, nullptr, TRUE);
    }
}
} // namespace

// ---- the brush holder ------------------------------------------------------

CBrushHolder::~CBrushHolder()
{
    delete m_pBrush;
}

void CBrushHolder::Rebuild(int size)
{
    delete m_pBrush;
    m_pBrush = new CPaintBrush;
    m_pBrush->SetBrush(size, m_nHardness, m_nOpacity);
    m_nSize = size;
}

std::string HelpPageCommand(const std::string& pluginFile, const std::string& libraryName)
{
    const size_t slash = pluginFile.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string() : pluginFile.substr(0, slash + 1);
    // A name shorter than ten characters counts whole (the code then comes
    // from its start), never from before it.
    const std::string tail =
        libraryName.size() > 10 ? libraryName.substr(libraryName.size() - 10) : libraryName;
    std::string code = tail.substr(0, 2);
    if (code.empty())
        code = "EN";
    return "\"" + folder + "Help\\" + code + "\\orbryn.html\"";
}

// ---- the panel --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CControlsDlg, CPluginChildDlg)
ON_WM_TIMER()
ON_MESSAGE(WM_TOOL_CHANGED, OnToolChanged)
ON_MESSAGE(WM_VIEW_CHANGED, OnViewChanged)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
AFX_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, args.result = self->OnEraseBkgnd(reinterpret_cast<HDC>(args.wParam)))
END_MESSAGE_MAP()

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

CGenericCommand* CControlsDlg::Command() const
{
    return m_pOwner ? m_pOwner->m_pCommand : nullptr;
}

CToolView* CControlsDlg::View() const
{
    return m_pOwner ? dynamic_cast<CToolView*>(m_pOwner->GetView()) : nullptr;
}

CBandedImage* CControlsDlg::JobSource() const
{
    return m_pOwner ? &m_pOwner->GetJobSource() : nullptr;
}

CSyncCtrl& CControlsDlg::GetGroup(UINT controlId)
{
    switch (controlId)
    {
    case IDC_RADIUS_SLIDER:
    case IDC_RADIUS_EDIT:
        return m_radius;
    case IDC_EDGE_SHARPNESS_SLIDER:
    case IDC_EDGE_SHARPNESS_EDIT:
    case IDC_EDGE_SHARPNESS_CURVE:
        return m_edgeSharpness;
    case IDC_LINE_CONTRAST_SLIDER:
    case IDC_LINE_CONTRAST_EDIT:
    case IDC_LINE_CONTRAST_CURVE:
        return m_lineContrast;
    case IDC_NOISE_FACTOR_SLIDER:
    case IDC_NOISE_FACTOR_EDIT:
        return m_noiseFactor;
    case IDC_BRUSH_SIZE_SLIDER:
    case IDC_BRUSH_SIZE_EDIT:
        return m_brushSize;
    case IDC_BRUSH_HARDNESS_SLIDER:
    case IDC_BRUSH_HARDNESS_EDIT:
        return m_brushHardness;
    default:
        return m_brushOpacity;
    }
}

void CControlsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, int(IDC_SHARPENING_GROUP), m_sharpeningGroup);
    DDX_Control(pDX, int(IDC_NOISE_GROUP), m_noiseGroup);
    DDX_Control(pDX, int(IDC_BRUSH_GROUP), m_brushGroup);
    DDX_Control(pDX, int(IDC_NAVIGATOR), m_navigateBtn);
    DDX_Control(pDX, int(IDC_NOISE_PREVIEW), m_preview);
    DDX_Radio(pDX, int(IDC_BRUSH_MODE_COPY), m_nBrushMode);
}

BOOL CControlsDlg::OnInitDialog()
{
    CPluginChildDlg::OnInitDialog();
    CToolView* view = View();
    if (view)
        view->SetMainDialog(m_pOwner);
    CGenericCommand* command = Command();
    if (command)
        m_brushSettings.Name = command->GetName();
    m_brushSettings.Load();

    // The noise region: the preview's size, centred on the flattest place
    // of the job source.
    RECT client{0, 0, 0, 0};
    if (m_preview.m_hWnd)
        m_preview.GetClientRect(&client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    m_noiseRegion = RECT{0, 0, width, height};
    CBandedImage* source = JobSource();
    if (source && source->HasStorage())
    {
        const POINT centre = FindFlattestPoint(source, std::max(width, height));
        OffsetRect(&m_noiseRegion, centre.x - width / 2, centre.y - height / 2);
        m_fNoiseLevel = float(MeasureNoiseLevel(source, m_noiseRegion).deviation);
        if (command)
            if (CGenericParameter* level = command->m_parameters.FindById(CCmdOrbryn::PARAM_NOISE_LEVEL))
                level->SetFloat(m_fNoiseLevel);
        m_preview.ShowRegion(source, m_noiseRegion);
    }

    InitGroup(m_radius, this, {IDC_RADIUS_SLIDER, IDC_RADIUS_EDIT});
    CSGraphCtrl::SetNextGraphType(GRAPH_LOGISTIC);
    InitGroup(m_edgeSharpness, this,
              {IDC_EDGE_SHARPNESS_SLIDER, IDC_EDGE_SHARPNESS_EDIT, IDC_EDGE_SHARPNESS_CURVE});
    CSGraphCtrl::SetNextGraphType(GRAPH_GAUSSIAN);
    InitGroup(m_lineContrast, this,
              {IDC_LINE_CONTRAST_SLIDER, IDC_LINE_CONTRAST_EDIT, IDC_LINE_CONTRAST_CURVE});
    InitGroup(m_noiseFactor, this, {IDC_NOISE_FACTOR_SLIDER, IDC_NOISE_FACTOR_EDIT});
    m_preventNoise.CreateFromPlaceholder(IDC_PREVENT_NOISE, this);
    m_removeJpeg.CreateFromPlaceholder(IDC_REMOVE_JPEG, this);

    m_navigateBtn.LoadImage(IDP_NAVIGATOR).GetCode();
    m_navigateBtn.m_frameStyle = TCB_FRAME_BEVEL;
    m_resetMaskBtn.LoadImage(IDP_RESET_MASK).GetCode();
    m_resetMaskBtn.SubclassDlgItem(IDC_RESET_MASK, this);
    m_resetMaskBtn.m_frameStyle = TCB_FRAME_BEVEL;

    m_brushHolder.m_nHardness = BrushSetting(BRUSH_HARDNESS);
    m_brushHolder.m_nOpacity = BrushSetting(BRUSH_OPACITY);
    m_brushHolder.Rebuild(BrushSetting(BRUSH_SIZE));

    InitGroup(m_brushSize, this, {IDC_BRUSH_SIZE_SLIDER, IDC_BRUSH_SIZE_EDIT});
    InitGroup(m_brushHardness, this, {IDC_BRUSH_HARDNESS_SLIDER, IDC_BRUSH_HARDNESS_EDIT});
    InitGroup(m_brushOpacity, this, {IDC_BRUSH_OPACITY_SLIDER, IDC_BRUSH_OPACITY_EDIT});

    UpdateFromParameters();

    if (m_pOwner)
    {
        m_pOwner->GetSavePresetButton().SetToolTip(IDS_TIP_SAVE_PRESET);
        m_pOwner->GetDeletePresetButton().SetToolTip(IDS_TIP_DELETE_PRESET);
    }

    // The controls' tooltips: the string of each control's id.
    EnableToolTips(TRUE);

    SendMessage(WM_TOOL_CHANGED, 0, 0);
    StartChangeTimer(TRUE, kChangeDelay);
    return TRUE;
}

int CControlsDlg::BrushSetting(int id) const
{
    return ParameterInt(m_brushSettings, id);
}

void CControlsDlg::SetBrushSetting(int id, int value)
{
    if (CGenericParameter* p = m_brushSettings.FindById(id))
        p->SetInt(value);
}

void CControlsDlg::UpdateFromParameters()
{
    CGenericCommand* command = Command();
    if (command)
    {
        const CParameterSet& set = command->m_parameters;
        m_nRadius = ParameterInt(set, CCmdOrbryn::PARAM_RADIUS);
        m_nEdgeSharpness = ParameterInt(set, CCmdOrbryn::PARAM_EDGE_SHARPNESS);
        m_nLineContrast = ParameterInt(set, CCmdOrbryn::PARAM_LINE_CONTRAST);
        m_nNoiseFactor = ParameterInt(set, CCmdOrbryn::PARAM_NOISE_FACTOR);
        m_bPreventNoise = ParameterInt(set, CCmdOrbryn::PARAM_PREVENT_NOISE_AMPLIFICATION);
        m_bRemoveJpeg = ParameterInt(set, CCmdOrbryn::PARAM_REMOVE_JPEG);
        m_radius.Setup(
            {1.0, double(ParameterMaximum(set, CCmdOrbryn::PARAM_RADIUS)), double(m_nRadius), kStepOfOne});
        m_edgeSharpness.Setup({0.0, double(ParameterMaximum(set, CCmdOrbryn::PARAM_EDGE_SHARPNESS)),
                               double(m_nEdgeSharpness), kStepOfOne});
        m_lineContrast.Setup({0.0, double(ParameterMaximum(set, CCmdOrbryn::PARAM_LINE_CONTRAST)),
                              double(m_nLineContrast), kStepOfOne});
        m_noiseFactor.Setup({0.0, double(ParameterMaximum(set, CCmdOrbryn::PARAM_NOISE_FACTOR)),
                             double(m_nNoiseFactor), kStepOfOne});
    }
    m_brushSize.Setup({6.0, 300.0, double(BrushSetting(BRUSH_SIZE)), kStepOfOne});
    m_brushHardness.Setup({0.0, 100.0, double(BrushSetting(BRUSH_HARDNESS)), kStepOfOne});
    m_brushOpacity.Setup({1.0, 100.0, double(BrushSetting(BRUSH_OPACITY)), kStepOfOne});

    if (m_preventNoise.m_hWnd)
        m_preventNoise.SetCheck(m_bPreventNoise ? TRUE : FALSE);
    if (m_removeJpeg.m_hWnd)
        m_removeJpeg.SetCheck(m_bRemoveJpeg ? TRUE : FALSE);
    EnableNoiseControls();
    CToolView* view = View();
    EnableBrushControls(view && view->GetTool() == int(ID_TOOL_MASKBRUSH));
    for (CSCheckBoxCtrl* box : {&m_preventNoise, &m_removeJpeg})
        if (box->m_hWnd)
            ::InvalidateRect(box->m_hWnd, nullptr, TRUE);
}

void CControlsDlg::StartChangeTimer(BOOL restartOnly, UINT elapse)
{
    if (m_nChangeTimer)
        KillTimer(m_nChangeTimer);
    m_nChangeTimer = 0;
    m_bRestartOnly = restartOnly;
    m_nChangeTimer = SetTimer(IDT_CHANGE, elapse);
    if (CGenericCommand* command = Command())
        SetRectEmpty(&command->m_previewRect);
    if (CToolView* view = View())
        if (view->m_hWnd)
            ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
}

void CControlsDlg::RequestRestart()
{
    if (!m_pOwner)
        return;
    HWND focus = ::GetFocus();
    m_pOwner->RestartPreview(FALSE);
    CWnd* ok = m_pOwner->GetDlgItem(IDOK);
    if (ok)
        ok->EnableWindow(FALSE);
    // OK is disabled now: a focus that was on it goes to Cancel, as one
    // that was nowhere.
    if (focus && ::IsWindow(focus) && (!ok || focus != ok->m_hWnd))
        ::SetFocus(focus);
    else if (CWnd* cancel = m_pOwner->GetDlgItem(IDCANCEL))
        cancel->SetFocus();
}

void CControlsDlg::ClearPresetAndRestart()
{
    if (m_pOwner && m_pOwner->m_hWnd)
        ::SendDlgItemMessageA(m_pOwner->m_hWnd, int(IDC_PRESETS), CB_SETCURSEL, WPARAM(-1), 0);
    RequestRestart();
}

BOOL CControlsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id)
    {
    case IDC_RADIUS_SLIDER:
    case IDC_RADIUS_EDIT:
    case IDC_EDGE_SHARPNESS_SLIDER:
    case IDC_EDGE_SHARPNESS_EDIT:
    case IDC_EDGE_SHARPNESS_CURVE:
    case IDC_LINE_CONTRAST_SLIDER:
    case IDC_LINE_CONTRAST_EDIT:
    case IDC_LINE_CONTRAST_CURVE:
    case IDC_NOISE_FACTOR_SLIDER:
    case IDC_NOISE_FACTOR_EDIT:
    case IDC_BRUSH_SIZE_SLIDER:
    case IDC_BRUSH_SIZE_EDIT:
    case IDC_BRUSH_HARDNESS_SLIDER:
    case IDC_BRUSH_HARDNESS_EDIT:
    case IDC_BRUSH_OPACITY_SLIDER:
    case IDC_BRUSH_OPACITY_EDIT:
        // A group's value change comes as BN_CLICKED; the edit fields' own
        // focus and text notifications are not value changes.
        if (code == BN_CLICKED)
        {
            OnValueGroup(id);
            return TRUE;
        }
        break;
    case IDC_PREVENT_NOISE:
    case IDC_REMOVE_JPEG:
        if (code == BN_CLICKED)
        {
            OnCheckBox(id);
            return TRUE;
        }
        break;
    case IDC_BRUSH_MODE_COPY:
    case IDC_BRUSH_MODE_RESULT:
        if (code == BN_CLICKED)
        {
            OnBrushMode();
            return TRUE;
        }
        break;
    case IDC_RESET_MASK:
        if (code == BN_CLICKED)
        {
            if (CToolView* view = View())
                view->SendMessage(WM_VIEW_RESET_MASK, 0, 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CPluginChildDlg::OnCommand(wParam, lParam);
}

void CControlsDlg::OnValueGroup(UINT id)
{
    CSyncCtrl& group = GetGroup(id);
    const int v = GroupValue(group);
    int* copy = nullptr;
    if (&group == &m_radius)
        copy = &m_nRadius;
    else if (&group == &m_edgeSharpness)
        copy = &m_nEdgeSharpness;
    else if (&group == &m_lineContrast)
        copy = &m_nLineContrast;
    else if (&group == &m_noiseFactor)
        copy = &m_nNoiseFactor;
    if (copy)
    {
        if (v != *copy)
        {
            *copy = v;
            StartChangeTimer(FALSE, kChangeDelay);
        }
        return;
    }
    if (&group == &m_brushSize)
    {
        m_brushHolder.Rebuild(v);
        SetBrushSetting(BRUSH_SIZE, v);
    }
    else if (&group == &m_brushHardness)
    {
        m_brushHolder.m_nHardness = v;
        m_brushHolder.Rebuild(m_brushHolder.m_nSize);
        SetBrushSetting(BRUSH_HARDNESS, v);
    }
    else
    {
        m_brushHolder.m_nOpacity = v;
        m_brushHolder.Rebuild(m_brushHolder.m_nSize);
        SetBrushSetting(BRUSH_OPACITY, v);
    }
}

void CControlsDlg::OnCheckBox(UINT id)
{
    const bool prevent = id == IDC_PREVENT_NOISE;
    CSCheckBoxCtrl& box = prevent ? m_preventNoise : m_removeJpeg;
    int& copy = prevent ? m_bPreventNoise : m_bRemoveJpeg;
    const BOOL state = box.GetCheck();
    if ((state != FALSE) == (copy != 0))
        return;
    copy = state;
    if (CGenericCommand* command = Command())
        if (CGenericParameter* p = command->m_parameters.FindById(
                prevent ? CCmdOrbryn::PARAM_PREVENT_NOISE_AMPLIFICATION : CCmdOrbryn::PARAM_REMOVE_JPEG))
            p->SetInt(copy);
    if (prevent)
        EnableNoiseControls();
    ClearPresetAndRestart();
}

void CControlsDlg::OnBrushMode()
{
    const int before = m_nBrushMode;
    CDataExchange exchange(this, TRUE);
    int mode = m_nBrushMode;
    try
    {
        DDX_Radio(&exchange, int(IDC_BRUSH_MODE_COPY), mode);
    }
    catch (const CDataExchangeFailure&)
    {
        return;
    }
    if (mode != 0 && mode != 1)
        return;
    m_nBrushMode = mode;
    if (m_nBrushMode != before)
        if (CToolView* view = View())
            view->SendMessage(WM_COMMAND, ID_TOOL_MASKBRUSH, 0);
}

void CControlsDlg::OnTimer(UINT_PTR id)
{
    if (id == IDT_CHANGE)
        OnChangeTimer();
}

bool CControlsDlg::WriteChangedValues()
{
    CGenericCommand* command = Command();
    if (!command)
        return false;
    CParameterSet& set = command->m_parameters;
    if (ParameterInt(set, CCmdOrbryn::PARAM_RADIUS) == m_nRadius &&
        ParameterInt(set, CCmdOrbryn::PARAM_EDGE_SHARPNESS) == m_nEdgeSharpness &&
        ParameterInt(set, CCmdOrbryn::PARAM_LINE_CONTRAST) == m_nLineContrast &&
        ParameterInt(set, CCmdOrbryn::PARAM_NOISE_FACTOR) == m_nNoiseFactor &&
        !LevelsDiffer(ParameterFloat(set, CCmdOrbryn::PARAM_NOISE_LEVEL), m_fNoiseLevel))
        return false;
    auto setInt = [&set](int id, int value)
    {
        if (CGenericParameter* p = set.FindById(id))
            p->SetInt(value);
    };
    setInt(CCmdOrbryn::PARAM_RADIUS, m_nRadius);
    setInt(CCmdOrbryn::PARAM_EDGE_SHARPNESS, m_nEdgeSharpness);
    setInt(CCmdOrbryn::PARAM_LINE_CONTRAST, m_nLineContrast);
    setInt(CCmdOrbryn::PARAM_NOISE_FACTOR, m_nNoiseFactor);
    if (CGenericParameter* p = set.FindById(CCmdOrbryn::PARAM_NOISE_LEVEL))
        p->SetFloat(m_fNoiseLevel);
    return true;
}

void CControlsDlg::OnChangeTimer()
{
    if (m_nChangeTimer)
        KillTimer(m_nChangeTimer);
    m_nChangeTimer = 0;
    if (m_bRestartOnly)
    {
        RequestRestart();
        return;
    }
    if (WriteChangedValues())
        ClearPresetAndRestart();
}

LRESULT CControlsDlg::OnToolChanged(WPARAM, LPARAM)
{
    CToolView* view = View();
    const int tool = view ? view->GetTool() : 0;
    UINT hint = 0;
    if (tool == int(ID_TOOL_ZOOM))
        hint = IDS_HINT_TOOL_ZOOM;
    else if (tool == int(ID_TOOL_HAND))
        hint = IDS_HINT_TOOL_HAND;
    else if (tool == int(ID_TOOL_MASKBRUSH))
        hint = IDS_HINT_TOOL_MASKBRUSH;
    WCHAR text[512] = {};
    if (hint)
        LoadString(text, 512, hint);
    if (m_pOwner && m_pOwner->m_hWnd)
        SetDlgItemTextW(m_pOwner->m_hWnd, int(IDC_TOOL_HINT), text);
    EnableBrushControls(tool == int(ID_TOOL_MASKBRUSH));
    return 0;
}

LRESULT CControlsDlg::OnViewChanged(WPARAM, LPARAM)
{
    // While the final job runs (OK waits for it) a change of the visible
    // region must not replace it by a job over that region.
    if (m_pOwner && m_pOwner->IsCloseWhenDone())
        return 0;
    RequestRestart();
    return 0;
}

BOOL CControlsDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    // The main dialog answers the tooltips of its controls and the panel's
    // alike, with the string whose id is the control's.
    if (!m_pOwner || !m_pOwner->m_hWnd)
        return FALSE;
    *result = m_pOwner->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
    return TRUE;
}

BOOL CControlsDlg::OnEraseBkgnd(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CControlsDlg::EnableNoiseControls()
{
    const BOOL enable = m_bPreventNoise ? TRUE : FALSE;
    m_noiseFactor.EnableAll(enable);
    EnableItem(this, IDC_NOISE_FACTOR_TEXT, enable);
    EnableItem(this, IDC_NOISE_PREVIEW_TEXT, enable);
    if (m_preview.m_hWnd)
    {
        m_preview.EnableWindow(enable);
        ::InvalidateRect(m_preview.m_hWnd, nullptr, FALSE);
    }
    EnableItem(this, IDC_NAVIGATOR, enable);
    EnableItem(this, IDC_NOISE_REGION_TEXT, enable);
}

void CControlsDlg::EnableBrushControls(BOOL enable)
{
    if (!m_hWnd)
        return;
    if (!enable)
    {
        HWND focus = ::GetFocus();
        const bool inBrushControls = focus && ::GetParent(focus) == m_hWnd &&
                                     std::find(std::begin(kBrushControlIds), std::end(kBrushControlIds),
                                               UINT(::GetDlgCtrlID(focus))) != std::end(kBrushControlIds);
        if (inBrushControls)
            if (CToolView* view = View())
                view->SetFocus();
    }
    EnableItem(this, IDC_BRUSH_MODE_RESULT, enable);
    EnableItem(this, IDC_BRUSH_MODE_COPY, enable);
    m_brushSize.EnableAll(enable);
    m_brushHardness.EnableAll(enable);
    m_brushOpacity.EnableAll(enable);
    EnableItem(this, IDC_RESET_MASK, enable);
}

void CControlsDlg::OnProcessDone()
{
    CGenericCommand* command = Command();
    if (command)
    {
        // What the finished job covered: its own rectangle, not the preview
        // rectangle, which the view may have moved on (a zoom out) while the
        // job ran.
        command->m_completedRect = command->m_jobRect;
    }
    EnableItem(m_pOwner, IDOK, TRUE);
    if (CToolView* view = View())
    {
        view->SetDisplayMode(1);
        view->SendMessage(WM_VIEW_RECOMPOSE, 0, 0);
    }
}

void CControlsDlg::OnProcessAborted()
{
    EnableItem(m_pOwner, IDOK, TRUE);
}

BOOL CControlsDlg::CanClose()
{
    CGenericCommand* command = Command();
    if (!command || !m_pOwner)
        return TRUE;
    // A change still waiting for its timer is taken now.
    bool changed = false;
    if (m_nChangeTimer)
    {
        KillTimer(m_nChangeTimer);
        m_nChangeTimer = 0;
        changed = WriteChangedValues();
    }
    if (auto* orbryn = dynamic_cast<CCmdOrbryn*>(command))
        orbryn->SaveOnDestroy = 1;
    CBandedImage* source = JobSource();
    const RECT whole{0, 0, source ? source->GetWidth() : 0, source ? source->GetHeight() : 0};
    if (!m_pOwner->IsCloseWhenDone())
    {
        // Covered: the last completed job covered the whole image, with the
        // values in force.
        RECT joined;
        const RECT& completed = command->m_completedRect;
        UnionRect(&joined, &completed, &whole);
        const bool covered = !changed && !IsRectEmpty(&completed) && EqualRect(&joined, &completed);
        if (!covered)
        {
            SetRectEmpty(&command->m_previewRect);
            if (changed)
                ClearPresetAndRestart();
            else
                RequestRestart();
            m_pOwner->SetCloseWhenDone(TRUE);
            return FALSE;
        }
    }
    const RECT preview = command->m_previewRect;
    SetRectEmpty(&command->m_previewRect);
    if (CToolView* view = View())
        view->SendMessage(WM_VIEW_RECOMPOSE, 0, 0);
    command->m_previewRect = preview;
    return TRUE;
}

BOOL CControlsDlg::OnHelp()
{
    CPluginApp* app = GetPluginApp();
    std::string plugin, library;
    if (app)
    {
        plugin = app->GetModulePath();
        library = app->GetCurrentLibraryName();
        if (library.empty())
            library = app->GetDefaultLibraryName();
    }
    const std::string path = HelpPageCommand(plugin, library);
    // The shell's failure (no such page) is not reported.
    ShellExecuteW(m_hWnd, Wide("open").c_str(), Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return TRUE;
}

void CControlsDlg::OpenNavigator()
{
    CBandedImage* source = JobSource();
    if (!source)
        return;
    if (RunNavigator(source, m_noiseRegion, m_preview, m_fNoiseLevel))
        StartChangeTimer(FALSE, kChangeDelay);
}
