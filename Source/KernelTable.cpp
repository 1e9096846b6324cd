#include "KernelTable.h"

#include <atomic>

// The built-in tables of the core families (KernelTables.cpp).
const CKernelEntry* BuiltInKernelTable(KernelFamily family);

namespace
{
// The table each family's lookups use: the built-in one unless a test
// replaced it.
std::atomic<const CKernelEntry*>* ActiveTables()
{
    static std::atomic<const CKernelEntry*> tables[int(KernelFamily::Count)] = {};
    return tables;
}

bool IsFamily(KernelFamily family)
{
    return int(family) >= 0 && family < KernelFamily::Count;
}

bool IsFormatCode(int code)
{
    return code >= 0 && code < CKernelPresence::kFormatCount;
}
} // namespace

RowKernel FindKernel(const CKernelEntry* table, PixelFormat dest, PixelFormat source, KernelRequest request)
{
    RowKernel generic = nullptr;
    RowKernel alternative = nullptr;
    if (table != nullptr)
    {
        for (const CKernelEntry* e = table; e->kernel != nullptr; ++e)
        {
            if (e->destFormat != dest || e->sourceFormat != source)
                continue;
            if (e->variant == KERNEL_GENERIC)
                generic = e->kernel;
            else if (e->variant == KERNEL_ALTERNATIVE)
                alternative = e->kernel;
        }
    }

    RowKernel found = nullptr;
    switch (request)
    {
    case KERNEL_GENERIC:
        found = generic;
        break;
    case KERNEL_ALTERNATIVE:
        found = alternative;
        break;
    case KERNEL_PREFERRED:
        found = (alternative != nullptr && GetUseAlternativeKernels() == 1) ? alternative : generic;
        break;
    default:
        break;
    }
    return found != nullptr ? found : &NoOpKernel;
}

const CKernelEntry* GetKernelTable(KernelFamily family)
{
    if (!IsFamily(family))
        return nullptr;
    const CKernelEntry* replaced = ActiveTables()[int(family)].load(std::memory_order_acquire);
    return replaced != nullptr ? replaced : BuiltInKernelTable(family);
}

const CKernelEntry* ReplaceKernelTable(KernelFamily family, const CKernelEntry* table)
{
    if (!IsFamily(family))
        return nullptr;
    const CKernelEntry* previous = GetKernelTable(family);
    ActiveTables()[int(family)].store(table, std::memory_order_release);
    return previous;
}

// ---- CKernelPresence -------------------------------------------------------

CKernelPresence::CKernelPresence(const CKernelEntry* table)
{
    if (table == nullptr)
        return;
    for (const CKernelEntry* e = table; e->kernel != nullptr; ++e)
    {
        const bool variantOk = e->variant == KERNEL_GENERIC || e->variant == KERNEL_ALTERNATIVE;
        if (!IsFormatCode(e->destFormat) || !IsFormatCode(e->sourceFormat) || !variantOk || e->reserved != 0)
        {
            ++m_malformed;
            continue;
        }
        uint8_t& bits = m_bits[e->destFormat][e->sourceFormat];
        const uint8_t seen = uint8_t(4u << e->variant);
        if (bits & seen)
            ++m_duplicates;
        bits |= seen;
        if (IsRealKernel(e->kernel))
            bits |= uint8_t(1u << e->variant);
    }
}

bool CKernelPresence::Has(int dest, int source, int variant) const
{
    if (!IsFormatCode(dest) || !IsFormatCode(source) || (variant != 0 && variant != 1))
        return false;
    return (m_bits[dest][source] >> variant) & 1;
}

int CKernelPresence::Count(int variant) const
{
    int n = 0;
    for (int d = 0; d < kFormatCount; ++d)
        for (int s = 0; s < kFormatCount; ++s)
            n += Has(d, s, variant) ? 1 : 0;
    return n;
}
