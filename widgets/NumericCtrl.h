// CNumericCtrl, the numeric model that every value control carries: a range,
// a value, a step from a table of seven powers of ten (0.001 to 1000) and an
// odd/even rule for integer steps. CNumericSettings is the record a group's
// Setup takes.
#pragma once

#include "AfxString.h"

struct CNumericSettings
{
    double minimum;
    double maximum;
    double value;
    int stepIndex; // 0 for 0.001 ... 6 for 1000
};

class CNumericCtrl
{
  public:
    CNumericCtrl() = default;
    virtual ~CNumericCtrl() = default;
    CNumericCtrl(const CNumericCtrl&) = default;
    CNumericCtrl& operator=(const CNumericCtrl&) = default;

    // Both ends rounded to the current step; the value is not re-clamped and
    // the order of the ends is not tested.
    virtual void SetRange(double minimum, double maximum);
    // Rounds to the step, clamps into the range (the minimum wins on an
    // inverted range), applies the parity rule.
    virtual void SetValue(double x);
    // An index outside 0..6 leaves the step unchanged; range and value are
    // not re-rounded.
    virtual void SetStep(int index);
    virtual void StepUp();
    virtual void StepDown();

    double GetValue() const { return m_value; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetStep() const { return m_step; }
    int GetParity() const { return m_parity; }
    int GetStepIndex() const;
    double GetNextUpValue() const;
    double GetNextDownValue() const;
    // The value as text, in the format of the step index (a point as the
    // decimal separator whatever the locale).
    CString FormatValue() const;
    // x limited to the range, without rounding.
    double Clamp(double x) const;
    BOOL IsEqual(const CNumericCtrl& other) const;
    void CopyFrom(const CNumericCtrl& other);

    // x rounded to a multiple of step, half away from zero. The quotient is
    // limited to the 32-bit range before it is truncated, so huge inputs give
    // the largest multiple instead of an undefined conversion.
    static double RoundToStep(double x, double step);
    // x truncated toward zero to a 32-bit integer, limited to its range (NaN
    // gives 0).
    static int TruncateToInt(double x);

    static const double kStepTable[7];

  protected:
    double m_minimum = 0.0;
    double m_maximum = 10.0;
    double m_value = 0.0;
    double m_step = 1.0;
    int m_parity = 0; // 0 any integer, 1 odd only, 2 even only (step 1 only)

    friend class CNumericCtrlTestAccess;
};
