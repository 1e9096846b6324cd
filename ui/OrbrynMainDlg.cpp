#include "OrbrynMainDlg.h"

#include "ToolView.h"

COrbrynMainDlg::COrbrynMainDlg()
    : CNewRovuzEzavMainDlg(IDS_MAIN_CAPTION, IDR_DIALOG_TOOLBAR, RUNTIME_CLASS(CToolView), IDD_MAIN_DIALOG)
{
}
