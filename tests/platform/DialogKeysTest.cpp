// Enter and Escape in a dialog: Enter is the default button (OK) and does
// nothing while that button is disabled; Escape is Cancel; a page embedded
// as a child dialog hands both to the dialog around it.
#include "Dialog.h"
#include "UiDriver.h"
#include "WinDialogTemplate.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
class CKeysDlg : public CDialog
{
  public:
    CKeysDlg() { InitModalIndirect(wintest::NameDialog()); }
    int oks = 0, cancels = 0;

  protected:
    void OnOK() override
    {
        ++oks;
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancels;
        CDialog::OnCancel();
    }
};

// A child dialog with an edit of its own, embedded in the dialog.
class CChildPage : public CDialog
{
  public:
    BOOL Make(CWnd* parent)
    {
        platform::CDlgTemplate dlg;
        dlg.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
        dlg.exStyle = WS_EX_CONTROLPARENT;
        dlg.cx = 60;
        dlg.cy = 20;
        dlg.items = {platform::MakeDlgItem("EDIT", 3001, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                                           2, 2, 50, 12)};
        return CreateIndirect(dlg, parent);
    }
};
} // namespace

TEST(DialogKeys, EnterDoesNothingWhileOkIsDisabled)
{
    CUiDriver driver;
    CKeysDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            ASSERT_TRUE(s.RunUntilIdle());
            ::EnableWindow(s.Item(IDOK), FALSE);
            ASSERT_TRUE(s.PostText("x"));
            ASSERT_TRUE(s.PostKey(VK_RETURN));
            EXPECT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(dlg.oks, 0);
            ::EnableWindow(s.Item(IDOK), TRUE);
            ASSERT_TRUE(s.PostKey(VK_RETURN));
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.oks, 1);
}

TEST(DialogKeys, EscapeIsCancelAndAChildPageHandsBothKeysOn)
{
    for (UINT key : {UINT(VK_ESCAPE), UINT(VK_RETURN)})
    {
        CUiDriver driver;
        CKeysDlg dlg;
        CChildPage page;
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                ASSERT_TRUE(s.RunUntilIdle());
                ASSERT_TRUE(page.Make(&dlg));
                // The focus in the page's own edit.
                ::SetFocus(::GetDlgItem(page.m_hWnd, 3001));
                ASSERT_TRUE(s.PostKey(key));
                EXPECT_FALSE(s.RunUntilIdle());
            });
        EXPECT_EQ(dlg.DoModal(), key == VK_ESCAPE ? IDCANCEL : IDOK);
        EXPECT_EQ(dlg.cancels, key == VK_ESCAPE ? 1 : 0);
        EXPECT_EQ(dlg.oks, key == VK_RETURN ? 1 : 0);
    }
}

TEST(DialogKeys, ADialogWithoutTabStopsStillTakesEscapeAndEnter)
{
    for (UINT key : {UINT(VK_ESCAPE), UINT(VK_RETURN)})
    {
        platform::CDlgTemplate dlg = wintest::NameDialog();
        for (auto& item : dlg.items)
            item.style &= ~static_cast<DWORD>(WS_TABSTOP);
        CUiDriver driver;
        CKeysDlg keys;
        keys.InitModalIndirect(dlg);
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                ASSERT_TRUE(s.RunUntilIdle());
                EXPECT_EQ(::GetFocus(), s.Dialog());
                ASSERT_TRUE(s.PostKey(key));
                EXPECT_FALSE(s.RunUntilIdle());
            });
        EXPECT_EQ(keys.DoModal(), key == VK_ESCAPE ? IDCANCEL : IDOK);
    }
}

TEST(DialogKeys, AfterANestedDialogWithoutOwnerTheKeysReachTheOuterOne)
{
    CUiDriver driver;
    CKeysDlg outer;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            ASSERT_TRUE(s.RunUntilIdle());
            const HWND focused = ::GetFocus();
            driver.OnNextModal(
                [](CModalSession& inner)
                {
                    inner.RunUntilIdle();
                    inner.PostKey(VK_ESCAPE);
                    EXPECT_FALSE(inner.RunUntilIdle());
                });
            CKeysDlg nested; // no parent, as the colour dialog is run
            EXPECT_EQ(nested.DoModal(), IDCANCEL);
            EXPECT_EQ(::GetFocus(), focused);
            ASSERT_TRUE(s.PostKey(VK_ESCAPE));
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(outer.cancels, 1);
}
