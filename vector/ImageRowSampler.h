// The transformed image row sampler: runs of destination pixels filled from
// a source image seen through a matrix from destination to source positions.
//
// Each destination pixel (x + i, y) is mapped to a 24.8 fixed-point source
// position, moved into the source by the edge mode where the row leaves it,
// interpolated by a point sampler and, for FillSpan, converted into the
// destination's pixel format. A matrix that only translates by whole pixels
// copies source pixels directly.
//
// Every pixel asked for is written: 1- and 4-bit sources are sampled from an
// 8-bit indexed copy and packed back into their format, and where the point
// samplers have no interpolating kernel (indexed sources) the nearest pixel
// is taken. An image with a format or channel view is sampled as it presents
// itself, from a copy.
//
// The image must outlive the sampler. One thread uses a sampler at a time.
#pragma once

#include "BandedImage.h"
#include "ByteBuffer.h"
#include "CurveGeometry.h"
#include "EdgeExtendMode.h"
#include "Matrix3.h"
#include "RowOp.h"
#include "RowOpDefs.h"
#include "SamplerOptions.h"
#include "WarpSampler.h"

#include <cstdint>

class VPixelSource;

// The matrix kind that asks the sampler to classify the matrix itself.
constexpr uint32_t kMatrixKindUnknown = 0xFFFF;

// True when the matrix moves pixels by whole pixels only: a null matrix or
// kind 0; otherwise (kind kMatrixKindUnknown is classified first) a kind with
// translation bits only whose components are whole within 1e-8.
bool IsIntegerTranslation(const CMatrix3* matrix, uint32_t kind);

// Moves 24.8 source positions into a source of the given size by the edge
// mode: wrap, replicate or mirror; the fill-colour mode leaves them. A row of
// at least two positions whose first lies at or after the source's top-left
// corner and whose last at or before its bottom-right corner is left as it
// is. Nothing for a source without pixels.
void ApplyEdgeMode(CFixedPoint* pairs, int32_t count, EdgeExtendMode mode, int32_t width, int32_t height);

class CImageRowSampler
{
  public:
    // Options null: bilinear, wrap, transparent black, no inversion.
    CImageRowSampler(CBandedImage* image, const CSamplerOptions* options);
    ~CImageRowSampler();
    CImageRowSampler(const CImageRowSampler&) = delete;
    CImageRowSampler& operator=(const CImageRowSampler&) = delete;

    // False when the sampler could not be made (no memory, an image without
    // pixels or a format the samplers cannot read); such a sampler writes
    // nothing and answers 110.
    bool IsValid() const { return m_sampler != nullptr && m_source != nullptr; }

    // Writes count pixels of row y from column x, in the source's pixel
    // format, to `pixels` (1- and 4-bit rows from the first byte's most
    // significant bit; the bits after the last pixel keep their values). The
    // matrix maps destination to source positions (null: the identity);
    // kind is its CMatrix3::Classify bits, 0 for the identity or
    // kMatrixKindUnknown. 0; 102 (nothing written) when a buffer cannot be
    // allocated; 101 for null pixels; 110 for a sampler that was not made.
    int32_t SampleRow(BYTE* pixels, int32_t x, int32_t y, int32_t count, const CMatrix3* matrix,
                      uint32_t kind);
    // Writes the pixels of the descriptor's destination half (format, count,
    // pixels, palette, position x, y) in its format; a pair of formats
    // without a conversion leaves the row as it is. Codes as SampleRow.
    int32_t FillSpan(const CRowDesc& rows, const CMatrix3* matrix, uint32_t kind);
    // Back to the empty state: no sampler, no source, no buffers.
    void Reset();

    PixelFormat GetSourceFormat() const { return m_format; }
    int32_t GetInterpolation() const { return m_interpolation; }
    EdgeExtendMode GetEdgeMode() const { return m_edgeMode; }
    // The fill colour in force (for palette sources, the matched entry's
    // colour with the requested alpha).
    uint32_t GetFillColor() const { return m_fillColor; }
    // The fill colour as one source pixel (for 1- and 4-bit sources, the
    // index in the first byte).
    const BYTE* GetFillPixel() const { return m_fillPixel; }
    // The source palette when the fill colour was matched to it.
    const RGBQUAD* GetPalette() const { return m_palette; }
    CWarpSampler* GetWarpSampler() const { return m_sampler; }

  private:
    void Init(CBandedImage* image, int32_t interpolation, EdgeExtendMode edgeMode, uint32_t fillColor,
              uint8_t flag);
    // Samples count pixels in the sampling format (the source's, or 8-bit
    // indices for 1- and 4-bit sources) into `pixels`, inverted when asked.
    int32_t SampleWorking(BYTE* pixels, int32_t x, int32_t y, int32_t count, const CMatrix3* matrix,
                          uint32_t kind);
    // Packs count 8-bit indices into a 1- or 4-bit row from pixel `first`.
    void Pack(BYTE* row, int32_t first, const BYTE* indices, int32_t count) const;
    bool IsPacked() const { return m_format == PixelFormat::Index1 || m_format == PixelFormat::Index4; }

    CWarpSampler* m_sampler = nullptr;
    VPixelSource* m_source = nullptr;
    int32_t m_channelCount = 0;
    // Bytes per pixel of the sampling format.
    int32_t m_bytesPerPixel = 0;
    const RGBQUAD* m_palette = nullptr;
    int32_t m_interpolation = -1;
    uint8_t m_invert = 0;
    EdgeExtendMode m_edgeMode = -1;
    uint32_t m_fillColor = 0;
    // The widest pixel the point samplers handle (RGBA16).
    static constexpr int kMaxPixelBytes = 8;
    BYTE m_fillPixel[kMaxPixelBytes] = {};
    CByteBuffer m_coords;
    CByteBuffer m_conversionBuffer;
    // Indices of a 1- or 4-bit row before packing.
    CByteBuffer m_indexBuffer;
    CRowOpDefRowCopy m_conversionDef;
    CRowOp m_conversion;
    // What the conversion was bound for; format 0 when nothing is bound.
    CRowDesc m_boundRows;
    // The source's presented format, and the format the samplers read.
    PixelFormat m_format;
    PixelFormat m_workFormat;
    // The copy sampled instead of the image (1- and 4-bit sources, views).
    CBandedImage m_workImage;
    CBandedImage* m_image = nullptr;
};
