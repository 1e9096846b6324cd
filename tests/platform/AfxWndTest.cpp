// Window objects of the class library: message maps, command routing,
// reflected notifications, subclassing, data exchange and child dialogs.
#include "DataExchange.h"
#include "Dialog.h"
#include "StdControls.h"
#include "UiDriver.h"
#include "WinMessage.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using platform::CModalSession;
using platform::CUiDriver;
using wintest::Control;

namespace
{
platform::CDlgTemplate ControlsDialog()
{
    platform::CDlgTemplate dlg = wintest::NameDialog();
    dlg.caption = "Controls";
    dlg.cy = 130; // tall enough to hold its controls, so that clicks reach them
    dlg.items.push_back(
        Control("BUTTON", 3032, "Prevent noise", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 60, 80, 10));
    dlg.items.push_back(Control("COMBOBOX", 1050, "", CBS_DROPDOWNLIST | WS_TABSTOP, 7, 75, 80, 12));
    dlg.items.push_back(Control("LISTBOX", 1054, "", LBS_NOTIFY | WS_BORDER, 100, 60, 70, 40));
    dlg.items.push_back(Control("BUTTON", 3206, "Unchanged", BS_AUTORADIOBUTTON | WS_GROUP, 7, 90, 60, 10));
    dlg.items.push_back(Control("BUTTON", 3207, "Processed", BS_AUTORADIOBUTTON, 7, 100, 60, 10));
    dlg.items.push_back(Control("STATIC", 1045, "", 0, 7, 115, 160, 10));
    return dlg;
}

// A combo box that handles its own selection change and, unless told to
// consume it, lets its parent see it too.
class CReflectingCombo : public CComboBox
{
  public:
    int m_seen = 0;
    BOOL m_consume = FALSE;

  protected:
    BOOL OnSelChange()
    {
        ++m_seen;
        return m_consume;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingCombo, CComboBox)
ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

class CControlsDlg : public CDialog
{
  public:
    CControlsDlg() { InitModalIndirect(ControlsDialog()); }

    CReflectingCombo m_presets;
    CListBox m_pages;
    int m_prevent = BST_UNCHECKED;
    int m_mode = 0;
    std::vector<std::string> m_events;
    bool m_failExchange = false;

  protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 1050, m_presets);
        DDX_Control(pDX, 1054, m_pages);
        DDX_Check(pDX, 3032, m_prevent);
        DDX_Radio(pDX, 3206, m_mode);
        if (m_failExchange)
            pDX->PrepareCtrl(4444);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (const char* name : {"Default", "Portrait", "Landscape"})
            m_presets.AddString(name);
        m_presets.SetCurSel(0);
        m_pages.AddString("Transparency");
        m_pages.AddString("Selection");
        return TRUE;
    }
    void OnPrevent() { m_events.push_back("prevent " + std::to_string(IsDlgButtonChecked(3032))); }
    void OnPreset()
    {
        CString name;
        m_presets.GetLBText(m_presets.GetCurSel(), name);
        m_events.push_back("preset " + name.Str());
    }
    void OnPage() { m_events.push_back("page " + std::to_string(m_pages.GetCurSel())); }
    void OnTool(UINT id) { m_events.push_back("tool " + std::to_string(id)); }
    LRESULT OnToolChanged(WPARAM, LPARAM)
    {
        SetDlgItemText(1045, "Hand tool");
        return 7;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
ON_BN_CLICKED(3032, OnPrevent)
ON_CBN_SELCHANGE(1050, OnPreset)
ON_LBN_SELCHANGE(1054, OnPage)
ON_COMMAND_RANGE(32776, 33776, OnTool)
ON_MESSAGE(WM_USER + 1, OnToolChanged)
END_MESSAGE_MAP()
} // namespace

TEST(AfxWnd, MessageMapsRouteCommandsNotificationsAndMessages)
{
    CUiDriver driver;
    CControlsDlg dlg;
    dlg.m_mode = 1;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(s.Check(3207), BST_CHECKED); // the exchange wrote the mode
            EXPECT_TRUE(s.PostClick(3032));
            EXPECT_TRUE(s.PostChoose(1050, 2));
            EXPECT_TRUE(s.PostChoose(1054, 1));
            EXPECT_FALSE(s.PostChoose(1054, 5));
            // An accelerator's command: no control.
            PostMessageA(s.Dialog(), WM_COMMAND, MAKEWPARAM(32777, 0), 0);
            s.RunUntilIdle();
            EXPECT_EQ(SendMessageA(s.Dialog(), WM_USER + 1, 0, 0), 7);
            EXPECT_EQ(s.Text(1045), "Hand tool");
            EXPECT_EQ(s.Selection(1050), 2);
            EXPECT_EQ(s.Text(1050), "Landscape");
            s.PostClick(3206);
            s.PostKey(VK_RETURN);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_events,
              (std::vector<std::string>{"prevent 1", "preset Landscape", "page 1", "tool 32777"}));
    EXPECT_EQ(dlg.m_presets.m_seen, 1); // reflected first, then passed on
    EXPECT_EQ(dlg.m_prevent, BST_CHECKED);
    EXPECT_EQ(dlg.m_mode, 0);
    // The controls went with the dialog's window.
    EXPECT_EQ(dlg.m_presets.m_hWnd, nullptr);
}

