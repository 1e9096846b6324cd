#include "ImageOp.h"

#include "BandedImage.h"
#include "ByteBuffer.h"
#include "NumericUtils.h"
#include "RowOpDefs.h"
#include "RowOpRunner.h"

namespace
{
// The format in which a masked run overlays the result: the view format with
// alpha, and straight alpha for premultiplied views, whose colours the mask
// would otherwise leave above their scaled alpha.
PixelFormat MaskedWorkingFormat(PixelFormat view)
{
    const PixelFormat withAlpha = PixelFormat::WithAlpha(view);
    if (withAlpha == PixelFormat::PRgba8)
        return PixelFormat::Rgba8;
    if (withAlpha == PixelFormat::PRgba16)
        return PixelFormat::Rgba16;
    return withAlpha;
}

bool CoversRect(const CBandedImage& image, const RECT& r)
{
    return r.left >= 0 && r.top >= 0 && r.right <= image.GetWidth() && r.bottom <= image.GetHeight();
}

// Row y of the image, whole; a failure is raised.
BYTE* LockWholeRow(CBandedImage* image, CRowLock* lock, int y)
{
    LockImageRow(image, nullptr, lock, y);
    return lock->Row();
}
} // namespace

CImageOpParams::CImageOpParams()
    : area{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, dest(nullptr), source(nullptr),
      mask(nullptr), maskArea{0, 0, 0, 0}, keepAlpha(false), scale(1.0)
{
}

CImageOp::CImageOp(OpType opType) : m_cost(60.0), m_opType(opType), m_progress(nullptr)
{
    m_region.Set(0.0, 0.0, 1.0, 1.0);
}

bool CImageOp::MapRect(CRectD* result, const CRectD& input, const CPointD&) const
{
    if (result != nullptr)
        *result = input;
    return true;
}

double CImageOp::EstimateCost(int32_t width, int32_t height) const
{
    return double(width) * m_cost * double(height) * (1.0 / (double(GetSpeedFactor()) * 1000000.0));
}

CCoreResult CImageOp::Run(CImageOpParams& params)
{
    if (params.mask != nullptr)
        return CCoreResult::Make(RunMasked(params));
    return CCoreResult::Make(Execute(params));
}

int32_t CImageOp::RunMasked(CImageOpParams& params)
{
    const RECT area = params.maskArea;
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    CBandedImage* dest = params.dest;
    CBandedImage* mask = params.mask;
    if (w <= 0 || h <= 0 || mask == nullptr || dest == nullptr)
        return CORE_INVALID;
    CBandedImage* base = params.source != nullptr ? params.source : dest;
    // The rows below are reached through whole-row pointers, so every image
    // must cover its part of the area.
    if (!CoversRect(*dest, area) || !CoversRect(*base, area) || mask->GetWidth() < w || mask->GetHeight() < h)
        return CORE_INVALID;

    // The pixels from before the operation, in the working format; indexed
    // ones keep the destination's palette.
    const PixelFormat working = MaskedWorkingFormat(dest->GetViewFormat());
    const bool indexed = PixelFormat::IsIndexed(working);
    CBandedImage before;
    // A creation failure is left unread and so raised here.
    before.Create(w, h, working, nullptr, indexed ? dest->GetPalette() : nullptr,
                  indexed ? dest->GetPaletteCount() : -1);
    const RECT whole{0, 0, w, h};
    before.CopyRect(whole, base, area);

    const int32_t code = Execute(params);
    if (code != CORE_OK)
        return code;

    CByteBuffer resultRow;
    CByteBuffer alphaRow;
    int32_t allocated = resultRow.Allocate(int((int64_t(w) * PixelFormat::BitsPerPixel(working) + 7) / 8));
    if (allocated == CORE_OK)
        allocated = alphaRow.Allocate(2 * w);
    if (allocated != CORE_OK)
        return allocated;

    const PixelFormat alphaFormat = PixelFormat::Is16Bit(working) ? PixelFormat::Gray16 : PixelFormat::Gray8;
    CRowOpRunner toWorking(CRowOpDefRowCopy(), &before, dest);
    CRowOpRunner masking(CRowOpDefRowMask(255, 0), &before, mask);
    CRowOpRunner blend(CRowOpDefRowBlend(COMPOSITE_SOURCE_OVER), &before, &before);
    CRowOpRunner back(CRowOpDefRowCopy(), dest, &before);
    CRowOpRunner getAlpha(CRowOpDefChannelGet(true, CHANNEL_ALPHA), alphaFormat, working);
    CRowOpRunner setAlpha(CRowOpDefChannelSet(true, CHANNEL_ALPHA), working, alphaFormat);
    // The destination rows start at the area's left column, which 1- and
    // 4-bit rows also need for the bit inside the first byte.
    toWorking.GetRows().source.x = area.left;
    back.GetRows().dest.x = area.left;
    const int64_t destOffset = int64_t(area.left) * PixelFormat::BitsPerPixel(dest->GetViewFormat()) / 8;

    for (int i = 0; i < h; ++i)
    {
        CRowLock destLock, maskLock, beforeLock;
        BYTE* destRow = LockWholeRow(dest, &destLock, area.top + i) + destOffset;
        BYTE* maskRow = LockWholeRow(mask, &maskLock, i);
        BYTE* beforeRow = LockWholeRow(&before, &beforeLock, i);

        toWorking.RunRow(w, resultRow.Data(), destRow);
        masking.RunRow(w, resultRow.Data(), maskRow);
        if (params.keepAlpha)
        {
            getAlpha.RunRow(w, alphaRow.Data(), beforeRow);
            blend.RunRow(w, beforeRow, resultRow.Data());
            setAlpha.RunRow(w, beforeRow, alphaRow.Data());
        }
        else
            blend.RunRow(w, beforeRow, resultRow.Data());
        back.RunRow(w, destRow, beforeRow);
    }
    return CORE_OK;
}

CCoreResult CImageOp::RunOnImages(CBandedImage* dest, CBandedImage* source)
{
    if (dest == nullptr)
        return CCoreResult::Make(CORE_INVALID);
    CImageOpParams params;
    const RECT whole{0, 0, dest->GetWidth(), dest->GetHeight()};
    for (RECT& r : params.area)
        r = whole;
    params.dest = dest;
    params.source = source;
    return CCoreResult::Make(Execute(params));
}
