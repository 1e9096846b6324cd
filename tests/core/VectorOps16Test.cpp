#include "VectorOps16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
std::vector<WORD> Words(std::initializer_list<int> values)
{
    std::vector<WORD> w;
    for (int v : values)
        w.push_back(WORD(v));
    return w;
}

const CVectorOps16& S()
{
    return *GetSignedVectorOps16();
}
const CVectorOps16& U()
{
    return *GetUnsignedVectorOps16();
}
} // namespace

TEST(VectorOps16, TablesAreBuiltOnceAndDiffer)
{
    EXPECT_EQ(GetSignedVectorOps16(), GetSignedVectorOps16());
    EXPECT_NE(GetSignedVectorOps16(), GetUnsignedVectorOps16());
    EXPECT_NE(S().DivideByConstant, U().DivideByConstant);
}

TEST(VectorOps16, PackToBytesClampsBySignedness)
{
    const auto a = Words({-5, 100, 300, 255, 65535});
    BYTE signedBytes[5], unsignedBytes[5];
    S().PackToBytes(signedBytes, a.data(), 5);
    U().PackToBytes(unsignedBytes, a.data(), 5);
    EXPECT_EQ(std::vector<int>(signedBytes, signedBytes + 5), (std::vector<int>{0, 100, 255, 255, 0}));
    EXPECT_EQ(std::vector<int>(unsignedBytes, unsignedBytes + 5),
              (std::vector<int>{255, 100, 255, 255, 255}));
}

TEST(VectorOps16, ClampToZeroOnlyInTheSignedTable)
{
    const auto b = Words({-3, 0, 7});
    std::vector<WORD> a(3);
    S().ClampToZero(a.data(), b.data(), 3);
    EXPECT_EQ(a, Words({0, 0, 7}));
    U().ClampToZero(a.data(), b.data(), 3);
    EXPECT_EQ(a, Words({-3, 0, 7}));
}

TEST(VectorOps16, DivideByConstant)
{
    struct Case
    {
        bool isSigned;
        double divisor;
        int before, after;
    } cases[] = {
        {true, 4, -3, -1},                                  // arithmetic shift rounds toward minus infinity
        {true, 3, -4, -1},                                  // division truncates
        {true, 1, -4, -4},                                  // 1 leaves the samples
        {true, 4.9, 9, 2},                                  // the divisor is truncated
        {true, -2, 9, -4},                                  // a negative divisor divides
        {true, 0, 77, 77},                                  // no quotient: unchanged
        {false, 0, 77, 77},                                 // no quotient: unchanged
        {false, 4, 65533, 16383},                           // logical shift
        {false, 3, 65535, 21845}, {false, 65536 + 2, 9, 4}, // only the low 16 bits of the divisor count
    };
    for (const Case& c : cases)
    {
        WORD a[2] = {WORD(c.before), WORD(c.before)};
        (c.isSigned ? S() : U()).DivideByConstant(a, c.divisor, 2);
        EXPECT_EQ(a[0], WORD(c.after)) << c.isSigned << " " << c.divisor << " " << c.before;
        EXPECT_EQ(a[1], WORD(c.after));
    }
}

TEST(VectorOps16, ShiftsFollowSignedness)
{
    auto a = Words({-8, 8});
    S().ShiftRight(a.data(), 2, 2);
    EXPECT_EQ(a, Words({-2, 2}));
    a = Words({-8, 8});
    U().ShiftRight(a.data(), 2, 2);
    EXPECT_EQ(a, Words({0xFFF8 >> 2, 2}));
    a = Words({-8, 8});
    S().ShiftRight(a.data(), 32, 2); // 32 AND 31 = 0: nothing
    EXPECT_EQ(a, Words({-8, 8}));
    S().ShiftRight(a.data(), 20, 2); // beyond 16 bits: the sign fills
    EXPECT_EQ(a, Words({-1, 0}));
    a = Words({3, 0x4001});
    U().ShiftLeft(a.data(), 33, 2); // by 1
    EXPECT_EQ(a, Words({6, 0x8002}));
    S().ShiftLeft(a.data(), 16, 2);
    EXPECT_EQ(a, Words({0, 0}));
}

