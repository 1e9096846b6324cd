// The paint of a two-colour checkerboard whose cells align to the device
// rectangle of the render context.
#pragma once

#include "ByteBuffer.h"
#include "Paint.h"

#include <cstdint>

class CCheckerPaint : public CPaint
{
  public:
    // Cells of cellSize pixels (below 1: 1); colours 0xAABBGGRR, drawn
    // opaque.
    CCheckerPaint(int32_t cellSize, uint32_t firstColor, uint32_t secondColor);

    // Prepares the two pattern rows over the target's width, in RGBA8 and
    // in the row format (the target's view format; RGBA8 for indexed
    // targets). False when a row cannot be allocated or converted.
    bool Bind(const CRenderContext& context) override;
    // Copies count pixels from column x of pattern row A or B, by the
    // parity of the row's cell: from the RGBA8 row or the row-format row,
    // or converted from the RGBA8 row for any other format. A span outside
    // the target's columns is left as it is.
    void FillSpan(CRowDesc* rows) override;
    bool IsOpaque() const override { return true; }

    int32_t GetCellSize() const { return m_cellSize; }
    PixelFormat GetRowFormat() const { return m_rowFormat; }
    // Pattern rows (0 row A, 1 row B) in RGBA8 and in the row format.
    const BYTE* GetPatternRow(int which) const { return m_rows8[which].Data(); }
    const BYTE* GetFormatRow(int which) const { return m_rows[which].Data(); }

  private:
    int32_t m_cellSize;
    uint32_t m_firstColor;
    uint32_t m_secondColor;
    CByteBuffer m_rows8[2];
    CByteBuffer m_rows[2];
    PixelFormat m_rowFormat;
    int32_t m_bytesPerPixel = 0;
    RECT m_device{0, 0, 0, 0};
    // Pixels in each pattern row.
    int32_t m_width = 0;
};
