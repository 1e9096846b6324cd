#include "ByteBuffer.h"
#include "CompositeOpTable.h"
#include "KernelTable.h"
#include "RowOp.h"
#include "RowOpDefs.h"
#include "RowOpRunner.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Pair = std::pair<int, int>;

// ---- Test kernels ----------------------------------------------------------
// Byte-wise, over four bytes per pixel (the formats used with them below
// all have four bytes per pixel).

// The last descriptor a kernel saw, and the definition it was given.
CRowDesc g_seen;
const CRowOpDef* g_seenDefinition = nullptr;

void AddSourceKernel(const CRowOpDef* def, CRowDesc* rows)
{
    g_seen = *rows;
    g_seenDefinition = def;
    for (int i = 0; i < rows->dest.count * 4; ++i)
        rows->dest.pixels[i] = BYTE(rows->dest.pixels[i] + rows->source.pixels[i]);
}

void SetTo7Kernel(const CRowOpDef* def, CRowDesc* rows)
{
    g_seen = *rows;
    g_seenDefinition = def;
    for (int i = 0; i < rows->dest.count * 4; ++i)
        rows->dest.pixels[i] = 7;
}

// Converters of the test conversion table: into the intermediate format
// adds 10 to every byte, out of it subtracts 10.
void IntoKernel(const CRowOpDef*, CRowDesc* rows)
{
    for (int i = 0; i < rows->dest.count * 4; ++i)
        rows->dest.pixels[i] = BYTE(rows->source.pixels[i] + 10);
}

void OutOfKernel(const CRowOpDef*, CRowDesc* rows)
{
    for (int i = 0; i < rows->dest.count * 4; ++i)
        rows->dest.pixels[i] = BYTE(rows->source.pixels[i] - 10);
}

// Gray8 (one byte) into RGBA8 and back, for the source-less conversion.
void Gray8IntoRgba8(const CRowOpDef*, CRowDesc* rows)
{
    for (int i = 0; i < rows->dest.count; ++i)
        for (int c = 0; c < 4; ++c)
            rows->dest.pixels[4 * i + c] = rows->source.pixels[i];
}

void Rgba8IntoGray8(const CRowOpDef*, CRowDesc* rows)
{
    for (int i = 0; i < rows->dest.count; ++i)
        rows->dest.pixels[i] = rows->source.pixels[4 * i + 1];
}

void OtherKernel(const CRowOpDef*, CRowDesc*) {}

// A conversion table between premultiplied RGBA8 (9) and RGBA8 (8), and
// between gray8 (5) and RGBA8.
const CKernelEntry kTestCopies[] = {
    {8, 9, 0, 0, IntoKernel},     {9, 8, 0, 0, OutOfKernel}, {8, 5, 0, 0, Gray8IntoRgba8},
    {5, 8, 0, 0, Rgba8IntoGray8}, {0, 0, 0, 0, nullptr},
};

// Installs a kernel table for a family while a test runs.
class ScopedKernelTable
{
  public:
    ScopedKernelTable(KernelFamily family, const CKernelEntry* table)
        : m_family(family), m_previous(ReplaceKernelTable(family, table))
    {
    }
    ~ScopedKernelTable() { ReplaceKernelTable(m_family, m_previous); }

  private:
    KernelFamily m_family;
    const CKernelEntry* m_previous;
};

// A definition over a test table that records every pair it is asked for.
class CProbeDef : public CRowOpDef
{
  public:
    explicit CProbeDef(const CKernelEntry* table, OpType type = 99) : CRowOpDef(type), m_table(table) {}
    CRowOpDef* Clone() const override { return new CProbeDef(*this); }
    RowKernel GetKernel(PixelFormat dest, PixelFormat source, KernelRequest request) const override
    {
        asked.emplace_back(int(dest), int(source));
        return FindKernel(m_table, dest, source, request);
    }

    const CKernelEntry* m_table;
    mutable std::vector<Pair> asked;
};

// A definition whose Bind hands the kernel a substitute object, which the
// op owns until it is unbound.
class CSubstitutingDef : public CRowOpDef
{
  public:
    CSubstitutingDef() : CRowOpDef(98) {}
    CRowOpDef* Clone() const override { return new CSubstitutingDef(*this); }
    void Bind(CRowOp* op, const CRowDesc&, KernelRequest) const override
    {
        op->SetBoundDefinition(new CRowOpDefRowFill(0x11223344));
        op->SetKernel(SetTo7Kernel);
    }
    RowKernel GetKernel(PixelFormat, PixelFormat, KernelRequest) const override { return SetTo7Kernel; }
};

