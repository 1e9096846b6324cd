#include "GenericParameter.h"
#include "TestRegistry.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <memory>
#include <sstream>

namespace
{
template <class P> std::unique_ptr<P> Make(const char* name)
{
    auto p = std::make_unique<P>();
    p->Name = name;
    return p;
}

template <class P, class T> std::unique_ptr<P> Limited(const char* name, T minimum, T maximum, T def)
{
    auto p = Make<P>(name);
    p->Minimum = minimum;
    p->Maximum = maximum;
    p->Default = def;
    return p;
}

std::unique_ptr<CIntegerParameter> Integer(int minimum, int maximum, int def = 0)
{
    return Limited<CIntegerParameter>("Radius", minimum, maximum, def);
}

std::unique_ptr<CFloatParameter> Float(float minimum, float maximum, float def = 0)
{
    return Limited<CFloatParameter>("NoiseLevel", minimum, maximum, def);
}

std::unique_ptr<CColorParameter> Color(COLORREF minimum, COLORREF maximum, COLORREF def = 0)
{
    return Limited<CColorParameter>("CheckerMatte1", minimum, maximum, def);
}

std::string Written(const CGenericParameter& p)
{
    std::ostringstream out;
    p.Write(out);
    return out.str();
}
} // namespace

TEST(TypedParameter, StartsWithItsClassNameAndDefaults)
{
    struct Case
    {
        std::unique_ptr<CGenericParameter> p;
        const char* name;
        int registryType;
        int kind;
    };
    Case cases[] = {
        {std::make_unique<CGenericParameter>(), "generic param", 0, 1},
        {std::make_unique<CBooleanParameter>(), "Boolean Parameter", REG_DWORD, 1},
        {std::make_unique<CFloatParameter>(), "Float Parameter", REG_DWORD, 1},
        {std::make_unique<CIntegerParameter>(), "integer param", REG_DWORD, 1},
        {std::make_unique<CColorParameter>(), "ColorParameter", REG_DWORD, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.p->Name, c.name);
        EXPECT_EQ(c.p->Flags, 3) << c.name;
        EXPECT_EQ(c.p->RegistryType, c.registryType) << c.name;
        EXPECT_EQ(c.p->Kind, c.kind) << c.name;
    }
    CGenericParameter base;
    EXPECT_EQ(Written(base), "");
    EXPECT_EQ(base.Parse("1"), -1);
}

