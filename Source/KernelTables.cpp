// The kernel tables of the core's row-operation families.
//
// Each family is one array of CKernelEntry records {destination format,
// source format, variant, 0, kernel}, ended by a record without a kernel;
// a kernel is registered by adding its record here. Pairs without a record
// bind through the intermediate formats of the row framework, which rely on
// the RowCopy table converting every format to and from RGBA8 and RGBA16,
// and every format without alpha to and from RGB8 and RGB16.
#include "KernelTable.h"

namespace
{
const CKernelEntry kRowCopyKernels[] = {
    {0, 0, 0, 0, nullptr},
};

const CKernelEntry kRowCopyIndexedKernels[] = {
    {0, 0, 0, 0, nullptr},
};

const CKernelEntry kChannelGetKernels[] = {
    {0, 0, 0, 0, nullptr},
};

const CKernelEntry kChannelSetKernels[] = {
    {0, 0, 0, 0, nullptr},
};

const CKernelEntry kRowFillKernels[] = {
    {0, 0, 0, 0, nullptr},
};
} // namespace

const CKernelEntry* BuiltInKernelTable(KernelFamily family)
{
    switch (family)
    {
    case KernelFamily::RowCopy:
        return kRowCopyKernels;
    case KernelFamily::RowCopyIndexed:
        return kRowCopyIndexedKernels;
    case KernelFamily::ChannelGet:
        return kChannelGetKernels;
    case KernelFamily::ChannelSet:
        return kChannelSetKernels;
    case KernelFamily::RowFill:
        return kRowFillKernels;
    case KernelFamily::Count:
        break;
    }
    return nullptr;
}

RowKernel GetRowMaskKernel()
{
    // The mask kernel works for every pair of formats; none is registered
    // yet, so mask definitions stay unbound.
    return nullptr;
}