CRowDesc Formats(int dest, int source)
{
    CRowDesc rows;
    rows.dest.format = dest;
    rows.source.format = source;
    return rows;
}

class RowOpTest : public testing::Test
{
  protected:
    void SetUp() override { g_seenDefinition = nullptr; }
    void TearDown() override { SetUseAlternativeKernels(2); }
};
} // namespace

// ---- FindKernel ------------------------------------------------------------

TEST_F(RowOpTest, FindKernelPicksByRequestAndSwitch)
{
    const CKernelEntry table[] = {{7, 0, 0, 0, SetTo7Kernel},
                                  {7, 0, 1, 0, OtherKernel},
                                  {8, 0, 1, 0, OtherKernel},
                                  {0, 0, 0, 0, nullptr}};
    EXPECT_EQ(GetUseAlternativeKernels(), 2);

    EXPECT_EQ(FindKernel(table, 7, 0, KERNEL_GENERIC), &SetTo7Kernel);
    EXPECT_EQ(FindKernel(table, 7, 0, KERNEL_ALTERNATIVE), &OtherKernel);
    EXPECT_EQ(FindKernel(table, 7, 0, KERNEL_PREFERRED), &SetTo7Kernel); // alternatives off
    EXPECT_EQ(FindKernel(table, 7, 0, 3), &NoOpKernel);
    EXPECT_EQ(FindKernel(table, 7, 0, -1), &NoOpKernel);
    // A pair with only an alternative kernel has no generic one to fall back on.
    EXPECT_EQ(FindKernel(table, 8, 0, KERNEL_PREFERRED), &NoOpKernel);
    EXPECT_EQ(FindKernel(table, 5, 0, KERNEL_GENERIC), &NoOpKernel);
    EXPECT_EQ(FindKernel(nullptr, 7, 0, KERNEL_GENERIC), &NoOpKernel);

    // Only the value 1 turns the alternatives on.
    SetUseAlternativeKernels(0);
    EXPECT_EQ(FindKernel(table, 7, 0, KERNEL_PREFERRED), &SetTo7Kernel);
    SetUseAlternativeKernels(1);
    EXPECT_EQ(FindKernel(table, 7, 0, KERNEL_PREFERRED), &OtherKernel);
    EXPECT_EQ(FindKernel(table, 8, 0, KERNEL_PREFERRED), &OtherKernel);
}

TEST_F(RowOpTest, FindKernelStopsAtTheEndRecord)
{
    const CKernelEntry table[] = {{5, 0, 0, 0, nullptr}, {7, 0, 0, 0, SetTo7Kernel}};
    EXPECT_EQ(FindKernel(table, 7, 0, KERNEL_GENERIC), &NoOpKernel);
}

// ---- Presence matrix -------------------------------------------------------

TEST_F(RowOpTest, PresenceCountsOnlyRealKernels)
{
    const CKernelEntry table[] = {
        {8, 7, 0, 0, SetTo7Kernel}, {7, 8, 0, 0, NoOpKernel},  {7, 0, 0, 0, SetTo7Kernel},
        {7, 0, 1, 0, OtherKernel},  {7, 0, 0, 0, OtherKernel}, {20, 0, 0, 0, OtherKernel},
        {5, 5, 2, 0, OtherKernel},  {5, 5, 0, 1, OtherKernel}, {0, 0, 0, 0, nullptr}};
    const CKernelPresence presence(table);
    EXPECT_TRUE(presence.Has(8, 7));
    EXPECT_FALSE(presence.Has(7, 8)); // a no-op record is no kernel
    EXPECT_TRUE(presence.Has(7, 0, 0));
    EXPECT_TRUE(presence.Has(7, 0, 1));
    EXPECT_FALSE(presence.Has(8, 7, 1));
    EXPECT_FALSE(presence.Has(-1, 0));
    EXPECT_FALSE(presence.Has(5, 5));
    EXPECT_EQ(presence.Count(0), 2);
    EXPECT_EQ(presence.Count(1), 1);
    EXPECT_EQ(presence.Duplicates(), 1);
    EXPECT_EQ(presence.Malformed(), 3);
    EXPECT_EQ(CKernelPresence(nullptr).Count(), 0);
}

