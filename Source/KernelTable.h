// Kernel tables: where the row kernels of each operation family are listed
// and how a definition finds the kernel for a pair of formats.
//
// A table is a constant array of CKernelEntry records ended by a record
// whose kernel is null, with at most one record per (destination, source,
// variant). Variant 0 is the generic kernel of a pair, variant 1 an
// alternative one that runs only while the alternative-kernel switch is on.
//
// Registering a kernel means adding its record to its family's table: the
// core families (format conversion, gather, channel get and set, fill) are
// the arrays in KernelTables.cpp, the mask kernel is the one answer of
// GetRowMaskKernel there, and the compositing operators' tables are in
// compose/CompositeOpTable.cpp.
#pragma once

#include "RowOp.h"

#include <cstdint>

struct CKernelEntry
{
    int32_t destFormat;
    int32_t sourceFormat; // 0: the kernel takes no source row
    int32_t variant;      // 0 generic, 1 alternative
    int32_t reserved;     // 0
    RowKernel kernel;     // null ends the table
};

// Scans the table to its end record for the pair's generic and alternative
// kernels. Request 0 gives the generic one, 1 the alternative one, 2 the
// alternative one when it exists and alternatives are on, else the generic
// one; other requests give nothing. The no-op kernel stands for nothing
// found (also for a null table).
RowKernel FindKernel(const CKernelEntry* table, PixelFormat dest, PixelFormat source, KernelRequest request);

// The operation families whose kernels the core lists.
enum class KernelFamily : int32_t
{
    RowCopy,        // format-converting copies, also the converters of intermediate binding
    RowCopyIndexed, // gathers through an index map
    ChannelGet,     // one channel into a gray row
    ChannelSet,     // a gray row into one channel
    RowFill,        // fills with a colour
    Count,
};

// The family's table (null only for a value outside the families).
const CKernelEntry* GetKernelTable(KernelFamily family);
// The one mask kernel, which picks its variant from the formats at run time;
// null while it is not registered.
RowKernel GetRowMaskKernel();

// Test hook: makes the family's lookups use another table (null restores the
// built-in one) and answers the table that was in use.
const CKernelEntry* ReplaceKernelTable(KernelFamily family, const CKernelEntry* table);

// Which pairs of a table have real kernels (not null, not the no-op kernel),
// per variant, over the format codes 0 to 19.
class CKernelPresence
{
  public:
    static constexpr int kFormatCount = 20;

    explicit CKernelPresence(const CKernelEntry* table);

    bool Has(int dest, int source, int variant = 0) const;
    // The number of pairs with a real kernel of the variant.
    int Count(int variant = 0) const;
    // Records that repeat an earlier record's (destination, source, variant).
    int Duplicates() const { return m_duplicates; }
    // Records with a format outside 0 to 19, a variant other than 0 or 1 or
    // a reserved word other than 0.
    int Malformed() const { return m_malformed; }

  private:
    // Bit v: a real kernel of variant v; bit 2 + v: any record of variant v.
    uint8_t m_bits[kFormatCount][kFormatCount] = {};
    int m_duplicates = 0;
    int m_malformed = 0;
};
