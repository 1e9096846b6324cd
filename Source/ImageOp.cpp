#include "ImageOp.h"

#include "BandedImage.h"
#include "NumericUtils.h"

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
        return CCoreResult::Make(CORE_INVALID);
    return CCoreResult::Make(Execute(params));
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