TEST_F(RowOpTest, EveryFamilyHasAWellFormedTable)
{
    for (int f = 0; f < int(KernelFamily::Count); ++f)
    {
        const CKernelEntry* table = GetKernelTable(KernelFamily(f));
        ASSERT_NE(table, nullptr) << f;
        const CKernelPresence presence(table);
        EXPECT_EQ(presence.Duplicates(), 0) << f;
        EXPECT_EQ(presence.Malformed(), 0) << f;
    }
    EXPECT_EQ(GetKernelTable(KernelFamily::Count), nullptr);
}

TEST_F(RowOpTest, ReplacedTableServesLookupsUntilRestored)
{
    const CKernelEntry* builtIn = GetKernelTable(KernelFamily::RowCopy);
    {
        ScopedKernelTable scoped(KernelFamily::RowCopy, kTestCopies);
        EXPECT_EQ(GetKernelTable(KernelFamily::RowCopy), kTestCopies);
        EXPECT_EQ(CRowOpDefRowCopy().GetKernel(8, 9, KERNEL_PREFERRED), &IntoKernel);
    }
    EXPECT_EQ(GetKernelTable(KernelFamily::RowCopy), builtIn);
}

TEST_F(RowOpTest, CompositeOperatorsShareTheSourceOverTable)
{
    EXPECT_EQ(GetCompositeOpTable(8), GetCompositeOpTable(0));
    for (int op = 0; op <= 9; ++op)
        EXPECT_NE(GetCompositeOpTable(op), nullptr) << op;
    EXPECT_EQ(GetCompositeOpTable(10), nullptr);
    EXPECT_EQ(GetCompositeOpTable(-1), nullptr);
}

// ---- Binding ---------------------------------------------------------------

TEST_F(RowOpTest, DirectKernelBindsWithoutConverting)
{
    const CKernelEntry table[] = {{8, 7, 0, 0, SetTo7Kernel}, {0, 0, 0, 0, nullptr}};
    CProbeDef def(table);
    CRowOp op(&def, Formats(8, 7), KERNEL_PREFERRED);
    EXPECT_TRUE(op.IsBound());
    EXPECT_FALSE(op.IsConverting());
    EXPECT_EQ(op.GetIntermediateFormat(), 0);
    EXPECT_EQ(op.GetKernel(), &SetTo7Kernel);
    EXPECT_EQ(op.GetBoundDefinition(), &def);
    EXPECT_EQ(def.asked, (std::vector<Pair>{{8, 7}}));
}

// The pairs asked for show the order of the intermediate formats: RGB16 and
// RGBA16 only for 16-bit destinations, the formats without alpha only when
// neither side has alpha, and nothing after the first success.
TEST_F(RowOpTest, IntermediateFormatsAreTriedInOrder)
{
    const CKernelEntry none[] = {{0, 0, 0, 0, nullptr}};
    const CKernelEntry at13[] = {{13, 13, 0, 0, SetTo7Kernel}, {0, 0, 0, 0, nullptr}};
    const CKernelEntry at7[] = {{7, 0, 0, 0, SetTo7Kernel}, {0, 0, 0, 0, nullptr}};
    struct Case
    {
        int dest, source;
        const CKernelEntry* table;
        std::vector<Pair> asked;
        int intermediate; // 0: stays unbound
    } cases[] = {
        {14, 14, none, {{14, 14}, {13, 13}, {8, 8}}, 0},
        {14, 14, at13, {{14, 14}, {13, 13}}, 13},
        {12, 10, none, {{12, 10}, {12, 12}, {13, 13}, {7, 7}, {8, 8}}, 0},
        {10, 0, none, {{10, 0}, {12, 0}, {13, 0}, {7, 0}, {8, 0}}, 0},
        {11, 5, none, {{11, 5}, {13, 13}, {8, 8}}, 0},
        {12, 6, none, {{12, 6}, {13, 13}, {8, 8}}, 0},
        {9, 9, none, {{9, 9}, {8, 8}}, 0},
        {5, 12, none, {{5, 12}, {7, 7}, {8, 8}}, 0},
        {5, 0, at7, {{5, 0}, {7, 0}}, 7},
        {3, 0, none, {{3, 0}, {7, 0}, {8, 0}}, 0},
    };
    for (const Case& c : cases)
    {
        CProbeDef def(c.table);
        CRowOp op(&def, Formats(c.dest, c.source), KERNEL_PREFERRED);
        EXPECT_EQ(def.asked, c.asked) << c.dest << "/" << c.source;
        EXPECT_EQ(op.IsBound(), c.intermediate != 0) << c.dest << "/" << c.source;
        EXPECT_EQ(op.IsConverting(), c.intermediate != 0);
        EXPECT_EQ(op.GetIntermediateFormat(), c.intermediate);
        if (c.intermediate == 0)
        {
            EXPECT_EQ(op.GetKernel(), nullptr);
            EXPECT_EQ(op.GetDefinition(), nullptr);
        }
    }
}

