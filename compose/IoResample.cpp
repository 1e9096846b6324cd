#include "IoResample.h"

#include "BandedImage.h"
#include "Resample.h"

CIoResample::CIoResample(ResampleMode mode, const RECT* destRect, const CRectD* sourceRect,
                         int32_t sampleCount)
    : CImageOp(OP_RESAMPLE), m_mode(mode), m_destRect(destRect != nullptr ? *destRect : RECT{0, 0, 0, 0}),
      m_sourceRect(sourceRect != nullptr ? *sourceRect : CRectD{}), m_sampleCount(sampleCount)
{
}

CIoResample::Kernel CIoResample::ChooseKernel(ResampleMode mode, int32_t sampleCount, const RECT& destRect,
                                              const CRectD& sourceRect, PixelFormat destFormat,
                                              PixelFormat sourceFormat)
{
    const double width = destRect.right - destRect.left, height = destRect.bottom - destRect.top;
    const double sourceWidth = sourceRect.x1 - sourceRect.x0, sourceHeight = sourceRect.y1 - sourceRect.y0;
    // One axis is enough.
    const bool shrinking = sourceWidth > width || sourceHeight > height;
    switch (mode)
    {
    case RESAMPLE_SHRINK_AVERAGE_NEAREST:
        mode = shrinking ? RESAMPLE_AREA_AVERAGE : RESAMPLE_NEAREST;
        break;
    case RESAMPLE_SHRINK_AVERAGE_BILINEAR:
        mode = shrinking ? RESAMPLE_AREA_AVERAGE : RESAMPLE_BILINEAR;
        break;
    case RESAMPLE_SHRINK_AVERAGE_BICUBIC:
        mode = shrinking ? RESAMPLE_AREA_AVERAGE : RESAMPLE_BICUBIC;
        break;
    default:
        break;
    }
    if (PixelFormat::IsIndexed(destFormat) || PixelFormat::IsIndexed(sourceFormat))
        mode = RESAMPLE_NEAREST;
    switch (mode)
    {
    case RESAMPLE_NEAREST:
        return Kernel::Nearest;
    case RESAMPLE_BILINEAR:
        return Kernel::Bilinear;
    case RESAMPLE_BICUBIC:
        return Kernel::Bicubic;
    case RESAMPLE_AREA_AVERAGE:
        return sampleCount > 0 && sourceWidth / width >= 2.0 && sourceHeight / height >= 2.0
                   ? Kernel::SparseBox
                   : Kernel::AreaAverage;
    default:
        return Kernel::None;
    }
}

int32_t CIoResample::Execute(CImageOpParams& params)
{
    CBandedImage* dest = params.dest;
    CBandedImage* source = params.source;
    if (dest == nullptr || source == nullptr)
        return CORE_INVALID;
    if (!dest->HasStorage() || !source->HasStorage())
        return CORE_NOT_CREATED;

    CRectD sourceRect = m_sourceRect;
    if (sourceRect.CountNonEmptyAxes() != 2)
        sourceRect.Set(0.0, 0.0, source->GetWidth(), source->GetHeight());
    RECT destRect = m_destRect;
    if (IsRectEmpty(&destRect))
        destRect = RECT{0, 0, dest->GetWidth(), dest->GetHeight()};

    CProgress* progress = GetProgress();
    switch (ChooseKernel(m_mode, m_sampleCount, destRect, sourceRect, dest->GetViewFormat(),
                         source->GetViewFormat()))
    {
    case Kernel::Nearest:
        return ResampleNearest(dest, source, destRect, sourceRect, progress);
    case Kernel::Bilinear:
        return ResampleBilinear(dest, source, destRect, sourceRect, progress);
    case Kernel::Bicubic:
        return ResampleBicubic(dest, source, destRect, sourceRect, progress);
    case Kernel::AreaAverage:
        return ResampleAreaAverage(dest, source, destRect, sourceRect, progress);
    case Kernel::SparseBox:
        return ResampleSparseBox(dest, source, destRect, sourceRect, m_sampleCount, progress);
    case Kernel::None:
        break;
    }
    return CORE_OK;
}
