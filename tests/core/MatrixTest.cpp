#include "Matrix3.h"
#include "Transform2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

CMatrix3 Make(double m0, double m1, double m2, double m3, double m4, double m5, double m6 = 0, double m7 = 0,
              double m8 = 1)
{
    return CMatrix3{{m0, m1, m2, m3, m4, m5, m6, m7, m8}};
}

CMatrix3 T(double tx, double ty)
{
    return CMatrix3::Translation(tx, ty);
}

CMatrix3 S(double sx, double sy)
{
    return CMatrix3::Scaling(sx, sy);
}

CMatrix3 Rot(double angle)
{
    return CMatrix3::Rotation(angle);
}

void ExpectMatrixNear(const CMatrix3& actual, const CMatrix3& expected, double tol = 1e-12)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tol) << "element " << i;
}

void ExpectMatrixEq(const CMatrix3& actual, const CMatrix3& expected)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

void ExpectPoint(const CPointD& p, double x, double y)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
}

// A general matrix with every element in use, perspective included.
const CMatrix3 kProjective = Make(2, 0.5, 3, -1, 1.5, 4, 0.01, 0.02, 1.2);
} // namespace

// ---- Classification ----------------------------------------------------------

TEST(Matrix3, Classify)
{
    struct Case
    {
        const char* name;
        CMatrix3 m;
        uint32_t kind;
    } cases[] = {
        {"identity", CMatrix3{}, 0},
        {"T(3, 0)", T(3, 0), 0x1},
        {"T(0, -2)", T(0, -2), 0x2},
        {"S(2, 2)", S(2, 2), 0xC},
        {"S(1, 5)", S(1, 5), 0x8},
        {"rotation by 90 degrees", Rot(std::numbers::pi / 2), 0x3C},
        {"shear x", Make(1, 0.5, 0, 0, 1, 0), 0x10},
        {"perspective", Make(1, 0, 0, 0, 1, 0, 0.1, 0.2, 1), 0xC0},
        {"weight", Make(1, 0, 0, 0, 1, 0, 0, 0, 2), 0x100},
        {"everything", kProjective, 0x1FF},
        {"below tolerance", Make(1 + 5e-9, 5e-9, -5e-9, 0, 1, 0, 0, 0, 1 - 5e-9), 0},
        {"at tolerance", T(1e-8, 0), 0x1},
        {"not a number", T(kNaN, 0), 0x1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CMatrix3::Classify(&c.m), c.kind) << c.name;
        EXPECT_EQ(CMatrix3::IsIdentity(&c.m), c.kind == 0) << c.name;
    }
    EXPECT_EQ(CMatrix3::Classify(nullptr), 0u);
}

