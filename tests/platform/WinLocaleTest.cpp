#include "WinError.h"
#include "WinLocale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct LocaleCase
{
    const char* name;
    LCTYPE type;
    const char* set; // null: leave the default
    bool accepted;
    const char* read;
};

class LocaleTest : public testing::TestWithParam<LocaleCase>
{
  protected:
    void TearDown() override { platform::ResetLocaleInfo(); }
};

TEST_P(LocaleTest, SeparatorAndSignAreTheUsersAndSettable)
{
    const LocaleCase& c = GetParam();
    if (c.set != nullptr)
    {
        EXPECT_EQ(SetLocaleInfoA(LOCALE_USER_DEFAULT, c.type, c.set) != FALSE, c.accepted);
    }
    char buffer[10] = "garbage";
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, c.type, buffer, 10);
    EXPECT_EQ(n, int(std::strlen(c.read)) + 1);
    EXPECT_STREQ(buffer, c.read);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, c.type, nullptr, 0), n);
    // The invariant locale keeps the defaults.
    GetLocaleInfoA(LOCALE_INVARIANT, c.type, buffer, 10);
    EXPECT_STREQ(buffer, c.type == LOCALE_SDECIMAL ? "." : "-");
}

INSTANTIATE_TEST_SUITE_P(
    Locale, LocaleTest,
    testing::Values(LocaleCase{"DefaultDecimal", LOCALE_SDECIMAL, nullptr, true, "."},
                    LocaleCase{"DefaultSign", LOCALE_SNEGATIVESIGN, nullptr, true, "-"},
                    LocaleCase{"CommaDecimal", LOCALE_SDECIMAL, ",", true, ","},
                    LocaleCase{"LongSign", LOCALE_SNEGATIVESIGN, "neg", true, "neg"},
                    LocaleCase{"EmptyDecimalRefused", LOCALE_SDECIMAL, "", false, "."},
                    LocaleCase{"TooLongDecimalRefused", LOCALE_SDECIMAL, "dots", false, "."},
                    LocaleCase{"TooLongSignRefused", LOCALE_SNEGATIVESIGN, "minus", false, "-"}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

TEST(LocaleInfoTest, SmallBuffersAndUnknownTypesFail)
{
    char one[1];
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, one, 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    char buffer[10];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x9999, buffer, 10), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SDECIMAL, buffer, 10), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetLocaleInfoA(LOCALE_USER_DEFAULT, 0x9999, "x"));
}
} // namespace
