// Rows and definitions for the compositing kernel tests. Rows are written as
// lists of samples (rowtest::Row) and read back the same way.
#pragma once

#include "NormalKernels.h"
#include "PixelFormat.h"
#include "RowKernelTestSupport.h"
#include "RowFunctions.h"
#include "RowOp.h"
#include "RowOpDefBlendBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace composetest
{
using rowtest::Bytes;
using rowtest::Row;
using Samples = std::vector<int>;

inline Samples SamplesOf(int format, const Bytes& row)
{
    Samples out;
    if (PixelFormat::Is16Bit(format))
        for (size_t i = 0; i + 1 < row.size(); i += 2)
            out.push_back(LoadSample16(&row[i]));
    else
        out.assign(row.begin(), row.end());
    return out;
}

inline int SamplesPerPixel(int format)
{
    return PixelFormat::BitsPerPixel(format) / (PixelFormat::Is16Bit(format) ? 16 : 8);
}

// The pixels that a row's bytes hold.
inline int PixelCount(int format, const Bytes& row)
{
    return int(row.size() * 8 / size_t(PixelFormat::BitsPerPixel(format)));
}

// The descriptor of a destination and a source row.
inline CRowDesc Desc(int destFormat, Bytes& dest, int sourceFormat, Bytes& source, int count,
                     const RGBQUAD* palette = nullptr, int paletteCount = 0)
{
    CRowDesc rows;
    rows.dest.format = destFormat;
    rows.dest.count = count;
    rows.dest.pixels = dest.data();
    rows.dest.palette = palette;
    rows.dest.paletteCount = paletteCount;
    rows.source.format = sourceFormat;
    rows.source.count = count;
    rows.source.pixels = source.data();
    return rows;
}

// Runs one kernel over a destination and a source row given as samples and
// answers the destination's samples afterwards.
inline Samples RunKernel(RowKernel kernel, const CRowOpDef* definition, int destFormat, const Samples& dest,
                         int sourceFormat, const Samples& source, const RGBQUAD* palette = nullptr,
                         int paletteCount = 0)
{
    Bytes d = Row(destFormat, dest);
    Bytes s = Row(sourceFormat, source);
    CRowDesc rows = Desc(destFormat, d, sourceFormat, s, PixelCount(destFormat, d), palette, paletteCount);
    kernel(definition, &rows);
    return SamplesOf(destFormat, d);
}

// Binds the definition for the pair through the row framework (direct or
// through an intermediate format) and runs it over the rows.
inline Samples RunBound(const CRowOpDef& definition, int destFormat, const Samples& dest, int sourceFormat,
                        const Samples& source, const RGBQUAD* palette = nullptr, int paletteCount = 0)
{
    Bytes d = Row(destFormat, dest);
    Bytes s = Row(sourceFormat, source);
    CRowDesc rows = Desc(destFormat, d, sourceFormat, s, PixelCount(destFormat, d), palette, paletteCount);
    CRowOp op(&definition, rows, KERNEL_PREFERRED);
    EXPECT_TRUE(op.IsBound());
    op.Run(&rows);
    return SamplesOf(destFormat, d);
}

// The normal blend mode as a layer blend binds it: the kernel that
// SelectNormalKernel picks for the pair.
class CNormalDef : public CRowOpDefBlendBase
{
  public:
    explicit CNormalDef(int32_t opacity = 255) : CRowOpDefBlendBase(OP_LAYER_BLEND) { SetOpacity(opacity); }
    CRowOpDef* Clone() const override { return new CNormalDef(*this); }
    void Bind(CRowOp* op, const CRowDesc& rows, KernelRequest) const override
    {
        op->SetBoundDefinition(this);
        const RowKernel kernel = SelectNormalKernel(this, rows);
        op->SetKernel(kernel != nullptr ? kernel : &NoOpKernel);
    }
    RowKernel GetKernel(PixelFormat, PixelFormat, KernelRequest) const override { return &NoOpKernel; }
};

// The kernel that SelectNormalKernel picks for the pair.
inline RowKernel Selected(const CNormalDef& definition, int destFormat, int sourceFormat)
{
    CRowDesc rows;
    rows.dest.format = destFormat;
    rows.source.format = sourceFormat;
    return SelectNormalKernel(&definition, rows);
}
} // namespace composetest
