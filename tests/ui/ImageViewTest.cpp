// The image view in a headless window: zoom, fit, origin, coordinate maps,
// the kernel each image takes and what a paint shows.
#include "ImagingLibrary.h"
#include "ViewTestSupport.h"
#include "WinGdi.h"
#include "WinPaint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class ImageViewTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }

    CTestImageHost host;
    CZoomRecorder recorder;
};
} // namespace

TEST_F(ImageViewTest, InitialUpdateSizesTheDocumentAndReportsTheZoom)
{
    ASSERT_TRUE(host.image.CreateRgb8(300, 200).Succeeded());
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 100, 80, &recorder);
    ASSERT_NE(window.View(), nullptr);
    EXPECT_EQ(window.View()->GetTotalSize().cx, 300);
    EXPECT_EQ(window.View()->GetTotalSize().cy, 200);
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_DOUBLE_EQ(recorder.last, 1.0);
}

TEST_F(ImageViewTest, FitsASmallImageAndCentresIt)
{
    ASSERT_TRUE(host.image.CreateRgb8(100, 50).Succeeded());
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 400, 400);
    CImageView* view = window.View();
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->FitZoom(), 4.0);
    view->SetZoom(view->FitZoom(), nullptr);
    const POINT origin = view->GetOrigin();
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 100);
}

TEST_F(ImageViewTest, ClientAndImagePointsRoundTripAtZoomTwo)
{
    ASSERT_TRUE(host.image.CreateRgb8(200, 200).Succeeded());
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 100, 100);
    CImageView* view = window.View();
    POINT none{-1, -1};
    view->SetZoom(2.0, &none);
    EXPECT_EQ(view->GetOrigin().x, 0);
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    POINT p{10, 10};
    view->ClientToImage(p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    view->ImageToClient(p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
}

TEST_F(ImageViewTest, ZoomAtAFixedPointBringsItsImagePointToTheCentre)
{
    ASSERT_TRUE(host.image.CreateRgb8(200, 200).Succeeded());
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 100, 100);
    CImageView* view = window.View();
    POINT at{80, 60};       // image point (80, 60) at zoom 1
    view->ZoomStep(0, &at); // to 1.5
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
    // The centre of the client area that the scroll bars leave.
    RECT client{};
    view->GetClientRect(&client);
    POINT centre{client.right / 2, client.bottom / 2};
    view->ClientToImage(centre);
    EXPECT_NEAR(centre.x, 80, 1);
    EXPECT_NEAR(centre.y, 60, 1);
    // Near the top-left corner the scroll position cannot go below 0.
    CViewWindow fresh(RUNTIME_CLASS(CImageView), &host, 100, 100);
    POINT corner{10, 10};
    fresh.View()->ZoomStep(0, &corner);
    EXPECT_EQ(fresh.View()->GetScrollPosition().x, 0);
    EXPECT_EQ(fresh.View()->GetScrollPosition().y, 0);
    // Without a fixed point the scroll position stays where the sizes allow.
    const CPoint before = view->GetScrollPosition();
    POINT none{-1, -1};
    view->SetZoom(3.0, &none);
    EXPECT_EQ(view->GetScrollPosition().x, before.x);
    EXPECT_EQ(view->GetScrollPosition().y, before.y);
    view->SetZoom(0.25, &none); // the image now fits: no scrolling left
    EXPECT_EQ(view->GetScrollPosition().x, 0);
}

TEST_F(ImageViewTest, ZoomStepAtTheEndsChangesAndReportsNothing)
{
    ASSERT_TRUE(host.image.CreateRgb8(20, 20).Succeeded());
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 100, 100, &recorder);
    CImageView* view = window.View();
    view->SetZoom(10.0, nullptr);
    const int calls = recorder.calls;
    view->ZoomStep(0, nullptr);
    EXPECT_EQ(recorder.calls, calls);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 10.0);
    view->SetZoom(0.1, nullptr);
    view->ZoomStep(1, nullptr);
    EXPECT_EQ(recorder.calls, calls + 1);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 0.1);
}

TEST_F(ImageViewTest, SetZoomIgnoresZoomsThatAreNotPositiveOrNotFinite)
{
    ASSERT_TRUE(host.image.CreateRgb8(20, 20).Succeeded());
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 100, 100, &recorder);
    CImageView* view = window.View();
    for (double bad :
         {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        view->SetZoom(bad, nullptr);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
    EXPECT_EQ(recorder.calls, 1); // the initial update's only
}

struct KernelCase
{
    const char* name;
    PixelFormat format;
    bool withMask;
    bool composited;
};

class ImageViewKernel : public ImageViewTest, public ::testing::WithParamInterface<KernelCase>
{
};

TEST_P(ImageViewKernel, ChoosesTheCompositeKernelForAlphaOrASelection)
{
    const KernelCase& c = GetParam();
    ASSERT_TRUE(host.image.Create(16, 16, c.format).Succeeded());
    if (c.withMask)
    {
        ASSERT_TRUE(host.mask.CreateGray8(16, 16).Succeeded());
    }
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 40, 40);
    window.Pixel(0, 0);
    EXPECT_EQ(window.View()->LastPaintComposited(), c.composited);
}

