// The row-operation definitions of the imaging core. Each one carries its
// parameters and finds its kernels in its family's table (KernelTable.h);
// the kernels read the parameters through the definition they are given.
#pragma once

#include "CompositeOpTable.h"
#include "PixelFormat.h"
#include "RowOp.h"

#include <algorithm>
#include <cstdint>

// Format-converting copy of a source row into a destination row.
class CRowOpDefRowCopy : public CRowOpDef
{
  public:
    CRowOpDefRowCopy() : CRowOpDef(OP_ROW_COPY) {}
    CRowOpDef* Clone() const override;
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;
};

// A compositing operator of a source row onto a destination row.
class CRowOpDefRowBlend : public CRowOpDef
{
  public:
    explicit CRowOpDefRowBlend(CompositeOp op = COMPOSITE_SOURCE_OVER) : CRowOpDef(OP_ROW_BLEND), m_op(op) {}
    CRowOpDef* Clone() const override;
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;

    CompositeOp GetOperator() const { return m_op; }

  private:
    CompositeOp m_op;
};

// Gathers source pixels through an index map: destination pixel i becomes
// source pixel map[i], counted from the first pixel of the source span.
class CRowOpDefRowCopyIndexed : public CRowOpDef
{
  public:
    // The map has one entry per destination pixel and belongs to the caller.
    explicit CRowOpDefRowCopyIndexed(const int32_t* map) : CRowOpDef(OP_ROW_COPY_INDEXED), m_map(map) {}
    CRowOpDef* Clone() const override;
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;
    // One past the largest source index that the map holds for the
    // destination's pixels.
    int32_t GetSourceExtent(const CRowDesc& rows) const override;

    const int32_t* GetMap() const { return m_map; }

  private:
    const int32_t* m_map;
};

// The parameters that moving one channel between a pixel row and a gray
// row takes: the raw flag (premultiplied samples as stored) and the channel.
class CRowOpDefChannel : public CRowOpDef
{
  public:
    bool IsRaw() const { return m_raw; }
    ImageChannel GetChannel() const { return m_channel; }

  protected:
    CRowOpDefChannel(OpType opType, bool raw, ImageChannel channel)
        : CRowOpDef(opType), m_raw(raw), m_channel(channel)
    {
    }

  private:
    bool m_raw;
    ImageChannel m_channel;
};

// Copies one channel of the source row into a gray destination row; raw
// takes premultiplied samples as stored.
class CRowOpDefChannelGet : public CRowOpDefChannel
{
  public:
    CRowOpDefChannelGet(bool raw, ImageChannel channel) : CRowOpDefChannel(OP_CHANNEL_GET, raw, channel) {}
    CRowOpDef* Clone() const override;
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;
};

// Writes a gray source row into one channel of the destination row; raw
// stores the samples into a premultiplied row as they are.
class CRowOpDefChannelSet : public CRowOpDefChannel
{
  public:
    CRowOpDefChannelSet(bool raw, ImageChannel channel) : CRowOpDefChannel(OP_CHANNEL_SET, raw, channel) {}
    CRowOpDef* Clone() const override;
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;
};

// Fills the destination row with one colour (no source row).
class CRowOpDefRowFill : public CRowOpDef
{
  public:
    // colour 0xAABBGGRR; index: the palette index that indexed rows receive,
    // or -1 (any negative value) for the palette entry nearest to the colour.
    explicit CRowOpDefRowFill(uint32_t color, int32_t paletteIndex = -1)
        : CRowOpDef(OP_ROW_FILL), m_color(color), m_paletteIndex(paletteIndex)
    {
    }
    CRowOpDef* Clone() const override;
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;

    uint32_t GetColor() const { return m_color; }
    int32_t GetPaletteIndex() const { return m_paletteIndex; }
    void SetPaletteIndex(int32_t index) { m_paletteIndex = index; }

    // The index that an indexed row of this palette receives: the given
    // index when it is not negative, else the entry nearest to the colour
    // (-1 for a row without a palette).
    int32_t ResolvePaletteIndex(const RGBQUAD* palette, int32_t paletteCount) const;

  private:
    uint32_t m_color;
    int32_t m_paletteIndex;
};

// Multiplies the destination's alpha (its first sample without alpha) by
// the source row's mask samples, scaled by an opacity.
class CRowOpDefRowMask : public CRowOpDef
{
  public:
    // opacity 0..255 (held to that range: beyond it the kernel's scaling
    // would overflow or go negative); invert: use the complement of each
    // mask sample.
    CRowOpDefRowMask(int32_t opacity, int32_t invert)
        : CRowOpDef(OP_ROW_MASK), m_opacity(std::clamp(opacity, 0, 255)), m_invert(invert)
    {
    }
    CRowOpDef* Clone() const override;
    // Always the one mask kernel: it picks its variant from the formats.
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;

    int32_t GetOpacity() const { return m_opacity; }
    bool IsInverted() const { return m_invert != 0; }

  private:
    int32_t m_opacity;
    int32_t m_invert;
};
