#include "ImagePaint.h"

#include "IoResample.h"
#include "RenderContext.h"
#include "RowFunctions.h"

#include <algorithm>
#include <new>

namespace
{
// Matrix bits of rotation, shear and perspective.
constexpr uint32_t kNotScaleOnly =
    kMatrixShearX | kMatrixShearY | kMatrixPerspectiveX | kMatrixPerspectiveY | kMatrixWeight;

bool RowOpaque(PixelFormat format, const BYTE* row, int width)
{
    switch (format)
    {
    case PixelFormat::IndexAlpha8:
    case PixelFormat::GrayAlpha8:
        for (int i = 0; i < width; ++i)
            if (row[2 * i + 1] != 255)
                return false;
        return true;
    case PixelFormat::Rgba8:
        for (int i = 0; i < width; ++i)
            if (row[4 * i + 3] != 255)
                return false;
        return true;
    case PixelFormat::GrayAlpha16:
        for (int i = 0; i < width; ++i)
            if (LoadSample16(row + 4 * i + 2) != 0xFFFF)
                return false;
        return true;
    case PixelFormat::Rgba16:
        for (int i = 0; i < width; ++i)
            if (LoadSample16(row + 8 * i + 6) != 0xFFFF)
                return false;
        return true;
    default:
        return false;
    }
}
} // namespace

bool AllOpaque(CBandedImage* image)
{
    if (!IsImageCreated(image))
        return false;
    const PixelFormat format = image->GetViewFormat();
    if (!PixelFormat::HasAlpha(format))
        return true;
    for (int y = 0; y < image->GetHeight(); ++y)
    {
        CRowLock lock;
        if (image->LockRow(&lock, y).Failed())
            return false;
        if (!RowOpaque(format, lock.Row(), image->GetWidth()))
            return false;
    }
    return true;
}

CImagePaint::~CImagePaint()
{
    delete m_sampler;
}

bool CImagePaint::Initialise(CBandedImage* image, bool copy, const CMatrix3* matrix,
                             const CSamplerOptions* options)
{
    if (!IsImageCreated(image))
        return false;
    m_options = *SamplerOptionsOrDefault(options);
    CMatrix3::Copy(&m_matrix, matrix);
    m_opaque = 0;
    const PixelFormat format = image->GetViewFormat();
    const int width = image->GetWidth(), height = image->GetHeight();

    if (PixelFormat::IsIndexed(format))
    {
        const PixelFormat to = PixelFormat::HasAlpha(format) ? PixelFormat::Rgba8 : PixelFormat::Rgb8;
        if (m_image.Create(width, height, to).Failed())
            return false;
        return m_image.CopyFrom(image);
    }

    const uint32_t kind = CMatrix3::Classify(&m_matrix);
    const double sx = m_matrix.m[0], sy = m_matrix.m[4];
    if (!PixelFormat::Is16Bit(format) && kind != 0 && !HasAnyBits(kind, kNotScaleOnly) && sx > 0.0 &&
        sx <= 1.0 && sy > 0.0 && sy <= 1.0)
    {
        // Strongly reduced images are shrunk once here rather than filtered
        // per pixel.
        const int w = std::max<LONG>(1, RoundHalfAway(sx * width));
        const int h = std::max<LONG>(1, RoundHalfAway(sy * height));
        if (m_image.CreateLike(w, h, *image).Succeeded())
        {
            CIoResample resample(RESAMPLE_SHRINK_AVERAGE_BICUBIC, nullptr, nullptr, 0);
            if (resample.RunOnImages(&m_image, image).Succeeded())
            {
                m_matrix.m[0] = double(width) / w * sx;
                m_matrix.m[4] = double(height) / h * sy;
                return true;
            }
        }
        m_image.Reset();
    }

    if ((copy ? m_image.CreateCopy(*image) : m_image.Assign(*image)).Failed())
        return false;
    m_opaque = AllOpaque(&m_image) ? 1 : 0;
    return true;
}

bool CImagePaint::Bind(const CRenderContext& context)
{
    if (!CPaint::Bind(context))
        return false;
    delete m_sampler;
    m_sampler = new (std::nothrow) CImageRowSampler(&m_image, &m_options);
    if (m_sampler == nullptr || !m_sampler->IsValid())
    {
        delete m_sampler;
        m_sampler = nullptr;
        return false;
    }
    CMatrix3 combined;
    CMatrix3::Multiply(&combined, &context.paintMatrix, &m_matrix);
    if (!CMatrix3::Invert(&combined, &m_inverse))
        return false;
    m_kind = CMatrix3::Classify(&m_inverse);
    return true;
}

void CImagePaint::FillSpan(CRowDesc* rows)
{
    if (m_sampler == nullptr || !PrepareRow(rows->dest))
        return;
    m_sampler->FillSpan(*rows, &m_inverse, m_kind);
}

CImagePaint* MakeImagePaint(CBandedImage* image, bool copy, const CMatrix3* matrix,
                            const CSamplerOptions* options)
{
    CImagePaint* paint = new (std::nothrow) CImagePaint;
    if (paint != nullptr && !paint->Initialise(image, copy, matrix, options))
    {
        delete paint;
        return nullptr;
    }
    return paint;
}
