#include "ImageRowSampler.h"

#include "CoreResult.h"
#include "ImagePixelSource.h"
#include "PackedBits.h"
#include "PaletteCache.h"
#include "PixelBlock.h"
#include "RowFunctions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{
// Positions handed to the point sampler per call, from a stack block.
constexpr int32_t kCoordChunk = 512;

// The 8-bit indexed copy of a 1- or 4-bit image, with the same palette.
bool ExpandPackedImage(CBandedImage& packed, CBandedImage* indices)
{
    const int width = packed.GetWidth(), height = packed.GetHeight();
    const bool oneBit = packed.GetFormat() == PixelFormat::Index1;
    if (indices
            ->Create(width, height, PixelFormat::Index8, nullptr, packed.GetStoragePalette(),
                     packed.GetStoragePaletteCount())
            .Failed())
        return false;
    for (int y = 0; y < height; ++y)
    {
        CRowLock from, to;
        if (packed.LockRow(&from, y).Failed() || indices->LockRow(&to, y).Failed())
            return false;
        for (int x = 0; x < width; ++x)
            to.Row()[x] = BYTE(oneBit ? GetPackedIndex1(from.Row(), x) : GetPackedIndex4(from.Row(), x));
    }
    return true;
}
} // namespace

bool IsIntegerTranslation(const CMatrix3* matrix, uint32_t kind)
{
    if (matrix == nullptr || kind == 0)
        return true;
    if (kind == kMatrixKindUnknown)
        kind = CMatrix3::Classify(matrix);
    if (kind >= 4)
        return false;
    // 2.999999999 does not count as whole.
    return std::fabs(matrix->m[2] - std::trunc(matrix->m[2])) < kGeometryTolerance &&
           std::fabs(matrix->m[5] - std::trunc(matrix->m[5])) < kGeometryTolerance;
}

void ApplyEdgeMode(CFixedPoint* pairs, int32_t count, EdgeExtendMode mode, int32_t width, int32_t height)
{
    if (pairs == nullptr || count <= 0 || width <= 0 || height <= 0)
        return;
    const int64_t a = int64_t(width) * 256 - 1, b = int64_t(height) * 256 - 1;
    const CFixedPoint& first = pairs[0];
    const CFixedPoint& last = pairs[count - 1];
    if (count >= 2 && first.x >= 0 && first.y >= 0 && last.x <= a && last.y <= b)
        return;
    // Largest coordinates a and b; 64-bit arithmetic keeps |INT_MIN| whole.
    const auto wrap = [](int64_t v, int64_t top)
    {
        int64_t r = v % (top + 1);
        return r < 0 ? r + top + 1 : r;
    };
    const auto mirror = [](int64_t v, int64_t top)
    {
        const int64_t m = (v < 0 ? -v : v) % (2 * top) - top;
        return top - (m < 0 ? -m : m);
    };
    for (int32_t i = 0; i < count; ++i)
    {
        CFixedPoint& p = pairs[i];
        switch (mode)
        {
        case EDGE_WRAP:
            p.x = int32_t(wrap(p.x, a));
            p.y = int32_t(wrap(p.y, b));
            break;
        case EDGE_REPLICATE:
            p.x = int32_t(std::clamp<int64_t>(p.x, 0, a));
            p.y = int32_t(std::clamp<int64_t>(p.y, 0, b));
            break;
        case EDGE_MIRROR:
            p.x = int32_t(mirror(p.x, a));
            p.y = int32_t(mirror(p.y, b));
            break;
        default:
            // The fill colour: the sampler gives it outside the source.
            break;
        }
    }
}

CImageRowSampler::CImageRowSampler(CBandedImage* image, const CSamplerOptions* options)
{
    const CSamplerOptions* o = SamplerOptionsOrDefault(options);
    Init(image, o->interpolation, o->edgeMode, o->fillColor, o->flag);
}

CImageRowSampler::~CImageRowSampler()
{
    Reset();
}

