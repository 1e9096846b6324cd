// The layer blend: a row operation that blends a source row onto a
// destination row under a blend mode, an opacity, an optional blend-if
// record, a flag that protects the destination alpha and the phase of the
// dissolve noise.
#pragma once

#include "BlendModes.h"
#include "RowOpDefBlendBase.h"

#include <cstdint>

class CRowOpDefLayerBlend : public CRowOpDefBlendBase
{
  public:
    explicit CRowOpDefLayerBlend(BlendMode mode);
    // A plain value: copies carry every field, the bound function included.
    CRowOpDefLayerBlend(const CRowOpDefLayerBlend&) = default;

    CRowOpDef* Clone() const override;
    void Bind(CRowOp* op, const CRowDesc& rows, KernelRequest request) const override;
    void Unbind(CRowOp* op) const override;
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override;

    BlendMode GetMode() const { return m_mode; }
    void SetMode(BlendMode mode) { m_mode = mode; }
    int16_t GetNoiseXStep() const { return m_noiseXStep; }
    void SetNoiseXStep(int16_t step) { m_noiseXStep = step; }
    int32_t GetNoiseXOffset() const { return m_noiseXOffset; }
    int32_t GetNoiseYOffset() const { return m_noiseYOffset; }
    void SetNoiseOffset(int32_t x, int32_t y)
    {
        m_noiseXOffset = x;
        m_noiseYOffset = y;
    }
    // 0 plain; 1 shadows, 2 midtones, 3 highlights for the dodge and burn
    // tools (any other non-zero value acts as 1).
    int32_t GetToneRange() const { return m_toneRange; }
    void SetToneRange(int32_t range) { m_toneRange = range; }
    // The per-pixel function of the mode while bound.
    const CBlendFunction& GetBoundFunction() const { return m_function; }

    // True when an enabled blend-if record applies to the 8-bit modes.
    bool HasModeBlendIf() const { return GetBlendIf() != nullptr && GetBlendIf()->IsEnabledFor8BitModes(); }

  private:
    BlendMode m_mode;
    int16_t m_noiseXStep = 1;
    int32_t m_noiseXOffset = 0;
    int32_t m_noiseYOffset = 0;
    int32_t m_toneRange = 0;
    // Set by Bind, cleared by Unbind; Bind is const like every definition's.
    mutable CBlendFunction m_function;
};

// The 8-bit row kernels of the blend modes.
void LayerBlendSeparableRow(const CRowOpDef* definition, CRowDesc* rows);
void LayerBlendColorRow(const CRowOpDef* definition, CRowDesc* rows);
void LayerBlendInPlaceRow(const CRowOpDef* definition, CRowDesc* rows);
void LayerBlendLuminosityRow(const CRowOpDef* definition, CRowDesc* rows);
void LayerBlendDissolveRow(const CRowOpDef* definition, CRowDesc* rows);
