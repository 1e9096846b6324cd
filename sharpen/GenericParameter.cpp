#include "GenericParameter.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace
{
// The runtime's atoi: leading white space skipped, an optional sign, decimal
// digits, trailing text ignored, 0 when nothing converts; a number beyond the
// 32-bit range gives the nearest limit, as the target's runtime does.
int RuntimeAtoi(const char* text)
{
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

template <class T> T Clamp(T value, T minimum, T maximum)
{
    // Raised to the minimum first, then lowered to the maximum: with the
    // limits crossed, the maximum wins.
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    return value;
}
} // namespace

// ---------------------------------------------------------------------------
// CGenericParameter

CGenericParameter::CGenericParameter() : Name("generic param") {}

CGenericParameter::~CGenericParameter() = default;

void CGenericParameter::Write(std::ostream&) const {}

int CGenericParameter::Parse(const std::string&)
{
    return -1;
}

int CGenericParameter::Load(HKEY)
{
    return 0;
}

int CGenericParameter::Save(HKEY) const
{
    return 0;
}

void CGenericParameter::SetString(const std::string&) {}
void CGenericParameter::SetColor(COLORREF) {}
void CGenericParameter::SetBool(bool) {}
void CGenericParameter::SetFloat(float) {}
void CGenericParameter::SetInt(int) {}
void CGenericParameter::GetColor(COLORREF&) const {}
void CGenericParameter::GetBool(bool&) const {}
void CGenericParameter::GetFloat(float&) const {}
void CGenericParameter::GetInt(int&) const {}

CGenericParameter* CGenericParameter::Clone() const
{
    CGenericParameter* copy = new CGenericParameter;
    copy->Name = Name;
    return copy;
}

void CGenericParameter::CopyTo(CGenericParameter*) const {}

CGenericParameter* CGenericParameter::WithColor(COLORREF)
{
    return this;
}

CGenericParameter* CGenericParameter::WithBool(bool)
{
    return this;
}

CGenericParameter* CGenericParameter::WithFloat(float)
{
    return this;
}

CGenericParameter* CGenericParameter::WithInt(int)
{
    return this;
}

bool CGenericParameter::Equals(const CGenericParameter&) const
{
    return false;
}

void CGenericParameter::ResetToDefault() {}

template <class T> void CGenericParameter::WriteLine(std::ostream& out, const T& value) const
{
    out << '\t' << Name << " : " << value << '\n';
}

bool CGenericParameter::ReadFourBytes(HKEY key, DWORD maxBytes, DWORD& out) const
{
    BYTE data[64];
    DWORD size = maxBytes < sizeof data ? maxBytes : DWORD(sizeof data);
    if (RegQueryValueExA(key, Name.c_str(), nullptr, nullptr, data, &size) != ERROR_SUCCESS || size < 4)
        return false;
    std::memcpy(&out, data, 4);
    return true;
}

int CGenericParameter::WriteFourBytes(HKEY key, DWORD value) const
{
    LSTATUS rc =
        RegSetValueExA(key, Name.c_str(), 0, DWORD(RegistryType), reinterpret_cast<const BYTE*>(&value), 4);
    return rc == ERROR_SUCCESS ? 0 : -1;
}

// ---------------------------------------------------------------------------
// CBooleanParameter

CBooleanParameter::CBooleanParameter()
{
    Name = "Boolean Parameter";
    RegistryType = REG_DWORD;
}

void CBooleanParameter::Write(std::ostream& out) const
{
    WriteLine(out, Value ? "True" : "False");
}

int CBooleanParameter::Parse(const std::string& text)
{
    if (text == "False")
        Value = false;
    else if (text == "True")
        Value = true;
    return 0;
}

int CBooleanParameter::Load(HKEY key)
{
    DWORD stored;
    if (!ReadFourBytes(key, 4, stored))
        return -1;
    Value = stored == 1;
    return 0;
}

int CBooleanParameter::Save(HKEY key) const
{
    return WriteFourBytes(key, Value ? 1 : 0);
}

void CBooleanParameter::SetBool(bool value)
{
    Value = value;
}

void CBooleanParameter::SetInt(int value)
{
    Value = value != 0;
}

void CBooleanParameter::GetBool(bool& out) const
{
    out = Value;
}

void CBooleanParameter::GetInt(int& out) const
{
    out = Value ? 1 : 0;
}

CGenericParameter* CBooleanParameter::Clone() const
{
    return new CBooleanParameter(*this);
}

void CBooleanParameter::CopyTo(CGenericParameter* target) const
{
    if (auto* t = dynamic_cast<CBooleanParameter*>(target))
        t->Value = Value;
}

CGenericParameter* CBooleanParameter::WithBool(bool value)
{
    Value = value;
    return this;
}

CGenericParameter* CBooleanParameter::WithInt(int value)
{
    Value = value != 0;
    return this;
}

bool CBooleanParameter::Equals(const CGenericParameter& other) const
{
    auto* o = dynamic_cast<const CBooleanParameter*>(&other);
    return o && o->Value == Value;
}

void CBooleanParameter::ResetToDefault()
{
    Value = Default;
}

// ---------------------------------------------------------------------------
// CFloatParameter

CFloatParameter::CFloatParameter()
{
    Name = "Float Parameter";
    RegistryType = REG_DWORD;
}

void CFloatParameter::Write(std::ostream& out) const
{
    WriteLine(out, Value);
}

int CFloatParameter::Parse(const std::string& text)
{
    double parsed = std::atof(text.c_str());
    // Infinity, NaN and numbers beyond the single-precision range are not
    // values a user can mean; they are refused like any unreadable text.
    if (!std::isfinite(parsed) || std::fabs(parsed) > FLT_MAX)
        return -1;
    float value = float(parsed);
    if (value < Minimum || value > Maximum)
        return -1;
    Value = value;
    return 0;
}

int CFloatParameter::Load(HKEY key)
{
    DWORD stored;
    if (!ReadFourBytes(key, 4, stored))
        return -1;
    float value = std::bit_cast<float>(stored);
    if (!std::isfinite(value))
        return -1;
    Value = value;
    return 0;
}

int CFloatParameter::Save(HKEY key) const
{
    return WriteFourBytes(key, std::bit_cast<DWORD>(Value));
}

void CFloatParameter::SetFloat(float value)
{
    // NaN passes any clamp (it compares false) and infinity is no setting:
    // a non-finite value is refused and the parameter keeps its value.
    if (!std::isfinite(value))
        return;
    Value = Clamp(value, Minimum, Maximum);
}

void CFloatParameter::GetFloat(float& out) const
{
    out = Clamp(Value, Minimum, Maximum);
}

CGenericParameter* CFloatParameter::Clone() const
{
    return new CFloatParameter(*this);
}

void CFloatParameter::CopyTo(CGenericParameter* target) const
{
    if (auto* t = dynamic_cast<CFloatParameter*>(target))
    {
        t->Value = Value;
        t->Maximum = Maximum;
        t->Minimum = Minimum;
        t->Default = Default;
    }
}

CGenericParameter* CFloatParameter::WithFloat(float value)
{
    if (std::isfinite(value))
        Value = value;
    return this;
}

void CFloatParameter::ResetToDefault()
{
    Value = Default;
}

// ---------------------------------------------------------------------------
// CIntegerParameter

CIntegerParameter::CIntegerParameter()
{
    Name = "integer param";
    RegistryType = REG_DWORD;
}

void CIntegerParameter::Write(std::ostream& out) const
{
    WriteLine(out, Value);
}

int CIntegerParameter::Parse(const std::string& text)
{
    Value = RuntimeAtoi(text.c_str());
    return 0;
}

int CIntegerParameter::Load(HKEY key)
{
    DWORD stored;
    if (!ReadFourBytes(key, 64, stored))
        return -1;
    Value = int32_t(stored);
    return 0;
}

int CIntegerParameter::Save(HKEY key) const
{
    return WriteFourBytes(key, DWORD(Value));
}

void CIntegerParameter::SetInt(int value)
{
    Value = Clamp(value, Minimum, Maximum);
}

void CIntegerParameter::GetInt(int& out) const
{
    out = Clamp(Value, Minimum, Maximum);
}

CGenericParameter* CIntegerParameter::Clone() const
{
    return new CIntegerParameter(*this);
}

void CIntegerParameter::CopyTo(CGenericParameter* target) const
{
    if (auto* t = dynamic_cast<CIntegerParameter*>(target))
    {
        t->Value = Value;
        t->Minimum = Minimum;
        t->Maximum = Maximum;
        t->Default = Default;
    }
}

CGenericParameter* CIntegerParameter::WithInt(int value)
{
    Value = value;
    return this;
}

bool CIntegerParameter::Equals(const CGenericParameter& other) const
{
    auto* o = dynamic_cast<const CIntegerParameter*>(&other);
    return o && o->Value == Value;
}

void CIntegerParameter::ResetToDefault()
{
    Value = Default;
}

// ---------------------------------------------------------------------------
// CColorParameter

CColorParameter::CColorParameter()
{
    Name = "ColorParameter";
    RegistryType = REG_DWORD;
    Kind = 2;
}

void CColorParameter::Write(std::ostream& out) const
{
    out << '\t' << Name << " : Red " << (Value & 0xFF) << " Green " << ((Value >> 8) & 0xFF) << " Blue "
        << ((Value >> 16) & 0xFF) << '\n';
}

int CColorParameter::Parse(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t pos = 0;
    while ((pos = text.find_first_not_of(" \t", pos)) != std::string::npos)
    {
        size_t end = text.find_first_of(" \t", pos);
        tokens.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    static const char* const names[3] = {"Red", "Green", "Blue"};
    COLORREF color = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (tokens.size() < size_t(2 * i + 2) || tokens[2 * i] != names[i])
            return -1;
        color |= COLORREF(RuntimeAtoi(tokens[2 * i + 1].c_str()) & 0xFF) << (8 * i);
    }
    return TakeLimited(color);
}

int CColorParameter::Load(HKEY key)
{
    DWORD stored;
    if (!ReadFourBytes(key, 4, stored))
        return -1;
    return TakeLimited(stored);
}

int CColorParameter::Save(HKEY key) const
{
    return WriteFourBytes(key, Value);
}

void CColorParameter::SetColor(COLORREF color)
{
    Value = color;
}

void CColorParameter::GetColor(COLORREF& out) const
{
    out = Value;
}

CGenericParameter* CColorParameter::Clone() const
{
    return new CColorParameter(*this);
}

CGenericParameter* CColorParameter::WithColor(COLORREF color)
{
    Value = color;
    return this;
}

bool CColorParameter::Equals(const CGenericParameter& other) const
{
    auto* o = dynamic_cast<const CColorParameter*>(&other);
    return o && o->Kind == Kind && o->Value == Value;
}

void CColorParameter::ResetToDefault()
{
    Value = Default;
}

int CColorParameter::TakeLimited(COLORREF color)
{
    if (color < Minimum || color > Maximum)
    {
        Value = Default;
        return -2;
    }
    Value = color;
    return 0;
}
