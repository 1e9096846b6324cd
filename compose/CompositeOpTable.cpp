#include "CompositeOpTable.h"

#include "KernelTable.h"

namespace
{
// One table per operator, each ended by a record without a kernel. The
// kernels are listed here as they are written; a pair without a record
// binds through the row framework's intermediate formats.
const CKernelEntry kSourceOverKernels[] = {
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kMultiplyKernels[] = {
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kScreenKernels[] = {
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kDarkenKernels[] = {
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kLightenKernels[] = {
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kSourceAtopKernels[] = {
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kSourceInKernels[] = {
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kSourceOutKernels[] = {
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kXorKernels[] = {
    {0, 0, 0, 0, nullptr},
};

const CKernelEntry* const kTables[] = {
    kSourceOverKernels, kMultiplyKernels, kScreenKernels,    kDarkenKernels,     kLightenKernels,
    kSourceAtopKernels, kSourceInKernels, kSourceOutKernels, kSourceOverKernels, kXorKernels,
};
} // namespace

const CKernelEntry* GetCompositeOpTable(CompositeOp op)
{
    if (op < 0 || op >= int32_t(sizeof(kTables) / sizeof(kTables[0])))
        return nullptr;
    return kTables[op];
}
