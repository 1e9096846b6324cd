// The tool view: tools, the brush mode's masks, composing the result and the
// unchanged copy through the mask, painting, the wheel and the region timer.
#include "ControlsDlg.h"
#include "DialogIds.h"
#include "GenericCommand.h"
#include "ImagingLibrary.h"
#include "PaintBrush.h"
#include "PluginMainDlg.h"
#include "ToolView.h"
#include "ViewTestSupport.h"
#include "WinPaint.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<BYTE> Bytes(CBandedImage& image)
{
    std::vector<BYTE> out;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const BYTE* row = image.GetRowPointer(y, 0, -1);
        out.insert(out.end(), row, row + image.GetWidth() * 3);
        image.ReleaseRow(y);
    }
    return out;
}

BYTE Blue(CBandedImage& image, int x, int y)
{
    const BYTE v = image.GetRowPointer(y, x, 1)[0];
    image.ReleaseRow(y);
    return v;
}

int MaskAt(CBandedImage* mask, int x, int y)
{
    const int v = mask->GetRowPointer(y, x, 1)[0];
    mask->ReleaseRow(y);
    return v;
}

class ToolViewTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(InitImagingLibrary(), 0);
        ASSERT_TRUE(host.before.CreateRgb8(60, 40).Succeeded());
        FillPixels(host.before, 10, 20, 30);
        ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
        ASSERT_TRUE(command.m_destination.CreateRgb8(60, 40).Succeeded());
        FillPixels(command.m_destination, 200, 210, 220); // the processed result
        dialog.m_pCommand = &command;
        dialog.m_pPanel = &panel;
        brush.SetBrush(9, 100, 100); // a hard disc of weight 255
        panel.m_pBrush = &brush;
    }
    void TearDown() override
    {
        panel.m_pBrush = nullptr; // the panel owns its brush; this one is the fixture's
        ExitImagingLibrary();
    }

    CToolView* MakeView(CViewWindow& window)
    {
        auto* view = dynamic_cast<CToolView*>(window.View());
        if (view)
            view->SetMainDialog(&dialog);
        return view;
    }

    CTestImageHost host;
    CGenericCommand command;
    CPluginMainDlg dialog{0, 0, RUNTIME_CLASS(CToolView), 0};
    CControlsDlg panel;
    CPaintBrush brush;
};
} // namespace

TEST_F(ToolViewTest, StartsWithTheHandToolShowingTheUnchangedCopy)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTool(), int(ID_TOOL_HAND));
    EXPECT_EQ(view->GetDisplayMode(), 0);
    // Any id of the tool range is stored; the zoom commands step the zoom.
    view->SendMessage(WM_COMMAND, ID_TOOL_PALETTE_3, 0);
    EXPECT_EQ(view->GetTool(), int(ID_TOOL_PALETTE_3));
    view->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
    view->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
}

TEST_F(ToolViewTest, FirstBrushInModeOneShowsTheUnchangedCopyEverywhere)
{
    panel.m_nBrushMode = 1;
    FillPixels(host.image, 1, 2, 3); // a preview shown before
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    view->SetTool(int(ID_TOOL_MASKBRUSH));
    ASSERT_NE(view->GetMask(1), nullptr);
    EXPECT_EQ(view->GetMask(0), nullptr);
    EXPECT_EQ(MaskAt(view->GetMask(1), 0, 0), 255);
    EXPECT_EQ(MaskAt(view->GetMask(1), 59, 39), 255);
    EXPECT_EQ(Bytes(host.image), Bytes(host.before));
    // Painting with the left button in mode 1 brings the result in.
    view->PaintAt(POINT{30, 20}, MK_LBUTTON, false);
    EXPECT_EQ(Blue(host.image, 30, 20), 200);
    EXPECT_EQ(MaskAt(view->GetMask(1), 30, 20), 0);
    EXPECT_EQ(Blue(host.image, 5, 5), 10);
}