INSTANTIATE_TEST_SUITE_P(Images, ImageViewKernel,
                         ::testing::Values(KernelCase{"OpaqueRgb", PixelFormat::Rgb8, false, false},
                                           KernelCase{"Gray", PixelFormat::Gray8, false, false},
                                           KernelCase{"GrayWithAlpha", PixelFormat::GrayAlpha8, false, true},
                                           KernelCase{"RgbWithSelection", PixelFormat::Rgb8, true, true},
                                           KernelCase{"Rgba", PixelFormat::Rgba8, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageViewTest, PaintShowsTheZoomedCentredImageOverTheWindowColour)
{
    ASSERT_TRUE(host.image.CreateRgb8(10, 10).Succeeded());
    FillPixels(host.image, 0x10, 0x20, 0x30);
    PutPixel(host.image, 9, 9, 0xF0, 0xE0, 0xD0);
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 50, 50);
    window.View()->SetZoom(2.0, nullptr); // 20 x 20 at (15, 15)
    EXPECT_EQ(window.Pixel(15, 15), RGB(0x30, 0x20, 0x10));
    EXPECT_EQ(window.Pixel(32, 32), RGB(0x30, 0x20, 0x10));
    EXPECT_EQ(window.Pixel(33, 33), RGB(0xD0, 0xE0, 0xF0));
    EXPECT_EQ(window.Pixel(34, 34), RGB(0xD0, 0xE0, 0xF0));
    EXPECT_EQ(window.Pixel(14, 14), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(window.Pixel(35, 35), GetSysColor(COLOR_WINDOW));
    // Display mode 0 shows the unchanged copy.
    ASSERT_TRUE(host.before.CreateRgb8(10, 10).Succeeded());
    FillPixels(host.before, 0, 0, 0xFF);
    window.View()->SetDisplayMode(0);
    ::InvalidateRect(window.View()->m_hWnd, nullptr, FALSE);
    EXPECT_EQ(window.Pixel(20, 20), RGB(0xFF, 0, 0));
}

TEST_F(ImageViewTest, PaintShowsCheckerAndMatteThroughTheView)
{
    ASSERT_TRUE(host.image.CreateRgba8(40, 40).Succeeded());
    FillPixels(host.image, 255, 255, 255, 255);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            PutPixel(host.image, x, y, 0, 0, 0, 0); // a transparent top-left cell
    ASSERT_TRUE(host.mask.CreateGray8(40, 40).Succeeded());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
        {
            host.mask.GetRowPointer(y, x, 1)[0] = 255;
            host.mask.ReleaseRow(y);
        }
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 40, 40);
    window.View()->SetCheckerSize(10);
    window.View()->SetCheckerColors(0xFFFFFF, 0x102030);
    window.View()->SetSelectionMatte(0x7F0000FF);
    ::InvalidateRect(window.View()->m_hWnd, nullptr, FALSE);
    EXPECT_EQ(window.Pixel(0, 0), COLORREF(0x102030));   // checker colour 2
    EXPECT_EQ(window.Pixel(15, 15), RGB(255, 255, 255)); // selected white
    EXPECT_EQ(window.Pixel(30, 30), RGB(255, 128, 128)); // white outside the selection
    window.Save("ui-image-view-checker-matte.png");
}

TEST_F(ImageViewTest, TinyZoomsAndEmptyImagesPaintSafely)
{
    ASSERT_TRUE(host.image.CreateRgb8(30, 30).Succeeded());
    FillPixels(host.image, 1, 2, 3);
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 60, 60);
    window.View()->SetZoom(1e-5, nullptr);
    // One zoomed pixel at the centre, the rest the window colour.
    EXPECT_EQ(window.Pixel(0, 0), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(window.Pixel(29, 29), RGB(3, 2, 1));

    CTestImageHost empty;
    CViewWindow blank(RUNTIME_CLASS(CImageView), &empty, 60, 60);
    EXPECT_EQ(blank.View()->GetTotalSize().cx, 0);
    EXPECT_DOUBLE_EQ(blank.View()->FitZoom(), 1.0);
    EXPECT_EQ(blank.Pixel(30, 30), GetSysColor(COLOR_WINDOW));
}

TEST_F(ImageViewTest, ScreenshotOfAPictureOverTheCheckerboardWithTheSelectionMatte)
{
    // A picture that fades out toward its right edge, selected in an ellipse.
    const int w = 160, h = 100;
    ASSERT_TRUE(host.image.CreateRgba8(w, h).Succeeded());
    ASSERT_TRUE(host.mask.CreateGray8(w, h).Succeeded());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            PutPixel(host.image, x, y, BYTE(255 - y * 2), BYTE(x + 60), BYTE(x * 255 / w),
                     BYTE(255 - x * 255 / w));
            const double dx = (x - w / 2.0) / (w / 2.5), dy = (y - h / 2.0) / (h / 2.5);
            host.mask.GetRowPointer(y, x, 1)[0] = dx * dx + dy * dy <= 1 ? 255 : 0;
            host.mask.ReleaseRow(y);
        }
    CViewWindow window(RUNTIME_CLASS(CImageView), &host, 400, 300);
    window.View()->SetCheckerSize(16);
    window.View()->SetSelectionMatte(0x800000FF);
    window.View()->SetZoom(window.View()->FitZoom(), nullptr);
    EXPECT_DOUBLE_EQ(window.View()->GetZoom(), 2.5);
    EXPECT_TRUE(window.Save("ui-image-view.png"));
}
