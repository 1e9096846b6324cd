#include "MaskMerge.h"

#include <cstring>

namespace
{
// The layout of the pixels that the merge blends.
struct MergeLayout
{
    int samples;   // samples per pixel
    int bytes;     // bytes per sample (1 or 2)
    bool hasAlpha; // the last sample is alpha
};

bool LayoutOf(PixelFormat format, MergeLayout* layout)
{
    switch (format)
    {
    case PixelFormat::Gray8:
        *layout = MergeLayout{1, 1, false};
        return true;
    case PixelFormat::GrayAlpha8:
        *layout = MergeLayout{2, 1, true};
        return true;
    case PixelFormat::Rgb8:
        *layout = MergeLayout{3, 1, false};
        return true;
    case PixelFormat::Rgba8:
        *layout = MergeLayout{4, 1, true};
        return true;
    case PixelFormat::Gray16:
        *layout = MergeLayout{1, 2, false};
        return true;
    case PixelFormat::GrayAlpha16:
        *layout = MergeLayout{2, 2, true};
        return true;
    case PixelFormat::Rgb16:
        *layout = MergeLayout{3, 2, false};
        return true;
    case PixelFormat::Rgba16:
        *layout = MergeLayout{4, 2, true};
        return true;
    default:
        return false;
    }
}

template <typename Sample>
void BlendRow(Sample* d, const Sample* s, const BYTE* mask, int count, int samples, bool hasAlpha)
{
    for (int x = 0; x < count; ++x, d += samples, s += samples)
    {
        const uint32_t m = mask[x];
        if (m == 0)
            continue;
        for (int k = 0; k < samples; ++k)
            d[k] = Sample(MaskBlendSample(d[k], s[k], m));
        if (hasAlpha)
        {
            // The alpha blends a second time from its first result.
            Sample& a = d[samples - 1];
            a = Sample(MaskBlendSample(a, s[samples - 1], m));
        }
    }
}

void CopyUnselected(BYTE* d, const BYTE* s, const BYTE* mask, int count, size_t pixelBytes)
{
    for (int x = 0; x < count; ++x)
        if (mask[x] == 0)
            std::memcpy(d + x * pixelBytes, s + x * pixelBytes, pixelBytes);
}

bool HasPixels(const CBandedImage* image)
{
    return image != nullptr && image->HasStorage();
}
} // namespace

CCoreResult MaskMerge(CBandedImage* source, CBandedImage* processed, CBandedImage* target, CBandedImage* mask,
                      BYTE invert, const POINT* offset)
{
    if (!HasPixels(source) || !HasPixels(processed) || !HasPixels(mask) || target == nullptr)
        return CCoreResult::Make(CORE_INVALID);
    if (mask->GetViewFormat() != PixelFormat::Gray8 || source->GetViewFormat() != processed->GetViewFormat())
        return CCoreResult::Make(CORE_INVALID);
    const int64_t ox = offset != nullptr ? offset->x : 0, oy = offset != nullptr ? offset->y : 0;
    const int width = mask->GetWidth(), height = mask->GetHeight();
    // The rows under the mask must exist in the images the merge reads and
    // writes (the target takes the source's size).
    for (const CBandedImage* image : {source, processed})
        if (ox < 0 || oy < 0 || ox + width > image->GetWidth() || oy + height > image->GetHeight())
            return CCoreResult::Make(CORE_INVALID);

    const int32_t code =
        (target->HasStorage() ? CBandedImage::CopyPixels(*target, *source) : target->CreateCopy(*source))
            .GetCode();
    if (code != CORE_OK)
        return CCoreResult::Make(code);

    MergeLayout layout;
    if (!LayoutOf(target->GetViewFormat(), &layout))
        return {};
    const size_t pixelBytes = size_t(layout.samples) * layout.bytes;
    const size_t start = size_t(ox) * pixelBytes;
    for (int my = 0; my < height; ++my)
    {
        // Row lock failures are left unread, so they are raised.
        CRowLock to, from, under;
        LockImageRow(target, nullptr, &to, int(oy + my));
        LockImageRow(processed, nullptr, &from, int(oy + my));
        LockImageRow(mask, nullptr, &under, my);
        BYTE* d = to.Row() + start;
        const BYTE* s = from.Row() + start;
        if (invert)
            CopyUnselected(d, s, under.Row(), width, pixelBytes);
        else if (layout.bytes == 1)
            BlendRow(d, s, under.Row(), width, layout.samples, layout.hasAlpha);
        else
            BlendRow(reinterpret_cast<WORD*>(d), reinterpret_cast<const WORD*>(s), under.Row(), width,
                     layout.samples, layout.hasAlpha);
    }
    return {};
}
