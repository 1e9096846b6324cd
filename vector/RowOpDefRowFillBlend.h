// The row operation that blends one translucent colour over every pixel of
// a row: what a solid paint uses when its colour is not opaque.
#pragma once

#include "KernelTable.h"
#include "RowOp.h"

#include <cstdint>

class CRowOpDefRowFillBlend : public CRowOpDef
{
  public:
    // colour 0xAABBGGRR; its alpha is the weight of the colour.
    explicit CRowOpDefRowFillBlend(uint32_t color) : CRowOpDef(OP_ROW_FILL_BLEND), m_color(color) {}
    CRowOpDef* Clone() const override;
    // The kernel of its table for (destination, no source): gray8, gray8
    // with alpha, 8-bit indexed, RGB8, RGBA8 and premultiplied RGBA8.
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;

    uint32_t GetColor() const { return m_color; }
    void SetColor(uint32_t color) { m_color = color; }

    // The table, ended by a record without a kernel.
    static const CKernelEntry* KernelTable();

  private:
    uint32_t m_color;
};