TEST(Matrix3, KindBitTests)
{
    struct Case
    {
        uint32_t a, b;
        bool any, only;
    } cases[] = {
        {0, 0x3, false, false},  {0x1, 0x3, true, true},   {0x3, 0x3, true, true},
        {0x5, 0x3, true, false}, {0x4, 0x3, false, false}, {0x1FF, 0x1FF, true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(HasAnyBits(c.a, c.b), c.any) << c.a << " " << c.b;
        EXPECT_EQ(HasOnlyBits(c.a, c.b), c.only) << c.a << " " << c.b;
    }
}

TEST(Matrix3, IdentityAndTranslationTests)
{
    struct Case
    {
        const char* name;
        CMatrix3 m;
        bool identity, translationOnly, affine;
    } cases[] = {
        {"identity", CMatrix3{}, true, true, true},
        {"T(5, 7)", T(5, 7), false, true, true},
        {"S(2, 1)", S(2, 1), false, false, true},
        {"shear", Make(1, 0, 0, 0.3, 1, 0), false, false, true},
        {"perspective", Make(1, 0, 0, 0, 1, 0, 0, 0.5, 1), false, false, false},
        {"weight", Make(1, 0, 0, 0, 1, 0, 0, 0, 3), false, false, false},
        {"almost identity", Make(1, 0, 5e-9, 0, 1 - 5e-9, 0, 0, 0, 1 + 5e-9), true, true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CMatrix3::IsIdentity(&c.m), c.identity) << c.name;
        EXPECT_EQ(CMatrix3::IsTranslationOnly(&c.m), c.translationOnly) << c.name;
        EXPECT_EQ(CMatrix3::CheckIdentity(&c.m), c.translationOnly) << c.name;
        EXPECT_EQ(CMatrix3::IsAffine(&c.m), c.affine) << c.name;
        EXPECT_EQ(CMatrix3::NullIfIdentity(&c.m), c.identity ? nullptr : &c.m) << c.name;
    }
    EXPECT_TRUE(CMatrix3::IsIdentity(nullptr));
    EXPECT_TRUE(CMatrix3::IsTranslationOnly(nullptr));
    EXPECT_TRUE(CMatrix3::CheckIdentity(nullptr));
    EXPECT_EQ(CMatrix3::NullIfIdentity(static_cast<const CMatrix3*>(nullptr)), nullptr);
}

TEST(Matrix3, IsEqual)
{
    const CMatrix3 id, t = T(5, 7), tNear = T(5 + 5e-9, 7 - 5e-9), tFar = T(5 + 2e-8, 7);
    EXPECT_TRUE(CMatrix3::IsEqual(nullptr, nullptr));
    EXPECT_TRUE(CMatrix3::IsEqual(nullptr, &id));
    EXPECT_TRUE(CMatrix3::IsEqual(&id, nullptr));
    EXPECT_FALSE(CMatrix3::IsEqual(nullptr, &t));
    EXPECT_FALSE(CMatrix3::IsEqual(&t, nullptr));
    EXPECT_TRUE(CMatrix3::IsEqual(&t, &tNear));
    EXPECT_FALSE(CMatrix3::IsEqual(&t, &tFar));
}

TEST(Matrix3, SetIdentityAndCopy)
{
    CMatrix3 m = kProjective;
    CMatrix3::SetIdentity(&m);
    ExpectMatrixEq(m, CMatrix3{});
    CMatrix3::SetIdentity(nullptr);

    CMatrix3::Copy(&m, &kProjective);
    ExpectMatrixEq(m, kProjective);
    CMatrix3::Copy(&m, nullptr);
    ExpectMatrixEq(m, CMatrix3{});
    CMatrix3::Copy(nullptr, &kProjective);
}

// ---- Products ------------------------------------------------------------------

TEST(Matrix3, MultiplyAppliesTheRightFactorFirst)
{
    const CMatrix3 t = T(10, 0), s = S(2, 3);
    CMatrix3 ts;
    CMatrix3::Multiply(&ts, &t, &s);
    CPointD p{1, 1};
    CMatrix3::MapPoint(&ts, &p);
    ExpectPoint(p, 12, 3); // scaled, then translated

    CMatrix3 st;
    CMatrix3::Multiply(&st, &s, &t);
    p = {1, 1};
    CMatrix3::MapPoint(&st, &p);
    ExpectPoint(p, 22, 3); // translated, then scaled
}

TEST(Matrix3, MultiplyIntoAFactorMatchesSeparateDestination)
{
    const CMatrix3 b = Rot(0.3);
    CMatrix3 separate;
    CMatrix3::Multiply(&separate, &kProjective, &b);

    CMatrix3 a = kProjective;
    CMatrix3::Multiply(&a, &a, &b);
    ExpectMatrixEq(a, separate);

    CMatrix3 b2 = b;
    CMatrix3::Multiply(&b2, &kProjective, &b2);
    ExpectMatrixEq(b2, separate);

    // MultiplyBy is the same product in place.
    CMatrix3 c = kProjective;
    CMatrix3::MultiplyBy(&c, &b);
    ExpectMatrixEq(c, separate);
    CMatrix3::MultiplyBy(&c, nullptr);
    ExpectMatrixEq(c, separate);
}

TEST(Matrix3, MultiplyWithNullFactors)
{
    CMatrix3 out = kProjective;
    const CMatrix3 t = T(1, 2);
    CMatrix3::Multiply(&out, nullptr, &t);
    ExpectMatrixEq(out, t);
    out = kProjective;
    CMatrix3::Multiply(&out, &t, nullptr);
    ExpectMatrixEq(out, t);
    CMatrix3::Multiply(&out, nullptr, nullptr);
    ExpectMatrixEq(out, CMatrix3{});
    CMatrix3::Multiply(nullptr, &t, &t);
}

TEST(Matrix3, ScaleRotateTranslateApplyAfterTheMatrix)
{
    // Each step is applied after what the matrix already does.
    CMatrix3 m;
    CMatrix3::Translate(&m, 10, 0);
    CMatrix3::Scale(&m, 2, 3);
    CPointD p{1, 1};
    CMatrix3::MapPoint(&m, &p);
    ExpectPoint(p, 22, 3);

    CMatrix3::SetIdentity(&m);
    CMatrix3::Translate(&m, 1, 0);
    CMatrix3::Rotate(&m, std::numbers::pi / 2);
    p = {0, 0};
    CMatrix3::MapPoint(&m, &p);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);

    // The step matrices.
    const double a = 0.7;
    ExpectMatrixEq(CMatrix3::Rotation(a), Make(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0));
    ExpectMatrixEq(CMatrix3::Scaling(2, 3), Make(2, 0, 0, 0, 3, 0));
    ExpectMatrixEq(CMatrix3::Translation(2, 3), Make(1, 0, 2, 0, 1, 3));

    CMatrix3::Scale(nullptr, 2, 2);
    CMatrix3::Rotate(nullptr, 1);
    CMatrix3::Translate(nullptr, 1, 1);
}

