#include "ImagingLibrary.h"

#include "ByteBuffer.h"
#include "CRuntime.h"
#include "CoreResult.h"
#include "ObjectCache.h"
#include "RasterizerScratch.h"

#include <algorithm>
#include <cmath>

namespace
{
// The four blend tables: built by InitBlendTables (or taken from a table
// provider) and freed by FreeBlendTables. Null while the library is not
// started.
BYTE* Div255Table = nullptr;
BYTE* NoiseTable = nullptr;
BYTE* SqrtTable = nullptr;
uint32_t* RatioTable = nullptr;
// True when the four tables were built here and must be freed here.
bool g_blendTablesOwned = false;

// The un-premultiply table: static storage, built on first use.
BYTE UnpremultiplyTable[kUnpremultiplyTableSize];
bool g_unpremultiplyBuilt = false;

// Set by InitImagingLibrary, cleared by ExitImagingLibrary.
bool g_libraryStarted = false;

void FillNoiseTable(BYTE* table)
{
    // The dissolve results depend on these exact numbers, so they come from
    // the Windows runtime's sequence rather than the local C library's.
    WinSrand(1);
    for (int i = 0; i < kNoiseTableSide * kNoiseTableSide; ++i)
        table[i] = static_cast<BYTE>(WinRand() % 254);
}

void FillSqrtTable(BYTE* table)
{
    for (size_t i = 0; i < kSqrtTableSize; ++i)
        table[i] = static_cast<BYTE>(static_cast<int>(std::sqrt(static_cast<double>(i) / 255.0) * 255.0));
}

void FillRatioTable(uint32_t* table)
{
    for (uint32_t a = 0; a < 256; ++a)
    {
        table[a * 256] = 0; // division by zero gives 0
        for (uint32_t b = 1; b < 256; ++b)
            table[a * 256 + b] = ((a << 16) + b / 2) / b;
    }
}

void FillDiv255Table(BYTE* table)
{
    for (size_t i = 0; i < kDiv255TableSize; ++i)
        table[i] = static_cast<BYTE>((i + 128) / 255);
}

void BuildUnpremultiplyTable()
{
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
        {
            int value;
            if (a == 0)
                value = 0;
            else if (a == 255)
                value = c;
            else
                value = std::min(255, c * 255 / a);
            UnpremultiplyTable[a * 256 + c] = static_cast<BYTE>(value);
        }
    g_unpremultiplyBuilt = true;
}

bool AllBlendTablesPresent()
{
    return Div255Table && NoiseTable && SqrtTable && RatioTable;
}

// Built tables are freed, provided ones dropped: no kernel finds any table.
void DropBlendTables()
{
    FreeBlendTables();
    Div255Table = nullptr;
    NoiseTable = nullptr;
    SqrtTable = nullptr;
    RatioTable = nullptr;
}
} // namespace

bool InitBlendTables(BlendTableProvider provider)
{
    // Tables built by an earlier call (a start-up that failed later on) are
    // given back before new ones are made.
    FreeBlendTables();

    if (provider)
    {
        NoiseTable = static_cast<BYTE*>(provider(3));
        SqrtTable = static_cast<BYTE*>(provider(2));
        RatioTable = static_cast<uint32_t*>(provider(1));
        Div255Table = static_cast<BYTE*>(provider(0));
        g_blendTablesOwned = false;
    }
    else
    {
        NoiseTable = AllocBuffer(kNoiseTableSide * kNoiseTableSide);
        if (NoiseTable)
            FillNoiseTable(NoiseTable);
        SqrtTable = AllocBuffer(kSqrtTableSize);
        if (SqrtTable)
            FillSqrtTable(SqrtTable);
        RatioTable = reinterpret_cast<uint32_t*>(AllocBuffer(kRatioTableSize * sizeof(uint32_t)));
        if (RatioTable)
            FillRatioTable(RatioTable);
        Div255Table = AllocBuffer(kDiv255TableSize);
        if (Div255Table)
            FillDiv255Table(Div255Table);
        g_blendTablesOwned = true;
    }

    GetUnpremultiplyTable();

    if (AllBlendTablesPresent())
        return true;
    // Kernels look only at Div255Table before reading the others, so a
    // partial set must not stay behind.
    DropBlendTables();
    return false;
}

bool FreeBlendTables()
{
    if (g_blendTablesOwned)
    {
        DeleteArray(NoiseTable);
        NoiseTable = nullptr;
        DeleteArray(SqrtTable);
        SqrtTable = nullptr;
        DeleteArray(RatioTable);
        RatioTable = nullptr;
        DeleteArray(Div255Table);
        Div255Table = nullptr;
        g_blendTablesOwned = false;
    }
    return true;
}

int InitImagingLibrary(BlendTableProvider provider)
{
    if (g_libraryStarted)
        return CORE_OK;
    if (!InitBlendTables(provider))
        return CORE_INVALID;
    GetUnpremultiplyTable();
    if (!InitObjectCache())
    {
        // The library is not started, so ExitImagingLibrary will not free
        // what this attempt installed: the tables go now.
        DropBlendTables();
        return CORE_INVALID;
    }
    g_libraryStarted = true;
    return CORE_OK;
}

int ExitImagingLibrary()
{
    if (!g_libraryStarted)
        return CORE_OK;
    FreeObjectCache();
    const int result = FreeRasterizerScratch();
    FreeBlendTables();
    g_libraryStarted = false;
    return result;
}

const BYTE* GetDiv255Table()
{
    return Div255Table;
}

const BYTE* GetNoiseTable()
{
    return NoiseTable;
}

const BYTE* GetSqrtTable()
{
    return SqrtTable;
}

const uint32_t* GetRatioTable()
{
    return RatioTable;
}

const BYTE* GetUnpremultiplyTable()
{
    if (!g_unpremultiplyBuilt)
        BuildUnpremultiplyTable();
    return UnpremultiplyTable;
}
