#include "ImageHolder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// How the samples of one host pixel map onto one working pixel.
struct HostLayout
{
    PixelFormat format;  // the working format
    int channels;        // samples taken from a host pixel = bytes of a working pixel
    int planes;          // samples of a host pixel
    int bytesPerSample;  // 1 or 2
    BYTE byteOfPlane[4]; // working byte of host plane p
    // Makes an image of the working format.
    CCoreResult (CBandedImage::*create)(int width, int height, const CColorValue* fill);
};

// The layout of the record's document, or false when it is not accepted.
bool GetHostLayout(const FilterRecord& record, HostLayout* layout)
{
    const bool sixteen = record.imageMode == HOST_MODE_GRAY16 || record.imageMode == HOST_MODE_RGB48;
    const bool gray = record.imageMode == HOST_MODE_GRAYSCALE || record.imageMode == HOST_MODE_GRAY16;
    const bool rgb = record.imageMode == HOST_MODE_RGB || record.imageMode == HOST_MODE_RGB48;
    const bool layerWithAlpha = record.inTransparencyMask == 1 || record.inLayerMasks >= 1;
    const int planes = record.planes;

    if (gray && planes == 1)
        *layout = {PixelFormat::Gray8, 1, planes, 1, {0}, &CBandedImage::CreateGray8};
    else if (gray && planes >= 2 && record.inLayerPlanes == 1 && layerWithAlpha)
        *layout = {PixelFormat::GrayAlpha8, 2, planes, 1, {0, 1}, &CBandedImage::CreateGrayAlpha8};
    else if (rgb && planes == 3)
        *layout = {PixelFormat::Rgb8, 3, planes, 1, {2, 1, 0}, &CBandedImage::CreateRgb8};
    else if (rgb && planes >= 4 && record.inLayerPlanes == 3 && layerWithAlpha)
        *layout = {PixelFormat::Rgba8, 4, planes, 1, {2, 1, 0, 3}, &CBandedImage::CreateRgba8};
    else
        return false;
    if (sixteen)
        layout->bytesPerSample = 2;
    return true;
}

int RectWidth(const Rect& r)
{
    return r.right - r.left;
}

int RectHeight(const Rect& r)
{
    return r.bottom - r.top;
}

bool IsInsideImage(const Rect& r, const Point& size)
{
    return 0 <= r.left && r.left <= r.right && r.right <= size.h && 0 <= r.top && r.top <= r.bottom &&
           r.bottom <= size.v;
}

bool SameSize(const Rect& a, const Rect& b)
{
    return RectWidth(a) == RectWidth(b) && RectHeight(a) == RectHeight(b);
}

// True when the selection mask of the record limits the work.
bool UsesMask(const FilterRecord& record)
{
    return record.maskData && record.haveMask && !record.isFloating;
}

// True when reading the input (and the mask, when used) and writing the
// output of the record stay inside the host's buffers: buffers present,
// rectangles inside the document, the output as large as the input, row
// strides no shorter than a row.
bool IsRecordUsable(const FilterRecord& record, const HostLayout& layout)
{
    const Rect& in = record.inRect;
    const int64_t rowBytes = int64_t(RectWidth(in)) * layout.planes * layout.bytesPerSample;
    if (!record.inData || !record.outData)
        return false;
    if (!IsInsideImage(in, record.imageSize) || !IsInsideImage(record.outRect, record.imageSize) ||
        !SameSize(in, record.outRect))
        return false;
    if (record.inRowBytes < rowBytes || record.outRowBytes < rowBytes)
        return false;
    if (UsesMask(record))
    {
        if (!IsInsideImage(record.maskRect, record.imageSize) || !SameSize(in, record.maskRect) ||
            record.maskRowBytes < RectWidth(in))
            return false;
    }
    return true;
}

