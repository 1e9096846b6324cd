// CToolPalette: a small dialog (template 3355) of six image buttons that
// select tools of an image view. The dialog with a view keeps one as a
// member; its window is never created there, so it stays inactive and its
// view unset. When it is shown, a button's command selects the button's
// tool in the view and leaves that button alone checked.
#pragma once

#include "DialogIds.h"
#include "Dialog.h"
#include "TCButton.h"

class CImageView;

class CToolPalette : public CDialog
{
  public:
    explicit CToolPalette(CWnd* parent = nullptr);
    ~CToolPalette() override;

    // The class library's initialisation only (it binds the six buttons to
    // their template controls).
    BOOL OnInitDialog() override;

    // The control and the tool command of each button, in button order.
    struct CButtonTool
    {
        UINT control;
        UINT command;
    };
    static constexpr int kButtons = 6;
    static const CButtonTool kButtonTools[kButtons];

    CTCButton& Button(int index) { return *m_buttons[index]; }

    // The view it controls (not owned; null while inactive).
    CImageView* m_pView = nullptr;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The view takes the button's tool; the button is checked and the other
    // five cleared; then the six repaint at once.
    void SelectTool(int index);

    void OnZoom() { SelectTool(0); }
    void OnHand() { SelectTool(1); }
    void OnTool3() { SelectTool(2); }
    void OnTool4() { SelectTool(3); }
    void OnTool5() { SelectTool(4); }
    void OnTool6() { SelectTool(5); }

    // The six buttons, in the order of kButtonTools.
    CTCButton m_zoom, m_hand, m_tool3, m_tool4, m_tool5, m_tool6;
    CTCButton* const m_buttons[kButtons] = {&m_zoom, &m_hand, &m_tool3, &m_tool4, &m_tool5, &m_tool6};

    DECLARE_MESSAGE_MAP()
};