// ---- Inversion -------------------------------------------------------------------

TEST(Matrix3, InvertSingularLeavesDestinationUnchanged)
{
    const CMatrix3 singular = S(0, 1);
    CMatrix3 dst = kProjective;
    EXPECT_FALSE(CMatrix3::Invert(&singular, &dst));
    ExpectMatrixEq(dst, kProjective);

    // A determinant just below 1e-32 is still singular; just above is not.
    const CMatrix3 tiny = S(1e-16, 0.99e-16), small = S(1e-16, 1.01e-16);
    EXPECT_FALSE(CMatrix3::Invert(&tiny, &dst));
    EXPECT_TRUE(CMatrix3::Invert(&small, &dst));

    EXPECT_FALSE(CMatrix3::Invert(&kProjective, nullptr));
}

TEST(Matrix3, InvertTranslationAndNull)
{
    const CMatrix3 t = T(2, 3);
    CMatrix3 inv;
    ASSERT_TRUE(CMatrix3::Invert(&t, &inv));
    ExpectMatrixEq(inv, T(-2, -3));

    inv = kProjective;
    EXPECT_TRUE(CMatrix3::Invert(nullptr, &inv));
    ExpectMatrixEq(inv, CMatrix3{});
}

TEST(Matrix3, InvertGivesTheInverseProduct)
{
    const CMatrix3 cases[] = {kProjective, Rot(1.1), Make(3, 1, -2, 0.5, 2, 7), S(4, 0.25)};
    for (const auto& m : cases)
    {
        CMatrix3 inv;
        ASSERT_TRUE(CMatrix3::Invert(&m, &inv));
        CMatrix3 product;
        CMatrix3::Multiply(&product, &m, &inv);
        ExpectMatrixNear(product, CMatrix3{});
        CMatrix3::Multiply(&product, &inv, &m);
        ExpectMatrixNear(product, CMatrix3{});

        // Inverting in place gives the same.
        CMatrix3 inPlace = m;
        ASSERT_TRUE(CMatrix3::Invert(&inPlace, &inPlace));
        ExpectMatrixEq(inPlace, inv);
    }
}

// ---- Mapping -----------------------------------------------------------------------

TEST(Matrix3, MapPointDividesByW)
{
    const CMatrix3 weighted = Make(1, 0, 0, 0, 1, 0, 0, 0, 2);
    CPointD p{2, 4};
    CMatrix3::MapPoint(&weighted, &p);
    ExpectPoint(p, 1, 2);

    const CMatrix3 persp = Make(1, 0, 0, 0, 1, 0, 1, 0, 1); // w = x + 1
    p = {3, 8};
    CMatrix3::MapPoint(&persp, &p);
    ExpectPoint(p, 0.75, 2);

    // A zero w is not guarded: the coordinates become infinite.
    p = {-1, 1};
    CMatrix3::MapPoint(&persp, &p);
    EXPECT_TRUE(std::isinf(p.x));
    EXPECT_TRUE(std::isinf(p.y));

    p = {5, 6};
    CMatrix3::MapPoint(nullptr, &p);
    ExpectPoint(p, 5, 6);
}

TEST(Matrix3, MapPointsAffineAndProjective)
{
    const CPointD src[3] = {{0, 0}, {1, 2}, {-3, 0.5}};
    for (const CMatrix3& m : {Make(2, 1, 3, -1, 0.5, 4), kProjective})
    {
        CPointD dst[3];
        CMatrix3::MapPoints(&m, dst, src, 3);
        CPointD inPlace[3] = {src[0], src[1], src[2]};
        CMatrix3::MapPointsInPlace(&m, inPlace, 3);
        for (int i = 0; i < 3; ++i)
        {
            CPointD one = src[i];
            CMatrix3::MapPoint(&m, &one);
            EXPECT_NEAR(dst[i].x, one.x, 1e-12) << i;
            EXPECT_NEAR(dst[i].y, one.y, 1e-12) << i;
            EXPECT_EQ(inPlace[i].x, dst[i].x) << i;
            EXPECT_EQ(inPlace[i].y, dst[i].y) << i;
        }
    }

    // Affine matrices map without a divide.
    const CMatrix3 affine = Make(2, 1, 3, -1, 0.5, 4);
    CPointD p[1] = {{1, 2}};
    CMatrix3::MapPointsInPlace(&affine, p, 1);
    ExpectPoint(p[0], 7, 4);
}

