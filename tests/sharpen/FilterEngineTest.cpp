#include "FilterEngine.h"

#include "DivisionTable.h"
#include "FakeClock.h"
#include "FilterRows.h"
#include "FilterTestImage.h"
#include "Progress.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Row functions that read one neighbour of every sample through the
// producer's ring; they are not in the library's table, so they run with
// the block's kernel size and no delay.
void LeftNeighbour(CFilterNode* n)
{
    for (int32_t x = 0; x < n->width; ++x)
        n->outputRow[x] = FilterInputRow(n, 0, n->rowCounter)[x - 1];
}
void RightNeighbour(CFilterNode* n)
{
    for (int32_t x = 0; x < n->width; ++x)
        n->outputRow[x] = FilterInputRow(n, 0, n->rowCounter)[x + 1];
}
void Above(CFilterNode* n)
{
    for (int32_t x = 0; x < n->width; ++x)
        n->outputRow[x] = FilterInputRow(n, 0, n->rowCounter - 1)[x];
}
void Below(CFilterNode* n)
{
    for (int32_t x = 0; x < n->width; ++x)
        n->outputRow[x] = FilterInputRow(n, 0, n->rowCounter + 1)[x];
}
// Two rows up and two columns left: the far corner of a 5 x 5 window.
void FarCorner(CFilterNode* n)
{
    for (int32_t x = 0; x < n->width; ++x)
        n->outputRow[x] = FilterInputRow(n, 0, n->rowCounter - 2)[x - 2];
}
// 1 where the whole 5 x 5 window equals the centre column's row-0 sample
// under the column mirror, else 0.
void WindowIsRowZero(CFilterNode* n)
{
    for (int32_t x = 0; x < n->width; ++x)
    {
        bool same = true;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx)
                same = same && FilterInputRow(n, 0, n->rowCounter + dy)[x + dx] ==
                                   FilterInputRow(n, 0, 0)[MirrorIndex(x + dx, n->width)];
        n->outputRow[x] = same ? 1 : 0;
    }
}

struct RowLog
{
    std::vector<int32_t> rows;
    int32_t abortAt = -1;
};

int LogRow(void* context, int32_t row)
{
    RowLog& log = *static_cast<RowLog*>(context);
    log.rows.push_back(row);
    return row == log.abortAt ? 0 : 1;
}
} // namespace

TEST(FilterEngine, WindowsReadMirroredBorders)
{
    TestImage src(6, 5);
    src.Fill([](int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>(10 * y + x); });
    struct Case
    {
        FilterRowFunction function;
        int32_t kernel;
        int32_t dx, dy;
    };
    const Case cases[] = {
        {LeftNeighbour, 3, -1, 0}, {RightNeighbour, 3, 1, 0}, {Above, 3, 0, -1},
        {Below, 3, 0, 1},          {FarCorner, 5, -2, -2},
    };
    for (const Case& c : cases)
    {
        TestImage dst(6, 5);
        ASSERT_EQ(Filter(dst, src, c.kernel, c.function), FILTER_OK);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x)
                EXPECT_EQ(dst.at(x, y), src.Mirrored(x + c.dx, y + c.dy)) << x << "," << y;
    }
    // The cases the mirror rule is about: column -1 reads column 1, column
    // w reads column w - 1, row -1 reads row 1, row h reads row h - 1.
    TestImage left(6, 5), right(6, 5), above(6, 5), below(6, 5);
    Filter(left, src, 3, LeftNeighbour);
    Filter(right, src, 3, RightNeighbour);
    Filter(above, src, 3, Above);
    Filter(below, src, 3, Below);
    EXPECT_EQ(left.at(0, 2), src.at(1, 2));
    EXPECT_EQ(right.at(5, 2), src.at(5, 2));
    EXPECT_EQ(above.at(3, 0), src.at(3, 1));
    EXPECT_EQ(below.at(3, 4), src.at(3, 4));
}

TEST(FilterEngine, OneRowImageUnderAFiveByFiveWindow)
{
    TestImage src(7, 1);
    src.Fill([](int32_t x, int32_t, int32_t) { return static_cast<uint8_t>(3 * x + 1); });
    TestImage dst(7, 1);
    RowLog log;
    ASSERT_EQ(Filter(dst, src, 5, WindowIsRowZero, LogRow, &log), FILTER_OK);
    for (int32_t x = 0; x < 7; ++x)
        EXPECT_EQ(dst.at(x, 0), 1) << x;
    EXPECT_EQ(log.rows, std::vector<int32_t>{0});
}

