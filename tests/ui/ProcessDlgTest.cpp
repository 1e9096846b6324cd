// The processing layer of the main dialog: progress, done and failed
// messages of numbered jobs, stale messages dropped, Cancel stopping a
// running job before it closes the dialog.
#include "DialogIds.h"
#include "GenericCommand.h"
#include "ImagingLibrary.h"
#include "PluginMainDlg.h"
#include "ProcessDlg.h"
#include "UiDriver.h"
#include "ViewTestSupport.h"
#include "WinDialogTemplate.h"
#include "WinMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
platform::CDlgItemTemplate Item(const char* className, DWORD id, DWORD style, SHORT x, SHORT y, SHORT cx,
                                SHORT cy)
{
    return platform::MakeDlgItem(className, id, "", style, x, y, cx, cy);
}

platform::CDlgTemplate ProcessTemplate(bool withProgress)
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    dlg.cx = 200;
    dlg.cy = 140;
    dlg.caption = "Preview";
    dlg.items.push_back(Item("STATIC", IDC_VIEW, 0, 4, 4, 120, 100));
    if (withProgress)
        dlg.items.push_back(Item("STATIC", IDC_PROGRESS, 0, 4, 110, 120, 8));
    dlg.items.push_back(Item("BUTTON", IDOK, BS_DEFPUSHBUTTON, 140, 4, 50, 14));
    dlg.items.push_back(Item("BUTTON", IDCANCEL, 0, 140, 24, 50, 14));
    return dlg;
}

class CTestProcessDlg : public CProcessDlg
{
  public:
    explicit CTestProcessDlg(bool withProgress = true) : CProcessDlg(0, IDC_PROGRESS, 0, 0, nullptr)
    {
        InitModalIndirect(ProcessTemplate(withProgress));
    }
    BOOL OnInitDialog() override
    {
        CProcessDlg::OnInitDialog();
        return CreateView(IDC_VIEW, RUNTIME_CLASS(CImageView));
    }
    void OnProcessDone() override { ++done; }
    void OnProcessAborted() override { ++aborted; }

    int done = 0;
    int aborted = 0;
};

// Inverts the destination at once.
class CQuickCommand : public CGenericCommand
{
  public:
    int32_t Process(CJobDesc& job) override
    {
        CBandedImage& d = *job.m_pDestination;
        for (int y = 0; y < d.GetHeight(); ++y)
        {
            BYTE* row = d.GetRowPointer(y, 0, -1);
            for (int i = 0; i < d.GetWidth() * 3; ++i)
                row[i] = BYTE(255 - row[i]);
            d.ReleaseRow(y);
        }
        return 0;
    }
};

// Runs until it is asked to stop.
class CEndlessCommand : public CGenericCommand
{
  public:
    int32_t Process(CJobDesc&) override
    {
        started = true;
        while (!m_abort)
            std::this_thread::yield();
        return CORE_CANCELLED;
    }
    std::atomic<bool> started{false};
};

class ProcessDlgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(InitImagingLibrary(), 0);
        ASSERT_TRUE(host.image.CreateRgb8(20, 20).Succeeded());
        FillPixels(host.image, 10, 20, 30);
        ASSERT_TRUE(host.before.CreateCopy(host.image).Succeeded());
    }
    void TearDown() override { ExitImagingLibrary(); }

    // The command works on the host's image and reports to the dialog.
    void Connect(CTestProcessDlg& dlg, CGenericCommand& command)
    {
        command.m_source.Assign(host.image).GetCode();
        command.m_job.m_pNotifyWnd = &dlg;
        dlg.m_pCommand = &command;
    }

    CTestImageHost host;
    CUiDriver driver;
};
} // namespace