void CImageRowSampler::Init(CBandedImage* image, int32_t interpolation, EdgeExtendMode edgeMode,
                            uint32_t fillColor, uint8_t flag)
{
    m_edgeMode = edgeMode;
    m_fillColor = fillColor;
    m_interpolation = interpolation;
    m_invert = flag;
    if (!IsImageCreated(image) || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    m_image = image;
    m_format = image->GetViewFormat();

    // The tiles of a pixel source show storage pixels: an image that
    // presents its pixels through a view is sampled from a copy of what it
    // presents, and packed rows from a copy with one index per byte.
    CBandedImage* work = image;
    if (image->GetViewFormat() != image->GetFormat() || image->GetChannelView() != CHANNEL_NONE)
    {
        if (m_workImage.CreateCopy(*image).Failed())
            return;
        work = &m_workImage;
    }
    if (IsPacked())
    {
        CBandedImage indices;
        if (!ExpandPackedImage(*work, &indices))
            return;
        m_workImage.Reset();
        if (m_workImage.MoveFrom(indices).Failed())
            return;
        work = &m_workImage;
    }
    m_workFormat = work->GetFormat();
    // The interpolating samplers have kernels for gray and colour formats
    // only; indices and everything else take the nearest pixel.
    if ((interpolation == 1 || interpolation == 2) &&
        (m_workFormat < PixelFormat::Gray8 || m_workFormat > PixelFormat::PRgba16))
        interpolation = 0;

    m_source = new (std::nothrow) CImagePixelSource(work);
    if (m_source == nullptr)
        return;
    m_bytesPerPixel = PixelFormat::BitsPerPixel(m_workFormat) / 8;
    if (m_bytesPerPixel <= 0 || m_bytesPerPixel > kMaxPixelBytes)
    {
        Reset();
        return;
    }

    if (edgeMode == EDGE_FILL)
    {
        if (const RGBQUAD* palette = m_source->GetPalette())
        {
            const WORD index =
                FindNearestPaletteIndex(PackedRed(fillColor), PackedGreen(fillColor), PackedBlue(fillColor),
                                        palette, m_source->GetPaletteCount(), 4);
            m_fillPixel[0] = BYTE(index);
            if (m_bytesPerPixel > 1)
                m_fillPixel[1] = PackedAlpha(fillColor);
            m_palette = palette;
            const RGBQUAD& e = palette[index];
            m_fillColor = PackColor(e.rgbRed, e.rgbGreen, e.rgbBlue, PackedAlpha(fillColor));
        }
        else
            PixelFormat::StoreColor(m_workFormat, m_fillPixel, fillColor);
    }

    m_sampler = CWarpSampler::Create(interpolation, m_workFormat, edgeMode, m_fillColor);
    m_channelCount = PixelFormat::ChannelCount(m_format);
    if (m_sampler == nullptr)
        Reset();
}

void CImageRowSampler::Reset()
{
    m_conversion.Reset();
    m_boundRows = CRowDesc{};
    delete m_sampler;
    m_sampler = nullptr;
    delete m_source;
    m_source = nullptr;
    m_coords.Allocate(0);
    m_conversionBuffer.Allocate(0);
    m_indexBuffer.Allocate(0);
    m_workImage.Reset();
    m_image = nullptr;
    m_palette = nullptr;
    m_channelCount = 0;
    m_bytesPerPixel = 0;
    m_interpolation = -1;
    m_edgeMode = -1;
    m_invert = 0;
    m_fillColor = 0;
    std::fill(std::begin(m_fillPixel), std::end(m_fillPixel), BYTE(0));
    m_format = PixelFormat::None;
    m_workFormat = PixelFormat::None;
}

int32_t CImageRowSampler::SampleWorking(BYTE* pixels, int32_t x, int32_t y, int32_t count,
                                        const CMatrix3* matrix, uint32_t kind)
{
    const int32_t bpp = m_bytesPerPixel;
    if (IsIntegerTranslation(matrix, kind))
    {
        const int64_t sx = int64_t(x) + (matrix ? RoundHalfAway(matrix->m[2]) : 0);
        const int64_t sy = int64_t(y) + (matrix ? RoundHalfAway(matrix->m[5]) : 0);
        CPixelBlock block;
        block.format = m_workFormat;
        block.width = count;
        block.height = 1;
        block.data = pixels;
        block.stride = count * bpp;
        block.CopyFromTileSource(RECT{0, 0, count, 1}, m_source,
                                 int(std::clamp<int64_t>(sx, INT_MIN, INT_MAX)),
                                 int(std::clamp<int64_t>(sy, INT_MIN, INT_MAX)), m_edgeMode, m_fillPixel);
    }
    else
    {
        if (m_coords.Reserve(count * int32_t(sizeof(CFixedPoint))) != 0)
            return CORE_OUT_OF_MEMORY;
        CFixedPoint* pairs = reinterpret_cast<CFixedPoint*>(m_coords.Data());
        MapPixelRow(pairs, count, x, y, matrix);
        ApplyEdgeMode(pairs, count, m_edgeMode, m_source->GetWidth(), m_source->GetHeight());
        WarpCoord chunk[kCoordChunk];
        for (int32_t done = 0; done < count; done += kCoordChunk)
        {
            const int32_t n = std::min(kCoordChunk, count - done);
            for (int32_t i = 0; i < n; ++i)
                chunk[i] = WarpCoord{pairs[done + i].x, pairs[done + i].y};
            CPixelBlock block;
            block.format = m_workFormat;
            block.width = n;
            block.height = 1;
            block.data = pixels + int64_t(done) * bpp;
            block.stride = n * bpp;
            m_sampler->Sample(block, chunk, m_source);
        }
    }
    if (m_invert)
    {
        if (IsPacked())
        {
            // The complement of each index within its width.
            const BYTE mask = m_format == PixelFormat::Index1 ? 0x01 : 0x0F;
            for (int32_t i = 0; i < count; ++i)
                pixels[i] = BYTE(pixels[i] ^ mask);
        }
        else
            InvertBytes(pixels, count * bpp);
    }
    return CORE_OK;
}

void CImageRowSampler::Pack(BYTE* row, int32_t first, const BYTE* indices, int32_t count) const
{
    if (m_format == PixelFormat::Index1)
        for (int32_t i = 0; i < count; ++i)
            PutPackedIndex1(row, first + i, indices[i]);
    else
        for (int32_t i = 0; i < count; ++i)
            PutPackedIndex4(row, first + i, indices[i]);
}

int32_t CImageRowSampler::SampleRow(BYTE* pixels, int32_t x, int32_t y, int32_t count, const CMatrix3* matrix,
                                    uint32_t kind)
{
    if (count <= 0)
        return CORE_OK;
    if (!IsValid())
        return CORE_NOT_CREATED;
    if (pixels == nullptr)
        return CORE_INVALID;
    // Rows above 2^31 bytes of pixels or coordinates are not made.
    if (int64_t(count) * int64_t(sizeof(CFixedPoint)) > INT_MAX)
        return CORE_OUT_OF_MEMORY;
    if (!IsPacked())
        return SampleWorking(pixels, x, y, count, matrix, kind);
    if (m_indexBuffer.Reserve(count) != 0)
        return CORE_OUT_OF_MEMORY;
    const int32_t code = SampleWorking(m_indexBuffer.Data(), x, y, count, matrix, kind);
    if (code == CORE_OK)
        Pack(pixels, 0, m_indexBuffer.Data(), count);
    return code;
}

int32_t CImageRowSampler::FillSpan(const CRowDesc& rows, const CMatrix3* matrix, uint32_t kind)
{
    const CRowSpan& d = rows.dest;
    if (d.count <= 0)
        return CORE_OK;
    if (!IsValid())
        return CORE_NOT_CREATED;
    if (d.pixels == nullptr)
        return CORE_INVALID;
    if (int64_t(d.count) * int64_t(sizeof(CFixedPoint)) > INT_MAX)
        return CORE_OUT_OF_MEMORY;

    if (d.format == m_format && !IsPacked())
        return SampleRow(d.pixels, d.x, d.y, d.count, matrix, kind);

    // The row in the sampling format first.
    if (m_conversionBuffer.Reserve(d.count * m_bytesPerPixel) != 0)
        return CORE_OUT_OF_MEMORY;
    BYTE* buffer = m_conversionBuffer.Data();
    const int32_t code = SampleWorking(buffer, d.x, d.y, d.count, matrix, kind);
    if (code != CORE_OK)
        return code;
    if (d.format == m_format)
    {
        // A packed row of the source's own format: its first pixel sits at
        // the descriptor's column within the first byte.
        Pack(d.pixels, m_format == PixelFormat::Index1 ? (d.x & 7) : (d.x & 1), buffer, d.count);
        return CORE_OK;
    }

    CRowDesc convert;
    convert.dest = d;
    convert.source.format = m_workFormat;
    if (PixelFormat::IsIndexed(m_workFormat))
    {
        convert.source.palette = m_source->GetPalette();
        convert.source.paletteCount = m_source->GetPaletteCount();
    }
    if (m_boundRows.dest.format != d.format)
    {
        m_conversion.Reset();
        m_conversion.Bind(&m_conversionDef, convert, KERNEL_PREFERRED);
        m_boundRows = convert;
    }
    convert.source.count = d.count;
    convert.source.pixels = buffer;
    convert.source.x = 0;
    convert.source.y = d.y;
    m_conversion.Run(&convert);
    return CORE_OK;
}
