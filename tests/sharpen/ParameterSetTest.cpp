#include "CommandParameterSet.h"
#include "ParameterSet.h"
#include "TestRegistry.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <sstream>

using namespace testsets;

namespace
{
const char kSubKey[] = "Software\\Vantrel\\Orbryn Zent\\2.3";

class ParameterSetTest : public ::testing::Test
{
  protected:
    void SetUp() override { testsupport::ClearRegistry(); }

    // Changes every parameter away from its default.
    static void Change(CParameterSet& set)
    {
        set.FindById(0)->SetInt(5);
        set.FindById(1)->SetInt(60);
        set.FindById(2)->SetInt(250);
        set.FindById(3)->SetFloat(12.5f);
        set.FindById(4)->SetInt(150);
        set.FindById(5)->SetBool(false);
        set.FindById(6)->SetBool(true);
    }

    static void StoreDword(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static void DeleteValue(const char* name)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSubKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValueA(key, name), ERROR_SUCCESS);
        RegCloseKey(key);
    }
};
} // namespace

TEST_F(ParameterSetTest, WritesPresetTextInIdOrder)
{
    CParameterSet set = CommandSet();
    EXPECT_EQ(Text(set), kDefaultText);
}

TEST_F(ParameterSetTest, LoadWithoutTheKeyFailsAndChangesNothing)
{
    CParameterSet set = CommandSet();
    Change(set);
    const std::string before = Text(set);
    EXPECT_EQ(set.Load(), -5);
    EXPECT_EQ(Text(set), before);

    // Software\Vantrel alone is not enough: the set's own sub-key is missing.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel", 0, nullptr, 0,
                              KEY_READ | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(set.Load(), -5);
    EXPECT_EQ(Text(set), before);
}

TEST_F(ParameterSetTest, SavesEveryValueAndReloadsThem)
{
    CParameterSet saved = CommandSet();
    Change(saved);
    ASSERT_EQ(saved.Save(), 0);

    std::string store = testsupport::ReadTextFile(platform::RegistryStorePath(HKEY_CURRENT_USER));
    EXPECT_NE(store.find("[Software\\Vantrel\\Orbryn Zent\\2.3]\n"
                         "\"EdgeSharpness\"=dword:0000003c\n"
                         "\"LineContrast\"=dword:000000fa\n"
                         "\"NoiseFactor\"=dword:00000096\n"
                         "\"NoiseLevel\"=dword:41480000\n"
                         "\"PreventNoiseAmplification\"=dword:00000000\n"
                         "\"Radius\"=dword:00000005\n"
                         "\"RemoveJPEG\"=dword:00000001\n"),
              std::string::npos)
        << store;

    CParameterSet loaded = CommandSet();
    ASSERT_EQ(loaded.Load(), 0);
    EXPECT_EQ(Text(loaded), Text(saved));
}

TEST_F(ParameterSetTest, AMissingOrBadValueResetsThatParameterAlone)
{
    CParameterSet saved = CommandSet();
    Change(saved);
    ASSERT_EQ(saved.Save(), 0);
    DeleteValue("NoiseLevel");
    StoreDword("RemoveJPEG", 1);

    CParameterSet loaded = CommandSet();
    Change(loaded);
    loaded.FindById(3)->SetFloat(33.0f);
    ASSERT_EQ(loaded.Load(), 0);
    EXPECT_EQ(GetFloat(loaded, 3), 0.0f);
    EXPECT_EQ(GetInt(loaded, 0), 5);
    EXPECT_EQ(GetInt(loaded, 4), 150);

    // A stored float that is not a number is as good as missing.
    StoreDword("NoiseLevel", std::bit_cast<DWORD>(std::numeric_limits<float>::quiet_NaN()));
    loaded.FindById(3)->SetFloat(33.0f);
    ASSERT_EQ(loaded.Load(), 0);
    EXPECT_EQ(GetFloat(loaded, 3), 0.0f);
}

TEST_F(ParameterSetTest, LoadedValuesAreNotLimited)
{
    CParameterSet set = CommandSet();
    ASSERT_EQ(set.Save(), 0);
    StoreDword("Radius", 25);
    ASSERT_EQ(set.Load(), 0);
    EXPECT_EQ(dynamic_cast<CIntegerParameter*>(set.FindById(0))->Value, 25);
    EXPECT_EQ(GetInt(set, 0), 10);
}

