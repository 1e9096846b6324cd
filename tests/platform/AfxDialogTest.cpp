// Modal dialogs of the class library on the headless roads: under the test
// driver and without one.
#include "DataExchange.h"
#include "Dialog.h"
#include "FakeClock.h"
#include "UiDriver.h"
#include "WinMessage.h"
#include "WinWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
// The preset-name dialog: an edit for the name, OK and Cancel.
class CNameDlg : public CDialog
{
  public:
    explicit CNameDlg(const platform::CDlgTemplate& dlg = wintest::NameDialog(), CWnd* parent = nullptr)
    {
        InitModalIndirect(dlg, parent);
    }

    CString m_name = "Untitled";
    int m_changes = 0;

  protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 2001, m_name); }
    void OnNameChanged() { ++m_changes; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNameDlg, CDialog)
ON_EN_CHANGE(2001, OnNameChanged)
END_MESSAGE_MAP()

platform::CDlgTemplate CancelIsDefault()
{
    platform::CDlgTemplate dlg = wintest::NameDialog();
    dlg.items[2].style &= ~static_cast<DWORD>(BS_DEFPUSHBUTTON);
    dlg.items[3].style |= BS_DEFPUSHBUTTON;
    return dlg;
}
} // namespace

TEST(AfxDialog, UnderTheDriverTypedTextEndsWithOk)
{
    CUiDriver driver;
    CNameDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            EXPECT_FALSE(IsWindowVisible(s.Dialog())); // shown when the loop first idles
            EXPECT_TRUE(s.RunUntilIdle());
            EXPECT_TRUE(IsWindowVisible(s.Dialog()));
            EXPECT_EQ(s.Caption(), "Preset name");
            EXPECT_EQ(s.Text(2001), "Untitled");
            // The edit has the focus with its text selected: typing replaces it.
            EXPECT_TRUE(s.PostText("Portrait"));
            EXPECT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(s.Text(2001), "Portrait");
            EXPECT_TRUE(s.PostKey(VK_RETURN));
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Portrait");
    // One change per typed character; the text that the exchange wrote at
    // the start was no user's change.
    EXPECT_EQ(dlg.m_changes, 8);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(driver.PendingScripts(), 0u);
    EXPECT_EQ(driver.AbandonedLoops(), 0);
}

TEST(AfxDialog, UnderTheDriverCancelRoadsKeepTheOldValue)
{
    struct
    {
        const char* name;
        std::function<void(CModalSession&)> cancel;
    } roads[] = {
        {"escape", [](CModalSession& s) { EXPECT_TRUE(s.PostKey(VK_ESCAPE)); }},
        {"cancel button", [](CModalSession& s) { EXPECT_TRUE(s.PostClick(IDCANCEL)); }},
        {"close box", [](CModalSession& s) { EXPECT_TRUE(s.PostClose()); }},
    };
    for (const auto& road : roads)
    {
        CUiDriver driver;
        CNameDlg dlg;
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                s.RunUntilIdle();
                s.PostText("Landscape");
                road.cancel(s);
                EXPECT_FALSE(s.RunUntilIdle());
            });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << road.name;
        EXPECT_EQ(dlg.m_name, "Untitled") << road.name;
    }
}

TEST(AfxDialog, ClickingOkAfterClickingIntoTheEditAppends)
{
    CUiDriver driver;
    CNameDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            EXPECT_FALSE(s.PostClick(2001)); // not shown yet: nobody can click it
            s.RunUntilIdle();
            EXPECT_TRUE(s.PostClick(2001)); // the caret goes to the end
            s.PostText(" 2");
            s.PostClick(IDOK);
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Untitled 2");
}

TEST(AfxDialog, WithoutADriverItPrintsItsTextsAndTakesTheDefaultButton)
{
    CNameDlg dlg;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Preset name]\n  Name:\n  Untitled\n");
    EXPECT_EQ(dlg.m_name, "Untitled");

    CNameDlg cancelling(CancelIsDefault());
    testing::internal::CaptureStderr();
    EXPECT_EQ(cancelling.DoModal(), IDCANCEL);
    testing::internal::GetCapturedStderr();
}

TEST(AfxDialog, ADriverWithoutScriptsLeavesTheHeadlessRoad)
{
    CUiDriver driver;
    CNameDlg dlg;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[Preset name]"), std::string::npos);
}

namespace
{
// OK starts disabled and is enabled by a message that another thread posts
// once the dialog has been idle: the headless road must wait for it.
class CWaitingDlg : public CDialog
{
  public:
    CWaitingDlg() { InitModalIndirect(wintest::NameDialog()); }
    ~CWaitingDlg() override
    {
        if (m_poster.joinable())
            m_poster.join();
    }

    std::vector<std::string> m_events;

  protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        GetDlgItem(IDOK)->EnableWindow(FALSE);
        HWND self = m_hWnd;
        m_poster = std::thread(
            [this, self]
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_idle.wait(lock, [this] { return m_wasIdle; });
                PostMessageA(self, WM_APP, 0, 0);
            });
        return TRUE;
    }
    LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wasIdle = true;
        m_idle.notify_all();
        return 0;
    }
    LRESULT OnReady(WPARAM, LPARAM)
    {
        m_events.push_back("ready");
        GetDlgItem(IDOK)->EnableWindow(TRUE);
        return 0;
    }
    void OnOK() override
    {
        m_events.push_back("ok");
        CDialog::OnOK();
    }

    std::thread m_poster;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_wasIdle = false;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWaitingDlg, CDialog)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
