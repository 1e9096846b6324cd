// The hairline source and the curve refit filter over straight and circular
// text paths.
#include "CurveRefitFilter.h"
#include "HairlineSource.h"
#include "Path.h"
#include "PathIterator.h"
#include "TestTextPaths.h"
#include "VectorTestSinks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vectortest;

namespace
{
struct PathDeleter
{
    void operator()(CRefObject* object) const { CRefObject::Release(object); }
};
template <class T> using Counted = std::unique_ptr<T, PathDeleter>;

// The cubics of a refitted stream as point sequences, from the current point.
struct RefitChain
{
    std::vector<std::array<CPointD, 4>> cubics;
    std::vector<CPointD> moves;
    int closes = 0;
};

RefitChain Chain(const std::vector<CSegmentRecord>& records)
{
    RefitChain chain;
    CPointD current;
    for (const CSegmentRecord& r : records)
    {
        if (r.kind == kSegmentMove)
            chain.moves.push_back(r.end);
        else if (r.kind == kSegmentCubic)
            chain.cubics.push_back({current, r.p0, r.p1, r.end});
        else if (r.kind == kSegmentClose)
            ++chain.closes;
        else
            ADD_FAILURE() << "record kind " << r.kind;
        if (r.kind != kSegmentClose)
            current = r.end;
    }
    return chain;
}

// The largest distance of the densely sampled chain from a curve given by
// its distance function.
template <class Distance> double WorstDistance(const RefitChain& chain, Distance distance)
{
    double worst = 0.0;
    for (const auto& c : chain.cubics)
        for (int i = 0; i <= 200; ++i)
            worst = std::max(worst, distance(BernsteinCubic(c.data(), i / 200.0)));
    return worst;
}
} // namespace

TEST(HairlineSource, HandsOnTheIteratorsRecordsUnchanged)
{
    Counted<CPath> path(CPath::Create());
    path->MoveTo({1, 2}, nullptr);
    path->LineTo({5, 2}, nullptr);
    path->CubicTo({6, 3}, {7, 4}, {8, 8}, nullptr);
    path->Close(nullptr);
    path->MoveTo({0, 0}, nullptr);
    path->LineTo({3, 3}, nullptr);
    CPathIterator* iterator = CPathIterator::Create(path.get());
    const std::vector<CSegmentRecord> expected = Drain(iterator);
    CHairlineSource* hairline = CHairlineSource::Create(iterator, true);
    ASSERT_NE(hairline, nullptr);
    EXPECT_EQ(iterator->RefCount(), 1); // no reference added
    const std::vector<CSegmentRecord> got = Drain(hairline);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].kind, expected[i].kind) << i;
        EXPECT_TRUE(Near(got[i].end, expected[i].end, 0.0)) << i;
        EXPECT_EQ(got[i].subpath, expected[i].subpath) << i;
    }
    EXPECT_EQ(hairline->IsFlat(), iterator->IsFlat());
    EXPECT_EQ(hairline->GetSubpathInfo(), iterator->GetSubpathInfo());
    CRefObject::Release(hairline); // releases the iterator it owns
}

TEST(CurveRefit, StraightPathKeepsALineWithinTheTolerance)
{
    CStraightTextPath straight;
    CListSource input({Rec(kSegmentMove, {0, 0}), Rec(kSegmentLine, {10, 5})});
    CCurveRefitFilter* filter = CCurveRefitFilter::Create(&input, &straight, nullptr, nullptr);
    ASSERT_NE(filter, nullptr);
    const std::vector<CSegmentRecord> records = Drain(filter);
    const RefitChain chain = Chain(records);
    ASSERT_EQ(chain.moves.size(), 1u);
    EXPECT_TRUE(Near(chain.moves[0], {0, 0}, 1e-12));
    ASSERT_FALSE(chain.cubics.empty());
    EXPECT_TRUE(Near(chain.cubics.back()[3], {10, 5}, 1e-9));
    // Distance from the line y = x / 2.
    EXPECT_LE(WorstDistance(chain, [](CPointD p) { return std::fabs(p.y - p.x / 2) / std::sqrt(1.25); }),
              0.1);
    EXPECT_FALSE(filter->IsFlat());
    // 20 samples for the line, one for the move.
    EXPECT_EQ(straight.m_seeks, 21);
    CRefObject::Release(filter);
    EXPECT_EQ(input.RefCount(), 1); // the filter never counts its input
}