TEST(FilterEngine, ChainRingHoldsTheWindowAndDelayRows)
{
    struct Case
    {
        int32_t kernel, height, physicalRows;
    };
    // k + delay rows, or the whole mirrored image when that is smaller.
    const Case cases[] = {{3, 50, 4}, {7, 50, 8}, {7, 2, 8}, {9, 1, 10}, {31, 3, 32}};
    for (const Case& c : cases)
    {
        TestImage img(4, c.height, 11, 9);
        CFilterParams p = FilterBlock(c.kernel, 11);
        CFilterNode* s = NewFilterNode(nullptr, 4, c.height, img.rows.data(), nullptr);
        CFilterNode* blur = ChainFilterNode(s, BlurRow, &p);
        std::vector<uint8_t> out(4);
        SetFilterOutputRow(s, out.data());
        ASSERT_EQ(PullFilterRow(s), 1);
        const int32_t e = c.kernel >> 1;
        EXPECT_EQ(s->depth, e + 1);
        EXPECT_EQ(s->marginPlus1, e + 1);
        ASSERT_NE(s->ring, nullptr);
        EXPECT_EQ(s->ring->physicalRows, std::min(c.physicalRows, c.height + 2 * e))
            << c.kernel << "/" << c.height;
        EXPECT_EQ(blur->ring, nullptr) << "the sink writes into the output row";
        EXPECT_EQ(out, std::vector<uint8_t>(4, 9));
        FreeFilterGraph(s);
    }
}

TEST(FilterEngine, EachPullComputesOneRowOfEveryNode)
{
    // Noise estimates: a join of the image and its blur, then a chain.
    TestImage img(9, 20);
    img.Random(3);
    CFilterParams p = FilterBlock(5, 11);
    CFilterNode* s = NewFilterNode(nullptr, 9, 20, img.rows.data(), nullptr);
    ChainFilterNode(s, BuildNoiseEstimates, &p);
    std::vector<uint8_t> out(9);
    SetFilterOutputRow(s, out.data());
    ASSERT_EQ(PullFilterRow(s), 1);

    // Every node in the graph, once.
    std::vector<CFilterNode*> nodes;
    std::function<void(CFilterNode*)> collect = [&](CFilterNode* n)
    {
        if (std::find(nodes.begin(), nodes.end(), n) == nodes.end())
            nodes.push_back(n);
        for (int32_t i = 0; n->consumers[i]; ++i)
            collect(n->consumers[i]);
    };
    collect(s);
    ASSERT_EQ(nodes.size(), 6u) << "source, expanded builder, blur, difference, absolute, blur";
    for (CFilterNode* n : nodes)
        EXPECT_EQ(n->rowCounter, n->depth) << "after the first pull every node is as far ahead as its depth";
    EXPECT_EQ(s->sink->depth, 1);
    EXPECT_EQ(s->depth, 2 * 2 + 1);

    for (int32_t pull = 1; pull < 20; ++pull)
    {
        ASSERT_EQ(PullFilterRow(s), 1);
        for (CFilterNode* n : nodes)
            EXPECT_EQ(n->rowCounter, n->depth + pull);
    }
    EXPECT_EQ(PullFilterRow(s), 0) << "the sink has produced all its rows";
    FreeFilterGraph(s);
}

TEST(FilterEngine, CallbackSeesEveryRowOnceInOrder)
{
    TestImage src(5, 13, 11, 40), dst(5, 13);
    RowLog log;
    ASSERT_EQ(Filter(dst, src, 5, BuildNoiseEstimates, LogRow, &log), FILTER_OK);
    std::vector<int32_t> expected;
    for (int32_t r = 0; r < 13; ++r)
        expected.push_back(r);
    EXPECT_EQ(log.rows, expected);
}

TEST(FilterEngine, AbortStopsAfterTheRowAndReturnsOne)
{
    for (int32_t abortAt : {0, 4, 12})
    {
        TestImage src(5, 13, 11, 40), dst(5, 13, 11, 0xAB);
        RowLog log;
        log.abortAt = abortAt;
        EXPECT_EQ(Filter(dst, src, 3, BlurRow, LogRow, &log), FILTER_ABORTED);
        EXPECT_EQ(log.rows.back(), abortAt);
        for (int32_t y = 0; y < 13; ++y)
            EXPECT_EQ(dst.at(2, y), y <= abortAt ? 40 : 0xAB) << "abort at " << abortAt << ", row " << y;
    }
    EXPECT_STREQ(FilterErrorMessage(FILTER_ABORTED), "Aborted by user");
}

