#include "CompositeOpTable.h"

#include "CompositeKernels.h"
#include "KernelTable.h"
#include "NormalKernels.h"
#include "RowKernelTables.h"

namespace
{
using namespace KernelFormats;

// One table per operator, each ended by a record without a kernel. A pair
// without a record binds through the row framework's intermediate formats
// (premultiplied rows under source over, for example, as RGBA8).
#define OVER(D, S)                                                                                           \
    {                                                                                                        \
        D, S, 0, 0, &SourceOverRow<D, S>                                                                     \
    }
#define COPY(F)                                                                                              \
    {                                                                                                        \
        F, F, 0, 0, &SameFormatCopyKernel<F>                                                                 \
    }
#define OPERATOR(Op, D, S, V)                                                                                \
    {                                                                                                        \
        D, S, V, 0, &CompositeOperatorRow<Op, D, S>                                                          \
    }
// The separable operators: over RGB8 from straight and premultiplied
// sources, and on equal formats.
#define SEPARABLE_TABLE(Op)                                                                                  \
    {                                                                                                        \
        OPERATOR(Op, F7, F8, 0), OPERATOR(Op, F7, F9, 0), OPERATOR(Op, F8, F8, 0), OPERATOR(Op, F9, F9, 0),  \
        {                                                                                                    \
            0, 0, 0, 0, nullptr                                                                              \
        }                                                                                                    \
    }
// The Porter-Duff operators: the premultiplied kernel is also the
// alternative one, so that every request finds it.
#define PORTER_DUFF_TABLE(Op)                                                                                \
    {                                                                                                        \
        OPERATOR(Op, F8, F8, 0), OPERATOR(Op, F9, F9, 0), OPERATOR(Op, F9, F9, 1),                           \
        {                                                                                                    \
            0, 0, 0, 0, nullptr                                                                              \
        }                                                                                                    \
    }

// Over an opaque source, source over is a copy.
const CKernelEntry kSourceOverKernels[] = {
    {F5, F6, 0, 0, &NormalGrayRow8},
    {F7, F8, 0, 0, &NormalRgbRow8},
    OVER(F7, F13),
    OVER(F6, F6),
    OVER(F11, F6),
    OVER(F11, F8),
    OVER(F8, F8),
    OVER(F8, F13),
    OVER(F13, F8),
    OVER(F13, F13),
    COPY(F7),
    COPY(F5),
    COPY(F3),
    COPY(F2),
    COPY(F1),
    {0, 0, 0, 0, nullptr},
};
const CKernelEntry kMultiplyKernels[] = SEPARABLE_TABLE(COMPOSITE_MULTIPLY);
const CKernelEntry kScreenKernels[] = SEPARABLE_TABLE(COMPOSITE_SCREEN);
const CKernelEntry kDarkenKernels[] = SEPARABLE_TABLE(COMPOSITE_DARKEN);
const CKernelEntry kLightenKernels[] = SEPARABLE_TABLE(COMPOSITE_LIGHTEN);
const CKernelEntry kSourceAtopKernels[] = PORTER_DUFF_TABLE(COMPOSITE_SOURCE_ATOP);
const CKernelEntry kSourceInKernels[] = PORTER_DUFF_TABLE(COMPOSITE_SOURCE_IN);
const CKernelEntry kSourceOutKernels[] = PORTER_DUFF_TABLE(COMPOSITE_SOURCE_OUT);
const CKernelEntry kXorKernels[] = PORTER_DUFF_TABLE(COMPOSITE_XOR);

#undef PORTER_DUFF_TABLE
#undef SEPARABLE_TABLE
#undef OPERATOR
#undef COPY
#undef OVER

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
