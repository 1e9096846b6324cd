#include "BandedImage.h"
#include "ImageOp.h"

#include <gtest/gtest.h>

namespace
{
// An operation that records the parameters it was run with.
class CRecordingOp : public CImageOp
{
  public:
    explicit CRecordingOp(int32_t answer) : CImageOp(77), m_answer(answer) {}
    bool IsSupported() const override { return true; }
    int32_t Execute(CImageOpParams& params) override
    {
        ++runs;
        seen = params;
        return m_answer;
    }

    int runs = 0;
    CImageOpParams seen;

  private:
    int32_t m_answer;
};
} // namespace

TEST(ImageOp, NewOperationDefaults)
{
    CRecordingOp op(0);
    EXPECT_EQ(op.GetOpType(), 77);
    EXPECT_EQ(op.GetCost(), 60.0);
    EXPECT_EQ(op.GetProgress(), nullptr);
    EXPECT_EQ(op.GetRegion().x0, 0.0);
    EXPECT_EQ(op.GetRegion().y1, 1.0);
    EXPECT_DOUBLE_EQ(op.EstimateCost(1000, 1000), 60.0);

    CRectD in, out;
    in.Set(1, 2, 3, 4);
    EXPECT_TRUE(op.MapRect(&out, in, CPointD{2.0, 2.0}));
    EXPECT_EQ(out.x0, 1.0);
    EXPECT_EQ(out.y1, 4.0);

    const CImageOpParams params;
    EXPECT_EQ(params.dest, nullptr);
    EXPECT_EQ(params.source, nullptr);
    EXPECT_EQ(params.mask, nullptr);
    EXPECT_FALSE(params.keepAlpha);
    EXPECT_EQ(params.scale, 1.0);
    EXPECT_TRUE(IsRectEmpty(&params.area[2]));
}

TEST(ImageOp, RunOnImagesCoversTheWholeDestination)
{
    CBandedImage dest, source;
    ASSERT_EQ(dest.Create(30, 20, PixelFormat::Gray8).GetCode(), CORE_OK);
    CRecordingOp op(0);
    EXPECT_EQ(op.RunOnImages(&dest, &source).GetCode(), CORE_OK);
    EXPECT_EQ(op.runs, 1);
    for (const RECT& r : op.seen.area)
    {
        EXPECT_EQ(r.right, 30);
        EXPECT_EQ(r.bottom, 20);
    }
    EXPECT_EQ(op.seen.dest, &dest);
    EXPECT_EQ(op.seen.source, &source);
    EXPECT_EQ(op.seen.mask, nullptr);
    EXPECT_EQ(op.seen.scale, 1.0);
    EXPECT_EQ(op.RunOnImages(nullptr, nullptr).GetCode(), CORE_INVALID);
    EXPECT_EQ(op.runs, 1);
}

TEST(ImageOp, RunReturnsTheOperationsCode)
{
    CRecordingOp failing(CORE_OUT_OF_MEMORY);
    CImageOpParams params;
    EXPECT_EQ(failing.Run(params).GetCode(), CORE_OUT_OF_MEMORY);
    // An unread failure is raised when its result goes.
    EXPECT_THROW(failing.Run(params), CCoreError);

    CRecordingOp op(0);
    EXPECT_TRUE(op.Run(params).Succeeded());
    // A masked run over an empty mask area is refused before the operation
    // runs.
    CBandedImage mask;
    params.mask = &mask;
    EXPECT_EQ(op.Run(params).GetCode(), CORE_INVALID);
    EXPECT_EQ(op.runs, 1);
}