TEST(AfxWnd, AReflectedNotificationTheControlConsumesStaysWithIt)
{
    CUiDriver driver;
    CControlsDlg dlg;
    dlg.m_presets.m_consume = TRUE;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostChoose(1050, 1);
            s.PostKey(VK_ESCAPE);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_presets.m_seen, 1);
    EXPECT_TRUE(dlg.m_events.empty());
}

TEST(AfxWnd, AFailedExchangeKeepsTheDialogOpen)
{
    CUiDriver driver;
    CControlsDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            dlg.m_failExchange = true;
            s.PostKey(VK_RETURN);
            EXPECT_TRUE(s.RunUntilIdle());
            dlg.m_failExchange = false;
            s.PostKey(VK_RETURN);
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // Failing already while the dialog initialises ends it with -1.
    CControlsDlg broken;
    broken.m_failExchange = true;
    driver.OnNextModal([](CModalSession&) {});
    EXPECT_EQ(broken.DoModal(), -1);
    EXPECT_EQ(driver.PendingScripts(), 1u);
}

namespace
{
// Types into an edit it subclasses, counting the characters on the way.
class CCountingEdit : public CEdit
{
  public:
    int m_chars = 0;
    bool m_subclassed = false;

  protected:
    void PreSubclassWindow() override { m_subclassed = true; }
    void OnChar(UINT ch, UINT repeat, UINT flags)
    {
        ++m_chars;
        CEdit::OnChar(ch, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

class CSubclassingDlg : public CDialog
{
  public:
    CSubclassingDlg() { InitModalIndirect(wintest::NameDialog()); }
    CCountingEdit m_edit;
    CString m_final;

  protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EXPECT_TRUE(m_edit.SubclassDlgItem(2001, this));
        EXPECT_FALSE(m_edit.SubclassDlgItem(2001, this)); // attached already
        EXPECT_EQ(CWnd::FromHandle(m_edit.m_hWnd), &m_edit);
        return TRUE;
    }
    void OnOK() override
    {
        m_edit.GetWindowText(m_final);
        CDialog::OnOK();
    }
};
} // namespace

TEST(AfxWnd, ASubclassedControlSeesItsMessagesBeforeTheControlDoes)
{
    CUiDriver driver;
    CSubclassingDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostText("abc");
            s.PostKey(VK_RETURN);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_edit.m_subclassed);
    EXPECT_EQ(dlg.m_edit.m_chars, 3);
    EXPECT_EQ(dlg.m_final, "abc"); // the characters reached the edit itself
}

namespace
{
platform::CDlgTemplate PanelTemplate()
{
    platform::CDlgTemplate panel;
    panel.style = WS_CHILD | DS_CONTROL;
    panel.cx = 80;
    panel.cy = 30;
    panel.items = {Control("EDIT", 3022, "5", WS_TABSTOP | WS_BORDER, 0, 0, 40, 12),
                   Control("STATIC", 3036, "Radius", 0, 45, 0, 30, 10)};
    return panel;
}

// A panel embedded in a main dialog, as the controls panel is.
class CPanelDlg : public CDialog
{
  public:
    int m_changes = 0;

  protected:
    void OnRadiusChanged() { ++m_changes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPanelDlg, CDialog)
ON_EN_CHANGE(3022, OnRadiusChanged)
END_MESSAGE_MAP()

class CMainDlg : public CDialog
{
  public:
    CMainDlg() { InitModalIndirect(wintest::NameDialog()); }
    CPanelDlg m_panel;

  protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (!m_panel.CreateIndirect(PanelTemplate(), this))
            return FALSE;
        m_panel.SetDlgCtrlID(1046);
        m_panel.ShowWindow(SW_SHOW);
        return TRUE;
    }
};
} // namespace

TEST(AfxWnd, AChildDialogLivesInsideItsMainDialog)
{
    CUiDriver driver;
    CMainDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(::GetParent(dlg.m_panel.m_hWnd), s.Dialog());
            EXPECT_EQ(s.Item(1046), dlg.m_panel.m_hWnd);
            EXPECT_EQ(s.Text(3036), "Radius");
            EXPECT_TRUE(s.PostClick(3022));
            s.PostText("0");
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(3022), "50");
            s.PostKey(VK_RETURN); // the main dialog's default button
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_panel.m_changes, 1);
    EXPECT_EQ(dlg.m_panel.m_hWnd, nullptr);
}

namespace
{
// A window that deletes itself when its window goes, as views do.
class CSelfDeleting : public CWnd
{
  public:
    explicit CSelfDeleting(bool* deleted) : m_deleted(deleted) {}

  protected:
    void PostNcDestroy() override
    {
        *m_deleted = true;
        delete this;
    }
    int OnCreate(LPCREATESTRUCTA cs)
    {
        m_created = true;
        return CWnd::OnCreate(cs);
    }
    bool* m_deleted;
    bool m_created = false;

  public:
    bool Created() const { return m_created; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()
} // namespace

TEST(AfxWnd, CreatedWindowsAttachAndDetachWithTheirWindow)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    bool deleted = false;
    auto* child = new CSelfDeleting(&deleted);
    ASSERT_TRUE(child->Create(nullptr, "child", WS_VISIBLE, CRect(10, 10, 60, 40), &parent, 77));
    EXPECT_TRUE(child->Created());
    EXPECT_EQ(CWnd::FromHandlePermanent(child->m_hWnd), child);
    EXPECT_EQ(parent.GetDlgItem(77), child);
    EXPECT_EQ(child->GetParent(), &parent);
    CRect r;
    child->GetWindowRect(&r);
    parent.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 10, 60, 40));

    // A window without an object of its own gets a temporary one.
    HWND plain = CreateWindowExA(0, "Static", "plain", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(78)), nullptr, nullptr);
    CWnd* temporary = parent.GetDlgItem(78);
    ASSERT_TRUE(temporary);
    EXPECT_EQ(temporary->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    CString text;
    temporary->GetWindowText(text);
    EXPECT_EQ(text, "plain");
    CWnd::DeleteTempMap();

    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(plain));
}

TEST(AfxWnd, StandardControlsWrapTheirMessages)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 20), &parent, 1050));
    combo.AddString("Portrait");
    combo.AddString("default");
    EXPECT_EQ(combo.InsertString(-1, "Zebra"), 2);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.FindStringExact(-1, "DEFAULT"), 0);
    EXPECT_EQ(combo.SelectString(-1, "port"), 1);
    CString item;
    combo.GetLBText(combo.GetCurSel(), item);
    EXPECT_EQ(item, "Portrait");
    combo.GetLBText(9, item);
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_EQ(combo.SetItemData(1, 99), 0);
    EXPECT_EQ(combo.GetItemData(1), 99u);
    EXPECT_EQ(combo.DeleteString(0), 2);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_BORDER, CRect(0, 30, 100, 50), &parent, 2001));
    edit.SetWindowText("Portrait");
    edit.SetSel(0, 4);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    edit.ReplaceSel("Self");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "Selfrait");
    edit.LimitText(3);
    EXPECT_EQ(edit.GetLimitText(), 3u);

    CButton check;
    ASSERT_TRUE(check.Create("Prevent", BS_AUTOCHECKBOX, CRect(0, 60, 100, 80), &parent, 3032));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(check.GetButtonStyle(), static_cast<UINT>(BS_AUTOCHECKBOX));
    check.SetState(TRUE);
    EXPECT_TRUE(check.GetState() & BST_PUSHED);

    CListBox list;
    ASSERT_TRUE(list.Create(LBS_NOTIFY, CRect(0, 90, 100, 150), &parent, 1054));
    list.AddString("Transparency");
    EXPECT_EQ(list.GetTextLen(0), 12);
    list.GetText(0, text);
    EXPECT_EQ(text, "Transparency");
    CStatic label;
    ASSERT_TRUE(label.Create("Radius", SS_LEFT, CRect(0, 160, 100, 170), &parent, 3036));
    EXPECT_EQ(parent.GetDlgItem(3036), &label);
    parent.DestroyWindow();
    EXPECT_EQ(label.m_hWnd, nullptr);
}