ON_MESSAGE(WM_APP, OnReady)
END_MESSAGE_MAP()
} // namespace

TEST(AfxDialog, TheHeadlessRoadWaitsForADisabledDefaultButton)
{
    CWaitingDlg dlg;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dlg.m_events, (std::vector<std::string>{"ready", "ok"}));
}

namespace
{
// Counts the ticks of a 200 ms timer into static 1000.
class CTickingDlg : public CDialog
{
  public:
    CTickingDlg() { InitModalIndirect(wintest::NameDialog()); }
    int m_ticks = 0;

  protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1, 200);
        return TRUE;
    }
    void OnTimer(UINT_PTR id)
    {
        if (id != 1)
            return;
        CString text;
        text.Format("%d", ++m_ticks);
        SetDlgItemText(1000, text);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTickingDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()
} // namespace

TEST(AfxDialog, DialogTimersRunOnTheDriversClock)
{
    CFakeClock clock;
    CUiDriver driver([&](double seconds) { clock.Advance(seconds); });
    CTickingDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(1000), "Name:");
            EXPECT_TRUE(s.Advance(0.1));
            s.RunUntilIdle();
            EXPECT_EQ(dlg.m_ticks, 0);
            s.Advance(0.1);
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(1000), "1");
            s.Advance(2.0); // many periods, one tick
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(1000), "2");
            s.PostKey(VK_ESCAPE);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_ticks, 2);
}

TEST(AfxDialog, WithoutAClockTheDriverCannotAdvance)
{
    CUiDriver driver;
    CNameDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            EXPECT_FALSE(s.Advance(1.0));
            s.PostKey(VK_ESCAPE);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace
{
// OK asks before it closes, as the preset-name dialog does for a name that
// exists.
class CAskingDlg : public CNameDlg
{
  protected:
    void OnOK() override
    {
        if (MessageBox("Replace the preset?", "Presets", MB_YESNO | MB_ICONQUESTION) == IDNO)
            return;
        CNameDlg::OnOK();
    }
};
} // namespace

TEST(AfxDialog, AMessageBoxInsideTheDialogIsAnsweredByTheDriver)
{
    CUiDriver driver;
    driver.AnswerNextMessageBox(IDNO);
    driver.AnswerNextMessageBox(IDYES);
    CAskingDlg dlg;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostKey(VK_RETURN);
            EXPECT_TRUE(s.RunUntilIdle()); // "No": another name
            s.PostText("Other");
            s.PostKey(VK_RETURN);
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Other");
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Presets");
    EXPECT_EQ(driver.MessageBoxes()[0].owner, driver.MessageBoxes()[1].owner);
    EXPECT_NE(driver.MessageBoxes()[0].owner, nullptr);
}

TEST(AfxDialog, TheTemplateComesFromTheResourceModule)
{
    wintest::InstallResources({{3357, wintest::NameDialog()}});
    CUiDriver driver;
    driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(1000), "Name:");
            s.PostClick(IDOK);
            s.RunUntilIdle();
        });
    CDialog dlg(3357);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // A template that is not there: -1, and no loop runs.
    driver.OnNextModal([](CModalSession&) { ADD_FAILURE() << "no dialog to drive"; });
    CDialog missing(3999);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_EQ(driver.PendingScripts(), 1u);
}

namespace
{
class CQuickDlg : public CNameDlg
{
  protected:
    BOOL OnInitDialog() override
    {
        CNameDlg::OnInitDialog();
        EndDialog(42);
        return TRUE;
    }
};

class CStubbornDlg : public CNameDlg
{
  protected:
    void OnCancel() override {}
};
} // namespace

TEST(AfxDialog, EndingDuringInitialisationRunsNoLoop)
{
    CUiDriver driver;
    driver.OnNextModal([](CModalSession&) {});
    CQuickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(driver.PendingScripts(), 1u);
}

TEST(AfxDialog, AScriptThatLeavesItsDialogOpenIsCountedAndTheDialogClosed)
{
    CUiDriver driver;
    driver.OnNextModal([](CModalSession& s) { s.RunUntilIdle(); });
    CNameDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL); // the close box
    EXPECT_EQ(driver.AbandonedLoops(), 1);

    driver.OnNextModal([](CModalSession& s) { s.RunUntilIdle(); });
    CStubbornDlg stubborn;
    EXPECT_EQ(stubborn.DoModal(), IDABORT);
    EXPECT_EQ(driver.AbandonedLoops(), 2);
}

TEST(AfxDialog, TheOwnerIsDisabledWhileTheDialogRuns)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    CUiDriver driver;
    CNameDlg dlg(wintest::NameDialog(), &owner);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_FALSE(owner.IsWindowEnabled());
            EXPECT_EQ(::GetParent(s.Dialog()), owner.m_hWnd);
            s.PostKey(VK_RETURN);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

TEST(AfxDialog, NestedDialogsTakeTheNextScripts)
{
    class COuterDlg : public CNameDlg
    {
      public:
        INT_PTR m_inner = 0;

      protected:
        void OnOK() override
        {
            CNameDlg inner(wintest::NameDialog(), this);
            m_inner = inner.DoModal();
            CNameDlg::OnOK();
        }
    };
    CUiDriver driver;
    COuterDlg outer;
    driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostKey(VK_RETURN); // opens the inner dialog, which runs inside
            EXPECT_FALSE(s.RunUntilIdle());
        });
    driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostKey(VK_ESCAPE);
            s.RunUntilIdle();
        });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outer.m_inner, IDCANCEL);
}
