#include "RowOpDefs.h"

#include "KernelTable.h"
#include "PaletteCache.h"

#include <algorithm>

CRowOpDef* CRowOpDefRowCopy::Clone() const
{
    return new CRowOpDefRowCopy(*this);
}

RowKernel CRowOpDefRowCopy::GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const
{
    return FindKernel(GetKernelTable(KernelFamily::RowCopy), dest, source, request);
}

CRowOpDef* CRowOpDefRowBlend::Clone() const
{
    return new CRowOpDefRowBlend(*this);
}

RowKernel CRowOpDefRowBlend::GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const
{
    return FindKernel(GetCompositeOpTable(m_op), dest, source, request);
}

CRowOpDef* CRowOpDefRowCopyIndexed::Clone() const
{
    return new CRowOpDefRowCopyIndexed(*this);
}

RowKernel CRowOpDefRowCopyIndexed::GetKernel(PixelFormat dest, PixelFormat source,
                                             KernelRequest request) const
{
    return FindKernel(GetKernelTable(KernelFamily::RowCopyIndexed), dest, source, request);
}

int32_t CRowOpDefRowCopyIndexed::GetSourceExtent(const CRowDesc& rows) const
{
    int32_t extent = 0;
    if (m_map != nullptr)
        for (int32_t i = 0; i < rows.dest.count; ++i)
            extent = std::max(extent, m_map[i] + 1);
    return extent;
}

CRowOpDef* CRowOpDefChannelGet::Clone() const
{
    return new CRowOpDefChannelGet(*this);
}

RowKernel CRowOpDefChannelGet::GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const
{
    return FindKernel(GetKernelTable(KernelFamily::ChannelGet), dest, source, request);
}

CRowOpDef* CRowOpDefChannelSet::Clone() const
{
    return new CRowOpDefChannelSet(*this);
}

RowKernel CRowOpDefChannelSet::GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const
{
    return FindKernel(GetKernelTable(KernelFamily::ChannelSet), dest, source, request);
}

CRowOpDef* CRowOpDefRowFill::Clone() const
{
    return new CRowOpDefRowFill(*this);
}

RowKernel CRowOpDefRowFill::GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const
{
    return FindKernel(GetKernelTable(KernelFamily::RowFill), dest, source, request);
}

int32_t CRowOpDefRowFill::ResolvePaletteIndex(const RGBQUAD* palette, int32_t paletteCount) const
{
    if (m_paletteIndex >= 0)
        return m_paletteIndex;
    return LookupPaletteIndex(PackedRed(m_color), PackedGreen(m_color), PackedBlue(m_color), palette,
                              paletteCount);
}

CRowOpDef* CRowOpDefRowMask::Clone() const
{
    return new CRowOpDefRowMask(*this);
}

RowKernel CRowOpDefRowMask::GetKernel(PixelFormat, PixelFormat, KernelRequest) const
{
    return GetRowMaskKernel();
}
