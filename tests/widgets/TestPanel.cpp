#include "TestPanel.h"

#include "WidgetTestSupport.h"
#include "WinPaint.h"
#include "WinWindow.h"

namespace
{
platform::CDlgTemplate PanelTemplate(const CPanelOptions& o)
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dlg.cx = 260;
    dlg.cy = 150;
    dlg.pointSize = 8;
    dlg.typeface = "MS Shell Dlg";
    dlg.caption = "Skinned controls";
    dlg.items.push_back(TemplateControl("STATIC", kSliderId, "", 0));
    dlg.items.push_back(TemplateControl("EDIT", kEditId, "", WS_TABSTOP | ES_AUTOHSCROLL));
    dlg.items.back().exStyle = WS_EX_CLIENTEDGE;
    dlg.items.push_back(TemplateControl("STATIC", kSpareId, "", 0));
    if (o.withGraph)
        dlg.items.push_back(TemplateControl("STATIC", kGraphId, "", 0));
    if (o.extraGraphs)
    {
        dlg.items.push_back(TemplateControl("STATIC", kGaussianId, "", 0));
        dlg.items.push_back(TemplateControl("STATIC", kLaterGraphId, "", 0));
    }
    dlg.items.push_back(TemplateControl("BUTTON", kCheckId, o.checkCaption, BS_AUTOCHECKBOX | WS_TABSTOP));
    if (o.disabledRow)
    {
        dlg.items.push_back(TemplateControl("STATIC", kSlider2Id, "", 0));
        dlg.items.push_back(TemplateControl("EDIT", kEdit2Id, "", WS_TABSTOP | ES_AUTOHSCROLL));
        dlg.items.back().exStyle = WS_EX_CLIENTEDGE;
        dlg.items.push_back(TemplateControl("BUTTON", kCheck2Id, "Remove JPEG artefacts", BS_AUTOCHECKBOX));
    }
    dlg.items.push_back(TemplateControl("BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP));
    // The group box last, below the controls it frames in the z-order.
    dlg.items.push_back(TemplateControl("BUTTON", kFrameId, "Edge sharpness", BS_GROUPBOX));
    dlg.items.push_back(TemplateControl("BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP));
    return dlg;
}
} // namespace

BEGIN_MESSAGE_MAP(CTestPanel, CDialog)
ON_WM_KEYDOWN()
AFX_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, args.result = self->OnEraseBkgnd(reinterpret_cast<HDC>(args.wParam)))
END_MESSAGE_MAP()

BOOL CTestPanel::OnEraseBkgnd(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

CTestPanel::CTestPanel(const CPanelOptions& o) : options(o)
{
    InitModalIndirect(PanelTemplate(o));
}

BOOL CTestPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::map<int, RECT> places = {
        {kFrameId, {8, 8, 8 + 260, 8 + 96}},     {kSliderId, {20, 30, 20 + options.sliderWidth, 50}},
        {kEditId, {170, 30, 170 + 40, 50}},      {kGraphId, {214, 26, 214 + 48, 26 + 48}},
        {kGaussianId, {280, 10, 328, 58}},       {kLaterGraphId, {280, 64, 328, 112}},
        {kCheckId, {20, 70, 20 + 150, 70 + 24}}, {IDOK, {180, 150, 250, 174}},
        {kSpareId, {340, 150, 388, 198}},        {IDCANCEL, {260, 150, 330, 174}},
        {kSlider2Id, {20, 112, 161, 132}},       {kEdit2Id, {170, 112, 210, 132}},
        {kCheck2Id, {20, 150, 170, 166}}};
    for (const auto& [id, r] : places)
        if (HWND item = ::GetDlgItem(m_hWnd, id))
            ::SetWindowPos(item, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);

    ::ShowWindow(::GetDlgItem(m_hWnd, kSpareId), SW_HIDE);
    frame.SubclassDlgItem(kFrameId, this);
    CSGraphCtrl::SetNextGraphType(GRAPH_LOGISTIC);
    std::vector<UINT> types = {SYNC_CTRL_SLIDER, SYNC_CTRL_EDIT};
    std::vector<UINT> ids = {kSliderId, kEditId};
    if (options.withGraph)
    {
        types.push_back(SYNC_CTRL_GRAPH);
        ids.push_back(kGraphId);
    }
    initResult = group.Init(this, static_cast<int>(types.size()), types.data(), ids.data());
    group.Setup(options.settings);
    if (options.extraGraphs)
    {
        CSGraphCtrl::SetNextGraphType(GRAPH_GAUSSIAN);
        const UINT graphType = SYNC_CTRL_GRAPH;
        const UINT gaussianId = kGaussianId, laterId = kLaterGraphId;
        gaussian.Init(this, 1, &graphType, &gaussianId);
        gaussian.Setup(CNumericSettings{0, 100, 100, 3});
        later.Init(this, 1, &graphType, &laterId);
        later.Setup(CNumericSettings{0, 100, 0, 3});
    }
    check.CreateFromPlaceholder(kCheckId, this);
    if (options.disabledRow)
    {
        const UINT types[] = {SYNC_CTRL_SLIDER, SYNC_CTRL_EDIT};
        const UINT ids[] = {kSlider2Id, kEdit2Id};
        group2.Init(this, 2, types, ids);
        group2.Setup(CNumericSettings{0, 100, 70, 3});
        group2.EnableAll(FALSE);
        check2.CreateFromPlaceholder(kCheck2Id, this);
        check2.SetCheck(TRUE);
        check2.EnableWindow(FALSE);
    }
    return TRUE;
}

BOOL CTestPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    commands.push_back({LOWORD(wParam), HIWORD(wParam), lParam});
    return CDialog::OnCommand(wParam, lParam);
}

void CTestPanel::OnKeyDown(UINT ch, UINT, UINT)
{
    keys.push_back(ch);
}

std::vector<UINT> CTestPanel::ValueCommands() const
{
    std::vector<UINT> ids;
    for (const CCommand& c : commands)
        if (c.code == 0 && (c.id == kSliderId || c.id == kEditId || c.id == kGraphId))
            ids.push_back(c.id);
    return ids;
}

COLORREF ClientPixel(HWND control, int x, int y)
{
    HWND top = control;
    while ((GetWindowLongA(top, GWL_STYLE) & WS_CHILD) && GetParent(top))
        top = GetParent(top);
    POINT p = {x, y};
    ClientToScreen(control, &p);
    RECT window;
    GetWindowRect(top, &window);
    COLORREF c = CLR_INVALID;
    platform::ReadSurfacePixel(top, p.x - window.left, p.y - window.top, &c);
    return c;
}

POINT OnScreen(HWND control, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(control, &p);
    return p;
}