TEST_F(ToolViewTest, PaintingThenRecomposingGivesTheSameWorkingImage)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    view->SetTool(int(ID_TOOL_MASKBRUSH));
    // Mask 0 untouched: the working image is the processed result.
    EXPECT_EQ(Bytes(host.image), Bytes(command.m_destination));
    view->PaintAt(POINT{20, 20}, MK_LBUTTON, false); // back to the copy
    view->PaintAt(POINT{40, 10}, MK_LBUTTON, false);
    view->PaintAt(POINT{42, 10}, MK_RBUTTON, false); // and toward the result again
    EXPECT_EQ(Blue(host.image, 20, 20), 10);
    EXPECT_EQ(Blue(host.image, 37, 10), 10);
    EXPECT_EQ(Blue(host.image, 42, 10), 200);
    EXPECT_EQ(MaskAt(view->GetMask(0), 20, 20), 255);
    const std::vector<BYTE> painted = Bytes(host.image);
    view->SendMessage(WM_VIEW_RECOMPOSE, 0, 0);
    EXPECT_EQ(Bytes(host.image), painted);
    // A reset brings the whole result back.
    view->SendMessage(WM_VIEW_RESET_MASK, 0, 0);
    EXPECT_EQ(Bytes(host.image), Bytes(command.m_destination));
}

TEST_F(ToolViewTest, PaintingTowardTheResultWhileAJobRunsChangesNothing)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    view->SetTool(int(ID_TOOL_MASKBRUSH));
    view->PaintAt(POINT{20, 20}, MK_LBUTTON, false);
    const std::vector<BYTE> before = Bytes(host.image);
    command.m_busy = true;
    view->PaintAt(POINT{20, 20}, MK_RBUTTON, false);
    EXPECT_EQ(Bytes(host.image), before);
    EXPECT_EQ(MaskAt(view->GetMask(0), 20, 20), 255);
    view->Recompose(); // composes nothing while the job runs
    EXPECT_EQ(Bytes(host.image), before);
    command.m_busy = false;
}

TEST_F(ToolViewTest, ResetMaskDoesNothingWithTheZoomOrHandTool)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    FillPixels(host.image, 7, 7, 7);
    for (UINT tool : {ID_TOOL_HAND, ID_TOOL_ZOOM})
    {
        view->SetTool(int(tool));
        FillPixels(host.image, 7, 7, 7);
        view->SendMessage(WM_VIEW_RESET_MASK, 0, 0);
        EXPECT_EQ(view->GetMask(0), nullptr);
        EXPECT_EQ(Blue(host.image, 0, 0), 7);
    }
}

TEST_F(ToolViewTest, WheelTowardTheUserZoomsOutAroundThePointer)
{
    ASSERT_TRUE(host.before.CreateRgb8(400, 400).Succeeded());
    ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 100, 100);
    CToolView* view = MakeView(window);
    view->SetZoom(2.0, nullptr);
    view->ScrollToPosition(POINT{200, 200});
    POINT under{60, 70};
    view->ClientToImage(under);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MAKELPARAM(60, 70));
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
    // The centre of the client area that the scroll bars leave.
    RECT client{};
    view->GetClientRect(&client);
    POINT centre{client.right / 2, client.bottom / 2};
    view->ClientToImage(centre);
    EXPECT_NEAR(centre.x, under.x, 1);
    EXPECT_NEAR(centre.y, under.y, 1);
}

TEST_F(ToolViewTest, PaintsFollowTheVisibleRegionUnlessTheDialogWaitsToClose)
{
    CViewWindow window(RUNTIME_CLASS(CToolView), &host, 60, 40);
    CToolView* view = MakeView(window);
    window.Pixel(0, 0);
    EXPECT_NE(view->GetRegionTimer(), 0u);
    EXPECT_EQ(command.m_previewRect.right, 60);
    EXPECT_EQ(command.m_previewRect.bottom, 40);
    view->KillTimer(IDT_VIEW_REGION);
    // A region the last job covered needs no new preview.
    command.m_completedRect = RECT{0, 0, 60, 40};
    ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
    const UINT_PTR before = view->GetRegionTimer();
    window.Pixel(0, 0);
    EXPECT_EQ(view->GetRegionTimer(), before);
    // Waiting to close after OK: the timer stops.
    command.m_completedRect = RECT{0, 0, 0, 0};
    dialog.SetCloseWhenDone(TRUE);
    ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
    window.Pixel(0, 0);
    EXPECT_EQ(view->GetRegionTimer(), 0u);
}
