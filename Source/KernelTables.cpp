// Where the row-operation families find their kernel tables.
//
// Each family is one array of CKernelEntry records {destination format,
// source format, variant, 0, kernel}, ended by a record without a kernel; a
// kernel is registered by adding its record to its family's array: the
// format conversions in RowCopyKernels.cpp, the gathers, channel kernels and
// fills in RowOpKernels.cpp. Pairs without a record bind through the
// intermediate formats of the row framework, which rely on the RowCopy table
// converting every format to and from RGBA8 and RGBA16, and every format
// without alpha to and from RGB8 and RGB16.
#include "KernelTable.h"
#include "RowKernelTables.h"

const CKernelEntry* BuiltInKernelTable(KernelFamily family)
{
    switch (family)
    {
    case KernelFamily::RowCopy:
        return RowCopyKernelTable();
    case KernelFamily::RowCopyIndexed:
        return RowCopyIndexedKernelTable();
    case KernelFamily::ChannelGet:
        return ChannelGetKernelTable();
    case KernelFamily::ChannelSet:
        return ChannelSetKernelTable();
    case KernelFamily::RowFill:
        return RowFillKernelTable();
    case KernelFamily::Count:
        break;
    }
    return nullptr;
}

RowKernel GetRowMaskKernel()
{
    return &RowMaskKernel;
}
