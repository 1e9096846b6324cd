#include "OrbrynMainDlg.h"

#include "AfxResource.h"
#include "ImageView.h"
#include "ToolView.h"
#include "WinModule.h"

BEGIN_MESSAGE_MAP(CNewRovuzEzavMainDlg, CRovuzEzavMainDlg)
ON_COMMAND(IDC_TOOL_ZOOM, OnZoomTool)
ON_COMMAND(IDC_TOOL_HAND, OnHandTool)
ON_UPDATE_COMMAND_UI(IDC_TOOL_ZOOM, OnUpdateZoomTool)
ON_UPDATE_COMMAND_UI(IDC_TOOL_HAND, OnUpdateHandTool)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(COrbrynMainDlg, CNewRovuzEzavMainDlg)
ON_COMMAND(IDC_TOOL_MASKBRUSH, OnBrushTool)
ON_UPDATE_COMMAND_UI(IDC_TOOL_MASKBRUSH, OnUpdateBrushTool)
END_MESSAGE_MAP()

void CNewRovuzEzavMainDlg::SetUpButton(CTCButton& button, UINT id, UINT image, UINT pressedImage, UINT tip,
                                       int frame, UINT caption)
{
    // A missing picture leaves the button without one; nothing is reported.
    button.LoadImage(image).GetCode();
    if (pressedImage)
        button.LoadPressedImage(pressedImage).GetCode();
    if (!button.SubclassDlgItem(id, this))
        return;
    button.SetToolTip(tip);
    button.m_frameStyle = frame;
    if (caption)
    {
        WCHAR text[512] = {};
        LoadStringW(AfxGetResourceHandle(), caption, text, 512);
        button.SetCaption(text);
    }
}

BOOL CNewRovuzEzavMainDlg::OnInitDialog()
{
    if (!CRovuzEzavMainDlg::OnInitDialog())
        return FALSE;
    if (m_toolBar.m_hWnd)
        m_toolBar.ShowWindow(SW_HIDE);
    SetUpButton(m_ok, IDOK, IDP_OK, IDP_OK_PRESSED, IDS_TIP_OK, TCB_FRAME_NONE, IDS_CAPTION_OK);
    SetUpButton(m_cancel, IDCANCEL, IDP_CANCEL, IDP_CANCEL_PRESSED, IDS_TIP_CANCEL, TCB_FRAME_NONE,
                IDS_CAPTION_CANCEL);
    SetUpButton(m_help, ID_PLUGIN_HELP, IDP_HELP, IDP_HELP_PRESSED, IDS_TIP_HELP, TCB_FRAME_NONE,
                IDS_CAPTION_HELP);
    SetUpButton(m_zoomTool, IDC_TOOL_ZOOM, IDP_TOOL_ZOOM, 0, IDS_TIP_TOOL_ZOOM, TCB_FRAME_FLAT, 0);
    SetUpButton(m_handTool, IDC_TOOL_HAND, IDP_TOOL_HAND, 0, IDS_TIP_TOOL_HAND, TCB_FRAME_FLAT, 0);
    return TRUE;
}

void CNewRovuzEzavMainDlg::SelectTool(UINT tool)
{
    if (auto* view = dynamic_cast<CImageView*>(m_pView))
        view->SetTool(int(tool));
}

void CNewRovuzEzavMainDlg::UpdateToolButton(CCmdUI* cmdUI, CTCButton& button, UINT tool)
{
    if (button.m_hWnd)
    {
        button.m_toggle = 1;
        auto* view = dynamic_cast<CImageView*>(m_pView);
        if (view && view->GetTool() == int(tool))
        {
            if (button.SendMessage(BM_GETCHECK) == 0)
                button.SendMessage(BM_SETCHECK, 1);
        }
        else if (button.m_toggled)
            button.SendMessage(BM_SETCHECK, 0);
    }
    cmdUI->Enable(TRUE);
}

COrbrynMainDlg::COrbrynMainDlg()
    : CNewRovuzEzavMainDlg(IDS_MAIN_CAPTION, IDR_DIALOG_TOOLBAR, RUNTIME_CLASS(CToolView), IDD_MAIN_DIALOG)
{
}

BOOL COrbrynMainDlg::OnInitDialog()
{
    if (!CNewRovuzEzavMainDlg::OnInitDialog())
        return FALSE;
    SetUpButton(m_brushTool, IDC_TOOL_MASKBRUSH, IDP_TOOL_MASKBRUSH, 0, IDS_TIP_TOOL_MASKBRUSH,
                TCB_FRAME_FLAT, 0);
    return TRUE;
}
