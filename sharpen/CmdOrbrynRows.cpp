// The sharpening command's road over storage rows: images without views,
// whose rows it reaches directly, so that every pass runs in row bands on
// the worker pool and no whole-image copy is made that the next pass only
// reads once.
//
// It gives the same bytes as the road through channel views (CmdOrbryn.cpp):
// - the forward table's Lab rows are computed where they are needed, once
//   for the lightness plane and again for the conversion back, instead of
//   being kept in a whole Lab image;
// - the JPEG-cleaned picture is written straight into the destination,
//   which is then both the unsharpened colours and the result, converted
//   back row by row in place;
// - a gray picture's rows are the kernel's input and the destination's rows
//   its output.
#include "CmdOrbryn.h"

#include "FilterContext.h"
#include "Plane.h"
#include "PixelFormat.h"
#include "Progress.h"
#include "WorkerPool.h"

#include <algorithm>
#include <vector>

namespace
{
// True when the image's rows can be used as stored: 8-bit gray or colour
// storage, with or without alpha, presented without a view.
bool HasPlainRows(const CBandedImage& image)
{
    const int32_t format = image.GetFormat();
    return image.HasStorage() && format >= PixelFormat::Gray8 && format <= PixelFormat::Rgba8 &&
           image.GetViewFormat() == image.GetFormat() && image.GetChannelView() == CHANNEL_NONE &&
           !image.HasRowSlots();
}

// The storage address of every row; rows stay where they are while the
// image holds its storage.
std::vector<BYTE*> StorageRows(const CBandedImage& image)
{
    std::vector<BYTE*> rows(static_cast<size_t>(image.GetHeight()));
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const int32_t code = image.GetStorageRow(&rows[y], y).GetCode();
        if (code != CORE_OK)
            throw CCoreError(code);
    }
    return rows;
}
} // namespace

bool CCmdOrbryn::CanSharpenRows(const CBandedImage& source, const CBandedImage& destination)
{
    return HasPlainRows(source) && HasPlainRows(destination) &&
           source.GetFormat() == destination.GetFormat() && source.GetWidth() == destination.GetWidth() &&
           source.GetHeight() == destination.GetHeight() && source.GetWidth() > 0 && source.GetHeight() > 0;
}

int32_t CCmdOrbryn::SharpenRows(CBandedImage& source, CBandedImage& destination, CProgress* parent)
{
    const CFocusingSettings settings = GetFocusingSettings();
    const bool removeJpeg = GetInt(PARAM_REMOVE_JPEG) != 0;
    const int32_t format = source.GetFormat();
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    const int pixelBytes = PixelFormat::BitsPerPixel(format) / 8;
    const bool gray = format == PixelFormat::Gray8 || format == PixelFormat::GrayAlpha8;
    const bool alpha = format == PixelFormat::GrayAlpha8 || format == PixelFormat::Rgba8;
    const int64_t rowBytes = int64_t{width} * pixelBytes;

    CProgress progress(parent);
    const CFocusing focusing(settings);

    const std::vector<BYTE*> sourceRows = StorageRows(source);
    const std::vector<BYTE*> destinationRows = StorageRows(destination);
    // The colours before sharpening: the source's, or the cleaned picture's
    // in the destination.
    const std::vector<BYTE*>* originalRows = &sourceRows;
    if (removeJpeg)
    {
        progress.SetPartCount(2);
        int32_t code;
        {
            CFilterContext context(&destination, &source, &progress);
            code = context.RunRemoveJpeg();
        }
        if (code != CORE_OK)
            return code;
        originalRows = &destinationRows;
    }
    const std::vector<BYTE*>& original = *originalRows;

    // The kernel's input: the gray rows themselves when they are not also
    // its output, else a plane of the gray samples or of the forward
    // table's lightness.
    CPlane8 inputPlane;
    const uint8_t* const* input = nullptr;
    if (format == PixelFormat::Gray8 && !removeJpeg)
        input = sourceRows.data();
    else
    {
        inputPlane = AllocPlane(width, height);
        RunRowBands(height, rowBytes,
                    [&](int32_t first, int32_t last, CBandGate&)
                    {
                        std::vector<uint8_t> lab(gray ? 0 : static_cast<size_t>(width) * 3);
                        for (int32_t y = first; y < last; ++y)
                        {
                            const BYTE* in = original[y];
                            uint8_t* out = inputPlane[y];
                            if (!gray)
                            {
                                m_rgbToLab->Apply(in, lab.data(), width, pixelBytes, 3);
                                in = lab.data();
                            }
                            const int step = gray ? pixelBytes : 3;
                            for (int32_t x = 0; x < width; ++x)
                                out[x] = in[static_cast<size_t>(x) * step];
                        }
                    });
        input = inputPlane.Rows();
    }

    // The kernel writes a gray8 destination directly, any other format
    // into a plane that the last pass takes apart.
    CPlane8 outputPlane;
    uint8_t* const* output = destinationRows.data();
    if (format != PixelFormat::Gray8)
    {
        outputPlane = AllocPlane(width, height);
        output = outputPlane.Rows();
    }
    {
        // One part for the one channel, as the kernel's own Run splits its
        // progress.
        CProgress channels(&progress);
        channels.SetPartCount(1);
        const int32_t code =
            CFocusing::Kernel(output, input, width, height, focusing.KernelSize(), focusing.EdgeValue(),
                              focusing.LineValue(), focusing.NoiseValue(), &channels);
        if (code != CORE_OK)
            return code;
    }
    if (format == PixelFormat::Gray8)
        return CORE_OK;

    RunRowBands(height, 4 * rowBytes,
                [&](int32_t first, int32_t last, CBandGate&)
                {
                    std::vector<uint8_t> labBefore, rgbBefore, rgb;
                    if (!gray)
                    {
                        labBefore.resize(static_cast<size_t>(width) * 3);
                        rgbBefore.resize(labBefore.size());
                        rgb.resize(labBefore.size());
                    }
                    for (int32_t y = first; y < last; ++y)
                    {
                        const uint8_t* lightness = outputPlane[y];
                        const BYTE* alphaFrom = sourceRows[y];
                        BYTE* to = destinationRows[y];
                        if (gray)
                        {
                            for (int32_t x = 0; x < width; ++x)
                            {
                                to[2 * x] = lightness[x];
                                to[2 * x + 1] = alphaFrom[2 * x + 1];
                            }
                            continue;
                        }
                        // The pixel keeps its own colour and moves by the change
                        // that the new lightness makes through the inverse table
                        // (the two tables do not invert each other exactly).
                        const BYTE* before = original[y];
                        m_rgbToLab->Apply(before, labBefore.data(), width, pixelBytes, 3);
                        m_labToRgb->Apply(labBefore.data(), rgbBefore.data(), width, 3, 3);
                        for (int32_t x = 0; x < width; ++x)
                            labBefore[3 * static_cast<size_t>(x)] = lightness[x];
                        m_labToRgb->Apply(labBefore.data(), rgb.data(), width, 3, 3);
                        for (int32_t x = 0; x < width; ++x)
                        {
                            const size_t at = static_cast<size_t>(x) * pixelBytes;
                            const size_t lab = static_cast<size_t>(x) * 3;
                            for (int c = 0; c < 3; ++c)
                            {
                                const int moved =
                                    int(before[at + c]) + int(rgb[lab + c]) - int(rgbBefore[lab + c]);
                                to[at + c] = BYTE(std::clamp(moved, 0, 255));
                            }
                            if (alpha)
                                to[at + 3] = alphaFrom[at + 3];
                        }
                    }
                });
    return CORE_OK;
}