TEST(VectorOps16, ArithmeticWrapsInSixteenBits)
{
    for (const CVectorOps16* t : {GetSignedVectorOps16(), GetUnsignedVectorOps16()})
    {
        auto a = Words({65535, 1, 100});
        const auto b = Words({2, 3, 0x00F0});
        const auto c = Words({-1, 5, 0x0F0F});
        t->Add(a.data(), b.data(), 3);
        EXPECT_EQ(a, Words({1, 4, 340}));
        t->Subtract(a.data(), b.data(), 3);
        EXPECT_EQ(a, Words({65535, 1, 100}));
        t->And(a.data(), b.data(), 3);
        EXPECT_EQ(a, Words({2, 1, 0x0060}));
        t->Sum(a.data(), b.data(), c.data(), 3);
        EXPECT_EQ(a, Words({1, 8, 0x0FFF}));
        t->Or(a.data(), b.data(), c.data(), 3);
        EXPECT_EQ(a, Words({65535, 7, 0x0FFF}));
        a = Words({10, 10, 10});
        t->MultiplyAdd(a.data(), b.data(), c.data(), 3);
        EXPECT_EQ(a, Words({8, 25, WORD(10 + 0x00F0 * 0x0F0F)}));

        a = Words({1, 2, 3});
        t->AddConstant(a.data(), 65536.0, 3); // low 16 bits 0: nothing
        EXPECT_EQ(a, Words({1, 2, 3}));
        t->AddConstant(a.data(), -1.7, 3); // truncated to -1
        EXPECT_EQ(a, Words({0, 1, 2}));
        t->AddScaled(a.data(), b.data(), 0.0, 3);
        EXPECT_EQ(a, Words({0, 1, 2}));
        t->AddScaled(a.data(), b.data(), 1.0, 3);
        EXPECT_EQ(a, Words({2, 4, 0x00F2}));
        t->AddScaled(a.data(), b.data(), 3.0, 3);
        EXPECT_EQ(a, Words({8, 13, 0x03C2}));

        std::vector<WORD> f(3);
        t->Fill(f.data(), 70000.0, 3);
        EXPECT_EQ(f, Words({70000 & 0xFFFF, 70000 & 0xFFFF, 70000 & 0xFFFF}));
        t->FillInt(f.data(), -2, 2);
        EXPECT_EQ(f, Words({-2, -2, 70000 & 0xFFFF}));
        const BYTE bytes[3] = {0, 128, 255};
        t->WidenBytes(f.data(), bytes, 3);
        EXPECT_EQ(f, Words({0, 128, 255}));
        t->CopySamples(f.data(), b.data(), 2);
        EXPECT_EQ(f, Words({2, 3, 255}));
    }
}

TEST(VectorOps16, CountsOfZeroOrLessDoNothing)
{
    for (const CVectorOps16* t : {GetSignedVectorOps16(), GetUnsignedVectorOps16()})
    {
        auto a = Words({5});
        const auto b = Words({7});
        for (int count : {0, -1})
        {
            t->Fill(a.data(), 1, count);
            t->Add(a.data(), b.data(), count);
            t->DivideByConstant(a.data(), 3, count);
            t->ShiftLeft(a.data(), 1, count);
            t->FillInt(a.data(), 1, count);
            WORD lo = 99, hi = 99;
            t->MinMax(&lo, &hi, a.data(), count);
            EXPECT_EQ(lo, 99);
            EXPECT_EQ(hi, 99);
        }
        EXPECT_EQ(a, Words({5}));
    }
}

TEST(VectorOps16, MinMaxComparesBySignedness)
{
    const auto a = Words({3, -2, 9, 0});
    WORD lo = 0, hi = 0;
    S().MinMax(&lo, &hi, a.data(), 4);
    EXPECT_EQ(int16_t(lo), -2);
    EXPECT_EQ(hi, 9);
    U().MinMax(&lo, &hi, a.data(), 4);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, WORD(-2));
}

TEST(VectorOps16, ConvolveWithRoundedTaps)
{
    const auto a = Words({1, 2, 4, 8});
    const double taps[2] = {0.5, -0.5}; // weights 1 and -1
    for (const CVectorOps16* t : {GetSignedVectorOps16(), GetUnsignedVectorOps16()})
    {
        std::vector<WORD> out(3, 99);
        t->Convolve(out.data(), 3, a.data(), 4, taps, 2);
        EXPECT_EQ(out, Words({1 - 2, 2 - 4, 4 - 8}));

        const double three[3] = {1.0, 2.4, 2.5}; // weights 1, 2, 3
        std::vector<WORD> two(2, 99);
        t->Convolve(two.data(), 2, a.data(), 4, three, 3);
        EXPECT_EQ(two, Words({1 + 4 + 12, 2 + 8 + 24}));

        // A count that does not match leaves the output untouched.
        std::vector<WORD> wrong(4, 99);
        t->Convolve(wrong.data(), 4, a.data(), 4, taps, 2);
        EXPECT_EQ(wrong, Words({99, 99, 99, 99}));
    }
}

TEST(VectorOps16, SubTableTakesThirteenRoutinesInOrder)
{
    for (const CVectorOps16* t : {GetSignedVectorOps16(), GetUnsignedVectorOps16()})
    {
        CVectorOps16Sub sub{};
        t->MakeSubTable(&sub, t);
        EXPECT_EQ(sub.Fill, t->Fill);
        EXPECT_EQ(sub.PackToBytes, t->PackToBytes);
        EXPECT_EQ(sub.WidenBytes, t->WidenBytes);
        EXPECT_EQ(sub.ClampToZero, t->ClampToZero);
        EXPECT_EQ(sub.CopySamples, t->CopySamples);
        EXPECT_EQ(sub.Add, t->Add);
        EXPECT_EQ(sub.Subtract, t->Subtract);
        EXPECT_EQ(sub.AddConstant, t->AddConstant);
        EXPECT_EQ(sub.Sum, t->Sum);
        EXPECT_EQ(sub.MultiplyAdd, t->MultiplyAdd);
        EXPECT_EQ(sub.AddScaled, t->AddScaled);
        EXPECT_EQ(sub.DivideByConstant, t->DivideByConstant);
        EXPECT_EQ(sub.Convolve, t->Convolve);
    }
}

TEST(VectorOps16, ArgumentsOutOfRangeDoNotMisbehave)
{
    auto a = Words({5, 6});
    S().Fill(a.data(), 1e300, 2);
    EXPECT_EQ(a, Words({0x7FFFFFFF & 0xFFFF, 0x7FFFFFFF & 0xFFFF}));
    U().Fill(a.data(), std::numeric_limits<double>::quiet_NaN(), 2);
    EXPECT_EQ(a, Words({0, 0}));
}