namespace
{
// The filter context's use of the callback: one progress step per row, a
// cancel from the progress turning into an abort of the run.
int StepProgress(void* context, int32_t row)
{
    return static_cast<CProgress*>(context)->SetDone(row + 1) ? 0 : 1;
}

struct Cancel
{
    std::vector<int> positions;
    int cancelFrom = 1000;
};

int ReportAndCancel(CProgress* p)
{
    Cancel& c = *static_cast<Cancel*>(p->Owner());
    c.positions.push_back(p->LastPosition());
    return p->LastPosition() >= c.cancelFrom ? 1 : 0;
}

// Moves the test clock on by a quarter second per completed row, so every
// row passes the progress throttle.
struct ClockedProgress
{
    CFakeClock* clock;
    CProgress* progress;
};

int StepClocked(void* context, int32_t row)
{
    ClockedProgress& c = *static_cast<ClockedProgress*>(context);
    c.clock->Advance(0.25);
    return StepProgress(c.progress, row);
}
} // namespace

TEST(FilterEngine, ProgressPerRowAndCancelThroughCProgress)
{
    CFakeClock clock;
    TimerSeconds(nullptr);
    clock.Advance(1.0);
    for (int cancelFrom : {1000, 50})
    {
        Cancel cancel;
        cancel.cancelFrom = cancelFrom;
        CProgress root;
        root.SetOwner(&cancel);
        root.SetReportCallback(&ReportAndCancel);
        int32_t result;
        TestImage src(6, 10, 11, 77), dst(6, 10);
        {
            CProgress rows(&root);
            rows.SetTotalSteps(10);
            ClockedProgress ctx{&clock, &rows};
            result = Filter(dst, src, 5, BuildRemoveJpegArtefacts, StepClocked, &ctx);
        }
        if (cancelFrom > 100)
        {
            EXPECT_EQ(result, FILTER_OK);
            EXPECT_EQ(cancel.positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
            EXPECT_EQ(dst.at(3, 9), 77);
        }
        else
        {
            EXPECT_EQ(result, FILTER_ABORTED);
            EXPECT_EQ(cancel.positions, (std::vector<int>{10, 20, 30, 40, 50}));
            EXPECT_EQ(dst.at(3, 4), 77);
            EXPECT_EQ(dst.at(3, 5), 0);
        }
        EXPECT_EQ(root.PartsDone(), 1);
    }
}

TEST(FilterEngine, RefusedSources)
{
    struct Case
    {
        FilterFormat format;
        bool builder;
        int32_t result;
    };
    const Case cases[] = {
        {0, true, FILTER_WRONG_PIXEL_FORMAT}, {1, true, FILTER_WRONG_PIXEL_FORMAT},
        {2, true, FILTER_WRONG_PIXEL_FORMAT}, {2, false, FILTER_WRONG_PIXEL_FORMAT},
        {11, false, FILTER_BAD_PARAMETERS},   {23, true, FILTER_BAD_PARAMETERS},
        {27, true, FILTER_BAD_PARAMETERS},    {30, true, FILTER_BAD_PARAMETERS},
        {20, true, FILTER_BAD_PARAMETERS},    {14, true, FILTER_BAD_PARAMETERS},
        {21, true, FILTER_BAD_PARAMETERS},    {3, true, FILTER_BAD_PARAMETERS},
        {-1, true, FILTER_BAD_PARAMETERS},    {45, true, FILTER_BAD_PARAMETERS},
    };
    for (const Case& c : cases)
    {
        // Rows wide enough for any pixel size; the refusals never read them.
        TestImage src(4, 3, 16), dst(4, 3, 16, 0x5A);
        FilterImage s{src.rows.data(), 4, 3, c.format};
        FilterImage d{dst.rows.data(), 4, 3, c.format};
        CFilterParams p = FilterBlock(3, c.format);
        EXPECT_EQ(RunFilter(&d, &s, &p, c.builder ? BlurRow : nullptr, nullptr, nullptr), c.result)
            << c.format;
    }
}

TEST(FilterEngine, MismatchedArgumentsAreRefused)
{
    TestImage src(4, 3), dst(4, 3), narrow(3, 3), empty(4, 0);
    FilterImage s = src.View(), d = dst.View(), n = narrow.View();
    CFilterParams p = FilterBlock(3, 11);
    EXPECT_EQ(RunFilter(&n, &s, &p, BlurRow, nullptr, nullptr), FILTER_WRONG_IMAGE_SIZE);
    FilterImage e{src.rows.data(), 4, 0, 11};
    EXPECT_EQ(RunFilter(&e, &e, &p, BlurRow, nullptr, nullptr), FILTER_WRONG_IMAGE_SIZE);
    CFilterParams otherFormat = FilterBlock(3, 12);
    EXPECT_EQ(RunFilter(&d, &s, &otherFormat, BlurRow, nullptr, nullptr), FILTER_BAD_PARAMETERS);
    CFilterParams noKernel = FilterBlock(0, 11);
    EXPECT_EQ(RunFilter(&d, &s, &noKernel, CopyRow, nullptr, nullptr), FILTER_BAD_PARAMETERS);
    EXPECT_EQ(RunFilter(&d, &s, nullptr, BlurRow, nullptr, nullptr), FILTER_BAD_PARAMETERS);
    EXPECT_EQ(RunFilter(nullptr, &s, &p, BlurRow, nullptr, nullptr), FILTER_BAD_PARAMETERS);
}

TEST(FilterEngine, GrayWithAlphaKeepsTheDestinationAlpha)
{
    for (FilterFormat format : {12, 13})
    {
        const int32_t gray = FilterChannelOffset(format, FILTER_CHANNEL_GRAY);
        const int32_t alpha = FilterChannelOffset(format, FILTER_CHANNEL_ALPHA);
        TestImage src(8, 7, format), dst(8, 7, format);
        src.Random(11);
        dst.Fill([&](int32_t x, int32_t y, int32_t s)
                 { return static_cast<uint8_t>(s == alpha ? x * 7 + y : 0); });
        ASSERT_EQ(Filter(dst, src, 5, BuildRemoveJpegArtefacts), FILTER_OK);

        TestImage plane(8, 7), filtered(8, 7);
        src.Channel(gray, plane);
        ASSERT_EQ(Filter(filtered, plane, 5, BuildRemoveJpegArtefacts), FILTER_OK);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 8; ++x)
            {
                EXPECT_EQ(dst.at(x, y, gray), filtered.at(x, y));
                EXPECT_EQ(dst.at(x, y, alpha), x * 7 + y);
            }
    }
}