bool IsRectEmptyOrNegative(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

uint16_t LoadSample16(const BYTE* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void StoreSample16(BYTE* p, uint16_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// The first sample of pixel (x, y) of a host buffer.
BYTE* HostPixel(void* data, int32_t rowBytes, const HostLayout& layout, int x, int y)
{
    return static_cast<BYTE*>(data) + int64_t(y) * rowBytes +
           int64_t(x) * layout.planes * layout.bytesPerSample;
}

// Reads the mask buffer into a new gray8 image of width x height.
// 0, or the imaging core's code of what failed.
int32_t ReadMask(const FilterRecord& record, int width, int height, CBandedImage* mask)
{
    if (const int32_t code = mask->CreateGray8(width, height).GetCode())
        return code;
    for (int y = 0; y < height; ++y)
    {
        CRowLock lock;
        if (const int32_t code = mask->LockRow(&lock, y).GetCode())
            return code;
        std::memcpy(lock.Row(), static_cast<const BYTE*>(record.maskData) + int64_t(y) * record.maskRowBytes,
                    size_t(width));
    }
    return 0;
}

// Fills the working image from the input samples inside the working
// rectangle.
// 0, or the imaging core's code of the row lock that failed.
int32_t ReadWorkingRows(const FilterRecord& record, const HostLayout& layout, const RECT& work,
                        CBandedImage* image)
{
    const int width = work.right - work.left;
    const int step = layout.planes * layout.bytesPerSample;
    for (int y = 0; y < image->GetHeight(); ++y)
    {
        CRowLock lock;
        if (const int32_t code = image->LockRow(&lock, y).GetCode())
            return code;
        BYTE* pixel = lock.Row();
        const BYTE* sample = HostPixel(record.inData, record.inRowBytes, layout, work.left, work.top + y);
        for (int x = 0; x < width; ++x, pixel += layout.channels, sample += step)
        {
            for (int c = 0; c < layout.channels; ++c)
                pixel[layout.byteOfPlane[c]] =
                    layout.bytesPerSample == 1 ? sample[c] : SixteenToEight(LoadSample16(sample + 2 * c));
        }
    }
    return 0;
}

// True when the image holds pixels of the working format and the working
// rectangle's size.
bool FitsWorkingRect(CBandedImage& image, const HostLayout& layout, const RECT& work)
{
    return image.HasStorage() && image.GetViewFormat() == layout.format &&
           image.GetWidth() == work.right - work.left && image.GetHeight() == work.bottom - work.top;
}

// Copies every row of the input rectangle, all planes, into the output.
void CopyInputToOutput(const FilterRecord& record, const HostLayout& layout)
{
    const size_t rowBytes = size_t(RectWidth(record.inRect)) * layout.planes * layout.bytesPerSample;
    for (int y = 0; y < RectHeight(record.inRect); ++y)
    {
        const BYTE* from = HostPixel(record.inData, record.inRowBytes, layout, 0, y);
        BYTE* to = HostPixel(record.outData, record.outRowBytes, layout, 0, y);
        if (from != to)
            std::memmove(to, from, rowBytes);
    }
}

// The output sample of a 16-bit document: the input moved by the change
// that the filter made to the 8-bit sample.
uint16_t WriteBack16(uint16_t input, BYTE result, BYTE before)
{
    if (result == before)
        return input;
    const int moved = int(input) + EightToSixteen(result) - EightToSixteen(before);
    return uint16_t(std::clamp(moved, 0, 32768));
}

// Writes the working image over the working rectangle of the output (which
// already holds the input).
// 0, or the imaging core's code of the row lock that failed.
int32_t WriteWorkingRows(const FilterRecord& record, const HostLayout& layout, const RECT& work,
                         CBandedImage& image, CBandedImage& before)
{
    const int width = work.right - work.left;
    const int step = layout.planes * layout.bytesPerSample;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        CRowLock resultRow, beforeRow;
        if (const int32_t code = image.LockRow(&resultRow, y).GetCode())
            return code;
        if (layout.bytesPerSample == 2)
            if (const int32_t code = before.LockRow(&beforeRow, y).GetCode())
                return code;
        const BYTE* pixel = resultRow.Row();
        const BYTE* unchanged = beforeRow.Row();
        const BYTE* input = HostPixel(record.inData, record.inRowBytes, layout, work.left, work.top + y);
        BYTE* output = HostPixel(record.outData, record.outRowBytes, layout, work.left, work.top + y);
        for (int x = 0; x < width; ++x, pixel += layout.channels, input += step, output += step)
        {
            for (int c = 0; c < layout.channels; ++c)
            {
                const int b = layout.byteOfPlane[c];
                if (layout.bytesPerSample == 1)
                    output[c] = pixel[b];
                else
                    StoreSample16(output + 2 * c,
                                  WriteBack16(LoadSample16(input + 2 * c), pixel[b], unchanged[b]));
            }
            if (unchanged)
                unchanged += layout.channels;
        }
    }
    return 0;
}
} // namespace

RECT SelectionBounds(const CBandedImage& image, BYTE background)
{
    RECT empty{0, 0, 0, 0};
    if (!IsImageCreated(&image) || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return empty;
    // A share of the storage presented as gray8, read only: the caller's
    // image and its view stay as they are.
    CBandedImage gray;
    if (gray.ShareStorage(image).Failed())
        return empty;
    if (gray.GetFormat() != PixelFormat::Gray8 &&
        gray.SetViewFormat(PixelFormat::Gray8, VIEW_ACCESS_READ).Failed())
        return empty;
    int minX = gray.GetWidth(), minY = gray.GetHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < gray.GetHeight(); ++y)
    {
        CRowLock lock;
        if (gray.LockRow(&lock, y).Failed())
            return empty;
        const BYTE* row = lock.Row();
        for (int x = 0; x < gray.GetWidth(); ++x)
        {
            if (row[x] == background)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    if (maxX < 0)
        return empty;
    return RECT{minX, minY, maxX + 1, maxY + 1};
}

void CImageHolder::Clear()
{
    m_image.Destroy();
    m_mask.Destroy();
    m_before.Destroy();
    m_masked = false;
    m_workRect = RECT{0, 0, 0, 0};
    m_readOutOfMemory = false;
}

bool CImageHolder::Succeeded(int32_t code)
{
    if (code == CORE_OUT_OF_MEMORY)
        m_readOutOfMemory = true;
    return code == 0;
}

bool CImageHolder::ReadHostImage()
{
    if (!m_record)
        return false;
    Clear();
    try
    {
        if (Read())
            return true;
    }
    catch (const CCoreError& error)
    {
        // Storage that cannot be had: the run finds no pixels and is refused.
        Clear();
        m_readOutOfMemory = error.Code() == CORE_OUT_OF_MEMORY;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        Clear();
        m_readOutOfMemory = true;
        return true;
    }
    Clear();
    return false;
}

bool CImageHolder::Read()
{
    const FilterRecord& record = *m_record;
    HostLayout layout;
    if (!GetHostLayout(record, &layout) || !IsRecordUsable(record, layout))
        return false;

    const int width = RectWidth(record.inRect);
    const int height = RectHeight(record.inRect);
    m_workRect = RECT{0, 0, width, height};
    if (UsesMask(record))
    {
        // The selection limits the work to the bounds of its selected pixels.
        m_masked = true;
        CBandedImage mask;
        m_workRect = RECT{0, 0, 0, 0};
        if (width > 0 && height > 0 && Succeeded(ReadMask(record, width, height, &mask)))
        {
            m_workRect = SelectionBounds(mask, 0);
            if (!IsRectEmptyOrNegative(m_workRect))
            {
                // The mask is cut to the working rectangle.
                const RECT cutRect{0, 0, m_workRect.right - m_workRect.left,
                                   m_workRect.bottom - m_workRect.top};
                CBandedImage cut;
                if (Succeeded(cut.CreateGray8(cutRect.right, cutRect.bottom).GetCode()) &&
                    Succeeded(cut.CopyRectPixels(mask, m_workRect, cutRect).GetCode()))
                    m_mask.MoveFrom(cut);
            }
        }
    }
    if (IsRectEmptyOrNegative(m_workRect))
        return true;

    if (!Succeeded((m_image.*layout.create)(m_workRect.right - m_workRect.left,
                                            m_workRect.bottom - m_workRect.top, nullptr)
                       .GetCode()))
        return true;
    if (!Succeeded(ReadWorkingRows(record, layout, m_workRect, &m_image)))
    {
        m_image.Destroy();
        return true;
    }
    if (!Succeeded(m_before.CreateCopy(m_image).GetCode()))
        m_before.Destroy();
    return true;
}

bool CImageHolder::WriteHostImage()
{
    m_writeOutOfMemory = false;
    if (!m_record)
        return false;
    const FilterRecord& record = *m_record;
    HostLayout layout;
    if (!GetHostLayout(record, &layout) || !IsRecordUsable(record, layout))
        return false;
    const RECT& work = m_workRect;
    const bool hasWork = !IsRectEmptyOrNegative(work);
    if (hasWork)
    {
        const bool inside = work.left >= 0 && work.top >= 0 && work.right <= RectWidth(record.outRect) &&
                            work.bottom <= RectHeight(record.outRect);
        if (!inside || !FitsWorkingRect(m_image, layout, work) ||
            (layout.bytesPerSample == 2 && !FitsWorkingRect(m_before, layout, work)))
            return false;
    }
    int32_t code = 0;
    try
    {
        CopyInputToOutput(record, layout);
        if (hasWork)
            code = WriteWorkingRows(record, layout, work, m_image, m_before);
    }
    catch (const CCoreError& error)
    {
        code = error.Code() ? error.Code() : CORE_INVALID;
    }
    catch (const std::bad_alloc&)
    {
        code = CORE_OUT_OF_MEMORY;
    }
    m_writeOutOfMemory = code == CORE_OUT_OF_MEMORY;
    return code == 0;
}
