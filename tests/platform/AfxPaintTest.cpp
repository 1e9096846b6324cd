// The class library's reflection of owner drawing and control colours: the
// control's own object draws, measures and picks its colours; the dialog
// sees what the control leaves.
#include "DataExchange.h"
#include "Dc.h"
#include "Dialog.h"
#include "StdControls.h"
#include "UiDriver.h"
#include "WinPaint.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
class CSwatchButton : public CButton
{
  public:
    void DrawItem(LPDRAWITEMSTRUCT draw) override
    {
        ++m_draws;
        m_lastState = draw->itemState;
        HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
        FillRect(draw->hDC, &draw->rcItem, brush);
        DeleteObject(brush);
    }
    int m_draws = 0;
    UINT m_lastState = 0;
};

class CColouredLabel : public CStatic
{
  public:
    CColouredLabel() : m_brush(CreateSolidBrush(RGB(200, 100, 50))) {}
    ~CColouredLabel() override { DeleteObject(m_brush); }
    HBRUSH CtlColor(CDC* dc, UINT kind)
    {
        ++m_asked;
        m_kind = kind;
        dc->SetTextColor(RGB(0, 0, 255));
        return m_decline ? nullptr : m_brush;
    }
    HBRUSH m_brush;
    int m_asked = 0;
    UINT m_kind = 99;
    bool m_decline = false;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColouredLabel, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class COwnerDrawDlg : public CDialog
{
  public:
    COwnerDrawDlg()
    {
        platform::CDlgTemplate dlg = wintest::NameDialog();
        dlg.cy = 100;
        dlg.items.push_back(wintest::Control("BUTTON", 3001, "", BS_OWNERDRAW, 7, 60, 40, 14));
        dlg.items.push_back(wintest::Control("STATIC", 3002, "Radius", 0, 60, 60, 60, 10));
        InitModalIndirect(dlg, nullptr);
    }
    CSwatchButton m_swatch;
    CColouredLabel m_label;
    int m_parentDraws = 0;
    int m_parentColours = 0;

  protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 3001, m_swatch);
        DDX_Control(pDX, 3002, m_label);
    }
    LRESULT OnDrawItem(WPARAM, LPARAM)
    {
        ++m_parentDraws;
        return TRUE;
    }
    LRESULT OnColour(WPARAM, LPARAM)
    {
        ++m_parentColours;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDrawDlg, CDialog)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
ON_MESSAGE(WM_CTLCOLORSTATIC, OnColour)
END_MESSAGE_MAP()
} // namespace

TEST(AfxPaint, TheControlsOwnObjectDrawsAndColoursItself)
{
    CUiDriver driver;
    COwnerDrawDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_GE(dlg.m_swatch.m_draws, 1);
            EXPECT_GE(dlg.m_label.m_asked, 1);
            EXPECT_EQ(dlg.m_label.m_kind, 6u); // CTLCOLOR_STATIC
            EXPECT_EQ(dlg.m_parentDraws, 0);
            int colours = dlg.m_parentColours;
            // Pressed, the button draws itself selected.
            POINT at = s.CentreOnScreen(3001);
            s.PostButton(at, true);
            s.RunUntilIdle();
            EXPECT_TRUE(dlg.m_swatch.m_lastState & ODS_SELECTED);
            s.PostButton(at, false);
            // A label that declines leaves the colour to the dialog.
            dlg.m_label.m_decline = true;
            InvalidateRect(dlg.m_label.m_hWnd, nullptr, TRUE);
            s.RunUntilIdle();
            EXPECT_GT(dlg.m_parentColours, colours);
            s.PostKey(VK_ESCAPE);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
