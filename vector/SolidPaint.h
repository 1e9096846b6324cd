// The paint of one colour.
#pragma once

#include "Paint.h"
#include "RowOpDefRowFillBlend.h"
#include "RowOpDefs.h"

#include <cstdint>

class CSolidPaint : public CPaint
{
  public:
    // colour 0xAABBGGRR.
    explicit CSolidPaint(uint32_t color);

    // Binds the row operation for the target's view: the plain fill when
    // the colour is opaque or the target is indexed (the fill then writes
    // the palette entry nearest to the colour), else the translucent
    // fill-blend.
    bool Bind(const CRenderContext& context) override;
    // Resets the bound operation; the row buffer stays. True.
    bool Unbind() override;
    // The colour's own alpha is 255 (also on indexed targets).
    bool IsOpaque() const override { return PackedAlpha(m_color) == 255; }
    // RGBA8 rows get the colour as it is; rows of the bound target's format
    // go through the bound operation, rows of any other format through the
    // same operation bound for that row alone.
    void FillSpan(CRowDesc* rows) override;

    uint32_t GetColor() const { return m_color; }
    const CRowOp& GetBoundOp() const { return m_op; }
    const CRowOpDefRowFill& GetFillDef() const { return m_fillDef; }

  private:
    uint32_t m_color;
    // The bound target's destination half.
    CRowDesc m_rows;
    CRowOpDefRowFill m_fillDef;
    CRowOpDefRowFillBlend m_blendDef;
    CRowOp m_op;
};
