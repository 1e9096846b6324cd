// The product's main dialog and its two thin layers over the generic main
// dialog: image buttons in place of the template's OK, Cancel and help
// buttons, and tool buttons for the view's zoom, hand and mask-brush tools.
#pragma once

#include "DialogIds.h"
#include "PluginMainDlg.h"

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