TEST(FilterEngine, ColourChannelsAreFilteredAlone)
{
    // A one-pixel window reads its delay row through the sub-graph's source,
    // which passes the channel split's ring on.
    for (int32_t kernel : {1, 3})
        for (FilterFormat format : {5, 6, 7, 8, 9, 10})
        {
            SCOPED_TRACE(testing::Message() << "kernel " << kernel);
            TestImage src(9, 6, format), dst(9, 6, format, 0xEE);
            src.Random(static_cast<uint32_t>(format));
            ASSERT_EQ(Filter(dst, src, kernel, BuildNoiseEstimates), FILTER_OK) << format;
            for (FilterChannel c = 0; c < 3; ++c)
            {
                const int32_t offset = FilterChannelOffset(format, c);
                TestImage plane(9, 6), filtered(9, 6);
                src.Channel(offset, plane);
                ASSERT_EQ(Filter(filtered, plane, kernel, BuildNoiseEstimates), FILTER_OK);
                for (int32_t y = 0; y < 6; ++y)
                    for (int32_t x = 0; x < 9; ++x)
                        ASSERT_EQ(dst.at(x, y, offset), filtered.at(x, y)) << format << " channel " << c;
            }
            if (FilterFormatHasAlpha(format))
            {
                for (int32_t y = 0; y < 6; ++y)
                    for (int32_t x = 0; x < 9; ++x)
                        EXPECT_EQ(dst.at(x, y, FilterChannelOffset(format, FILTER_CHANNEL_ALPHA)), 0xEE);
            }
        }
}