TEST_F(ParameterSetTest, DamagedRegistryIsReportedAndLeftInPlace)
{
    CParameterSet set = CommandSet();
    Change(set);
    ASSERT_EQ(set.Save(), 0);
    const std::string damaged =
        "ORBRYN-REGISTRY 1\n[Software\\Vantrel\\Orbryn Zent\\2.3]\n\"Radius\"=dword:5\n";
    testsupport::WriteRegistryStore(HKEY_CURRENT_USER, damaged);
    const std::string before = Text(set);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(set.Load(), -5);
    EXPECT_EQ(set.Save(), -5);
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(platform::RegistryStorePath(HKEY_CURRENT_USER)), std::string::npos) << report;
    EXPECT_NE(report.find("damaged"), std::string::npos) << report;
    EXPECT_EQ(Text(set), before);
    EXPECT_EQ(testsupport::ReadTextFile(platform::RegistryStorePath(HKEY_CURRENT_USER)), damaged);
}

TEST_F(ParameterSetTest, FindsParametersByIdAndExactName)
{
    CParameterSet set = CommandSet();
    EXPECT_EQ(set.FindByName("Radius"), set.FindById(0));
    EXPECT_EQ(set.FindByName("radius"), nullptr);
    EXPECT_EQ(set.FindByName("Orbryn Zent\\2.3"), nullptr);
    EXPECT_EQ(set.FindById(7), nullptr);
    // The registration name decides, not the parameter's own name.
    auto* p = new CIntegerParameter;
    p->Name = "Own";
    set.Add(9, "Registered", p);
    EXPECT_EQ(set.FindByName("Registered"), p);
    EXPECT_EQ(set.FindByName("Own"), nullptr);
    set.Add(8, "Registered", new CIntegerParameter);
    EXPECT_EQ(set.FindByName("Registered"), set.FindById(8)); // the lowest id wins
    set.Add(8, "Replaced", new CBooleanParameter);            // the old parameter is deleted
    EXPECT_EQ(set.FindByName("Registered"), p);
    set.Add(10, "Nothing", nullptr);
    EXPECT_EQ(set.FindById(10), nullptr);
}

TEST_F(ParameterSetTest, CopiesAreDeepAndIndependent)
{
    CParameterSet a = CommandSet();
    CParameterSet b;
    b.Name = "other";
    AddInteger(b, 42, "Gone", 0, 1, 0);
    b = a;
    EXPECT_EQ(b.FindById(42), nullptr);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(Text(b), Text(a));
    for (const auto& [id, p] : a.Parameters())
        EXPECT_NE(b.FindById(id), p);

    b.FindById(0)->SetInt(9);
    EXPECT_EQ(GetInt(a, 0), 2);
    a = b;
    EXPECT_EQ(GetInt(a, 0), 9);
    b.FindById(0)->SetInt(1);
    EXPECT_EQ(GetInt(a, 0), 9);

    CParameterSet& self = a;
    a = self;
    EXPECT_EQ(GetInt(a, 0), 9);
    EXPECT_EQ(a.FindByName("Radius"), a.FindById(0));

    CParameterSet snapshot = a.Clone();
    a.FindById(3)->SetFloat(20.0f);
    EXPECT_EQ(GetFloat(snapshot, 3), 0.0f);
    EXPECT_EQ(snapshot.Names(), a.Names());

    a.DeleteAll();
    EXPECT_TRUE(a.Parameters().empty());
    EXPECT_EQ(a.FindByName("Radius"), nullptr);
}

TEST_F(ParameterSetTest, AssignCopiesThroughTheParameter)
{
    CParameterSet set = CommandSet();
    CIntegerParameter scripted;
    scripted.Minimum = 0;
    scripted.Maximum = 20;
    scripted.Default = 3;
    scripted.Value = 15;
    set.Assign(0, &scripted);
    auto* radius = dynamic_cast<CIntegerParameter*>(set.FindById(0));
    EXPECT_EQ(radius->Value, 15);
    EXPECT_EQ(radius->Maximum, 20);
    EXPECT_EQ(radius->Name, "Radius");

    CBooleanParameter flag;
    flag.Value = false;
    set.Assign(5, &flag);
    EXPECT_EQ(GetInt(set, 5), 0);
    set.Assign(77, &flag); // not registered: nothing happens
    set.Assign(5, nullptr);
}

TEST_F(ParameterSetTest, UnflaggedParametersStayOutOfTextAndFlaggedResets)
{
    CParameterSet set = CommandSet();
    Change(set);
    set.FindById(1)->Flags = 0;
    set.ResetToDefaults(true);
    EXPECT_EQ(GetInt(set, 1), 60);
    EXPECT_EQ(GetInt(set, 0), 2);
    std::string text = Text(set);
    EXPECT_EQ(text.find("EdgeSharpness"), std::string::npos) << text;
    EXPECT_NE(text.find("\tLineContrast : 100\n"), std::string::npos) << text;

    set.ResetToDefaults(false);
    EXPECT_EQ(GetInt(set, 1), 30);
}