TEST(TypedParameter, IntegerClampsThroughItsSettersAndGettersOnly)
{
    auto p = Integer(0, 10, 2);
    p->SetInt(15);
    EXPECT_EQ(p->Value, 10);
    p->SetInt(-3);
    EXPECT_EQ(p->Value, 0);

    struct Case
    {
        const char* text;
        int stored;
        int seen;
    } cases[] = {
        {"15", 15, 10},
        {"abc", 0, 0},
        {"  7xyz", 7, 7},
        {"-4", -4, 0},
        {"\t3", 3, 3},
        {"99999999999", INT_MAX, 10},
        {"-99999999999", INT_MIN, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(p->Parse(c.text), 0) << c.text;
        EXPECT_EQ(p->Value, c.stored) << c.text;
        int seen = -100;
        p->GetInt(seen);
        EXPECT_EQ(seen, c.seen) << c.text;
    }
    p->WithInt(25);
    EXPECT_EQ(p->Value, 25); // unclamped
    EXPECT_EQ(Written(*p), "\tRadius : 25\n");
    p->ResetToDefault();
    EXPECT_EQ(p->Value, 2);
}

TEST(TypedParameter, CrossedLimitsLetTheMaximumWin)
{
    auto i = Integer(10, 5);
    i->SetInt(7);
    EXPECT_EQ(i->Value, 5);
    i->WithInt(0);
    int seen = 0;
    i->GetInt(seen);
    EXPECT_EQ(seen, 5);

    auto f = Float(10, 5);
    f->SetFloat(0);
    EXPECT_EQ(f->Value, 5.0f);
}

TEST(TypedParameter, FloatParsesWithinItsLimitsOnly)
{
    auto p = Float(0, 50);
    p->Value = 3;
    struct Case
    {
        const char* text;
        int result;
        float value; // the value afterwards
    } cases[] = {
        {"60", -1, 3},      {"12.5", 0, 12.5f},  {"-0.5", -1, 12.5f}, {"nan", -1, 12.5f},
        {"inf", -1, 12.5f}, {"-inf", -1, 12.5f}, {"1e39", -1, 12.5f}, {" 7.25 trailing", 0, 7.25f},
        {"abc", 0, 0.0f},   {"50", 0, 50.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(p->Parse(c.text), c.result) << c.text;
        EXPECT_EQ(p->Value, c.value) << c.text;
    }
    p->Parse("12.5");
    EXPECT_EQ(Written(*p), "\tNoiseLevel : 12.5\n");

    auto atLeastOne = Float(1, 50);
    atLeastOne->Value = 4;
    EXPECT_EQ(atLeastOne->Parse("abc"), -1); // converts to 0, below the minimum
    EXPECT_EQ(atLeastOne->Value, 4.0f);
}

TEST(TypedParameter, FloatRefusesNonFiniteValues)
{
    // NaN compares false with both limits, so a clamp alone would let it in.
    const float refused[] = {std::nanf(""), INFINITY, -INFINITY};
    for (float v : refused)
    {
        auto p = Float(0, 50);
        p->Value = 7;
        p->SetFloat(v);
        EXPECT_EQ(p->Value, 7.0f) << v;
        p->WithFloat(v);
        EXPECT_EQ(p->Value, 7.0f) << v;
        float seen = 0;
        p->GetFloat(seen);
        EXPECT_EQ(seen, 7.0f) << v;
    }
}

TEST(TypedParameter, FloatWritesInTheStreamsDefaultFormat)
{
    struct Case
    {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {0.1f, "0.1"},
        {1e-7f, "1e-07"},
        {123456789.0f, "1.23457e+08"},
        {2.0f / 3.0f, "0.666667"},
    };
    auto p = Float(-1e9f, 1e9f);
    for (const Case& c : cases)
    {
        p->Value = c.value;
        EXPECT_EQ(Written(*p), std::string("\tNoiseLevel : ") + c.text + "\n");
    }
    p->SetFloat(2e9f);
    float seen = 0;
    p->GetFloat(seen);
    EXPECT_EQ(seen, 1e9f);
    p->WithFloat(5e9f);
    EXPECT_EQ(p->Value, 5e9f);
    p->GetFloat(seen);
    EXPECT_EQ(seen, 1e9f);
}

TEST(TypedParameter, BooleanAcceptsOnlyExactTrueAndFalse)
{
    auto p = Make<CBooleanParameter>("PreventNoiseAmplification");
    struct Case
    {
        bool before;
        const char* text;
        bool after;
    } cases[] = {
        {false, "True", true}, {true, "False", false}, {false, "true", false}, {false, "True ", false},
        {true, "FALSE", true}, {true, "", true},       {false, "1", false},
    };
    for (const Case& c : cases)
    {
        p->Value = c.before;
        EXPECT_EQ(p->Parse(c.text), 0) << c.text;
        EXPECT_EQ(p->Value, c.after) << c.text;
    }
    p->Value = true;
    EXPECT_EQ(Written(*p), "\tPreventNoiseAmplification : True\n");
    p->SetInt(0);
    EXPECT_EQ(Written(*p), "\tPreventNoiseAmplification : False\n");
    p->SetInt(5);
    int asInt = 0;
    p->GetInt(asInt);
    EXPECT_EQ(asInt, 1);
    p->WithInt(0)->WithBool(true);
    bool b = false;
    p->GetBool(b);
    EXPECT_TRUE(b);
}

TEST(TypedParameter, ColorParsesRedGreenBlueTokens)
{
    auto p = Color(0, 0xFFFFFF, 0x808080);
    struct Case
    {
        const char* text;
        int result;
        COLORREF value;
    } cases[] = {
        {"Red 300 Green 0 Blue 0", 0, 44},
        {"Red 1\tGreen 2   Blue 3 and more", 0, 0x030201},
        {"Red -1 Green x Blue 256", 0, 0x0000FF},
        {"Green 1 Red 2 Blue 3", -1, 0x0000FF},
        {"red 1 Green 2 Blue 3", -1, 0x0000FF},
        {"Red 1 Green 2", -1, 0x0000FF},
        {"", -1, 0x0000FF},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(p->Parse(c.text), c.result) << c.text;
        EXPECT_EQ(p->Value, c.value) << c.text;
    }

    auto limited = Color(0x100, 0xFFFFFF, 0x808080);
    EXPECT_EQ(limited->Parse("Red 1 Green 0 Blue 0"), -2);
    EXPECT_EQ(limited->Value, 0x808080u);

    p->Value = 0xFFFFFF;
    EXPECT_EQ(Written(*p), "\tCheckerMatte1 : Red 255 Green 255 Blue 255\n");
    p->Value = 0x123456;
    EXPECT_EQ(Written(*p), "\tCheckerMatte1 : Red 86 Green 52 Blue 18\n");
    limited->SetColor(0x01); // no limit test
    COLORREF seen = 0;
    limited->GetColor(seen);
    EXPECT_EQ(seen, 0x01u);
}

TEST(TypedParameter, WrongTypedAccessLeavesTheCallersVariable)
{
    std::unique_ptr<CGenericParameter> all[] = {std::make_unique<CGenericParameter>(),
                                                Make<CBooleanParameter>("b"), Float(0, 50), Integer(0, 10),
                                                Color(0, 0xFFFFFF)};
    for (auto& p : all)
    {
        p->WithBool(true)->WithInt(1)->WithFloat(1)->WithColor(1);
        const bool hasColor = dynamic_cast<CColorParameter*>(p.get()) != nullptr;
        const bool hasBool = dynamic_cast<CBooleanParameter*>(p.get()) != nullptr;
        const bool hasFloat = dynamic_cast<CFloatParameter*>(p.get()) != nullptr;
        const bool hasInt = hasBool || dynamic_cast<CIntegerParameter*>(p.get()) != nullptr;
        COLORREF c = 0xDEAD;
        bool b = false;
        float f = -7.5f;
        int i = -77;
        p->GetColor(c);
        p->GetBool(b);
        p->GetFloat(f);
        p->GetInt(i);
        EXPECT_EQ(c == 0xDEAD, !hasColor) << p->Name;
        EXPECT_EQ(!b, !hasBool) << p->Name;
        EXPECT_EQ(f == -7.5f, !hasFloat) << p->Name;
        EXPECT_EQ(i == -77, !hasInt) << p->Name;
    }
    auto integer = Integer(0, 10);
    integer->Value = 4;
    integer->SetFloat(9);
    integer->SetBool(false);
    integer->SetColor(9);
    integer->SetString("9");
    EXPECT_EQ(integer->Value, 4);
}

TEST(TypedParameter, ClonesAreIndependentCopies)
{
    auto i = Integer(0, 10, 2);
    i->Flags = 0;
    i->WithInt(7);
    auto b = Make<CBooleanParameter>("b");
    b->Default = true;
    b->Value = true;
    auto c = Color(0, 0xFFFFFF, 5);
    c->Value = 0x112233;
    auto f = Float(0, 50, 1);
    f->Value = 12.5f;
    CGenericParameter base;
    base.Name = "base";

    for (CGenericParameter* p :
         {static_cast<CGenericParameter*>(i.get()), static_cast<CGenericParameter*>(b.get()),
          static_cast<CGenericParameter*>(c.get())})
    {
        std::unique_ptr<CGenericParameter> clone(p->Clone());
        EXPECT_NE(clone.get(), p);
        EXPECT_TRUE(clone->Equals(*p)) << p->Name;
        EXPECT_EQ(clone->Name, p->Name);
        EXPECT_EQ(clone->Flags, p->Flags);
        EXPECT_FALSE(clone->Equals(base));
    }
    std::unique_ptr<CGenericParameter> fc(f->Clone());
    auto* fcopy = dynamic_cast<CFloatParameter*>(fc.get());
    ASSERT_NE(fcopy, nullptr);
    EXPECT_EQ(fcopy->Value, 12.5f);
    EXPECT_EQ(fcopy->Maximum, 50.0f);
    EXPECT_EQ(fcopy->Default, 1.0f);
    EXPECT_FALSE(fc->Equals(*f)); // floats never compare equal

    std::unique_ptr<CGenericParameter> ic(i->Clone());
    i->WithInt(3);
    EXPECT_FALSE(ic->Equals(*i));
    EXPECT_EQ(dynamic_cast<CIntegerParameter&>(*ic).Value, 7);

    std::unique_ptr<CGenericParameter> bc(base.Clone());
    EXPECT_EQ(bc->Name, "base");
    EXPECT_FALSE(bc->Equals(base));

    auto otherInt = Integer(0, 10);
    otherInt->Value = 3;
    EXPECT_TRUE(otherInt->Equals(*i));
    EXPECT_FALSE(otherInt->Equals(*b)); // another class never equals
}

TEST(TypedParameter, CopyToCopiesWhatEachClassCarries)
{
    auto src = Integer(1, 9, 4);
    src->Value = 6;
    auto dst = Integer(0, 100, 50);
    dst->Name = "kept";
    src->CopyTo(dst.get());
    EXPECT_EQ(dst->Value, 6);
    EXPECT_EQ(dst->Minimum, 1);
    EXPECT_EQ(dst->Maximum, 9);
    EXPECT_EQ(dst->Default, 4);
    EXPECT_EQ(dst->Name, "kept");

    auto fsrc = Float(1, 9, 4);
    fsrc->Value = 6;
    auto fdst = Float(0, 100, 50);
    fsrc->CopyTo(fdst.get());
    EXPECT_EQ(fdst->Value, 6.0f);
    EXPECT_EQ(fdst->Minimum, 1.0f);
    EXPECT_EQ(fdst->Maximum, 9.0f);
    EXPECT_EQ(fdst->Default, 4.0f);

    auto bsrc = Make<CBooleanParameter>("b");
    bsrc->Value = true;
    bsrc->Default = true;
    auto bdst = Make<CBooleanParameter>("b");
    bsrc->CopyTo(bdst.get());
    EXPECT_TRUE(bdst->Value);
    EXPECT_FALSE(bdst->Default);

    auto csrc = Color(0, 0xFFFFFF, 1);
    csrc->Value = 0x777777;
    auto cdst = Color(0, 0xFFFFFF, 2);
    csrc->CopyTo(cdst.get());
    EXPECT_EQ(cdst->Value, 0u);

    src->CopyTo(fdst.get()); // a target of another class is left alone
    EXPECT_EQ(fdst->Value, 6.0f);
}

namespace
{
class ParameterRegistry : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testsupport::ClearRegistry();
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel\\Test", 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override { RegCloseKey(m_key); }

    void Store(const char* name, DWORD type, const void* data, DWORD size)
    {
        ASSERT_EQ(RegSetValueExA(m_key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    void StoreDword(const char* name, DWORD value) { Store(name, REG_DWORD, &value, 4); }
    DWORD Stored(const char* name)
    {
        DWORD value = 0, size = 4, type = 0;
        EXPECT_EQ(RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, DWORD(REG_DWORD));
        EXPECT_EQ(size, 4u);
        return value;
    }

    HKEY m_key = nullptr;
};
} // namespace

TEST_F(ParameterRegistry, SavesFourBytesPerParameter)
{
    auto b = Make<CBooleanParameter>("B");
    b->Value = true;
    auto f = Float(0, 50);
    f->Value = 12.5f;
    auto i = Integer(-10, 10);
    i->WithInt(-25);
    auto c = Color(0, 0xFFFFFF);
    c->Value = 0x00332211; // blue 0x33, green 0x22, red 0x11
    for (CGenericParameter* p :
         {static_cast<CGenericParameter*>(b.get()), static_cast<CGenericParameter*>(f.get()),
          static_cast<CGenericParameter*>(i.get()), static_cast<CGenericParameter*>(c.get())})
        EXPECT_EQ(p->Save(m_key), 0) << p->Name;
    EXPECT_EQ(Stored("B"), 1u);
    EXPECT_EQ(Stored("NoiseLevel"), 0x41480000u);
    EXPECT_EQ(Stored("Radius"), DWORD(-25));
    EXPECT_EQ(Stored("CheckerMatte1"), 0x00332211u);

    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel\\Test", 0, KEY_READ, &readOnly),
              ERROR_SUCCESS);
    EXPECT_EQ(i->Save(readOnly), -1);
    RegCloseKey(readOnly);
    CGenericParameter base;
    EXPECT_EQ(base.Save(m_key), 0);
    EXPECT_EQ(base.Load(m_key), 0);
}

TEST_F(ParameterRegistry, LoadsWithoutLimitTestsExceptForColours)
{
    StoreDword("Radius", 25);
    StoreDword("NoiseLevel", std::bit_cast<DWORD>(80.0f));
    StoreDword("B", 2);
    StoreDword("CheckerMatte1", 0x01000000);

    auto i = Integer(0, 10, 2);
    EXPECT_EQ(i->Load(m_key), 0);
    EXPECT_EQ(i->Value, 25);
    int seen = 0;
    i->GetInt(seen);
    EXPECT_EQ(seen, 10);

    auto f = Float(0, 50);
    EXPECT_EQ(f->Load(m_key), 0);
    EXPECT_EQ(f->Value, 80.0f);

    auto b = Make<CBooleanParameter>("B");
    b->Value = true;
    EXPECT_EQ(b->Load(m_key), 0);
    EXPECT_FALSE(b->Value); // true only for exactly 1

    auto c = Color(0, 0xFFFFFF, 0x808080);
    EXPECT_EQ(c->Load(m_key), -2);
    EXPECT_EQ(c->Value, 0x808080u);
    StoreDword("CheckerMatte1", 0x00FF00);
    EXPECT_EQ(c->Load(m_key), 0);
    EXPECT_EQ(c->Value, 0x00FF00u);
}

TEST_F(ParameterRegistry, UnreadableValuesLeaveTheParameter)
{
    // A value of another type is taken by its first four bytes all the same.
    const char text[] = "1031";
    Store("Language", REG_SZ, text, sizeof text);
    auto lang = Make<CIntegerParameter>("Language");
    lang->Maximum = INT_MAX;
    EXPECT_EQ(lang->Load(m_key), 0);
    EXPECT_EQ(lang->Value, int32_t(0x31333031));

    BYTE big[65] = {7, 0, 0, 0};
    Store("Big64", REG_BINARY, big, 64);
    Store("Big65", REG_BINARY, big, 65);
    Store("Short", REG_BINARY, big, 2);
    Store("Eight", REG_BINARY, big, 8);
    StoreDword("NaN", std::bit_cast<DWORD>(std::nanf("")));
    StoreDword("Inf", std::bit_cast<DWORD>(INFINITY));

    struct Case
    {
        std::unique_ptr<CGenericParameter> p;
        const char* name;
        int result;
    };
    Case cases[] = {
        {Integer(0, 10), "Big64", 0},
        {Integer(0, 10), "Big65", -1},
        {Integer(0, 10), "Short", -1},
        {Integer(0, 10), "Missing", -1},
        {Float(0, 50), "Eight", -1},
        {Float(0, 50), "NaN", -1},
        {Float(0, 50), "Inf", -1},
        {Float(0, 50), "Missing", -1},
        {Make<CBooleanParameter>("x"), "Eight", -1},
        {Color(0, 0xFFFFFF), "Eight", -1},
        {Color(0, 0xFFFFFF), "Missing", -1},
    };
    for (Case& c : cases)
    {
        c.p->Name = c.name;
        c.p->WithInt(3)->WithFloat(3)->WithColor(3)->WithBool(true);
        std::ostringstream before;
        c.p->Write(before);
        EXPECT_EQ(c.p->Load(m_key), c.result) << c.name;
        std::ostringstream after;
        c.p->Write(after);
        EXPECT_EQ(after.str(), c.result != 0 ? before.str() : "\tBig64 : 7\n") << c.name;
    }
}
