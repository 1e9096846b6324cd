#include "CompositeOpTable.h"

#include "ComposeTestSupport.h"
#include "CompositeKernels.h"
#include "KernelTable.h"
#include "NormalKernels.h"
#include "RowKernelTables.h"
#include "RowOpDefs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace composetest;

namespace
{
using Pair = std::pair<int, int>;
using Pairs = std::vector<Pair>;

const Pairs kSourceOverPairs = {{5, 6},  {7, 8},   {7, 13}, {6, 6}, {11, 6}, {11, 8}, {8, 8}, {8, 13},
                                {13, 8}, {13, 13}, {7, 7},  {5, 5}, {3, 3},  {2, 2},  {1, 1}};
const Pairs kSeparablePairs = {{7, 8}, {7, 9}, {8, 8}, {9, 9}};
const Pairs kPorterDuffPairs = {{8, 8}, {9, 9}};

struct TableCase
{
    CompositeOp op;
    Pairs generic;
    Pairs alternative;
};

const TableCase kTableCases[] = {
    {COMPOSITE_SOURCE_OVER, kSourceOverPairs, {}},
    {COMPOSITE_MULTIPLY, kSeparablePairs, {}},
    {COMPOSITE_SCREEN, kSeparablePairs, {}},
    {COMPOSITE_DARKEN, kSeparablePairs, {}},
    {COMPOSITE_LIGHTEN, kSeparablePairs, {}},
    {COMPOSITE_SOURCE_ATOP, kPorterDuffPairs, {{9, 9}}},
    {COMPOSITE_SOURCE_IN, kPorterDuffPairs, {{9, 9}}},
    {COMPOSITE_SOURCE_OUT, kPorterDuffPairs, {{9, 9}}},
    {COMPOSITE_SOURCE_OVER_ALIAS, kSourceOverPairs, {}},
    {COMPOSITE_XOR, kPorterDuffPairs, {{9, 9}}},
};

TEST(CompositeOpTable, EntriesPerFormatPair)
{
    for (const TableCase& c : kTableCases)
    {
        const CKernelEntry* table = GetCompositeOpTable(c.op);
        ASSERT_NE(table, nullptr) << c.op;
        const CKernelPresence presence(table);
        for (const Pair& p : c.generic)
            EXPECT_TRUE(presence.Has(p.first, p.second, 0)) << c.op << ": " << p.first << ", " << p.second;
        for (const Pair& p : c.alternative)
            EXPECT_TRUE(presence.Has(p.first, p.second, 1)) << c.op << ": " << p.first << ", " << p.second;
        EXPECT_EQ(presence.Count(0), int(c.generic.size())) << c.op;
        EXPECT_EQ(presence.Count(1), int(c.alternative.size())) << c.op;
        EXPECT_EQ(presence.Duplicates(), 0) << c.op;
        EXPECT_EQ(presence.Malformed(), 0) << c.op;
        // The alternative entry repeats the generic kernel, so every request
        // finds the same one.
        for (const Pair& p : c.alternative)
            EXPECT_EQ(FindKernel(table, p.first, p.second, KERNEL_ALTERNATIVE),
                      FindKernel(table, p.first, p.second, KERNEL_GENERIC));
    }
}

TEST(CompositeOpTable, OperatorIds)
{
    EXPECT_EQ(GetCompositeOpTable(8), GetCompositeOpTable(0));
    EXPECT_EQ(GetCompositeOpTable(10), nullptr);
    EXPECT_EQ(GetCompositeOpTable(-1), nullptr);
    for (CompositeOp a = 0; a < 10; ++a)
        for (CompositeOp b = a + 1; b < 10; ++b)
        {
            if (!(a == 0 && b == 8))
            {
                EXPECT_NE(GetCompositeOpTable(a), GetCompositeOpTable(b)) << a << ", " << b;
            }
        }
}

TEST(CompositeOpTable, SourceOverUsesTheNormalAndCopyKernels)
{
    const CKernelEntry* table = GetCompositeOpTable(COMPOSITE_SOURCE_OVER);
    EXPECT_EQ(FindKernel(table, 5, 6, KERNEL_GENERIC), &NormalGrayRow8);
    EXPECT_EQ(FindKernel(table, 7, 8, KERNEL_GENERIC), &NormalRgbRow8);
    EXPECT_EQ(FindKernel(table, 8, 8, KERNEL_GENERIC), (&SourceOverRow<8, 8>));
    EXPECT_EQ(FindKernel(table, 7, 7, KERNEL_GENERIC), &SameFormatCopyKernel<7>);
    EXPECT_EQ(FindKernel(table, 1, 1, KERNEL_GENERIC), &SameFormatCopyKernel<1>);
    // Equal formats without alpha are copied: a 1-bit row starting inside a
    // byte, a 4-bit row and a gray row.
    const CRowOpDefRowBlend over;
    EXPECT_EQ(RunKernel(FindKernel(table, 5, 5, KERNEL_GENERIC), &over, 5, {1, 2, 3}, 5, {7, 8, 9}),
              (Samples{7, 8, 9}));
    EXPECT_EQ(RunKernel(FindKernel(table, 2, 2, KERNEL_GENERIC), &over, 2, {0x12, 0x34}, 2, {0xAB, 0xCD}),
              (Samples{0xAB, 0xCD}));
}

TEST(CompositeOpTable, SourceOverOnRgb8MatchesTheNormalMode)
{
    // Operator 0 on (7, 8) gives the bytes of the normal mode at opacity
    // 255 without blend-if.
    const CRowOpDefRowBlend over(COMPOSITE_SOURCE_OVER);
    const CNormalDef normal;
    Samples dest, source;
    for (int i = 0; i < 256; ++i)
    {
        dest.insert(dest.end(), {i, 255 - i, (i * 7) & 255});
        source.insert(source.end(), {(i * 3) & 255, i, 128, i});
    }
    EXPECT_EQ(RunBound(over, 7, dest, 8, source), RunBound(normal, 7, dest, 8, source));
}

TEST(CompositeOpTable, PremultipliedSourceOverBindsThroughRgba8)
{
    for (CompositeOp op : {COMPOSITE_SOURCE_OVER, COMPOSITE_SOURCE_OVER_ALIAS})
    {
        const CRowOpDefRowBlend def(op);
        CRowDesc rows;
        rows.dest.format = PixelFormat::PRgba8;
        rows.source.format = PixelFormat::PRgba8;
        CRowOp bound(&def, rows, KERNEL_PREFERRED);
        EXPECT_TRUE(bound.IsBound());
        EXPECT_TRUE(bound.IsConverting());
        EXPECT_EQ(bound.GetIntermediateFormat(), PixelFormat::Rgba8);
        EXPECT_EQ(bound.GetKernel(), (&SourceOverRow<8, 8>));
    }
}

TEST(CompositeOpTable, AlternativeRequestFindsOnlyPorterDuffPremultiplied)
{
    for (CompositeOp op = 0; op < 10; ++op)
    {
        const CRowOpDefRowBlend def(op);
        for (int d = 1; d <= 14; ++d)
            for (int s = 0; s <= 14; ++s)
            {
                const bool expected = (op == 5 || op == 6 || op == 7 || op == 9) && d == 9 && s == 9;
                EXPECT_EQ(IsRealKernel(def.GetKernel(d, s, KERNEL_ALTERNATIVE)), expected)
                    << op << ": " << d << ", " << s;
            }
    }
}

TEST(CompositeOpTable, SeparableOperatorsHaveNoGrayKernels)
{
    for (CompositeOp op : {COMPOSITE_MULTIPLY, COMPOSITE_SCREEN, COMPOSITE_DARKEN, COMPOSITE_LIGHTEN})
    {
        const CRowOpDefRowBlend def(op);
        for (const Pair& p : Pairs{{5, 5}, {5, 6}, {6, 6}, {10, 11}, {11, 11}})
            EXPECT_FALSE(IsRealKernel(def.GetKernel(p.first, p.second, KERNEL_PREFERRED))) << op;
    }
}
} // namespace
