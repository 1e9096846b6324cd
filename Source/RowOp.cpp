#include "RowOp.h"

#include "ByteBuffer.h"
#include "KernelTable.h"
#include "RowOpDefs.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace
{
// The alternative-kernel switch: 1 on, anything else off.
std::atomic<int32_t>& AlternativeKernelSwitch()
{
    static std::atomic<int32_t> value{2};
    return value;
}

// A span over a temporary row of the intermediate format: no palette, first
// pixel at (0, 0).
CRowSpan TemporarySpan(PixelFormat format, int32_t count, BYTE* pixels)
{
    CRowSpan span;
    span.format = format;
    span.count = count;
    span.pixels = pixels;
    return span;
}

// Makes a span read or write a temporary row instead of its own pixels; x, y
// and the image size stay.
void RedirectSpan(CRowSpan& span, PixelFormat format, BYTE* pixels)
{
    span.format = format;
    span.pixels = pixels;
    span.paletteCount = 0;
    span.palette = nullptr;
}
} // namespace

void NoOpKernel(const CRowOpDef*, CRowDesc*) {}

int32_t GetUseAlternativeKernels()
{
    return AlternativeKernelSwitch().load(std::memory_order_relaxed);
}

void SetUseAlternativeKernels(int32_t value)
{
    AlternativeKernelSwitch().store(value, std::memory_order_relaxed);
}

// ---- CRowOpDef -------------------------------------------------------------

void CRowOpDef::Bind(CRowOp* op, const CRowDesc& rows, KernelRequest request) const
{
    op->SetBoundDefinition(this);
    const RowKernel kernel = GetKernel(rows.dest.format, rows.source.format, request);
    op->SetKernel(kernel ? kernel : &NoOpKernel);
}

int32_t CRowOpDef::GetSourceExtent(const CRowDesc& rows) const
{
    return rows.dest.count;
}

void CRowOpDef::Unbind(CRowOp* op) const
{
    const CRowOpDef* bound = op->GetBoundDefinition();
    if (bound != nullptr && bound != this)
        delete bound;
    op->SetBoundDefinition(nullptr);
    op->SetKernel(nullptr);
}

// ---- CRowOp ----------------------------------------------------------------

CRowOp::CRowOp(const CRowOpDef* definition, const CRowDesc& rows, KernelRequest request)
{
    Bind(definition, rows, request);
}

CRowOp::~CRowOp()
{
    if (m_definition != nullptr)
        m_definition->Unbind(this);
}

void CRowOp::Bind(const CRowOpDef* definition, const CRowDesc& rows, KernelRequest request)
{
    // A bound op is reset first, so that a substituted definition is freed.
    if (m_definition != nullptr)
        UnbindAndClear();
    if (definition == nullptr)
        return;

    m_definition = definition;
    m_boundDefinition = nullptr;
    definition->Bind(this, rows, request);
    if (IsRealKernel(m_kernel))
        return;
    UnbindAndClear();
    if (definition->GetOpType() == OP_NONE)
        return;

    // The intermediate formats in the order they are tried. The formats
    // without alpha would lose the alpha of either side, so they are tried
    // only when neither side has any.
    const PixelFormat dest = rows.dest.format;
    const bool anyAlpha = PixelFormat::HasAlpha(dest) || PixelFormat::HasAlpha(rows.source.format);
    PixelFormat candidates[4];
    int count = 0;
    if (PixelFormat::Is16Bit(dest))
    {
        if (!anyAlpha)
            candidates[count++] = PixelFormat::Rgb16;
        candidates[count++] = PixelFormat::Rgba16;
    }
    if (!anyAlpha)
        candidates[count++] = PixelFormat::Rgb8;
    candidates[count++] = PixelFormat::Rgba8;

    for (int i = 0; i < count; ++i)
    {
        if (BindThrough(candidates[i], definition, rows, request))
            return;
        UnbindAndClear();
    }
}