TEST(Matrix3, MapPointsWithNullMatrixCopies)
{
    const CPointD src[2] = {{1, 2}, {3, 4}};
    CPointD dst[2];
    CMatrix3::MapPoints(nullptr, dst, src, 2);
    ExpectPoint(dst[0], 1, 2);
    ExpectPoint(dst[1], 3, 4);
    CMatrix3::MapPointsInPlace(nullptr, dst, 2);
    ExpectPoint(dst[1], 3, 4);
}

TEST(Matrix3, MapRectBoundsTheMappedCorners)
{
    const CRectD in{0, 0, 2, 1};
    const CMatrix3 r90 = Rot(std::numbers::pi / 2);
    CRectD out;
    CMatrix3::MapRect(&r90, &out, &in);
    EXPECT_NEAR(out.x0, -1, 1e-15);
    EXPECT_NEAR(out.y0, 0, 1e-15);
    EXPECT_NEAR(out.x1, 0, 1e-15);
    EXPECT_NEAR(out.y1, 2, 1e-15);

    CMatrix3::MapRect(nullptr, &out, &in);
    EXPECT_EQ(out.x1, 2);
    EXPECT_EQ(out.y1, 1);

    // A mirror swaps the edges; the result is ordered again.
    const CMatrix3 mirror = Make(-1, 0, 10, 0, 1, 0);
    CRectD rect{1, 2, 3, 4};
    CMatrix3::MapRectInPlace(&mirror, &rect);
    EXPECT_EQ(rect.x0, 7);
    EXPECT_EQ(rect.y0, 2);
    EXPECT_EQ(rect.x1, 9);
    EXPECT_EQ(rect.y1, 4);
}

// ---- CTransform2D -------------------------------------------------------------------

TEST(Transform2D, ConstructedIsIdentity)
{
    CTransform2D t;
    EXPECT_EQ(t.CachedKind(), 0u);
    ExpectMatrixEq(t.Matrix(), CMatrix3{});
    CPointD p{0.1, 0.2};
    t.MapPoints(&p, 1);
    EXPECT_EQ(p.x, 0.1);
    EXPECT_EQ(p.y, 0.2);
    CRectD r{0.1, 0.2, 0.3, 0.4};
    t.MapRect(&r);
    EXPECT_EQ(r.x0, 0.1);
    EXPECT_EQ(r.y1, 0.4);
}

TEST(Transform2D, TranslateThenScaleComposeOnTheRight)
{
    CTransform2D t;
    t.Translate(10, 20);
    EXPECT_EQ(t.CachedKind(), 0x3u);
    t.Scale(2, 3);
    EXPECT_EQ(t.CachedKind(), 0xFu);
    CPointD p{1, 1};
    t.MapPoints(&p, 1);
    ExpectPoint(p, 12, 23); // scaled first, then translated
}

TEST(Transform2D, TranslationsAddAndKeepTheirKind)
{
    CTransform2D t;
    t.Translate(1, 0);
    t.Translate(-1, 0);
    ExpectMatrixEq(t.Matrix(), CMatrix3{});
    EXPECT_EQ(t.CachedKind(), 0x1u);

    // The translation path adds (0, 0) in double precision.
    CPointD p{0.1, 0.2};
    t.MapPoints(&p, 1);
    EXPECT_EQ(p.x, 0.1);
    EXPECT_EQ(p.y, 0.2);

    // A y translation after an x translation adds too; the cached kind is
    // left as it was but still maps both offsets.
    CTransform2D u;
    u.Translate(1, 0);
    u.Translate(0, 5);
    EXPECT_EQ(u.CachedKind(), 0x1u);
    p = {0.1, 0.2};
    u.MapPoints(&p, 1);
    EXPECT_EQ(p.x, 0.1 + 1);
    EXPECT_EQ(p.y, 0.2 + 5);
}

