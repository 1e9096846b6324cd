// The product's main dialog and its two thin layers over the generic main
// dialog: image buttons in place of the template's OK, Cancel and help
// buttons, and tool buttons for the view's zoom, hand and mask-brush tools
// that show which tool is active.
#pragma once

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

    // The generic initialisation, then the five image buttons.
    BOOL OnInitDialog() override;
    // Each idle of the modal loop: the tool buttons show the view's tool.
    BOOL ContinueModal() override;

  protected:
    // Loads the button's pictures, subclasses its template control, then
    // gives it its tooltip, frame style and caption (0: none).
    void SetUpButton(CTCButton& button, UINT id, UINT image, UINT pressedImage, UINT tip, int frame,
                     UINT caption);
    // Checks the button of the view's current tool and clears the others.
    virtual void UpdateToolButtons();
    void UpdateToolButton(CTCButton& button, UINT tool);
    void SelectTool(UINT tool);
    void OnZoomTool() { SelectTool(ID_TOOL_ZOOM); }
    void OnHandTool() { SelectTool(ID_TOOL_HAND); }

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
    void UpdateToolButtons() override;
    void OnBrushTool() { SelectTool(ID_TOOL_MASKBRUSH); }

    CTCButton m_brushTool;

    DECLARE_MESSAGE_MAP()
};
