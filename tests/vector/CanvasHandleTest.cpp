#include "CanvasHandle.h"
#include "PaintRenderer.h"
#include "support/PaintTestImages.h"

#include <gtest/gtest.h>

using painttest::MakeImage;
using painttest::PixelAt;

TEST(CanvasHandle, FillClipWithTheDefaultRendererPaintsWhite)
{
    VCanvas* canvas = reinterpret_cast<VCanvas*>(0x1);
    ASSERT_EQ(CanvasHandleCreate(&canvas, PixelFormat(8)), &canvas);
    ASSERT_NE(canvas, nullptr);
    CBandedImage image;
    MakeImage(&image, 8, 4, PixelFormat(8));
    ASSERT_EQ(CanvasHandleAttachImage(&canvas, &image), 0);
    CanvasHandleFillClip(&canvas);
    EXPECT_EQ(PixelAt(&image, 7, 3), (std::vector<BYTE>{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(&image, 0, 0), (std::vector<BYTE>{255, 255, 255, 255}));
    EXPECT_EQ(CanvasHandleDetachImage(&canvas), 0);
    EXPECT_EQ(CanvasHandleDetachImage(&canvas), 101);

    // Destroying twice: the handle is null after the first.
    CanvasHandleDestroy(&canvas);
    EXPECT_EQ(canvas, nullptr);
    CanvasHandleDestroy(&canvas);
    EXPECT_FALSE(CanvasHandleSetFillOpacity(&canvas, 10));
    EXPECT_EQ(CanvasHandleAttachImage(&canvas, &image), 101);
    CanvasHandleFillClip(&canvas);
}

TEST(CanvasHandle, ImagePaintHandleReplacesItsRendererAndPaints)
{
    CBandedImage pattern;
    MakeImage(&pattern, 2, 2, PixelFormat(5));
    painttest::FillBytes(&pattern, [](int x, int, int) { return BYTE(x == 0 ? 40 : 200); });

    CPaintRenderer* renderer = reinterpret_cast<CPaintRenderer*>(0x1);
    ASSERT_EQ(RendererHandleInit(&renderer), &renderer);
    EXPECT_EQ(renderer, nullptr);
    ASSERT_TRUE(RendererHandleMakeImagePaint(&renderer, &pattern, 0, nullptr, 0, 0, 0));
    CPaintRenderer* first = renderer;
    first->AddRef(); // watch it past the handle's release
    ASSERT_TRUE(RendererHandleMakeImagePaint(&renderer, &pattern, 1, nullptr, 0, 0, 0));
    EXPECT_NE(renderer, first);
    EXPECT_EQ(first->RefCount(), 1);
    CRefObject::Release(first);

    VCanvas* canvas = nullptr;
    CanvasHandleCreate(&canvas, PixelFormat(5));
    CBandedImage target;
    MakeImage(&target, 4, 1, PixelFormat(5));
    ASSERT_EQ(CanvasHandleAttachImage(&canvas, &target), 0);
    EXPECT_TRUE(CanvasHandleSetFillRenderer(&canvas, &renderer));
    EXPECT_EQ(renderer->RefCount(), 2);
    EXPECT_TRUE(CanvasHandleSetFillOpacity(&canvas, 0x1FF));
    EXPECT_EQ(renderer->GetOpacity(), 255);
    CanvasHandleFillClip(&canvas);
    // The wrapped pattern repeats across the row.
    EXPECT_EQ(painttest::RowBytes(&target, 0), (std::vector<BYTE>{40, 200, 40, 200}));
    CanvasHandleDestroy(&canvas);
    EXPECT_EQ(renderer->RefCount(), 1);

    // A renderer that cannot be made leaves the handle null.
    CBandedImage empty;
    EXPECT_FALSE(RendererHandleMakeImagePaint(&renderer, &empty, 0, nullptr, 0, 0, 0));
    EXPECT_EQ(renderer, nullptr);
    RendererHandleRelease(&renderer);
    EXPECT_EQ(renderer, nullptr);
}