TEST(Transform2D, ConcatIsThisTimesOther)
{
    CTransform2D a(S(2, 2));
    const CTransform2D b(T(5, 0));
    a.Concat(b);
    ExpectMatrixEq(a.Matrix(), Make(2, 0, 10, 0, 2, 0));
    EXPECT_EQ(a.CachedKind(), 0xDu);
    CPointD p{1, 1};
    a.MapPoints(&p, 1);
    ExpectPoint(p, 12, 2);

    // Concat with an identity changes nothing, kind included.
    const CMatrix3 before = a.Matrix();
    a.Concat(CTransform2D());
    ExpectMatrixEq(a.Matrix(), before);
    EXPECT_EQ(a.CachedKind(), 0xDu);

    // An unclassified identity whose classification gives 0 takes the
    // general product and ends classified.
    CTransform2D c{CMatrix3{}};
    c.Concat(CTransform2D(T(3, 4)));
    ExpectMatrixEq(c.Matrix(), T(3, 4));
    EXPECT_EQ(c.CachedKind(), 0x3u);

    // Concat with itself.
    CTransform2D d(S(2, 3));
    d.Concat(d);
    ExpectMatrixEq(d.Matrix(), S(4, 9));
}

TEST(Transform2D, ReadingAnUnclassifiedKindStoresIt)
{
    const CTransform2D other(Rot(0.5));
    EXPECT_EQ(other.CachedKind(), CTransform2D::kUnclassified);

    // Assign classifies the source and stores the kind in both.
    CTransform2D a;
    a.Assign(other);
    EXPECT_EQ(a.CachedKind(), 0x3Cu);
    EXPECT_EQ(other.CachedKind(), 0x3Cu);
    ExpectMatrixEq(a.Matrix(), other.Matrix());

    // Concat stores the operand's kind even though it only reads it.
    const CTransform2D operand(T(1, 1));
    CTransform2D b(S(2, 2));
    b.Concat(operand);
    EXPECT_EQ(operand.CachedKind(), 0x3u);

    // An identity transform takes the other's matrix and kind.
    const CTransform2D persp(kProjective);
    CTransform2D c;
    c.Concat(persp);
    EXPECT_EQ(c.CachedKind(), 0x1FFu);
    EXPECT_EQ(persp.CachedKind(), 0x1FFu);
    ExpectMatrixEq(c.Matrix(), kProjective);

    // Mapping with an unclassified transform classifies it first.
    const CTransform2D unclassified(T(2, 0));
    CPointD p{1, 1};
    unclassified.MapPoints(&p, 1);
    ExpectPoint(p, 3, 1);
    EXPECT_EQ(unclassified.CachedKind(), 0x1u);
    EXPECT_EQ(unclassified.GetKind(), 0x1u);
}

TEST(Transform2D, NonTranslationMappingRoundsToSinglePrecision)
{
    const CTransform2D weighted(Make(1, 0, 0, 0, 1, 0, 0, 0, 3));
    CPointD p{1, 0};
    weighted.MapPoints(&p, 1);
    EXPECT_EQ(p.x, 0.3333333432674408);
    EXPECT_EQ(p.y, 0.0);

    // Plain scales take the same path.
    CTransform2D scale;
    scale.Scale(2, 2);
    p = {0.1, 0.1};
    scale.MapPoints(&p, 1);
    EXPECT_EQ(p.x, static_cast<double>(0.2f));
    EXPECT_EQ(p.y, static_cast<double>(0.2f));

    // w itself is rounded to single precision before dividing.
    // (1 / 1.1 rounded once would be 0.9090909361839294.)
    const CTransform2D persp(Make(1, 0, 0, 0, 1, 0, 0, 0, 1.1));
    p = {1, 0};
    persp.MapPoints(&p, 1);
    EXPECT_EQ(p.x, 0.9090908765792847);
}

TEST(Transform2D, MapRectOfImageToDevice)
{
    // Source pixels (10, 20)-(110, 70) drawn into device (0, 0)-(200, 100).
    const RECT src{10, 20, 110, 70}, dst{0, 0, 200, 100};
    CTransform2D t;
    t.Translate(dst.left, dst.top);
    t.Scale(double(dst.right - dst.left) / (src.right - src.left),
            double(dst.bottom - dst.top) / (src.bottom - src.top));
    t.Translate(-src.left, -src.top);

    CRectD r{10, 20, 110, 70};
    t.MapRect(&r);
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, 200);
    EXPECT_EQ(r.y1, 100);

    CRectD part{35, 30, 60.5, 45};
    t.MapRect(&part);
    EXPECT_EQ(part.x0, 50);
    EXPECT_EQ(part.y0, 20);
    EXPECT_EQ(part.x1, 101);
    EXPECT_EQ(part.y1, 50);

    // Rotations bound the mapped corners.
    CTransform2D rot(Rot(std::numbers::pi / 2));
    CRectD q{0, 0, 2, 1};
    rot.MapRect(&q);
    EXPECT_NEAR(q.x0, -1, 1e-7);
    EXPECT_NEAR(q.y0, 0, 1e-7);
    EXPECT_NEAR(q.x1, 0, 1e-7);
    EXPECT_NEAR(q.y1, 2, 1e-7);
}
