// The resampling operation: scales a rectangle of a source image into a
// rectangle of a destination image with the kernel its mode names.
#pragma once

#include "Geometry.h"
#include "ImageOp.h"
#include "WinTypes.h"

#include <cstdint>

// Which kernel a resampling runs.
using ResampleMode = int32_t;
enum : int32_t
{
    RESAMPLE_NEAREST = 0,
    RESAMPLE_BILINEAR = 1,
    RESAMPLE_BICUBIC = 2,
    // The area average; the sparse box average instead when a sample count
    // is given and both ratios are at least 2.
    RESAMPLE_AREA_AVERAGE = 3,
    // The area average when shrinking, else nearest, bilinear or bicubic.
    RESAMPLE_SHRINK_AVERAGE_NEAREST = 90,
    RESAMPLE_SHRINK_AVERAGE_BILINEAR = 91,
    RESAMPLE_SHRINK_AVERAGE_BICUBIC = 92,
};

class CIoResample : public CImageOp
{
  public:
    // Null rectangles store empty ones, which stand for the whole images: a
    // destination rectangle that is empty (IsRectEmpty), a source rectangle
    // with fewer than two axes of extent. A sample count of 0 or less turns
    // the sparse box average off. Nothing is checked here.
    CIoResample(ResampleMode mode, const RECT* destRect, const CRectD* sourceRect, int32_t sampleCount);

    bool IsSupported() const override { return true; }
    // Runs the kernel of the mode over the parameters' destination and
    // source images with the operation's own rectangles and progress:
    // shrinking (a source larger than the destination on either axis)
    // resolves the modes 90 to 92, an indexed image on either side makes
    // every mode nearest neighbour, and a mode outside the table does
    // nothing and answers 0. The kernel's code otherwise (0, 100, 101,
    // 102); 101 without both images and 110 when either has no storage.
    int32_t Execute(CImageOpParams& params) override;

    // The kernels Execute chooses from.
    enum class Kernel
    {
        None, // a mode outside the table
        Nearest,
        Bilinear,
        Bicubic,
        AreaAverage,
        SparseBox,
    };
    // The kernel for images of these formats and the rectangles as Execute
    // resolves them (whole images for empty ones).
    static Kernel ChooseKernel(ResampleMode mode, int32_t sampleCount, const RECT& destRect,
                               const CRectD& sourceRect, PixelFormat destFormat, PixelFormat sourceFormat);

    ResampleMode GetMode() const { return m_mode; }
    const RECT& GetDestRect() const { return m_destRect; }
    const CRectD& GetSourceRect() const { return m_sourceRect; }
    int32_t GetSampleCount() const { return m_sampleCount; }

  private:
    ResampleMode m_mode;
    RECT m_destRect;
    CRectD m_sourceRect;
    int32_t m_sampleCount;
};
