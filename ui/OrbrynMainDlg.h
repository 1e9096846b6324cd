// The product's main dialog and its two thin layers over the generic main
// dialog: image buttons in place of the template's OK, Cancel and help
// buttons, the dialog toolbar hidden, and tool buttons for the view's zoom,
// hand and mask-brush tools. The tool buttons show which tool is active
// through their command-UI updates, which the dialog runs for its children
// while the modal loop idles.
#pragma once

#include "CmdUI.h"
#include "DialogIds.h"
#include "PluginMainDlg.h"
#include "TCButton.h"

class CRovuzEzavMainDlg : public CPluginMainDlg
{
  public:
    using CPluginMainDlg::CPluginMainDlg;
};

class CNewRovuzEzavMainDlg : public CRovuzEzavMainDlg
{
  public:
    using CRovuzEzavMainDlg::CRovuzEzavMainDlg;

    // The generic initialisation, the toolbar hidden, then the five image
    // buttons.
    BOOL OnInitDialog() override;

  protected:
    // Loads the button's pictures, subclasses its template control, then
    // gives it its tooltip, frame style and caption (0: none).
    void SetUpButton(CTCButton& button, UINT id, UINT image, UINT pressedImage, UINT tip, int frame,
                     UINT caption);
    // The button of a tool toggles and shows checked exactly while the
    // view's tool is that tool.
    void UpdateToolButton(CCmdUI* cmdUI, CTCButton& button, UINT tool);
    void SelectTool(UINT tool);
    void OnZoomTool() { SelectTool(ID_TOOL_ZOOM); }
    void OnHandTool() { SelectTool(ID_TOOL_HAND); }
    void OnUpdateZoomTool(CCmdUI* cmdUI) { UpdateToolButton(cmdUI, m_zoomTool, ID_TOOL_ZOOM); }
    void OnUpdateHandTool(CCmdUI* cmdUI) { UpdateToolButton(cmdUI, m_handTool, ID_TOOL_HAND); }

    CTCButton m_ok, m_cancel, m_help, m_zoomTool, m_handTool;

    DECLARE_MESSAGE_MAP()
};

class COrbrynMainDlg : public CNewRovuzEzavMainDlg
{
  public:
    // Caption string 57347, toolbar 128, the tool view, template 3358.
    COrbrynMainDlg();

    BOOL OnInitDialog() override;

  protected:
    void OnBrushTool() { SelectTool(ID_TOOL_MASKBRUSH); }
    void OnUpdateBrushTool(CCmdUI* cmdUI) { UpdateToolButton(cmdUI, m_brushTool, ID_TOOL_MASKBRUSH); }

    CTCButton m_brushTool;

    DECLARE_MESSAGE_MAP()
};
