#include "NumericCtrl.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

const double CNumericCtrl::kStepTable[7] = {0.001, 0.01, 0.1, 1.0, 10.0, 100.0, 1000.0};

int CNumericCtrl::TruncateToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return INT32_MAX;
    if (x <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int>(x);
}

double CNumericCtrl::RoundToStep(double x, double step)
{
    const double q = x >= 0.0 ? x / step + 0.5 : x / step - 0.5;
    return static_cast<double>(TruncateToInt(q)) * step;
}

void CNumericCtrl::SetRange(double minimum, double maximum)
{
    m_minimum = RoundToStep(minimum, m_step);
    m_maximum = RoundToStep(maximum, m_step);
}

void CNumericCtrl::SetValue(double x)
{
    double v;
    if (std::isnan(x))
        v = m_minimum; // a value that is no number takes the lower end
    else
    {
        v = RoundToStep(x, m_step);
        if (m_maximum < v)
            v = m_maximum;
    }
    if (m_minimum > v)
        v = m_minimum;
    if (GetStepIndex() == 3)
    {
        const int i = TruncateToInt(v);
        if (m_parity == 1)
            v = static_cast<double>(static_cast<int64_t>(i & ~1) + 1);
        else if (m_parity == 2)
            v = static_cast<double>(i & ~1);
    }
    m_value = v;
}

void CNumericCtrl::SetStep(int index)
{
    if (index >= 0 && index <= 6)
        m_step = kStepTable[index];
}

void CNumericCtrl::StepUp()
{
    SetValue(GetNextUpValue());
}

void CNumericCtrl::StepDown()
{
    SetValue(GetNextDownValue());
}

int CNumericCtrl::GetStepIndex() const
{
    const int k = TruncateToInt(m_step * 1000.0);
    if (k == 1)
        return 0;
    int power = 1;
    for (int n = 1; n <= 6; ++n)
    {
        power *= 10;
        if (power == k)
            return n;
    }
    return 0;
}

double CNumericCtrl::GetNextUpValue() const
{
    if (GetStepIndex() == 3)
    {
        if (m_parity == 0)
            return m_value + 1.0;
        const double c = static_cast<double>(TruncateToInt(m_value)) + 2.0;
        const bool even = std::fmod(c, 2.0) == 0.0;
        if (m_parity == 1)
            return even ? c + 1.0 : c;
        if (m_parity == 2)
            return even ? c : c + 1.0;
    }
    return m_value + m_step;
}

double CNumericCtrl::GetNextDownValue() const
{
    if (GetStepIndex() == 3)
    {
        if (m_parity == 0)
            return m_value - 1.0;
        const double c = static_cast<double>(TruncateToInt(m_value)) - 2.0;
        const bool even = std::fmod(c, 2.0) == 0.0;
        if (m_parity == 1)
            return even ? c - 1.0 : c;
        if (m_parity == 2)
            return even ? c : c - 1.0;
    }
    return m_value - m_step;
}

CString CNumericCtrl::FormatValue() const
{
    static const char* const formats[7] = {"%1.3f", "%1.2f", "%1.1f", "%1.0f", "%2.0f", "%3.0f", "%4.0f"};
    // snprintf follows the C locale's point unless the program changed
    // LC_NUMERIC; the text must carry a point, so a comma is turned back.
    char text[512];
    std::snprintf(text, sizeof text, formats[GetStepIndex()], m_value);
    for (char* p = text; *p; ++p)
        if (*p == ',')
            *p = '.';
    return CString(text);
}

double CNumericCtrl::Clamp(double x) const
{
    if (x > m_maximum)
        x = m_maximum;
    if (x < m_minimum)
        x = m_minimum;
    return x;
}

BOOL CNumericCtrl::IsEqual(const CNumericCtrl& other) const
{
    if (&other == this)
        return TRUE;
    return m_minimum == other.m_minimum && m_maximum == other.m_maximum && m_value == other.m_value &&
           m_step == other.m_step && m_parity == other.m_parity;
}

void CNumericCtrl::CopyFrom(const CNumericCtrl& other)
{
    if (&other == this)
        return;
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
    m_value = other.m_value;
    m_step = other.m_step;
    m_parity = other.m_parity;
}
