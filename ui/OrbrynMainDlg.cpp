#include "OrbrynMainDlg.h"

COrbrynMainDlg::COrbrynMainDlg()
    : CNewRovuzEzavMainDlg(IDS_MAIN_CAPTION, IDR_DIALOG_TOOLBAR, nullptr, IDD_MAIN_DIALOG)
{
}