TEST(FilterEngine, BuilderBetweenTwoNodesIsReplacedByItsSubGraph)
{
    TestImage img(8, 6);
    img.Random(5);
    CFilterParams p = FilterBlock(1, 11);
    CFilterNode* s = NewFilterNode(nullptr, 8, 6, img.rows.data(), nullptr);
    CFilterNode* before = ChainFilterNode(s, CopyRow, &p);
    CFilterNode* builder = ChainFilterNode(before, BuildRemoveJpegArtefacts, &p);
    CFilterNode* after = ChainFilterNode(builder, CopyRow, &p);
    ASSERT_NE(builder->subSource, nullptr);
    EXPECT_EQ(builder->params.kernelSize, 1) << "a builder node takes its sub-graph source's kernel";
    EXPECT_EQ(s->sink, after);

    TestImage dst(8, 6);
    int32_t row = 0;
    SetFilterOutputRow(s, dst.rows[0]);
    while (PullFilterRow(s) == 1 && ++row < 6)
        SetFilterOutputRow(s, dst.rows[row]);
    EXPECT_EQ(FindFilterError(s), nullptr);

    // The builder node now feeds the fit and the average in the sub-graph
    // source's place, and the average feeds the former consumer.
    EXPECT_EQ(builder->subSource, nullptr);
    EXPECT_EQ(builder->function, nullptr);
    ASSERT_EQ(FilterNodeCount(before->consumers), 1);
    EXPECT_EQ(before->consumers[0], builder);
    ASSERT_EQ(FilterNodeCount(builder->consumers), 2);
    CFilterNode* fit = builder->consumers[0];
    CFilterNode* average = builder->consumers[1];
    EXPECT_EQ(fit->function, InterpolarRow);
    EXPECT_EQ(average->function, AverageRow);
    EXPECT_EQ(average->producers[0], builder);
    EXPECT_EQ(average->producers[1], fit);
    ASSERT_EQ(FilterNodeCount(average->consumers), 1);
    EXPECT_EQ(average->consumers[0], after);
    ASSERT_EQ(FilterNodeCount(after->producers), 1);
    EXPECT_EQ(after->producers[0], average);
    EXPECT_EQ(s->sink, after);
    EXPECT_EQ(average->root, s);
    EXPECT_EQ(fit->sink, after);

    TestImage direct(8, 6);
    ASSERT_EQ(Filter(direct, img, 5, BuildRemoveJpegArtefacts), FILTER_OK);
    EXPECT_EQ(dst.data, direct.data);
    FreeFilterGraph(s);
}

namespace
{

// Runs a built graph to the end (or the first failure) into `dst`.
int32_t Drive(CFilterNode* s, TestImage& dst, RowLog* log = nullptr)
{
    if (log)
        SetFilterProgress(s, LogRow, log);
    int32_t row = 0;
    SetFilterOutputRow(s, dst.rows[0]);
    while (PullFilterRow(s) == 1 && ++row < dst.height)
        SetFilterOutputRow(s, dst.rows[row]);
    CFilterNode* failed = FindFilterError(s);
    return failed ? failed->code : FILTER_OK;
}
} // namespace

TEST(FilterEngine, JoinOfOneProducerTwiceReadsItInBothSlots)
{
    TestImage img(5, 4);
    img.Fill([](int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>(x + 10 * y); });
    CFilterParams p = FilterBlock(1, 11);
    CFilterNode* s = NewFilterNode(nullptr, 5, 4, img.rows.data(), nullptr);
    CFilterNode* copy = ChainFilterNode(s, CopyRow, &p);
    CFilterNode* const twice[2] = {copy, copy};
    ASSERT_NE(JoinFilterNodes(twice, SumInputs, 2, &p), nullptr);
    TestImage dst(5, 4);
    EXPECT_EQ(Drive(s, dst), FILTER_OK);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(dst.at(x, y), 2 * (x + 10 * y));
    FreeFilterGraph(s);
}

