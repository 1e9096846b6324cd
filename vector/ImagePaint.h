// The paint of an image placed by a matrix, sampled with the row sampler's
// interpolation and edge modes.
#pragma once

#include "BandedImage.h"
#include "ImageRowSampler.h"
#include "Matrix3.h"
#include "Paint.h"
#include "SamplerOptions.h"

#include <cstdint>

class CImagePaint : public CPaint
{
  public:
    CImagePaint() = default;
    ~CImagePaint() override;

    // Takes the image: indexed images as an RGB8 copy (RGBA8 for an index
    // with alpha, whose alpha an RGB8 copy would lose); 8-bit images that
    // the matrix only shrinks (both scales in (0, 1], no rotation, shear or
    // perspective) as a copy resampled to the shrunk size once; otherwise a
    // full copy (copy set) or a share of the image as it presents itself.
    // matrix maps image pixels to user space (null: the identity); options
    // null: bilinear, wrap. False when the image cannot be taken.
    bool Initialise(CBandedImage* image, bool copy, const CMatrix3* matrix, const CSamplerOptions* options);

    // Makes a new sampler over the image and the inverse of the context's
    // matrix times the paint matrix. False when the sampler cannot be made
    // or that matrix has no inverse (the image would collapse to a line).
    bool Bind(const CRenderContext& context) override;
    // True; the row buffer and the sampler stay.
    bool Unbind() override { return true; }
    // Whether every pixel of the paint's image has full alpha (always false
    // for converted and shrunk images).
    bool IsOpaque() const override { return m_opaque != 0; }
    // Each pixel (x + i, y) is mapped through the inverse matrix into the
    // image and sampled, in the descriptor's format.
    void FillSpan(CRowDesc* rows) override;

    const CBandedImage& GetImage() const { return m_image; }
    const CMatrix3& GetPaintMatrix() const { return m_matrix; }
    const CMatrix3& GetInverseMatrix() const { return m_inverse; }
    uint32_t GetMatrixKind() const { return m_kind; }
    const CSamplerOptions& GetOptions() const { return m_options; }
    CImageRowSampler* GetSampler() const { return m_sampler; }

  private:
    CMatrix3 m_matrix;
    int32_t m_opaque = 0;
    CBandedImage m_image;
    CImageRowSampler* m_sampler = nullptr;
    CSamplerOptions m_options{1, 0, 0, 0};
    CMatrix3 m_inverse;
    uint32_t m_kind = 0;
};

// A new image paint initialised with these arguments, or null when it
// cannot be made or initialised.
CImagePaint* MakeImagePaint(CBandedImage* image, bool copy, const CMatrix3* matrix,
                            const CSamplerOptions* options);

// True when every pixel of the image has full alpha: formats without alpha
// always; gray8 with alpha, index with alpha, RGBA8, gray16 with alpha and
// RGBA16 by testing each pixel (up to the first that fails); never the
// premultiplied and float formats, nor an image whose rows cannot be read.
bool AllOpaque(CBandedImage* image);
