// The numeric model: step rounding, clamping, parity, steps and formats.
#include "NumericCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
struct CSetValueCase
{
    const char* name;
    int stepIndex;
    double minimum, maximum;
    int parity;
    double input;
    double expected;
};

class CModel : public CNumericCtrl
{
  public:
    void SetParity(int parity) { m_parity = parity; }
    void SetRawStep(double step) { m_step = step; }
    void SetRawValue(double v) { m_value = v; }
};

class NumericSetValue : public ::testing::TestWithParam<CSetValueCase>
{
};

TEST_P(NumericSetValue, RoundsClampsAndAppliesParity)
{
    const CSetValueCase& c = GetParam();
    CModel m;
    m.SetStep(c.stepIndex);
    m.SetRange(c.minimum, c.maximum);
    m.SetParity(c.parity);
    m.SetValue(c.input);
    EXPECT_DOUBLE_EQ(m.GetValue(), c.expected);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Table, NumericSetValue,
                         ::testing::Values(CSetValueCase{"HalfRoundsUp", 3, -10, 10, 0, 2.5, 3},
                                           CSetValueCase{"NegativeHalfRoundsAway", 3, -10, 10, 0, -2.5, -3},
                                           CSetValueCase{"HundredthsTruncate", 1, 0, 1, 0, 0.0449, 0.04},
                                           CSetValueCase{"AboveMaximum", 3, 0, 10, 0, 12, 10},
                                           CSetValueCase{"InvertedRangeMinimumWins", 3, 5, 3, 0, 4, 5},
                                           CSetValueCase{"InvertedRangeMinimumWinsHigh", 3, 5, 3, 0, 100, 5},
                                           CSetValueCase{"OddParity", 3, 0, 100, 1, 4, 5},
                                           CSetValueCase{"EvenParity", 3, 0, 100, 2, 7, 6},
                                           CSetValueCase{"EvenParityNegative", 3, -10, 10, 2, -3, -4},
                                           CSetValueCase{"OddParityNegative", 3, -10, 10, 1, -3, -3},
                                           CSetValueCase{"OddParityMayPassEvenMaximum", 3, 0, 10, 1, 10, 11},
                                           CSetValueCase{"ParityOnlyWithStepOne", 2, 0, 100, 1, 4, 4},
                                           CSetValueCase{"HugeGivesMaximum", 3, 6, 300, 0, 1e99, 300},
                                           CSetValueCase{"HugeNegativeGivesMinimum", 3, 6, 300, 0, -1e99, 6},
                                           CSetValueCase{"InfinityGivesMaximum", 3, 6, 300, 0, HUGE_VAL, 300},
                                           CSetValueCase{"NaNGivesMinimum", 3, 6, 300, 0, kNaN, 6},
                                           CSetValueCase{"LargestStepHuge", 6, 0, 1e6, 0, 1e99, 1e6}),
                         [](const ::testing::TestParamInfo<CSetValueCase>& info)
                         { return std::string(info.param.name); });

TEST(NumericCtrl, StepsFollowParity)
{
    CModel m;
    m.SetRange(0, 100);
    m.SetParity(1);
    m.SetValue(5);
    m.StepUp();
    EXPECT_EQ(m.GetValue(), 7);
    m.StepDown();
    EXPECT_EQ(m.GetValue(), 5);
    m.SetParity(2);
    m.SetRawValue(7);
    m.StepDown();
    EXPECT_EQ(m.GetValue(), 4);
    m.StepUp();
    EXPECT_EQ(m.GetValue(), 6);
    m.SetParity(0);
    m.StepUp();
    EXPECT_EQ(m.GetValue(), 7);
    m.SetStep(2);
    m.StepDown();
    EXPECT_DOUBLE_EQ(m.GetValue(), 6.9);
}

TEST(NumericCtrl, StepIndexAndItsTable)
{
    CModel m;
    for (int i = 0; i < 7; ++i)
    {
        m.SetStep(i);
        EXPECT_EQ(m.GetStepIndex(), i);
    }
    m.SetStep(3);
    m.SetStep(9); // outside the table: unchanged
    m.SetStep(-1);
    EXPECT_EQ(m.GetStep(), 1.0);
    // A step outside the table (copied in from another model) counts as 0.
    CModel odd;
    odd.SetRawStep(0.5);
    m.CopyFrom(odd);
    EXPECT_EQ(m.GetStep(), 0.5);
    EXPECT_EQ(m.GetStepIndex(), 0);
    m.SetRawValue(0.25);
    EXPECT_EQ(m.FormatValue().Str(), "0.250");
}

TEST(NumericCtrl, FormatsByStep)
{
    struct
    {
        int stepIndex;
        double value;
        const char* text;
    } cases[] = {{4, 120, "120"},   {2, 0.5, "0.5"}, {6, 7, "   7"},
                 {0, 1.5, "1.500"}, {3, -3, "-3"},   {5, 5, "  5"}};
    for (const auto& c : cases)
    {
        CModel m;
        m.SetStep(c.stepIndex);
        m.SetRawValue(c.value);
        EXPECT_EQ(m.FormatValue().Str(), c.text) << c.stepIndex << " " << c.value;
    }
}

TEST(NumericCtrl, RangeRoundsToTheStepButDoesNotReclamp)
{
    CModel m;
    m.SetRange(0, 100);
    m.SetValue(80);
    m.SetRange(0.4, 50.6);
    EXPECT_EQ(m.GetMinimum(), 0);
    EXPECT_EQ(m.GetMaximum(), 51);
    EXPECT_EQ(m.GetValue(), 80);
    EXPECT_EQ(m.Clamp(99.5), 51);
    EXPECT_EQ(m.Clamp(-1), 0);
    EXPECT_EQ(m.Clamp(7.25), 7.25);
}

TEST(NumericCtrl, EqualityAndCopy)
{
    CModel a, b;
    EXPECT_TRUE(a.IsEqual(b));
    b.SetParity(1);
    EXPECT_FALSE(a.IsEqual(b));
    a.CopyFrom(b);
    EXPECT_TRUE(a.IsEqual(b));
    a.CopyFrom(a);
    EXPECT_TRUE(a.IsEqual(a));
    // A NaN is never equal, except for the same object.
    a.SetRawValue(kNaN);
    b.CopyFrom(a);
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_TRUE(a.IsEqual(a));
}
} // namespace