TEST_F(RowOpTest, NoOpRecordsDoNotCountAsKernels)
{
    const CKernelEntry table[] = {
        {12, 12, 0, 0, NoOpKernel}, {13, 13, 0, 0, SetTo7Kernel}, {0, 0, 0, 0, nullptr}};
    CProbeDef def(table);
    CRowOp op(&def, Formats(12, 12), KERNEL_PREFERRED);
    // Direct, then through RGB16 (which is the same pair), then RGBA16.
    EXPECT_EQ(def.asked, (std::vector<Pair>{{12, 12}, {12, 12}, {13, 13}}));
    EXPECT_TRUE(op.IsConverting());
    EXPECT_EQ(op.GetIntermediateFormat(), 13);
}

TEST_F(RowOpTest, OpTypeZeroTriesNoIntermediates)
{
    const CKernelEntry table[] = {{8, 8, 0, 0, SetTo7Kernel}, {0, 0, 0, 0, nullptr}};
    CProbeDef def(table, OP_NONE);
    CRowOp op(&def, Formats(9, 9), KERNEL_PREFERRED);
    EXPECT_EQ(def.asked, (std::vector<Pair>{{9, 9}}));
    EXPECT_FALSE(op.IsBound());
}

TEST_F(RowOpTest, ConvertersComeFromTheConversionTable)
{
    ScopedKernelTable copies(KernelFamily::RowCopy, kTestCopies);
    const CKernelEntry table[] = {{8, 8, 0, 0, AddSourceKernel}, {0, 0, 0, 0, nullptr}};
    CProbeDef def(table);

    CRowOp both(&def, Formats(9, 9), KERNEL_PREFERRED);
    EXPECT_EQ(both.GetSourceToIntermediate(), &IntoKernel);
    EXPECT_EQ(both.GetDestToIntermediate(), &IntoKernel);
    EXPECT_EQ(both.GetIntermediateToDest(), &OutOfKernel);

    // The side already in the intermediate format needs no converter.
    CRowOp source9(&def, Formats(8, 9), KERNEL_PREFERRED);
    EXPECT_TRUE(source9.IsConverting());
    EXPECT_EQ(source9.GetSourceToIntermediate(), &IntoKernel);
    EXPECT_EQ(source9.GetDestToIntermediate(), nullptr);
    EXPECT_EQ(source9.GetIntermediateToDest(), nullptr);
    CRowOp dest9(&def, Formats(9, 8), KERNEL_PREFERRED);
    EXPECT_TRUE(dest9.IsConverting());
    EXPECT_EQ(dest9.GetSourceToIntermediate(), nullptr);
    EXPECT_EQ(dest9.GetDestToIntermediate(), &IntoKernel);
    EXPECT_EQ(dest9.GetIntermediateToDest(), &OutOfKernel);
    // A conversion the table lacks refuses the binding: the kernel would
    // run on rows that no converter filled.
    CRowOp dest11(&def, Formats(11, 8), KERNEL_PREFERRED);
    EXPECT_FALSE(dest11.IsBound());
    EXPECT_EQ(dest11.GetKernel(), nullptr);
    CRowOp source11(&def, Formats(8, 11), KERNEL_PREFERRED);
    EXPECT_FALSE(source11.IsBound());
}