TEST(CurveRefit, CircularPathBendsALineOntoTheCircle)
{
    CCircleTextPath circle({50, 50}, 20);
    // Along the path 0 to 30 at 2 above the circle: radius 22.
    CListSource input({Rec(kSegmentMove, {0, 2}), Rec(kSegmentLine, {30, 2})});
    CCurveRefitFilter* filter = CCurveRefitFilter::Create(&input, &circle, nullptr, nullptr);
    ASSERT_NE(filter, nullptr);
    const RefitChain chain = Chain(Drain(filter));
    ASSERT_EQ(chain.moves.size(), 1u);
    EXPECT_TRUE(Near(chain.moves[0], {72, 50}, 1e-9));
    const CPointD end{50 + 22 * std::cos(1.5), 50 + 22 * std::sin(1.5)};
    ASSERT_FALSE(chain.cubics.empty());
    EXPECT_TRUE(Near(chain.cubics.back()[3], end, 1e-9));
    EXPECT_LE(WorstDistance(chain, [](CPointD p) { return std::fabs(std::hypot(p.x - 50, p.y - 50) - 22); }),
              0.1);
    CRefObject::Release(filter);
}

TEST(CurveRefit, MatrixComesFirstClosesPassAndMovesAreMapped)
{
    CStraightTextPath path({100, 0}, M_PI / 2); // down the y axis from (100, 0)
    CMatrix3 shift;
    CMatrix3::Translate(&shift, 5, 0);
    CSegmentRecord close = Rec(kSegmentClose, {}, 0, 7);
    CListSource input({Rec(kSegmentMove, {0, 0}), Rec(kSegmentLine, {10, 0}), close});
    input.m_closed = {0};
    CCurveRefitFilter* filter = CCurveRefitFilter::Create(&input, &path, &shift, nullptr);
    ASSERT_NE(filter, nullptr);
    const std::vector<CSegmentRecord> records = Drain(filter);
    ASSERT_GE(records.size(), 3u);
    // (0, 0) shifted to (5, 0): 5 down the path from (100, 0), no offset.
    EXPECT_EQ(records.front().kind, kSegmentMove);
    EXPECT_TRUE(Near(records.front().end, {100, 5}, 1e-12));
    EXPECT_TRUE(Near(records[records.size() - 2].end, {100, 15}, 1e-9));
    EXPECT_EQ(records.back().kind, kSegmentClose);
    EXPECT_EQ(records.back().tag, 7);
    CRefObject::Release(filter);
}

TEST(CurveRefit, HalfCircleArcGivesTwoRefittedPieces)
{
    CStraightTextPath straight;
    CListSource input({Rec(kSegmentMove, {0, 0}), ArcRec({10, 10}, 0, 0, 1, {20, 0})});
    CCurveRefitFilter* filter = CCurveRefitFilter::Create(&input, &straight, nullptr, nullptr);
    ASSERT_NE(filter, nullptr);
    const RefitChain chain = Chain(Drain(filter));
    ASSERT_GE(chain.cubics.size(), 2u);
    EXPECT_TRUE(Near(chain.cubics.back()[3], {20, 0}, 1e-9));
    // The seam between the two quarter pieces is the arc's midpoint.
    auto isSeam = [](const CPointD& p)
    { return std::fabs(p.x - 10) < 1e-9 && std::fabs(std::fabs(p.y) - 10) < 1e-9; };
    int seams = 0;
    for (const auto& c : chain.cubics)
        seams += isSeam(c[3]);
    EXPECT_EQ(seams, 1);
    // The first piece (20 samples) lies on the circle within the tolerance.
    RefitChain first;
    for (const auto& c : chain.cubics)
    {
        first.cubics.push_back(c);
        if (isSeam(c[3]))
            break;
    }
    EXPECT_LE(WorstDistance(first, [](CPointD p) { return std::fabs(std::hypot(p.x - 10, p.y) - 10); }), 0.1);
    // 1 move, 20 samples for the first piece, 3 for the second.
    EXPECT_EQ(straight.m_seeks, 24);
    CRefObject::Release(filter);
}

TEST(CurveRefit, RecordsWithoutPiecesAreSkippedUnknownKindsEnd)
{
    CStraightTextPath straight;
    // An arc back to its own start has no chord; a line without length fits
    // nothing. The line after them is still refitted.
    CListSource input({Rec(kSegmentMove, {0, 0}), ArcRec({5, 5}, 0, 0, 1, {0, 0}), Rec(kSegmentLine, {0, 0}),
                       Rec(kSegmentLine, {4, 0}), Rec(99, {9, 9}), Rec(kSegmentLine, {8, 0})});
    CCurveRefitFilter* filter = CCurveRefitFilter::Create(&input, &straight, nullptr, nullptr);
    ASSERT_NE(filter, nullptr);
    const RefitChain chain = Chain(Drain(filter));
    ASSERT_FALSE(chain.cubics.empty());
    EXPECT_TRUE(Near(chain.cubics.back()[3], {4, 0}, 1e-9));
    CRefObject::Release(filter);
}
