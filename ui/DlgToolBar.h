// CDlgToolBar: the class library's toolbar for use inside a dialog. A dialog
// has no frame that updates its control bars while idle, so the bar updates
// its buttons itself on WM_IDLEUPDATECMDUI, with its parent dialog as the
// command target: the dialog (and through it the view it routes commands
// to) enables and checks the buttons.
#pragma once

#include "ToolBar.h"

class CDlgToolBar : public CToolBar
{
  public:
    CDlgToolBar();
    ~CDlgToolBar() override;

  protected:
    // wParam: disable-if-no-handler. Only a visible bar with a parent
    // updates; answers 0.
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