// Graphs with joins and chains, freed whole, part-run, aborted and failed;
// the sanitizer build checks that every node is freed exactly once.
TEST(FilterEngine, GraphsWithJoinsAreFreedOnEveryRoad)
{
    enum Road
    {
        Unrun,
        Complete,
        Aborted,
        Partial
    };
    for (Road road : {Unrun, Complete, Aborted, Partial})
    {
        TestImage img(12, 9);
        img.Random(road + 1);
        CFilterParams p3 = FilterBlock(3, 11), p1 = FilterBlock(1, 11);
        CFilterNode* s = NewFilterNode(nullptr, 12, 9, img.rows.data(), nullptr);
        // S -> blur, noise estimates, copy; the three joined; then a chain
        // of a blur and a builder.
        CFilterNode* branches[3] = {ChainFilterNode(s, BlurRow, &p3),
                                    ChainFilterNode(s, BuildNoiseEstimates, &p3),
                                    ChainFilterNode(s, CopyRow, &p1)};
        CFilterNode* join = JoinFilterNodes(branches, SumInputs, 3, &p1);
        CFilterNode* blur = ChainFilterNode(join, BlurRow, &p3);
        ChainFilterNode(blur, BuildRemoveJpegArtefacts, &p1);
        ASSERT_EQ(FindFilterError(s), nullptr);

        TestImage dst(12, 9);
        RowLog log;
        if (road == Complete)
        {
            EXPECT_EQ(Drive(s, dst, &log), FILTER_OK);
        }
        if (road == Aborted)
        {
            log.abortAt = 3;
            EXPECT_EQ(Drive(s, dst, &log), FILTER_ABORTED);
        }
        if (road == Partial)
        {
            SetFilterOutputRow(s, dst.rows[0]);
            EXPECT_EQ(PullFilterRow(s), 1);
            EXPECT_EQ(PullFilterRow(s), 1);
        }
        FreeFilterGraph(s);
        for (int32_t i = 0; i < DIVISION_TABLE_SLOTS; ++i)
            EXPECT_EQ(DivisionTableSlot(i)->useCount, 0) << "road " << road << ", slot " << i;
    }
}

TEST(FilterEngine, JoinRefusesMoreThanSixteenProducers)
{
    TestImage img(3, 3);
    CFilterNode* s = NewFilterNode(nullptr, 3, 3, img.rows.data(), nullptr);
    std::vector<CFilterNode*> many(17, s);
    EXPECT_EQ(JoinFilterNodes(many.data(), SumInputs, 17, nullptr), nullptr);
    EXPECT_EQ(s->code, FILTER_BAD_PARAMETERS);
    EXPECT_EQ(FilterNodeCount(s->consumers), 0);
    FreeFilterGraph(s);
}

TEST(FilterEngine, ErrorTexts)
{
    const char* texts[] = {"No errors",
                           "Aborted by user",
                           "Memory error",
                           "Bad parameters passed",
                           "Filter configuration error",
                           "Wrong pixel format",
                           "Wrong image size",
                           "Data representation error"};
    for (int32_t code = 0; code < 8; ++code)
        EXPECT_STREQ(FilterErrorMessage(code), texts[code]);
    EXPECT_STREQ(FilterErrorMessage(8), "");
}

TEST(FilterEngine, FunctionTableNumbers)
{
    CFilterParams even = FilterBlock(4, 11);
    struct Case
    {
        FilterRowFunction function;
        int32_t kernel, delay, elementSize;
    };
    const Case cases[] = {
        {BlurRow, 5, 1, 1},
        {InterpolarRow, 5, 1, 1},
        {CopyRow, 1, 0, 1},
        {DifferenceRow, 1, 0, 4},
        {AbsoluteRow, 1, 0, 1},
        {SumInputs, 4, 0, 1},
        {BuildNoiseEstimates, 1, 0, 1},
        {BuildRemoveJpegArtefacts, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        CFilterNode* n = NewFilterNode(c.function, 3, 3, nullptr, &even);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->params.kernelSize, c.kernel);
        EXPECT_EQ(n->delay, c.delay);
        EXPECT_EQ(n->elementSize, c.elementSize);
        EXPECT_EQ(n->code, FILTER_OK);
        FreeFilterGraph(n);
    }
    // The builders see their final kernel: an even one made odd, or 5.
    CFilterNode* noise = NewFilterNode(BuildNoiseEstimates, 3, 3, nullptr, &even);
    ASSERT_NE(noise->subSource, nullptr);
    EXPECT_EQ(noise->subSource->consumers[0]->params.kernelSize, 5);
    FreeFilterGraph(noise);
    CFilterNode* jpeg = NewFilterNode(BuildRemoveJpegArtefacts, 3, 3, nullptr, &even);
    EXPECT_EQ(jpeg->subSource->consumers[0]->params.kernelSize, 5);
    FreeFilterGraph(jpeg);
    EXPECT_EQ(FilterRegistryCount, 11);
    EXPECT_STREQ(FilterRegistry[10].name, "Salt'n'pepper");
}