TEST_F(ProcessDlgTest, TenQueuedProgressMessagesSetTheBarOnceToTheLast)
{
    CTestProcessDlg dlg;
    dlg.m_pImageHost = &host;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            ASSERT_NE(dlg.GetProgress().m_hWnd, nullptr);
            for (int k = 1; k <= 10; ++k)
                PostMessageA(s.Dialog(), WM_JOB_PROGRESS, 0, k * 10 - 3);
            s.RunUntilIdle();
            EXPECT_EQ(dlg.GetProgressUpdates(), 1);
            EXPECT_EQ(dlg.GetProgress().GetPos(), 97);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ProcessDlgTest, WithoutAProgressPlaceholderProgressChangesNothing)
{
    CTestProcessDlg dlg(false);
    dlg.m_pImageHost = &host;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(dlg.GetProgress().m_hWnd, nullptr);
            PostMessageA(s.Dialog(), WM_JOB_PROGRESS, 0, 50);
            s.RunUntilIdle();
            EXPECT_EQ(dlg.GetProgressUpdates(), 0);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ProcessDlgTest, StaleEndsOfACancelledJobAreDroppedAfterAFastRestart)
{
    CTestProcessDlg dlg;
    CQuickCommand command;
    dlg.m_pImageHost = &host;
    Connect(dlg, command);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(dlg.RestartPreview(FALSE), 0); // job 1
            EXPECT_EQ(dlg.RestartPreview(FALSE), 0); // cancels job 1, starts job 2
            command.WaitForJob();
            EXPECT_EQ(command.m_nJobNumber, 2u);
            s.RunUntilIdle(); // the end of job 1, then job 2's done
            EXPECT_EQ(dlg.done, 1);
            EXPECT_EQ(dlg.aborted, 0);
            // The working image shows job 2's result.
            const BYTE* p = host.image.GetRowPointer(5, 5, 1);
            EXPECT_EQ(p[0], 245);
            host.image.ReleaseRow(5);
            // A failure of job 1 arriving now changes nothing either.
            PostMessageA(s.Dialog(), WM_JOB_FAILED, 1, 0);
            PostMessageA(s.Dialog(), WM_JOB_DONE, 1, 0);
            s.RunUntilIdle();
            EXPECT_EQ(dlg.done, 1);
            EXPECT_EQ(dlg.aborted, 0);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ProcessDlgTest, CancelWhileBusyStopsTheJobAndASecondCancelCloses)
{
    CTestProcessDlg dlg;
    CEndlessCommand command;
    dlg.m_pImageHost = &host;
    Connect(dlg, command);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            dlg.RestartPreview(FALSE);
            while (!command.started)
                std::this_thread::yield();
            PostMessageA(s.Dialog(), WM_JOB_PROGRESS, 0, 40);
            s.RunUntilIdle();
            EXPECT_EQ(dlg.GetProgress().GetPos(), 40);
            EXPECT_TRUE(command.m_busy);
            ASSERT_TRUE(s.PostClick(IDCANCEL));
            s.RunUntilIdle();
            EXPECT_TRUE(s.IsRunning());
            EXPECT_FALSE(command.m_busy);
            EXPECT_EQ(dlg.GetProgress().GetPos(), 0);
            // The stopped job's failure is handled like any other.
            EXPECT_EQ(dlg.aborted, 1);
            ASSERT_TRUE(s.PostClick(IDCANCEL));
            s.RunUntilIdle();
            EXPECT_FALSE(s.IsRunning());
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ProcessDlgTest, DelayedRestartStartsTheJobWhenItsTimerFires)
{
    CTestProcessDlg dlg;
    CQuickCommand command;
    dlg.m_pImageHost = &host;
    Connect(dlg, command);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(dlg.RestartPreview(TRUE), 0);
            EXPECT_EQ(command.m_nJobNumber, 0u);
            SendMessageA(s.Dialog(), WM_TIMER, IDT_RESTART, 0);
            command.WaitForJob();
            EXPECT_EQ(command.m_nJobNumber, 1u);
            s.RunUntilIdle();
            EXPECT_EQ(dlg.done, 1);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ProcessDlgTest, TheViewTakesThePlaceholdersPlaceAndFollowsTheDialogsSize)
{
    CTestProcessDlg dlg;
    dlg.m_pImageHost = &host;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            // Caption id 0: the zoom suffix alone.
            EXPECT_EQ(s.Caption(), " [100%]");
            auto* view = dynamic_cast<CImageView*>(CWnd::FromHandlePermanent(s.Item(IDC_VIEW)));
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view, dlg.GetView());
            EXPECT_EQ(view->GetHost(), &host);
            view->SetZoom(2.5, nullptr);
            EXPECT_EQ(s.Caption(), " [250%]");
            RECT before, after, frame;
            view->GetWindowRect(&before);
            dlg.GetWindowRect(&frame);
            dlg.SetWindowPos(nullptr, 0, 0, frame.right - frame.left + 40, frame.bottom - frame.top + 30,
                             SWP_NOMOVE | SWP_NOZORDER);
            s.RunUntilIdle();
            view->GetWindowRect(&after);
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.right - after.left, before.right - before.left + 40);
            EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 30);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace
{
class CPreferencesMainDlg : public CPluginMainDlg
{
  public:
    CPreferencesMainDlg() : CPluginMainDlg(0, 0, RUNTIME_CLASS(CImageView), 0)
    {
        InitModalIndirect(ProcessTemplate(true));
    }
    BOOL OnInitDialog() override
    {
        CProcessDlg::OnInitDialog();
        if (!CreateView(IDC_VIEW, RUNTIME_CLASS(CImageView)))
            return FALSE;
        ApplyViewPreferences();
        return TRUE;
    }
};
} // namespace

TEST_F(ProcessDlgTest, ViewPreferencesReachTheView)
{
    CPreferencesMainDlg dlg;
    dlg.m_pImageHost = &host;
    CParameterSet& prefs = dlg.GetViewPreferences();
    dynamic_cast<CIntegerParameter*>(prefs.FindById(VP_CHECKER_SIZE))->SetInt(24);
    dynamic_cast<CColorParameter*>(prefs.FindById(VP_CHECKER_MATTE_1))->SetColor(0x123456);
    dynamic_cast<CColorParameter*>(prefs.FindById(VP_CHECKER_MATTE_2))->SetColor(0x654321);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            auto* view = dynamic_cast<CImageView*>(dlg.GetView());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetCheckerSize(), 24);
            EXPECT_EQ(view->GetCheckerColor1(), COLORREF(0x123456));
            EXPECT_EQ(view->GetCheckerColor2(), COLORREF(0x654321));
            EXPECT_EQ(view->GetSelectionMatte(), DWORD(0x800000FF)); // the preference's default
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