TEST_F(RowOpTest, FloatFormatsDoNotBindThroughMissingConverters)
{
    // The built-in conversion table has no float conversions.
    const CKernelEntry table[] = {{8, 8, 0, 0, AddSourceKernel}, {0, 0, 0, 0, nullptr}};
    CProbeDef def(table);
    for (PixelFormat f : {PixelFormat::GrayFloat, PixelFormat::RgbFloat, PixelFormat::RgbaFloat})
    {
        CRowOp op(&def, Formats(f, f), KERNEL_PREFERRED);
        EXPECT_FALSE(op.IsBound()) << int(f);
        CRowOp mixed(&def, Formats(PixelFormat::Rgba8, f), KERNEL_PREFERRED);
        EXPECT_FALSE(mixed.IsBound()) << int(f);
    }
    // The same definition still binds where the table converts.
    CRowOp gray(&def, Formats(PixelFormat::Gray8, PixelFormat::Gray8), KERNEL_PREFERRED);
    EXPECT_TRUE(gray.IsConverting());
}

// ---- Running ---------------------------------------------------------------

TEST_F(RowOpTest, ConvertedRunGoesThroughTemporaryRows)
{
    ScopedKernelTable copies(KernelFamily::RowCopy, kTestCopies);
    const CKernelEntry table[] = {{8, 8, 0, 0, AddSourceKernel}, {0, 0, 0, 0, nullptr}};
    CProbeDef def(table);
    CRowOp op(&def, Formats(9, 9), KERNEL_PREFERRED);
    ASSERT_TRUE(op.IsConverting());
    ASSERT_EQ(op.GetIntermediateFormat(), 8);

    BYTE dest[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BYTE source[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    const RGBQUAD palette[1] = {};
    CRowDesc rows = Formats(9, 9);
    rows.dest.count = 2;
    rows.dest.pixels = dest;
    rows.dest.x = 3;
    rows.dest.y = 4;
    rows.dest.palette = palette;
    rows.dest.paletteCount = 1;
    rows.source.pixels = source;
    rows.source.x = 5;
    rows.source.y = 6;
    op.Run(&rows);

    // (d + 10) + (s + 10), back out of the intermediate: d + s + 10.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dest[i], BYTE((i + 1) + 10 * (i + 1) + 10)) << i;
    EXPECT_EQ(source[0], 10); // the source row is only read

    // The kernel worked on temporary RGBA8 rows without palette, placed
    // where the caller's rows are.
    EXPECT_EQ(g_seen.dest.format, 8);
    EXPECT_EQ(g_seen.source.format, 8);
    EXPECT_NE(g_seen.dest.pixels, dest);
    EXPECT_NE(g_seen.source.pixels, source);
    EXPECT_EQ(g_seen.dest.palette, nullptr);
    EXPECT_EQ(g_seen.dest.paletteCount, 0);
    EXPECT_EQ(g_seen.dest.x, 3);
    EXPECT_EQ(g_seen.dest.y, 4);
    EXPECT_EQ(g_seen.source.x, 5);
    EXPECT_EQ(g_seen.source.y, 6);
    EXPECT_EQ(g_seenDefinition, &def);
}

TEST_F(RowOpTest, ConvertedRunWithoutSourceLeavesTheSourceAlone)
{
    ScopedKernelTable copies(KernelFamily::RowCopy, kTestCopies);
    const CKernelEntry table[] = {{8, 0, 0, 0, SetTo7Kernel}, {0, 0, 0, 0, nullptr}};
    CProbeDef def(table);
    CRowOp op(&def, Formats(5, 0), KERNEL_PREFERRED);
    ASSERT_TRUE(op.IsConverting());
    EXPECT_EQ(op.GetSourceToIntermediate(), nullptr);

    BYTE gray[3] = {100, 101, 102};
    CRowDesc rows = Formats(5, 0);
    rows.dest.count = 3;
    rows.dest.pixels = gray;
    op.Run(&rows);
    EXPECT_EQ(gray[0], 7);
    EXPECT_EQ(gray[2], 7);
    EXPECT_EQ(g_seen.source.format, 0);
    EXPECT_EQ(g_seen.source.pixels, nullptr);
}

TEST_F(RowOpTest, MissingTemporaryRowLeavesTheRowUnchanged)
{
    ScopedKernelTable copies(KernelFamily::RowCopy, kTestCopies);
    const CKernelEntry table[] = {{8, 8, 0, 0, AddSourceKernel}, {0, 0, 0, 0, nullptr}};
    CProbeDef def(table);
    CRowOp op(&def, Formats(9, 9), KERNEL_PREFERRED);
    BYTE dest[4] = {1, 2, 3, 4};
    BYTE source[4] = {5, 6, 7, 8};
    CRowDesc rows = Formats(9, 9);
    rows.dest.count = 1;
    rows.dest.pixels = dest;
    rows.source.pixels = source;

    for (int skip = 0; skip < 2; ++skip) // the first, then the second temporary row
    {
        FailNextBufferAllocations(1, skip);
        op.Run(&rows);
        FailNextBufferAllocations(0);
        EXPECT_EQ(dest[0], 1) << skip;
        EXPECT_EQ(dest[3], 4) << skip;
    }
}

TEST_F(RowOpTest, UnboundOpRunsNothing)
{
    const CKernelEntry none[] = {{0, 0, 0, 0, nullptr}};
    CProbeDef def(none);
    CRowOp op(&def, Formats(5, 12), KERNEL_PREFERRED);
    EXPECT_FALSE(op.IsBound());
    BYTE dest[4] = {1, 2, 3, 4};
    CRowDesc rows = Formats(5, 12);
    rows.dest.count = 4;
    rows.dest.pixels = dest;
    op.Run(&rows);
    EXPECT_EQ(dest[0], 1);
    EXPECT_EQ(dest[3], 4);

    CRowOp never;
    EXPECT_FALSE(never.IsBound());
    never.Run(&rows);
    CRowOp nullDef(nullptr, Formats(5, 5), KERNEL_PREFERRED);
    EXPECT_FALSE(nullDef.IsBound());
}

TEST_F(RowOpTest, SubstitutedDefinitionIsOwnedUntilUnbound)
{
    CSubstitutingDef def;
    CRowOp op(&def, Formats(8, 0), KERNEL_PREFERRED);
    ASSERT_TRUE(op.IsBound());
    ASSERT_NE(op.GetBoundDefinition(), &def);
    ASSERT_NE(op.GetBoundDefinition(), nullptr);
    EXPECT_EQ(op.GetBoundDefinition()->GetOpType(), OP_ROW_FILL);

    BYTE px[4] = {};
    CRowDesc rows = Formats(8, 0);
    rows.dest.count = 1;
    rows.dest.pixels = px;
    op.Run(&rows);
    EXPECT_EQ(g_seenDefinition, op.GetBoundDefinition());
    EXPECT_EQ(px[0], 7);

    // Reset frees the substitute (the sanitizer build checks for leaks) and
    // clears the op; binding again makes a new one.
    op.Reset();
    EXPECT_FALSE(op.IsBound());
    EXPECT_EQ(op.GetBoundDefinition(), nullptr);
    op.Bind(&def, Formats(8, 0), KERNEL_PREFERRED);
    op.Bind(&def, Formats(8, 0), KERNEL_PREFERRED); // re-binding resets first
    EXPECT_TRUE(op.IsBound());
}

TEST_F(RowOpTest, RunnerOwnsACloneOfTheDefinition)
{
    ScopedKernelTable copies(KernelFamily::RowCopy, kTestCopies);
    const CKernelEntry table[] = {{8, 8, 0, 0, AddSourceKernel}, {0, 0, 0, 0, nullptr}};
    auto* def = new CProbeDef(table);
    CRowOpRunner runner(*def, 9, 9);
    delete def; // the runner works on its own copy
    ASSERT_TRUE(runner.IsBound());
    EXPECT_TRUE(runner.GetOp().IsConverting());

    BYTE dest[8] = {1, 1, 1, 1, 2, 2, 2, 2};
    const BYTE source[8] = {3, 3, 3, 3, 4, 4, 4, 4};
    runner.RunRow(2, dest, source);
    EXPECT_EQ(dest[0], 1 + 3 + 10);
    EXPECT_EQ(dest[7], 2 + 4 + 10);
    EXPECT_EQ(g_seen.dest.count, 2);
    EXPECT_NE(g_seenDefinition, nullptr);
}

// ---- Definitions -----------------------------------------------------------

TEST_F(RowOpTest, DefinitionsCarryTheirOpTypesAndCloneTheirParameters)
{
    const int32_t map[2] = {1, 0};
    const CRowOpDefRowCopy copy;
    const CRowOpDefRowBlend blend(COMPOSITE_XOR);
    const CRowOpDefRowCopyIndexed gather(map);
    const CRowOpDefChannelGet get(true, CHANNEL_RED);
    const CRowOpDefChannelSet set(false, CHANNEL_ALPHA);
    const CRowOpDefRowFill fill(0x80FF0000u, 3);
    const CRowOpDefRowMask mask(128, 1);
    EXPECT_EQ(copy.GetOpType(), 14);
    EXPECT_EQ(blend.GetOpType(), 10);
    EXPECT_EQ(gather.GetOpType(), 15);
    EXPECT_EQ(get.GetOpType(), 3);
    EXPECT_EQ(set.GetOpType(), 4);
    EXPECT_EQ(fill.GetOpType(), 19);
    EXPECT_EQ(mask.GetOpType(), 24);

    auto* b = dynamic_cast<CRowOpDefRowBlend*>(blend.Clone());
    auto* g = dynamic_cast<CRowOpDefRowCopyIndexed*>(gather.Clone());
    auto* cg = dynamic_cast<CRowOpDefChannelGet*>(get.Clone());
    auto* cs = dynamic_cast<CRowOpDefChannelSet*>(set.Clone());
    auto* f = dynamic_cast<CRowOpDefRowFill*>(fill.Clone());
    auto* m = dynamic_cast<CRowOpDefRowMask*>(mask.Clone());
    CRowOpDef* c = copy.Clone();
    ASSERT_TRUE(b && g && cg && cs && f && m && dynamic_cast<CRowOpDefRowCopy*>(c));
    EXPECT_EQ(b->GetOperator(), COMPOSITE_XOR);
    EXPECT_EQ(g->GetMap(), map);
    EXPECT_TRUE(cg->IsRaw());
    EXPECT_EQ(cg->GetChannel(), CHANNEL_RED);
    EXPECT_FALSE(cs->IsRaw());
    EXPECT_EQ(cs->GetChannel(), CHANNEL_ALPHA);
    EXPECT_EQ(f->GetColor(), 0x80FF0000u);
    EXPECT_EQ(f->GetPaletteIndex(), 3);
    EXPECT_EQ(m->GetOpacity(), 128);
    EXPECT_TRUE(m->IsInverted());
    for (CRowOpDef* d :
         {static_cast<CRowOpDef*>(b), static_cast<CRowOpDef*>(g), static_cast<CRowOpDef*>(cg),
          static_cast<CRowOpDef*>(cs), static_cast<CRowOpDef*>(f), static_cast<CRowOpDef*>(m), c})
        delete d;
}

TEST_F(RowOpTest, DefinitionsLookUpTheirFamilyTables)
{
    const CKernelEntry fills[] = {
        {7, 0, 0, 0, SetTo7Kernel}, {7, 0, 1, 0, OtherKernel}, {0, 0, 0, 0, nullptr}};
    ScopedKernelTable scoped(KernelFamily::RowFill, fills);
    const CRowOpDefRowFill fill(0xFF0000FFu);
    EXPECT_EQ(fill.GetKernel(7, 0, KERNEL_PREFERRED), &SetTo7Kernel);
    EXPECT_EQ(fill.GetKernel(7, 0, KERNEL_ALTERNATIVE), &OtherKernel);
    EXPECT_EQ(fill.GetKernel(7, 0, 3), &NoOpKernel);
    EXPECT_EQ(CRowOpDefChannelGet(false, 0).GetKernel(7, 0, KERNEL_PREFERRED),
              FindKernel(GetKernelTable(KernelFamily::ChannelGet), 7, 0, KERNEL_PREFERRED));
}

TEST_F(RowOpTest, FillResolvesAGivenIndexOrTheNearestEntry)
{
    const RGBQUAD palette[3] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};
    // A given index wins over the colour, also one the palette lacks.
    EXPECT_EQ(CRowOpDefRowFill(0xFF0000FFu, 2).ResolvePaletteIndex(palette, 3), 2);
    EXPECT_EQ(CRowOpDefRowFill(0xFF0000FFu, 0).ResolvePaletteIndex(palette, 3), 0);
    // -1 (and any negative index) takes the entry nearest to the colour.
    EXPECT_EQ(CRowOpDefRowFill(0xFF0000FFu).ResolvePaletteIndex(palette, 3), 1);
    EXPECT_EQ(CRowOpDefRowFill(0xFFF0F0F0u, -5).ResolvePaletteIndex(palette, 3), 2);
    EXPECT_EQ(CRowOpDefRowFill(0xFF0000FFu).ResolvePaletteIndex(nullptr, 0), -1);
}