bool CRowOp::BindThrough(PixelFormat intermediate, const CRowOpDef* definition, const CRowDesc& rows,
                         KernelRequest request)
{
    if (m_definition != nullptr)
        UnbindAndClear();
    ClearConversion();
    m_intermediate = intermediate;

    const CKernelEntry* copies = GetKernelTable(KernelFamily::RowCopy);
    const PixelFormat dest = rows.dest.format;
    const PixelFormat source = rows.source.format;
    if (source != PixelFormat::None && source != intermediate)
        m_sourceToIntermediate = FindKernel(copies, intermediate, source, KERNEL_PREFERRED);
    if (dest != intermediate)
    {
        m_destToIntermediate = FindKernel(copies, intermediate, dest, KERNEL_PREFERRED);
        m_intermediateToDest = FindKernel(copies, dest, intermediate, KERNEL_PREFERRED);
    }

    CRowDesc inIntermediate = rows;
    inIntermediate.dest.format = intermediate;
    if (source != PixelFormat::None)
        inIntermediate.source.format = intermediate;
    m_definition = definition;
    definition->Bind(this, inIntermediate, request);

    // The operation's own kernel decides, and every conversion it needs must
    // be one the conversion table really has: a missing one (the float
    // formats have none) would hand the kernel rows nobody filled.
    const bool convertersPresent =
        (source == PixelFormat::None || source == intermediate || IsRealKernel(m_sourceToIntermediate)) &&
        (dest == intermediate || (IsRealKernel(m_destToIntermediate) && IsRealKernel(m_intermediateToDest)));
    if (IsRealKernel(m_kernel) && convertersPresent)
    {
        m_converting = true;
        return true;
    }
    ClearConversion();
    return false;
}

bool CRowOp::IsBound() const
{
    return m_converting || m_kernel != nullptr;
}

void CRowOp::Run(CRowDesc* rows) const
{
    if (m_converting)
        RunConverted(rows);
    else if (m_kernel != nullptr)
        m_kernel(m_boundDefinition, rows);
}

void CRowOp::RunConverted(CRowDesc* rows) const
{
    const int32_t n = rows->dest.count;
    if (n <= 0 || m_kernel == nullptr)
        return;

    // Both temporary rows come first, so that a missing one leaves the row
    // untouched. 8 bytes hold one pixel of any intermediate format. The
    // source row holds every source pixel the kernel reads, which for a
    // gather may lie beyond the destination's count.
    const size_t rowBytes = size_t(n) * 8;
    const int32_t sourceCount =
        m_boundDefinition != nullptr ? std::max(n, m_boundDefinition->GetSourceExtent(*rows)) : n;
    BYTE* sourceRow = nullptr;
    BYTE* destRow = nullptr;
    if (m_sourceToIntermediate != nullptr && (sourceRow = AllocBuffer(size_t(sourceCount) * 8)) == nullptr)
        return;
    if (m_destToIntermediate != nullptr && (destRow = AllocBuffer(rowBytes)) == nullptr)
    {
        DeleteArray(sourceRow);
        return;
    }

    const CRowOpDefRowCopy copy;
    CRowDesc kernelRows = *rows;
    CRowDesc convert;
    if (sourceRow != nullptr)
    {
        convert.dest = TemporarySpan(m_intermediate, sourceCount, sourceRow);
        convert.source = rows->source;
        convert.source.count = sourceCount;
        m_sourceToIntermediate(&copy, &convert);
        RedirectSpan(kernelRows.source, m_intermediate, sourceRow);
    }
    if (destRow != nullptr)
    {
        convert.dest = TemporarySpan(m_intermediate, n, destRow);
        convert.source = rows->dest;
        m_destToIntermediate(&copy, &convert);
        RedirectSpan(kernelRows.dest, m_intermediate, destRow);
    }

    m_kernel(m_boundDefinition, &kernelRows);

    if (m_intermediateToDest != nullptr && destRow != nullptr)
    {
        convert.dest = rows->dest;
        convert.source = TemporarySpan(m_intermediate, n, destRow);
        m_intermediateToDest(&copy, &convert);
    }
    DeleteArray(sourceRow);
    DeleteArray(destRow);
}

void CRowOp::Reset()
{
    UnbindAndClear();
}

void CRowOp::UnbindAndClear()
{
    if (m_definition != nullptr)
        m_definition->Unbind(this);
    m_definition = nullptr;
    m_boundDefinition = nullptr;
    m_kernel = nullptr;
    ClearConversion();
}

void CRowOp::ClearConversion()
{
    m_converting = false;
    m_intermediate = PixelFormat::None;
    m_sourceToIntermediate = nullptr;
    m_destToIntermediate = nullptr;
    m_intermediateToDest = nullptr;
}
