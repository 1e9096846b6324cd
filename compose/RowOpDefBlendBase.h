// The parameters that the normal-mode compositing kernels read from their
// definition: an opacity, an optional blend-if record and the flag that
// protects the destination's alpha. Blending definitions (the layer blend)
// derive from this class and add their own fields.
#pragma once

#include "BlendIf.h"
#include "RowOp.h"

#include <cstdint>

class CRowOpDefBlendBase : public CRowOpDef
{
  public:
    // 0..255, 255 fully applied. The fast normal kernels use its low byte;
    // whether the opacity is full compares the whole value with 255.
    int32_t GetOpacity() const { return m_opacity; }
    void SetOpacity(int32_t opacity) { m_opacity = opacity; }
    // Borrowed; it must outlive every op bound to the definition.
    const CBlendIf* GetBlendIf() const { return m_blendIf; }
    void SetBlendIf(const CBlendIf* record) { m_blendIf = record; }
    // Set: the kernels never write the destination's alpha.
    bool GetPreserveAlpha() const { return m_preserveAlpha; }
    void SetPreserveAlpha(bool preserve) { m_preserveAlpha = preserve; }

    // A record whose enabled count is not 0 (the normal kernels' test).
    bool HasNormalBlendIf() const { return m_blendIf != nullptr && m_blendIf->IsEnabledForNormal(); }

  protected:
    // Opacity 255, no blend-if, alpha not preserved.
    explicit CRowOpDefBlendBase(OpType opType) : CRowOpDef(opType) {}
    CRowOpDefBlendBase(const CRowOpDefBlendBase&) = default;
    CRowOpDefBlendBase& operator=(const CRowOpDefBlendBase&) = default;

  private:
    int32_t m_opacity = 255;
    const CBlendIf* m_blendIf = nullptr;
    bool m_preserveAlpha = false;
};
