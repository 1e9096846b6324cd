// A stand-in for the product's controls panel in tests of the main dialog.
#pragma once

#include "ControlsDlg.h"
#include "PluginMainDlg.h"
#include "ToolView.h"
#include "WinDialogTemplate.h"

// A stand-in for the product's panel: a child dialog of a fixed size made
// from a template in memory, which tells the view its main dialog as the
// real panel does, keeps the brush and brush mode the view paints with,
// starts no preview job of its own and lets the dialog close at once. The
// panel's own reactions (tool hints, timers, jobs) are left out.
class CFramePanel : public CControlsDlg
{
  public:
    explicit CFramePanel(SHORT cx = 120, SHORT cy = 200) : m_cx(cx), m_cy(cy) {}

    BOOL Create(UINT, CWnd* parent) override
    {
        if (m_bFailCreate)
            return FALSE;
        platform::CDlgTemplate dlg;
        dlg.style = DS_CONTROL | WS_CHILD;
        dlg.cx = m_cx;
        dlg.cy = m_cy;
        dlg.items.push_back(platform::MakeDlgItem("STATIC", 100, "Panel", 0, 4, 4, 60, 10));
        return CreateIndirect(dlg, parent);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (auto* view = dynamic_cast<CToolView*>(m_pOwner ? m_pOwner->GetView() : nullptr))
            view->SetMainDialog(m_pOwner);
        return TRUE;
    }
    void OnShownInMainDialog() override { ++m_nShown; }
    void OnProcessDone() override { CPluginChildDlg::OnProcessDone(); }
    void OnProcessAborted() override { CPluginChildDlg::OnProcessAborted(); }
    BOOL OnHelp() override { return CPluginChildDlg::OnHelp(); }
    void UpdateFromParameters() override { ++m_nUpdates; }
    BOOL CanClose() override { return CPluginChildDlg::CanClose(); }

    SHORT m_cx, m_cy;
    bool m_bFailCreate = false;
    int m_nShown = 0;
    int m_nUpdates = 0;

  protected:
    LRESULT OnIgnored(WPARAM, LPARAM) { return 0; }

    DECLARE_MESSAGE_MAP()
};
