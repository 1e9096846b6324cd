// The product's main dialog and its two thin layers over the generic main
// dialog: image buttons in place of the template's OK, Cancel and help
// buttons, and tool buttons for the view's zoom, hand and mask-brush tools.
#pragma once

#include "PluginMainDlg.h"

// What the filter run builds the product's dialog with.
constexpr UINT IDD_MAIN_DIALOG = 3358;
constexpr UINT IDS_MAIN_CAPTION = 57347;
constexpr UINT IDR_DIALOG_TOOLBAR = 128;

class CRovuzEzavMainDlg : public CPluginMainDlg
{
  public:
    using CPluginMainDlg::CPluginMainDlg;
};

class CNewRovuzEzavMainDlg : public CRovuzEzavMainDlg
{
  public:
    using CRovuzEzavMainDlg::CRovuzEzavMainDlg;
};

class COrbrynMainDlg : public CNewRovuzEzavMainDlg
{
  public:
    // Caption string 57347, toolbar 128, the tool view, template 3358.
    COrbrynMainDlg();
};
