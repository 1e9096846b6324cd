// A dialog panel of skinned controls for the tests and the screenshot: a
// group box framing a slider, an edit field and a curve preview that form
// one group, a check box, two more curve previews and OK / Cancel. The
// placeholders are put at pixel rectangles before the controls take their
// place.
#pragma once

#include "Dialog.h"
#include "SCheckBoxCtrl.h"
#include "SEditCtrl.h"
#include "SGraphCtrl.h"
#include "SGroupBoxCtrl.h"
#include "SSliderCtrl.h"
#include "SyncCtrl.h"

#include <map>
#include <utility>
#include <vector>

enum
{
    kFrameId = 120,
    kSliderId = 100,
    kEditId = 101,
    kGraphId = 102,
    kGaussianId = 103,
    kLaterGraphId = 104,
    kCheckId = 110,
    kSpareId = 105, // a placeholder no group takes
    kSlider2Id = 130,
    kEdit2Id = 131,
    kCheck2Id = 111,
};

struct CPanelOptions
{
    bool withGraph = true;    // the group holds a curve preview beside slider and edit
    bool extraGraphs = false; // two more curve previews, made after SetNextGraphType(1)
    CNumericSettings settings = {6, 300, 50.4, 3};
    int sliderWidth = 141;
    const char* checkCaption = "Prevent noise";
    bool disabledRow = false; // a second, disabled slider and edit and a disabled, checked check box
};

class CTestPanel : public CDialog
{
  public:
    explicit CTestPanel(const CPanelOptions& options = CPanelOptions());

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CSSliderCtrl* Slider() const { return dynamic_cast<CSSliderCtrl*>(group.FindMember(kSliderId)); }
    CSEditCtrl* Edit() const { return dynamic_cast<CSEditCtrl*>(group.FindMember(kEditId)); }
    CSGraphCtrl* Graph() const { return dynamic_cast<CSGraphCtrl*>(group.FindMember(kGraphId)); }
    // The value commands (code 0) of the group's ids, in order.
    std::vector<UINT> ValueCommands() const;

    CPanelOptions options;
    CSyncCtrl group;
    CSyncCtrl gaussian;
    CSyncCtrl later;
    CSCheckBoxCtrl check;
    CSyncCtrl group2;
    CSCheckBoxCtrl check2;
    CSGroupBoxCtrl frame;
    BOOL initResult = FALSE;
    // Every WM_COMMAND: (id, code, lParam).
    struct CCommand
    {
        UINT id;
        UINT code;
        LPARAM lParam;
    };
    std::vector<CCommand> commands;
    std::vector<UINT> keys; // WM_KEYDOWN codes that reached the dialog

  protected:
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    // The panel's face in the button-face colour (the stand-in dialog class
    // erases nothing yet).
    BOOL OnEraseBkgnd(HDC dc);
    DECLARE_MESSAGE_MAP()
};

// The colour of a pixel of a control's client area, read from its dialog's
// surface.
COLORREF ClientPixel(HWND control, int x, int y);
// A point of a control's client area on the screen.
POINT OnScreen(HWND control, int x, int y);
